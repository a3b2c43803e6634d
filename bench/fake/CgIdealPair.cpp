// The ideal pair alone, with no stand-in call, so that a program on the real
// Cg runtime issues it too.
#include <cmath>
#include <string>

#include "bench/fake/CgIdeal.h"
#include "glcaps/GlHeaders.h"

namespace bench {

namespace {

// Scales the first three components to length 1 and ignores a fourth: (0, 3, 4) has length 5 and
// gives (0, 0.6, 0.8). A zero vector is divided by 1 and stays zero instead of becoming NaN.
void normalized(const float v[3], float out[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0f) {
        length = 1.0f;
    }
    out[0] = v[0] / length;
    out[1] = v[1] / length;
    out[2] = v[2] / length;
}

}  // namespace

// Both programs must already be set in the plan. The handles are stored as they are found, so
// after a failure the plan is partly filled and must not be used.
const char* findCgIdealParameters(CgIdealPlan& plan) {
    const CGprogram v = plan.vertexProgram;
    const CGprogram f = plan.fragmentProgram;
    plan.worldViewProj = cgGetNamedParameter(v, "WorldViewProj");
    plan.worldIT = cgGetNamedParameter(v, "WorldIT");
    plan.world = cgGetNamedParameter(v, "World");
    plan.doubleSided = cgGetNamedParameter(v, "doubleSided");
    plan.transparency = cgGetNamedParameter(f, "Transparency");
    plan.eyeDir = cgGetNamedParameter(v, "EyeDir");
    // The fragment program holds the colours of the first two lights but the specular of the first
    // alone; the rest are in the vertex program. For i = 1, LightColor2 is looked up in f and
    // LightSpec2 in v.
    const CGprogram colorPrograms[3] = {f, f, v};
    const CGprogram specPrograms[3] = {f, v, v};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        plan.lightDir[i] = cgGetNamedParameter(v, ("LightDir" + n).c_str());
        plan.lightColor[i] = cgGetNamedParameter(colorPrograms[i], ("LightColor" + n).c_str());
        plan.lightSpec[i] = cgGetNamedParameter(specPrograms[i], ("LightSpec" + n).c_str());
    }
    plan.lightType = cgGetNamedParameter(v, "LightType");
    plan.specularScale = cgGetNamedParameter(f, "SpecularScale");
    plan.ambientLight = cgGetNamedParameter(f, "AmbientLight");
    plan.diffuseMaterial = cgGetNamedParameter(f, "DiffuseMaterial");
    plan.normalMap = cgGetNamedParameter(f, "NormalMap");
    plan.illuminationMap = cgGetNamedParameter(f, "IlluminationMap");
    const CGparameter all[] = {plan.worldViewProj,   plan.worldIT,       plan.world,
                               plan.doubleSided,     plan.transparency,  plan.eyeDir,
                               plan.lightDir[0],     plan.lightDir[1],   plan.lightDir[2],
                               plan.lightColor[0],   plan.lightColor[1], plan.lightColor[2],
                               plan.lightSpec[0],    plan.lightSpec[1],  plan.lightSpec[2],
                               plan.lightType,       plan.specularScale, plan.ambientLight,
                               plan.diffuseMaterial, plan.normalMap,     plan.illuminationMap};
    // Checked once after all lookups, so a new handle must be added to this array as well or its
    // absence goes unnoticed.
    for (CGparameter param : all) {
        if (param == nullptr) {
            return "a parameter of the demo programs is missing";
        }
    }
    return nullptr;
}

