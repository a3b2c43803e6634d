#include "tests/fakes/cgrt/StandInState.h"

#include <utility>

namespace cgrt {

Runtime& runtime() {
    static Runtime instance;
    return instance;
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
    if (param == nullptr) {
        return nullptr;
    }
    for (auto& entry : runtime().programs) {
        for (auto& owned : entry.second->parameters) {
            if (owned.get() == param) {
                return owned.get();
            }
        }
    }
    return nullptr;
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
