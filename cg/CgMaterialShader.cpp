/*
 * Holds the name and property state of a material on top of the base shader object, and derives
 * four program file names from one program name. The draw operations here refuse or do nothing, so
 * a subclass has to override them. A changed flag links setMaterialName, isUpToDate and
 * markUpToDate.
 */
#include "cg/CgMaterialShader.h"

CgMaterialShader::CgMaterialShader(uint32_t hostArgument, const char* name)
    : CgShaderObject(hostArgument, name),
      colorSumEnabled(false),
      diffuseMapEnabled(true),
      hostFlagAValue(true),
      hostFlagBValue(false),
      materialChanged(true),
      materialName("AlloyMagnesium"),
      programNameSet(false),
      hostScalarValue(0.015f),
      ignoresColorValue(true) {}

bool CgMaterialShader::initialize(const char*) {
    return false;
}
bool CgMaterialShader::begin(uint32_t, const float*, const float*, uint32_t, BoolByte, const float*,
                             uint32_t) {
    return false;
}
bool CgMaterialShader::end() {
    return false;
}
void CgMaterialShader::suspend() {}
void CgMaterialShader::resume() {}
void CgMaterialShader::setColor(uint32_t) {}
bool CgMaterialShader::hostFlagA() {
    return hostFlagAValue;
}
bool CgMaterialShader::hostFlagB() {
    return hostFlagBValue;
}
float CgMaterialShader::hostScalar() {
    return hostScalarValue;
}
bool CgMaterialShader::ignoresColor() {
    return ignoresColorValue;
}
// False on a new object, since the constructor starts it as changed.
bool CgMaterialShader::isUpToDate() {
    return !materialChanged;
}
void CgMaterialShader::markUpToDate() {
    materialChanged = false;
}
void CgMaterialShader::setHostScalar(float value) {
    hostScalarValue = value;
}

// Null counts as an empty name. Setting the name already held leaves the flag as it is.
void CgMaterialShader::setMaterialName(const char* name) {
    std::string next = name != nullptr ? name : "";
    if (next != materialName) {
        materialChanged = true;
        materialName = std::move(next);
    }
}

// With "gold" the perspective pair is kv_goldv.cg and kv_goldp.cg, the other kv_ortho_goldv.cg and
// kv_ortho_goldp.cg.
void CgMaterialShader::setProgramName(const char* name) {
    const std::string n = name != nullptr ? name : "";
    programNameSet = true;
    programVertexFile = "kv_" + n + "v.cg";
    programFragmentFile = "kv_" + n + "p.cg";
    programOrthoVertexFile = "kv_ortho_" + n + "v.cg";
    programOrthoFragmentFile = "kv_ortho_" + n + "p.cg";
}
