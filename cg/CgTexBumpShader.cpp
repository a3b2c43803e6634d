// CgTexBumpShader: construction, the host properties and invalidate.
#include "cg/CgTexBumpShader.h"

// "DIWoodBeech" is the shader name the host reads in place (shaderName).
CgTexBumpShader::CgTexBumpShader(uint32_t hostArgument)
    : CgMaterialShader(hostArgument, "DIWoodBeech"),
      hostFlagCValue(true),
      eyeDirParam(nullptr),
      lightDirParams{},
      lightColorParams{},
      lightSpecParams{},
      lightTypeParam(nullptr),
      diffuseMaterialParam(nullptr),
      specularScaleParam(nullptr),
      ambientLightParam(nullptr) {
    // Assigned in the body because the member is inherited, and an initialiser list can name only
    // this class's own members and its bases.
    hostScalarValue = 0.2f;
}

// Forgets handles and releases nothing itself. With the light handles null, uploadLights skips
// their uploads until lookUpParameters fills them again.
void CgTexBumpShader::invalidate() {
    CgShaderObject::invalidate();
    eyeDirParam = nullptr;
    for (int i = 0; i < kLights; ++i) {
        lightDirParams[i] = nullptr;
        lightColorParams[i] = nullptr;
        lightSpecParams[i] = nullptr;
    }
    lightTypeParam = nullptr;
    diffuseMaterialParam = nullptr;
    specularScaleParam = nullptr;
    ambientLightParam = nullptr;
}

// This flag and hostFlagB are constant; hostFlagC alone reports a stored value.
bool CgTexBumpShader::hostFlagA() {
    return true;
}
bool CgTexBumpShader::hostFlagB() {
    return true;
}
bool CgTexBumpShader::hostFlagC() {
    return hostFlagCValue;
}
