// The hand-written counterpart of a draw with the GLSL material on Mesa: the
// same program, the same uniform values and the same textures as the
// object's begin leaves, set directly with nothing read back.
#pragma once

#include <string>
#include <vector>

#include "bench/mesa/MesaScene.h"
#include "glcaps/GlHeaders.h"

namespace bench {

struct HandUniform {
    GLint location = -1;
    GLenum type = 0;  // GL_FLOAT, GL_FLOAT_VEC3, GL_FLOAT_VEC4 or a sampler
    GLfloat values[4] = {0, 0, 0, 0};
    GLint unit = 0;
};

struct HandPlan {
    GLhandleARB program = 0;
    std::vector<HandUniform> uniforms;
    GLenum textureTarget[4] = {0, 0, 0, 0};
    GLuint texture[4] = {0, 0, 0, 0};
    bool setsBlend = false;
    GLenum blendDst = 0;
    PFNGLUSEPROGRAMOBJECTARBPROC useProgram = nullptr;
    PFNGLUNIFORM1FARBPROC uniform1f = nullptr;
    PFNGLUNIFORM3FVARBPROC uniform3fv = nullptr;
    PFNGLUNIFORM4FVARBPROC uniform4fv = nullptr;
    PFNGLUNIFORM1IARBPROC uniform1i = nullptr;
    PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
};

// Reads what the object's begin uploaded (run between its begin and end, in
// the scene's first context). Empty on success, otherwise the reason.
std::string makeHandPlan(GlslTexEnvShader& object, HandPlan& plan);

// One mesh drawn the hand-written way, and the whole frame both ways.
// With `readBack`, the hand-written draw also makes the read-back calls of
// the object's begin and end (error checks, current context, the light
// state), so that their share of the frame shows on its own.
void handDraw(const HandPlan& plan, const MesaScene& scene, bool readBack);
void handFrame(const HandPlan& plan, const MesaScene& scene, bool readBack = false);
bool libraryFrame(ShaderObject& object, const MesaScene& scene);

}  // namespace bench
