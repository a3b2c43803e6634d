// CgTexBumpShader: construction, the host properties and invalidate.
#include "cg/CgTexBumpShader.h"

// "DIWoodBeech" is the shader name the host reads in place (shaderName).
CgTexBumpShader::CgTexBumpShader(uint32_t hostArgument)
    : CgMaterialShader(hostArgument, "DIWoodBeech"), hostFlagCValue(true) {
    hostScalarValue = 0.2f;
}

void CgTexBumpShader::invalidate() {
    CgShaderObject::invalidate();
    for (PairParameters& pair : pairParams) {
        pair = PairParameters();
    }
}

bool CgTexBumpShader::hostFlagA() {
    return true;
}
bool CgTexBumpShader::hostFlagB() {
    return true;
}
bool CgTexBumpShader::hostFlagC() {
    return hostFlagCValue;
}
