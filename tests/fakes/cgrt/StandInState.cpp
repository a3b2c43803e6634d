#include "tests/fakes/cgrt/StandInState.h"

#include <utility>

namespace cgrt {

namespace {

Runtime* gRuntime = nullptr;  // null until the first use

// Apart from the accessor, so that the accessor's common path stays a load
// and a test (it is called several times per call into the runtime).
Runtime& firstRuntime() {
    static Runtime instance;
    gRuntime = &instance;
    return instance;
}

}  // namespace

Runtime& runtime() {
    return gRuntime != nullptr ? *gRuntime : firstRuntime();
}

void raiseError(int code) {
    Runtime& rt = runtime();
    rt.pendingError = code;
    ++rt.errorsRaised;
    if (rt.callback != nullptr) {
        rt.callback();
    }
}

void record(const std::string& fn, const std::string& subject, std::vector<float> values) {
    Runtime& rt = runtime();
    rt.calls.push_back(cgstandin::CallRecord{fn, subject, std::move(values)});
    if (rt.observer != nullptr) {
        rt.observer(rt.calls.back());
    }
}

CgProgramObject* liveProgram(CGprogram program) {
    if (program == nullptr) {
        return nullptr;
    }
    auto& programs = runtime().programs;
    auto it = programs.find(program);
    return it == programs.end() ? nullptr : it->second.get();
}

CgParameterObject* liveParameter(CGparameter param) {
    if (param == nullptr || runtime().liveParameters.count(param) == 0) {
        return nullptr;
    }
    return param;
}

std::string describe(CGparameter param) {
    if (param == nullptr) {
        return "<null>";
    }
    CgParameterObject* live = liveParameter(param);
    return live == nullptr ? "<unknown>" : live->name;
}

bool knownProfile(CGprofile profile) {
    return profile == CG_PROFILE_VP20 || profile == CG_PROFILE_FP20;
}

}  // namespace cgrt
