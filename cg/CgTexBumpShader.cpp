// CgTexBumpShader: construction, the host properties and invalidate.
#include "cg/CgTexBumpShader.h"

// "DIWoodBeech" is the shader name the host reads in place (shaderName).
CgTexBumpShader::CgTexBumpShader(uint32_t hostArgument)
    : CgMaterialShader(hostArgument, "DIWoodBeech"), hostFlagCValue(true) {
    hostScalarValue = 0.2f;
    leafLookUp = [](CgShaderObject& self) {
        static_cast<CgTexBumpShader&>(self).lookUpSetParameters();
    };
    leafMaps = [](CgShaderObject& self) {
        return static_cast<CgTexBumpShader&>(self).loadTextures();
    };
}

void CgTexBumpShader::invalidate() {
    CgShaderObject::invalidate();
    for (PairParameters(&set)[2] : pairParams) {
        set[0] = PairParameters();
        set[1] = PairParameters();
    }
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
