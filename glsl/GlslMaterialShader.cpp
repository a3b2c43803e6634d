/*
 * Records the material and program names that GlslTexEnvShader::initialize reads to derive the
 * material subfolder and the shader file names, so set both before calling it.
 */
#include "glsl/GlslMaterialShader.h"

GlslMaterialShader::GlslMaterialShader(uint32_t hostArgument, const char* name)
    : GlslShaderObject(hostArgument, name) {}

// This level has no programs of its own.
bool GlslMaterialShader::initialize(const char*) {
    return false;
}
bool GlslMaterialShader::begin(uint32_t, const float*, const float*, uint32_t, BoolByte,
                               const float*, uint32_t) {
    return false;
}
bool GlslMaterialShader::end() {
    return false;
}

bool GlslMaterialShader::hostFlagA() {
    return hostFlagAValue;
}
bool GlslMaterialShader::hostFlagB() {
    return hostFlagBValue;
}
float GlslMaterialShader::hostScalar() {
    return hostScalarValue;
}

// The material colour comes from begin alone.
void GlslMaterialShader::setColor(uint32_t) {}

// False on a new object too, since materialChanged starts out true.
bool GlslMaterialShader::isUpToDate() {
    return !materialChanged;
}
void GlslMaterialShader::markUpToDate() {
    materialChanged = false;
}

void GlslMaterialShader::setHostScalar(float value) {
    hostScalarValue = value;
}

void GlslMaterialShader::setMaterialName(const char* name) {
    const std::string next = name != nullptr ? name : "";
    // Setting the same name again leaves the flag alone, but changing from A to B and back to A
    // still reports a change until markUpToDate.
    if (next != materialName) {
        materialChanged = true;
        materialName = next;
    }
}

void GlslMaterialShader::setProgramName(const char* name) {
    // Set even for a null or empty name: chooseSourceFiles then forms "kv_.vert" instead of using
    // "kv_TexEnv.vert".
    programNameSet = true;
    programName = name != nullptr ? name : "";
}
