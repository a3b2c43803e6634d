// Looks names up in the system's libGL by its resolved path (the layer's own
// name, libGL.so.1, would find the layer again), and in EGL or GLX for the
// entry points that library leaves to GetProcAddress.
#include "tools/legacy-gl/Real.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace legacygl {
namespace {

void* openLoaded(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    return handle != nullptr ? handle : dlopen(path, RTLD_NOW);
}

void* realLibGl() {
    static void* handle = openLoaded(LEGACY_GL_REAL_LIBGL);
    return handle;
}

void* loadedEgl() {
    static void* handle = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    return handle;
}

}  // namespace

EGLContext realEglCurrentContext() {
    static auto current =
        loadedEgl() != nullptr
            ? reinterpret_cast<EGLContext (*)()>(dlsym(loadedEgl(), "eglGetCurrentContext"))
            : nullptr;
    return current != nullptr ? current() : EGL_NO_CONTEXT;
}

void* realSymbol(const char* name) {
    void* fn = realLibGl() != nullptr ? dlsym(realLibGl(), name) : nullptr;
    if (fn == nullptr && loadedEgl() != nullptr) {
        static auto eglProc =
            reinterpret_cast<void* (*)(const char*)>(dlsym(loadedEgl(), "eglGetProcAddress"));
        fn = eglProc != nullptr ? eglProc(name) : nullptr;
    }
    if (fn == nullptr) {
        std::fprintf(stderr, "legacy-gl: the system's OpenGL has no %s\n", name);
        std::abort();
    }
    return fn;
}

bool logging() {
    static const bool on = std::getenv("LEGACY_GL_LOG") != nullptr;
    return on;
}

void logCall(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("legacy-gl: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

}  // namespace legacygl
