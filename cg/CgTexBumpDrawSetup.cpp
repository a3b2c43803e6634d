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
    // With no program pair there is nothing to feed: the colour sum would stay
    // on in the host's state and every parameter call would name no handle.
    if (!hasProgramPair()) {
        return false;
    }
    // Everything below runs whatever else the common setup answered; its
    // errors are printed at the end and do not change the result.
    if (colorSumEnabled) {
        glEnable(GL_COLOR_SUM);
    }
    cgGLSetStateMatrixParameter(worldViewProjParam, CG_GL_MODELVIEW_PROJECTION_MATRIX,
                                CG_GL_MATRIX_IDENTITY);
    cgGLSetStateMatrixParameter(worldITParam, CG_GL_MODELVIEW_MATRIX,
                                CG_GL_MATRIX_INVERSE_TRANSPOSE);
    cgGLSetStateMatrixParameter(worldParam, CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY);
    cgGLSetParameter3fv(eyeDirParam, eyeDirection);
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
        if (lightDirParams[i] != nullptr) {
            // Programs that know the light type take a point light's position;
            // all others get the normalised direction.
            if (lightType[i] == 1.0f && lightTypeParam != nullptr) {
                cgGLSetParameter4fv(lightDirParams[i], position[i]);
            } else {
                cgGLSetParameter4f(lightDirParams[i], lightVectors[i][0], lightVectors[i][1],
                                   lightVectors[i][2], position[i][3]);
            }
        }
        if (lightColorParams[i] != nullptr) {
            cgGLSetParameter4fv(lightColorParams[i], lightDiffuse[i]);
        }
        if (lightSpecParams[i] != nullptr) {
            cgGLSetParameter4fv(lightSpecParams[i], specularColor[i]);
        }
    }
    if (lightTypeParam != nullptr) {
        cgGLSetParameter4fv(lightTypeParam, lightType);
    }
}

void CgTexBumpShader::uploadMaterial() {
    float k = 1.0f;
    if (useMaterialSpecular) {
        cgGLSetParameter4f(specularScaleParam, specular, specular, specular, specular);
        k = diffuseFactor;
    } else {
        cgGLSetParameter1f(specularScaleParam, 0.0f);
    }

    const float* c = materialColor;
    const float diffuse[4] = {
        useMaterialLighting ? k * c[0] : k, useMaterialLighting ? k * c[1] : k,
        useMaterialLighting ? k * c[2] : k, useMaterialLighting ? c[3] : 1.0f};

    if (ambientLightParam != nullptr) {
        float ambient[4] = {ambientSum[0], ambientSum[1], ambientSum[2], 1.0f};
        if (useMaterialLighting) {
            for (int ch = 0; ch < 3; ++ch) {
                ambient[ch] = (ambientSum[ch] * ambientFactor + ambientOffset) * c[ch];
            }
        }
        cgGLSetParameter4fv(ambientLightParam, ambient);
    }
    cgGLSetParameter4fv(diffuseMaterialParam, diffuse);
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
