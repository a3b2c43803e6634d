#include "bench/mesa/MinimalPair.h"

#include <EGL/egl.h>

#include <cstdint>

namespace bench {

namespace {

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
    plan.activeTexture(GL_TEXTURE0);
    return nullptr;
}

void minimalPair(const MinimalPlan& m) {
    uintptr_t seen = glGetError();
    seen += reinterpret_cast<uintptr_t>(eglGetCurrentContext());
    m.useProgram(m.program);
    seen += glGetError();
    GLfloat values[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, values);
    for (int i = 0; i < 3; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        if (!glIsEnabled(light)) {
            continue;
        }
        glGetLightfv(light, GL_POSITION, values);
        if (values[3] != 0.0f) {
            glGetLightfv(light, GL_SPOT_CUTOFF, values);
        }
        glGetLightfv(light, GL_DIFFUSE, values);
        glGetLightfv(light, GL_SPECULAR, values);
        glGetLightfv(light, GL_AMBIENT, values);
    }
    GLboolean twoSided = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    for (int i = 0; i < 4; ++i) {
        m.activeTexture(GL_TEXTURE0 + i);
        glBindTexture(m.target[i], m.texture[i]);
    }
    m.activeTexture(GL_TEXTURE0);
    seen += glGetError();
    seen += glGetError();
    m.useProgram(0);
    seen += glGetError();
    sink = seen + twoSided;
}

}  // namespace bench
