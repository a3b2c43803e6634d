/*
 * Looks up three extension functions by name for the current context, so one must be current
 * before resolve() runs.
 */
#include "GlEntryPoints.h"

namespace {

template <typename F>
bool resolveOne(F* slot, const char* name) {
    *slot = reinterpret_cast<F>(reinterpret_cast<void*>(wglGetProcAddress(name)));
    return *slot != nullptr;
}

}  // namespace

bool GlEntryPoints::resolve() {
    bool all = resolveOne(&multiTexCoord4f, "glMultiTexCoord4fARB");
    // The lookup stands left of && so that it still runs after an earlier one failed.
    all = resolveOne(&getUniformLocation, "glGetUniformLocationARB") && all;
    all = resolveOne(&getUniformfv, "glGetUniformfvARB") && all;
    return all;
}

GLuint currentProgram() {
    GLint program = 0;
    glGetIntegerv(0x8B8D /* GL_CURRENT_PROGRAM */, &program);
    return static_cast<GLuint>(program);
}