// Replays one begin and end against the current context. Error results are dropped because the
// calls are made for their cost. The plan is const, yet lightVectors is mutable and written here,
// so one plan carries state from pair to pair.
void cgIdealPair(const CgIdealPlan& p) {
    // begin: error reports, register combiners off, programs on.
    glGetError();
    cgGetError();
    glGetError();
    glDisable(GL_REGISTER_COMBINERS_NV);
    glGetError();
    cgGLEnableProfile(CG_PROFILE_VP20);
    cgGLEnableProfile(CG_PROFILE_FP20);
    cgGLBindProgram(p.vertexProgram);
    cgGLBindProgram(p.fragmentProgram);

    // The light read-back of the common setup.
    float ambientSum[4];
    // Starts from the light model's ambient; each enabled light adds its own below. A model
    // ambient of 0.1 and two lights of 0.2 give 0.5, with no clamping here.
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambientSum);
    float diffuse[3][4];
    for (int i = 0; i < 3; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        GLfloat enabled = 0.0f;
        // A light's enable flag can be read through glGetFloatv, which gives 1.0 when on and 0.0
        // when off.
        glGetFloatv(light, &enabled);
        if (enabled != 0.0f) {
            GLfloat position[4];
            glGetLightfv(light, GL_POSITION, position);
            // Written only for an enabled light, so one switched off keeps its last direction, or
            // zeros if it was never on.
            normalized(position, p.lightVectors[i]);
            glGetLightfv(light, GL_DIFFUSE, diffuse[i]);
            GLfloat ambient[4];
            glGetLightfv(light, GL_AMBIENT, ambient);
            ambientSum[0] += ambient[0];
            ambientSum[1] += ambient[1];
            ambientSum[2] += ambient[2];
            ambientSum[3] += ambient[3];
        } else {
            // A disabled light is still uploaded below, so its colour must be defined: zero makes
            // it contribute nothing.
            diffuse[i][0] = diffuse[i][1] = diffuse[i][2] = diffuse[i][3] = 0.0f;
        }
    }
    cgGLSetParameter4f(p.transparency, p.transparencyValue, p.transparencyValue,
                       p.transparencyValue, p.transparencyValue);
    if (p.setsBlend) {
        glBlendFunc(GL_SRC_ALPHA, p.blendDst);
    }
    GLboolean twoSided = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    // The flag is sent as a sign: -1 for two-sided lighting, 1 for one-sided.
    cgGLSetParameter1f(p.doubleSided, twoSided != GL_FALSE ? -1.0f : 1.0f);
    glGetError();
    cgGetError();

    // The material's own uploads.
    glEnable(GL_COLOR_SUM);
    cgGLSetStateMatrixParameter(p.worldViewProj, CG_GL_MODELVIEW_PROJECTION_MATRIX,
                                CG_GL_MATRIX_IDENTITY);
    // The inverse transpose keeps normals perpendicular to their surface when the modelview matrix
    // scales unevenly.
    cgGLSetStateMatrixParameter(p.worldIT, CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_INVERSE_TRANSPOSE);
    cgGLSetStateMatrixParameter(p.world, CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY);
    cgGLSetParameter3fv(p.eyeDir, p.eye);
    // Type 1 marks a positional light without a cone; directional, spot and disabled lights stay
    // at 0.
    float types[4] = {0, 0, 0, 0};
    float position[3][4] = {};
    float specular[3][4] = {};
    for (int i = 0; i < 3; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        // The enable flags and positions are queried a second time instead of being kept from the
        // first loop, which leaves the number of calls equal to the object's.
        GLfloat enabled = 0.0f;
        glGetFloatv(light, &enabled);
        if (enabled == 0.0f) {
            continue;
        }
        glGetLightfv(light, GL_POSITION, position[i]);
        if (position[i][3] != 0.0f) {
            GLfloat cutoff = 0.0f;
            glGetLightfv(light, GL_SPOT_CUTOFF, &cutoff);
            // A cutoff of 180 is OpenGL's value for a light that shines in all directions.
            if (cutoff == 180.0f) {
                types[i] = 1.0f;
            }
        }
        // Overwrites w only after the test above has used it. A disabled light skips this line and
        // keeps w = 0.
        position[i][3] = 1.0f;
        glGetLightfv(light, GL_SPECULAR, specular[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // Type 1 sends the position itself, the others the normalised vector. Position (0, 3, 4,
        // 1) goes out unchanged with cutoff 180, but as (0, 0.6, 0.8, 1) with cutoff 45.
        if (types[i] == 1.0f) {
            cgGLSetParameter4fv(p.lightDir[i], position[i]);
        } else {
            cgGLSetParameter4f(p.lightDir[i], p.lightVectors[i][0], p.lightVectors[i][1],
                               p.lightVectors[i][2], position[i][3]);
        }
        cgGLSetParameter4fv(p.lightColor[i], diffuse[i]);
        cgGLSetParameter4fv(p.lightSpec[i], specular[i]);
    }
    cgGLSetParameter4fv(p.lightType, types);
    cgGLSetParameter1f(p.specularScale, 0.0f);
    // The summed alpha is discarded and 1 is sent in its place.
    const float ambient[4] = {ambientSum[0], ambientSum[1], ambientSum[2], 1.0f};
    cgGLSetParameter4fv(p.ambientLight, ambient);
    cgGLSetParameter4fv(p.diffuseMaterial, p.diffuseMaterialValue);
    // The texture is set before its parameter is enabled, since enabling binds the texture the
    // parameter holds at that moment.
    cgGLSetTextureParameter(p.normalMap, p.normalTexture);
    cgGLEnableTextureParameter(p.normalMap);
    cgGLSetTextureParameter(p.illuminationMap, p.illuminationTexture);
    cgGLEnableTextureParameter(p.illuminationMap);
    glGetError();
    cgGetError();

    // end
    glDisable(GL_COLOR_SUM);
    cgGLDisableTextureParameter(p.normalMap);
    cgGLDisableTextureParameter(p.illuminationMap);
    glGetError();
    // Disabling the profiles ends the use of both programs without unbinding them; the next pair
    // binds them again anyway.
    cgGLDisableProfile(CG_PROFILE_VP20);
    cgGLDisableProfile(CG_PROFILE_FP20);
    glGetError();
    cgGetError();
}

}  // namespace bench
