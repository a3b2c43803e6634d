// Test-only view of the Cg runtime stand-in (libCg / cg.dll): what the code
// under test sent to the runtime, and a way to start from a clean runtime.
// The stand-in keeps its state per process; reset() between tests.
#pragma once

#include <string>
#include <vector>

#include "cg/CgApi.h"
#include "tests/fakes/cgrt/StandInExport.h"

namespace cgstandin {

// The errors the stand-in raises: the runtime's own codes (<Cg/cg.h>), and
// cgGetErrorString gives each the runtime's text.
enum Error : int {
    kCompilerError = CG_COMPILER_ERROR,                 // not a program the stand-in accepts
    kInvalidParameterUse = CG_INVALID_PARAMETER_ERROR,  // a texture call on a non-sampler
    kProgramNotLoaded = CG_PROGRAM_NOT_LOADED_ERROR,    // bound before cgGLLoadProgram
    kNotMatrix = CG_NOT_MATRIX_PARAM_ERROR,             // a matrix setter on a non-matrix
    kInvalidEnumerant = CG_INVALID_ENUMERANT_ERROR,     // an unknown program type
    kNot4x4Matrix = CG_NOT_4x4_MATRIX_ERROR,            // a state matrix on a smaller matrix
    kFileReadError = CG_FILE_READ_ERROR,                // the file could not be read
    kInvalidContext = CG_INVALID_CONTEXT_HANDLE_ERROR,  // absent or unknown context
    kInvalidProgram = CG_INVALID_PROGRAM_HANDLE_ERROR,  // absent or unknown program
    kInvalidParameter = CG_INVALID_PARAM_HANDLE_ERROR,  // absent or unknown parameter
    kInvalidProfile = CG_INVALID_PROFILE_ERROR,         // a profile the binding does not offer
    kNotNumeric = CG_NON_NUMERIC_PARAMETER_ERROR,       // a value setter on a sampler
};

// One call into the runtime. `subject` names what the call was about: the
// parameter name ("<null>" / "<unknown>" for absent or stale handles), the
// program file, or the looked-up name; `values` holds its numeric arguments.
struct CallRecord {
    std::string fn;
    std::string subject;
    std::vector<float> values;
};

// Forgets every context, program and recorded value, the pending error, the
// error callback and the call log.
CGRT_API void reset();

// ---- values sent to parameters, by parameter name (the most recent call to a
// parameter of that name in any program, also after the program was destroyed)
CGRT_API bool wasSet(const std::string& name);
CGRT_API std::vector<float> lastValues(const std::string& name);  // empty if never set
CGRT_API std::string lastSetter(const std::string& name);         // e.g. "cgGLSetParameter4f"
// {matrix, transform} of the last cgGLSetStateMatrixParameter; empty if none.
CGRT_API std::vector<int> lastStateMatrix(const std::string& name);
CGRT_API unsigned int lastTexture(const std::string& name);  // 0 if none was set
// Names of live texture parameters that are enabled now, sorted.
CGRT_API std::vector<std::string> enabledTextureParameters();

// ---- handles -------------------------------------------------------------
CGRT_API std::string parameterName(CGparameter param);  // "" for absent or stale handles
CGRT_API CGprogram parameterProgram(CGparameter param);
CGRT_API std::vector<std::string> programParameters(CGprogram program);  // in declaration order
CGRT_API std::string programFile(CGprogram program);
CGRT_API bool isLiveProgram(CGprogram program);
CGRT_API CGprogram boundProgram(CGprofile profile);  // null when none
CGRT_API bool profileEnabled(CGprofile profile);

// ---- counts and logs --------------------------------------------------------
CGRT_API int contextsCreated();
CGRT_API int programsCreated();
CGRT_API int programsDestroyed();
CGRT_API int liveProgramCount();
// Every file given to cgCreateProgramFromFile, in order, successful or not.
CGRT_API std::vector<std::string> compiledFiles();
CGRT_API CGerrorCallbackFunc errorCallback();
CGRT_API int errorsRaised();
CGRT_API int pendingError();  // without clearing it, unlike cgGetError
CGRT_API const std::vector<CallRecord>& calls();
CGRT_API std::vector<std::string> callNames();
CGRT_API void clearCalls();
// Called for every call as it is recorded (null to stop), so a test can merge
// the runtime's calls into another log and check the order across both.
CGRT_API void setCallObserver(void (*observer)(const CallRecord& call));
// Called by cgGLLoadProgram with the program's id (cgGLGetProgramID) and its
// compiled text, and by cgDestroyProgram of a loaded program with its id
// (null to stop): a test can mirror the NV program objects the real binding
// makes and deletes in the context current then.
CGRT_API void setProgramObserver(void (*loaded)(unsigned int id, const char* text),
                                 void (*destroyed)(unsigned int id));
// Benchmarks: while on, calls keep the runtime's state (programs, bindings,
// profiles, enabled textures, errors) but log nothing and record no values
// by name, so they cost next to nothing. reset() turns it off.
CGRT_API void setBare(bool on);

}  // namespace cgstandin
