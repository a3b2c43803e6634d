// The "ideal" draw setup of the GLSL material: the same OpenGL calls as the
// object's begin and end (the same read-back of the light state, the same
// uploads in the same order) with everything that does not depend on that
// state worked out beforehand: program, locations, textures, eye direction,
// material colour and the constant uniforms.
#pragma once

#include <cstdint>

#include "glcaps/GlHeaders.h"
#include "glsl/GlslTexEnvShader.h"

namespace bench {

struct GlslIdealPlan {
    GLhandleARB program = 0;
    GLint eyeDir = -1;
    GLint lightDir[3] = {-1, -1, -1};
    GLint lightColor[3] = {-1, -1, -1};
    GLint lightSpec[3] = {-1, -1, -1};
    GLint lightType = -1;
    GLint ambientLight = -1;
    GLint matColor = -1;
    GLint sampler[4] = {-1, -1, -1, -1};
    GLenum textureTarget[4] = {0, 0, 0, 0};
    GLuint texture[4] = {0, 0, 0, 0};
    GLint transparency = -1;
    GLint dispOffset = -1;
    GLint doubleSided = -1;
    GLint specularMaterial = -1;
    GLint zUnitVec = -1;
    GLint specularScale = -1;
    GLint shininess = -1;
    bool setsBlend = false;
    GLenum blendDst = 0;

    GLfloat eye[4] = {0, 0, 0, 0};
    GLfloat material[4] = {1, 1, 1, 1};
    GLfloat transparencyValue = 1.0f;
    GLfloat dispOffsetValue = 0.0f;
    GLfloat specularMaterialValue[4] = {0, 0, 0, 0};
    GLfloat specularScaleValue = 0.0f;
    GLfloat shininessValue = 0.0f;
};

// The plan for the perspective program of context slot 0 of an initialised
// object, for the colour and view matrix given. Null with a reason when the
// object is in a state the straight-line ideal does not cover (a uniform
// missing, a map not loaded, material lighting on).
const char* makeGlslIdealPlan(GlslTexEnvShader& object, uint32_t color, const float* viewMatrix,
                              GlslIdealPlan& plan);

// One begin + end as the ideal issues it.
void glslIdealPair(const GlslIdealPlan& plan);

}  // namespace bench
