// The real OpenGL underneath the layer: the system's libGL (a dependency of
// the layer, so loaded with it), then EGL's or GLX's GetProcAddress for names
// that library does not export.
#pragma once

#include "tools/legacy-gl/GlHeaders.h"

namespace legacygl {

void* realSymbol(const char* name);

// The real eglGetCurrentContext, or null when no EGL library is loaded.
EGLContext realEglCurrentContext();

// Once per process: whether LEGACY_GL_LOG asks for a line per NV call.
bool logging();
void logCall(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace legacygl

// Calls the real function behind one of the layer's own names, looked up
// once: REAL(glGetError), REAL(glEnable, cap).
#define REAL(name, ...)                                                                    \
    ([]() {                                                                                \
        static auto fn = reinterpret_cast<decltype(&::name)>(legacygl::realSymbol(#name)); \
        return fn;                                                                         \
    }()(__VA_ARGS__))
