/*
 * Captures the program and textures that are bound at the moment, then replays them as a
 * hand-written call sequence to time against the library. makeMinimalPlan must succeed first,
 * since minimalPair uses the plan's function pointers unchecked. The names in the plan hold only
 * while those objects exist and a context that knows them is current.
 */
#include "bench/mesa/MinimalPair.h"

#include <EGL/egl.h>

#include <cstdint>

#include "bench/MinimalSequence.h"

namespace bench {

namespace {

// Being volatile, it forces the store, so the sequence's result counts as used.
volatile uintptr_t sink;

}  // namespace

const char* makeMinimalPlan(MinimalPlan& plan) {
    plan.useProgram =
        reinterpret_cast<PFNGLUSEPROGRAMOBJECTARBPROC>(eglGetProcAddress("glUseProgramObjectARB"));
    plan.activeTexture =
        reinterpret_cast<PFNGLACTIVETEXTUREPROC>(eglGetProcAddress("glActiveTexture"));
    if (plan.useProgram == nullptr || plan.activeTexture == nullptr) {
        return "glUseProgramObjectARB or glActiveTexture not found";
    }
    auto getHandle = reinterpret_cast<PFNGLGETHANDLEARBPROC>(eglGetProcAddress("glGetHandleARB"));
    if (getHandle == nullptr) {
        return "glGetHandleARB not found";
    }
    plan.program = getHandle(GL_PROGRAM_OBJECT_ARB);
    if (plan.program == 0) {
        return "no program is current";
    }
    // Row i belongs to unit i: units 0 to 2 hold 2D maps, unit 3 a cube map.
    const GLenum bindings[4][2] = {{GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
                                   {GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
                                   {GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
                                   {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP}};
    for (int i = 0; i < 4; ++i) {
        plan.activeTexture(GL_TEXTURE0 + i);
        GLint name = 0;
        glGetIntegerv(bindings[i][1], &name);
        plan.target[i] = bindings[i][0];
        plan.texture[i] = static_cast<GLuint>(name);
    }
    // The queries moved the active unit to 3; later texture calls expect 0.
    plan.activeTexture(GL_TEXTURE0);
    return nullptr;
}

void minimalPair(const MinimalPlan& m) {
    sink = minimalSequence(m, eglGetCurrentContext);
}

}  // namespace bench
