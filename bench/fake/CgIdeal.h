// The "ideal" draw setup of the Cg material: the same OpenGL and Cg runtime
// calls as the object's begin and end, in the same order and with the same
// read-back of the light state, with the parameter handles, textures, eye
// direction and constant values found beforehand.
#pragma once

#include "cg/CgApi.h"
#include "cg/CgTexBumpShader.h"
#include "glcaps/GlHeaders.h"

namespace bench {

// Cg parameter handles, found once before the timing. A table of handles set
// to null, as host::GlFunctions is a table of entry points: alike in shape
// only, nothing of one could serve the other.
struct CgIdealPlan {
    CGprogram vertexProgram = nullptr;
    CGprogram fragmentProgram = nullptr;
    CGparameter worldViewProj = nullptr;
    CGparameter worldIT = nullptr;
    CGparameter world = nullptr;
    CGparameter doubleSided = nullptr;
    CGparameter transparency = nullptr;
    CGparameter eyeDir = nullptr;
    CGparameter lightDir[3] = {nullptr, nullptr, nullptr};
    CGparameter lightColor[3] = {nullptr, nullptr, nullptr};
    CGparameter lightSpec[3] = {nullptr, nullptr, nullptr};
    CGparameter lightType = nullptr;
    CGparameter specularScale = nullptr;
    CGparameter ambientLight = nullptr;
    CGparameter diffuseMaterial = nullptr;
    CGparameter normalMap = nullptr;
    CGparameter illuminationMap = nullptr;
    unsigned int normalTexture = 0;
    unsigned int illuminationTexture = 0;
    bool setsBlend = false;
    GLenum blendDst = 0;

    float eye[3] = {0, 0, 0};
    float transparencyValue = 1.0f;
    float diffuseMaterialValue[4] = {1, 1, 1, 1};
    // Kept from draw to draw, as the object keeps the direction of a light
    // that has been switched off.
    mutable float lightVectors[3][3] = {};
};

// The plan for an object of the factory's configuration, read while the
// object's program pair is bound (between a begin and its end). Null with a
// reason when the object is in a state the ideal does not cover.
const char* makeCgIdealPlan(CgTexBumpShader& object, CgIdealPlan& plan);

// The plan's parameter handles, looked up on its program pair; null, or the
// reason when one of the demo programs' parameters is missing.
const char* findCgIdealParameters(CgIdealPlan& plan);

// One begin + end as the ideal issues it.
void cgIdealPair(const CgIdealPlan& plan);

}  // namespace bench
