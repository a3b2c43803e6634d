// The stand-in runtime's state, shared by libCg (which owns it) and libCgGL.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "cg/CgApi.h"
#include "tests/fakes/cgrt/CgStandIn.h"
#include "tests/fakes/cgrt/StandInExport.h"

// The opaque handle types of <Cg/cg.h>, completed here.
struct _CGcontext {
    int id = 0;
};
struct _CGprogram;

// What the program text declares a parameter as; the setters check it as the
// runtime does.
struct _CGparameter {
    _CGprogram* program = nullptr;
    std::string name;
    CGtype type = CG_UNKNOWN_TYPE;
    int rows = 0;              // numeric types: 1 for scalars and vectors
    int columns = 0;           // numeric types: the vector's size; 0 for others
    std::vector<float> value;  // rows * columns, zero until set
    bool textureEnabled = false;
};

using CgContextObject = _CGcontext;
using CgParameterObject = _CGparameter;
using CgProgramObject = _CGprogram;

struct _CGprogram {
    CgContextObject* context = nullptr;
    std::string file;
    CGprofile profile = CG_PROFILE_UNKNOWN;
    // Not a compiler: the text it was made from is also its compiled text.
    std::string text;
    // Its name in the binding (cgGLGetProgramID), never reused.
    unsigned int id = 0;
    bool loaded = false;
    std::vector<std::unique_ptr<CgParameterObject>> parameters;
};

namespace cgrt {

// What was last sent to the parameters of one name.
struct ParameterRecord {
    bool set = false;
    std::vector<float> values;
    std::string setter;
    std::vector<int> stateMatrix;
    unsigned int texture = 0;
};

struct Runtime {
    std::vector<std::unique_ptr<CgContextObject>> contexts;
    std::map<CgProgramObject*, std::unique_ptr<CgProgramObject>> programs;
    // Destroyed programs, kept until reset so that no later program gets the
    // handle of one destroyed before (a stale handle stays unknown).
    std::vector<std::unique_ptr<CgProgramObject>> destroyed;
    // The parameters of the live programs, for telling a handle valid
    // without touching it.
    std::unordered_set<const CgParameterObject*> liveParameters;
    std::map<CGprofile, CGprogram> bound;
    std::map<CGprofile, bool> enabledProfiles;
    std::map<std::string, ParameterRecord> byName;
    std::vector<std::string> compiledFiles;
    std::vector<cgstandin::CallRecord> calls;
    void (*observer)(const cgstandin::CallRecord&) = nullptr;
    CGerrorCallbackFunc callback = nullptr;
    // What cgGetLastListing gives: the stand-in's reason for its last refusal.
    std::string listing;
    int pendingError = CG_NO_ERROR;
    int errorsRaised = 0;
    int programsCreated = 0;
    unsigned int programIds = 0;
    void (*programLoaded)(unsigned int id, const char* text) = nullptr;
    void (*programDestroyed)(unsigned int id) = nullptr;
    int programsDestroyed = 0;
    // See cgstandin::setBare: no call log and no records by name.
    bool bare = false;
};

CGRT_API Runtime& runtime();

// Makes `code` the pending error (the latest error wins) and runs the
// application's error callback, as the runtime does.
CGRT_API void raiseError(int code);
// Logs a call (and tells the observer); callers skip it when bare.
CGRT_API void record(const std::string& fn, const std::string& subject,
                     std::vector<float> values = {});
// Null for absent handles and for handles the runtime does not know (any
// more); never dereferences an unknown handle.
CGRT_API CgProgramObject* liveProgram(CGprogram program);
CGRT_API CgParameterObject* liveParameter(CGparameter param);
// The subject text of a parameter handle for the call log.
CGRT_API std::string describe(CGparameter param);
CGRT_API bool knownProfile(CGprofile profile);

}  // namespace cgrt
