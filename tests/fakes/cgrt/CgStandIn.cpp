#include "tests/fakes/cgrt/CgStandIn.h"

#include <algorithm>

#include "tests/fakes/cgrt/StandInState.h"

namespace cgstandin {

using cgrt::runtime;

namespace {

// Uses find, since operator[] would add an entry for each name merely asked about. The pointer
// leads into the map and dies with its entry, so callers copy what they need at once.
const cgrt::ParameterRecord* recordOf(const std::string& name) {
    auto& byName = runtime().byName;
    auto it = byName.find(name);
    return it == byName.end() || !it->second.set ? nullptr : &it->second;
}

}  // namespace

void reset() {
    // Assigns over the existing object, so references to the Runtime itself stay valid. Both
    // observers go too, and so do the destroyed programs whose addresses were held back from
    // reuse: drop old handles here.
    runtime() = cgrt::Runtime();
}

bool wasSet(const std::string& name) {
    return recordOf(name) != nullptr;
}

std::vector<float> lastValues(const std::string& name) {
    const cgrt::ParameterRecord* rec = recordOf(name);
    return rec == nullptr ? std::vector<float>() : rec->values;
}

std::string lastSetter(const std::string& name) {
    const cgrt::ParameterRecord* rec = recordOf(name);
    return rec == nullptr ? std::string() : rec->setter;
}

std::vector<int> lastStateMatrix(const std::string& name) {
    const cgrt::ParameterRecord* rec = recordOf(name);
    return rec == nullptr ? std::vector<int>() : rec->stateMatrix;
}

unsigned int lastTexture(const std::string& name) {
    const cgrt::ParameterRecord* rec = recordOf(name);
    return rec == nullptr ? 0u : rec->texture;
}

std::vector<std::string> enabledTextureParameters() {
    std::vector<std::string> names;
    for (const auto& entry : runtime().programs) {
        for (const auto& param : entry.second->parameters) {
            if (param->textureEnabled) {
                names.push_back(param->name);
            }
        }
    }
    // The map is ordered by program address, which can differ between runs; sorting makes the
    // result repeatable. A name enabled in two programs appears twice.
    std::sort(names.begin(), names.end());
    return names;
}

std::string parameterName(CGparameter param) {
    CgParameterObject* live = cgrt::liveParameter(param);
    return live == nullptr ? std::string() : live->name;
}

CGprogram parameterProgram(CGparameter param) {
    CgParameterObject* live = cgrt::liveParameter(param);
    return live == nullptr ? nullptr : live->program;
}

std::vector<std::string> programParameters(CGprogram program) {
    std::vector<std::string> names;
    if (CgProgramObject* live = cgrt::liveProgram(program)) {
        for (const auto& param : live->parameters) {
            names.push_back(param->name);
        }
    }
    return names;
}

std::string programFile(CGprogram program) {
    CgProgramObject* live = cgrt::liveProgram(program);
    return live == nullptr ? std::string() : live->file;
}

bool isLiveProgram(CGprogram program) {
    return cgrt::liveProgram(program) != nullptr;
}

CGprogram boundProgram(CGprofile profile) {
    auto& bound = runtime().bound;
    auto it = bound.find(profile);
    return it == bound.end() ? nullptr : it->second;
}

bool profileEnabled(CGprofile profile) {
    auto& enabled = runtime().enabledProfiles;
    auto it = enabled.find(profile);
    // A profile with no entry and one switched off both give false.
    return it != enabled.end() && it->second;
}

int contextsCreated() {
    return static_cast<int>(runtime().contexts.size());
}
int programsCreated() {
    return runtime().programsCreated;
}
int programsDestroyed() {
    return runtime().programsDestroyed;
}
int liveProgramCount() {
    return static_cast<int>(runtime().programs.size());
}
std::vector<std::string> compiledFiles() {
    return runtime().compiledFiles;
}
CGerrorCallbackFunc errorCallback() {
    return runtime().callback;
}
int errorsRaised() {
    return runtime().errorsRaised;
}
int pendingError() {
    return runtime().pendingError;
}
// Refers to the log itself, not a snapshot: later calls, clearCalls and reset change it.
const std::vector<CallRecord>& calls() {
    return runtime().calls;
}

std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const CallRecord& call : runtime().calls) {
        names.push_back(call.fn);
    }
    return names;
}

void clearCalls() {
    runtime().calls.clear();
}

void setCallObserver(void (*observer)(const CallRecord& call)) {
    // Replaces any earlier observer. The record it receives is the log's own last element, so copy
    // it to keep it.
    runtime().observer = observer;
}

void setProgramObserver(void (*loaded)(unsigned int id, const char* text),
                        void (*destroyed)(unsigned int id)) {
    runtime().programLoaded = loaded;
    runtime().programDestroyed = destroyed;
}

void setBare(bool on) {
    // Records made before switching on stay, so queries by name may return older values.
    runtime().bare = on;
}

}  // namespace cgstandin
