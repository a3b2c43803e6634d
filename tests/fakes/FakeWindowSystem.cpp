// The window-system seam answered from the fake context's state.
#include "platform/PixelFormatRule.h"
#include "platform/WindowSystem.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeGlInternal.h"

namespace platform {

ContextHandle currentContext() {
    return fakegl::state().currentContext;
}

GenericProc getProcAddress(const char* name) {
    // Noted ahead of the checks, so lookups that fail are counted too.
    fakegl::detail::noteCall("getProcAddress", {}, name);
    const fakegl::State& s = fakegl::state();
    // Like wglGetProcAddress, nothing resolves without a current context.
    if (s.currentContext == nullptr || name == nullptr || s.withheldProcs.count(name) != 0) {
        return nullptr;
    }
    return fakegl::detail::entryPoint(name);
}

// Without a drawable the answer is no, whatever the flags say; otherwise the shared pixel format
// rule decides.
bool pixelFormatAcceptable() {
    const fakegl::State& s = fakegl::state();
    if (s.currentDrawable == nullptr) {
        return false;
    }
    return pixelFormatFlagsAcceptable(s.pixelFormatFlags);
}

// The pointer refers to the string inside the state, so it must not be kept across a change to
// that string or a reset().
const char* windowSystemExtensions() {
    return fakegl::state().windowSystemExtensions.c_str();
}

}  // namespace platform
