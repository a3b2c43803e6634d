// The window-system seam: the few things the core needs from WGL, EGL or GLX.
// One implementation is linked into each artifact (wgl.cpp for Windows,
// egl_glx.cpp for Linux); the unit tests link a fake.
#pragma once

#include <cstdint>

namespace platform {

// Identity of a rendering context, compared for equality only; null when no
// context is current.
using ContextHandle = const void*;

// The generic shape of a resolved entry point; callers cast it to its real
// prototype before calling.
using GenericProc = void (*)();

ContextHandle currentContext();

// Resolves an OpenGL or window-system entry point for the current context;
// null when the implementation does not offer it.
GenericProc getProcAddress(const char* name);

// Whether the current drawable can be drawn to with OpenGL by a full
// (non-generic, conformant) implementation. Each implementation documents its
// rule.
bool pixelFormatAcceptable();

// The window-system extension string of the current context (WGL, EGL or
// GLX); never null, empty when there is none.
const char* windowSystemExtensions();

}  // namespace platform
