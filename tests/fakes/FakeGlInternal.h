// Shared plumbing of the fake OpenGL's source files: call bookkeeping, error
// raising and the entry-point lookup behind the fake window system.
#pragma once

#include <initializer_list>

#include "platform/WindowSystem.h"
#include "tests/fakes/FakeGl.h"

namespace fakegl {
namespace detail {

// Counts the call, raises an injected error when this is the call it waits
// for, and records the call while recording is on.
void countAndRecord(const char* fn, std::initializer_list<double> args, const char* text);

// The bookkeeping of every call; nothing at all when the fake is bare.
inline void noteCall(const char* fn, std::initializer_list<double> args = {},
                     const char* text = nullptr) {
    if (!state().bare) {
        countAndRecord(fn, args, text);
    }
}

// Queues an OpenGL error for glGetError.
void raise(GLenum error);

// The fake driver's entry point for name; null when it offers none.
platform::GenericProc entryPoint(const char* name);

}  // namespace detail
}  // namespace fakegl
