// Test-only view of the Cg runtime stand-in (libCg / cg.dll): what the code
// under test sent to the runtime, and a way to start from a clean runtime.
// The stand-in keeps its state per process; reset() between tests.
#pragma once

#include <string>
#include <vector>

#include "cg/CgApi.h"

namespace cgstandin {

// The stand-in's own error codes; cgGetErrorString gives each its own text.
enum Error : int {
    kCompilerError = 1,     // the file has no entry function
    kFileReadError = 2,     // the file could not be read
    kInvalidContext = 3,    // absent or unknown context
    kInvalidProgram = 4,    // absent or unknown program
    kInvalidParameter = 5,  // absent or unknown parameter
    kInvalidProfile = 6,    // a profile the runtime does not offer
    kInvalidEnumerant = 7,  // an unknown program type
    kProgramNotLoaded = 8,  // bound before cgGLLoadProgram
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
void reset();

// ---- values sent to parameters, by parameter name (the most recent call to a
// parameter of that name in any program, also after the program was destroyed)
bool wasSet(const std::string& name);
std::vector<float> lastValues(const std::string& name);  // empty if never set
std::string lastSetter(const std::string& name);         // e.g. "cgGLSetParameter4f"
// {matrix, transform} of the last cgGLSetStateMatrixParameter; empty if none.
std::vector<int> lastStateMatrix(const std::string& name);
unsigned int lastTexture(const std::string& name);  // 0 if none was set
// Names of live texture parameters that are enabled now, sorted.
std::vector<std::string> enabledTextureParameters();

// ---- handles -------------------------------------------------------------
std::string parameterName(CGparameter param);  // "" for absent or stale handles
CGprogram parameterProgram(CGparameter param);
std::vector<std::string> programParameters(CGprogram program);  // in declaration order
std::string programFile(CGprogram program);
bool isLiveProgram(CGprogram program);
CGprogram boundProgram(CGprofile profile);  // null when none
bool profileEnabled(CGprofile profile);

// ---- counts and logs --------------------------------------------------------
int contextsCreated();
int programsCreated();
int programsDestroyed();
int liveProgramCount();
// Every file given to cgCreateProgramFromFile, in order, successful or not.
std::vector<std::string> compiledFiles();
CGerrorCallbackFunc errorCallback();
int errorsRaised();
int pendingError();  // without clearing it, unlike cgGetError
const std::vector<CallRecord>& calls();
std::vector<std::string> callNames();
void clearCalls();
// Called for every call as it is recorded (null to stop), so a test can merge
// the runtime's calls into another log and check the order across both.
void setCallObserver(void (*observer)(const CallRecord& call));

}  // namespace cgstandin
