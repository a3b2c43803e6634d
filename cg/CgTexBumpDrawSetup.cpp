// CgTexBumpShader's draw setup: begin, after the common draw setup, feeds the
// matrices, eye direction, lights, specular, material and ambient values and
// the maps to the programs; end, suspend and resume add the colour sum and
// the material's maps to the base bracket.
#include "cg/CgReport.h"
#include "cg/CgTexBumpShader.h"
#include "common/SpotCutoff.h"
#include "glcaps/GlHeaders.h"

bool CgTexBumpShader::begin(uint32_t color, const float* auxMatrix, const float* viewMatrix,
                            uint32_t reservedA, BoolByte perspective, const float* box,
                            uint32_t reservedB) {
    reportGlError();
    const bool result =
        CgShaderObject::begin(color, auxMatrix, viewMatrix, reservedA, perspective, box, reservedB);
    // When the common setup stopped before its binds (no pair, no register
    // combiners) there is nothing to feed: the colour sum would stay on in
    // the host's state, and a parameter call could crash inside the runtime.
    if (!pairBoundInBegin) {
        return false;
    }
    // Once the pair is bound everything below runs whatever else the common
    // setup answered (a pending Cg error); its errors are printed at the end
    // and do not change the result.
    if (colorSumEnabled) {
        glEnable(GL_COLOR_SUM);
    }
    const PairParameters& p = params();
    cgGLSetStateMatrixParameter(worldViewProjParam, CG_GL_MODELVIEW_PROJECTION_MATRIX,
                                CG_GL_MATRIX_IDENTITY);
    cgGLSetStateMatrixParameter(worldITParam, CG_GL_MODELVIEW_MATRIX,
                                CG_GL_MATRIX_INVERSE_TRANSPOSE);
    cgGLSetStateMatrixParameter(worldParam, CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY);
    cgGLSetParameter3fv(p.eyeDirParam, eyeDirection);
    uploadLights();
    uploadMaterial();

    cgGLSetTextureParameter(normalMapParam, normalTexture);
    cgGLEnableTextureParameter(normalMapParam);
    if (diffuseMapEnabled) {
        cgGLSetTextureParameter(diffuseMapParam, diffuseTexture);
        cgGLEnableTextureParameter(diffuseMapParam);
    }
    cgGLSetTextureParameter(environmentMapParam, environmentTexture);
    cgGLEnableTextureParameter(environmentMapParam);

    reportGlError();
    reportCgError();
    return result;
}

void CgTexBumpShader::uploadLights() {
    const PairParameters& p = params();
    float lightType[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float position[kLights][4] = {};
    float specularColor[kLights][4] = {};
    for (int i = 0; i < kLights; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        GLfloat enabled = 0.0f;
        glGetFloatv(light, &enabled);
        if (enabled == 0.0f) {
            continue;  // position and specular stay (0, 0, 0, 0)
        }
        glGetLightfv(light, GL_POSITION, position[i]);
        if (position[i][3] != 0.0f) {
            GLfloat cutoff = 0.0f;
            glGetLightfv(light, GL_SPOT_CUTOFF, &cutoff);
            if (cutoff == common::kPointLightCutoff) {
                lightType[i] = 1.0f;
            }
        }
        position[i][3] = 1.0f;
        glGetLightfv(light, GL_SPECULAR, specularColor[i]);
    }

    for (int i = 0; i < kLights; ++i) {
        if (p.lightDirParams[i] != nullptr) {
            // Programs that know the light type take a point light's position;
            // all others get the normalised direction.
            if (lightType[i] == 1.0f && p.lightTypeParam != nullptr) {
                cgGLSetParameter4fv(p.lightDirParams[i], position[i]);
            } else {
                cgGLSetParameter4f(p.lightDirParams[i], lightVectors[i][0], lightVectors[i][1],
                                   lightVectors[i][2], position[i][3]);
            }
        }
        if (p.lightColorParams[i] != nullptr) {
            cgGLSetParameter4fv(p.lightColorParams[i], lightDiffuse[i]);
        }
        if (p.lightSpecParams[i] != nullptr) {
            cgGLSetParameter4fv(p.lightSpecParams[i], specularColor[i]);
        }
    }
    if (p.lightTypeParam != nullptr) {
        cgGLSetParameter4fv(p.lightTypeParam, lightType);
    }
}

void CgTexBumpShader::uploadMaterial() {
    const PairParameters& p = params();
    const common::MaterialParameters& m = parameters;
    const bool useMaterialLighting = m.useMaterialLighting;
    float k = 1.0f;
    if (m.useMaterialSpecular) {
        cgGLSetParameter4f(p.specularScaleParam, m.specular, m.specular, m.specular, m.specular);
        k = m.diffuseFactor;
    } else {
        cgGLSetParameter1f(p.specularScaleParam, 0.0f);
    }

    const float* c = materialColor;
    const float diffuse[4] = {
        useMaterialLighting ? k * c[0] : k, useMaterialLighting ? k * c[1] : k,
        useMaterialLighting ? k * c[2] : k, useMaterialLighting ? c[3] : 1.0f};

    if (p.ambientLightParam != nullptr) {
        float ambient[4] = {ambientSum[0], ambientSum[1], ambientSum[2], 1.0f};
        if (useMaterialLighting) {
            for (int ch = 0; ch < 3; ++ch) {
                ambient[ch] = (ambientSum[ch] * m.ambientFactor + m.ambientOffset) * c[ch];
            }
        }
        cgGLSetParameter4fv(p.ambientLightParam, ambient);
    }
    cgGLSetParameter4fv(p.diffuseMaterialParam, diffuse);
}

bool CgTexBumpShader::end() {
    if (colorSumEnabled) {
        glDisable(GL_COLOR_SUM);
    }
    cgGLDisableTextureParameter(normalMapParam);
    if (diffuseMapEnabled) {
        cgGLDisableTextureParameter(diffuseMapParam);
    }
    cgGLDisableTextureParameter(environmentMapParam);
    return CgShaderObject::end();
}

void CgTexBumpShader::suspend() {
    CgShaderObject::suspend();
    if (colorSumEnabled) {
        glDisable(GL_COLOR_SUM);
    }
    reportGlError();
}

void CgTexBumpShader::resume() {
    CgShaderObject::resume();
    if (colorSumEnabled) {
        glEnable(GL_COLOR_SUM);
    }
    reportGlError();
}

void CgTexBumpShader::setColor(uint32_t color) {
    CgShaderObject::setColor(color);
}
