#include "glsl/GlslShaderObject.h"

#include "glcaps/GlErrors.h"
#include "glcaps/GlslEntryPoints.h"
#include "glcaps/SupportChecks.h"

namespace {

// Indexed by StdUniform.
const char* const kStdUniformNames[kStdUniformCount] = {
    "eyeDir",       "lightDir0", "lightColor0",  "lightDir1",   "lightColor1",
    "matColor",     "diffMap2D", "illumMap2D",   "normalMap2D", "envMapCUBE",
    "ambientLight", "lightDir2", "lightColor2",  "lightSpec0",  "lightSpec1",
    "lightSpec2",   "lightType", "transparency", "dispOffset",  "doubleSided",
};

}  // namespace

const char* TQS_GLSL_VARIANT::stdUniformName(StdUniform u) {
    return kStdUniformNames[static_cast<int>(u)];
}

GlslShaderObject::GlslShaderObject(uint32_t hostArgument, const char* name)
    : ShaderObject(hostArgument, name) {
    // Construction never fails on the table's account: the GLSL operations
    // test the loaded flag themselves.
    glcaps::loadGlslEntryPoints();
    // Read by the host in place, never by the library: the vendor and the
    // renderer list this back end declares itself for.
    copyName(vendor, "3Dlabs");
    copyName(renderers, "P10");
    parameters.defaultSpecular = 1.0f;
    parameters.defaultShininess = 0.31f;
}

bool GlslShaderObject::isSupported() {
    return glcaps::glslSupported();
}

bool GlslShaderObject::hostFlagA() {
    return false;
}
bool GlslShaderObject::hostFlagB() {
    return false;
}
bool GlslShaderObject::ignoresColor() {
    return ignoreColor;
}
bool GlslShaderObject::isBlended() {
    return parameters.isBlended();
}

// The parameter setters store their value for the next begin.
void GlslShaderObject::setUseMaterialLighting(BoolByte on) {
    parameters.setUseMaterialLighting(on);
}
void GlslShaderObject::setReservedFlag(BoolByte on) {
    parameters.setReservedFlag(on);
}
void GlslShaderObject::setUseMaterialSpecular(BoolByte on) {
    parameters.setUseMaterialSpecular(on);
}
void GlslShaderObject::setSpecular(float value) {
    parameters.setSpecular(value);
}
void GlslShaderObject::setShininess(float value) {
    parameters.setShininess(value);
}
void GlslShaderObject::setAmbientOffset(float value) {
    parameters.setAmbientOffset(value);
}
void GlslShaderObject::setAmbientFactor(float value) {
    parameters.setAmbientFactor(value);
}
void GlslShaderObject::setDiffuseFactor(float value) {
    parameters.setDiffuseFactor(value);
}
void GlslShaderObject::setMaterialTransparency(float value) {
    parameters.setMaterialTransparency(value);
}
void GlslShaderObject::setTransparency(float value) {
    parameters.setTransparency(value);
}
void GlslShaderObject::setBlendFactor(uint32_t factor) {
    parameters.setBlendFactor(factor);
}
uint32_t GlslShaderObject::blendFactor() {
    return parameters.blendFactor();
}
void GlslShaderObject::setDefaultSpecular(float value) {
    parameters.setDefaultSpecular(value);
}
void GlslShaderObject::setDefaultShininess(float value) {
    parameters.setDefaultShininess(value);
}

// The next begin chooses the variant again; programs and the base class's
// flags stay as they are.
void GlslShaderObject::invalidate() {
    projectionVariant = 1;
}

void GlslShaderObject::lookUpExtraUniforms() {}

float GlslShaderObject::dispOffset() {
    return displacementOffset;
}
void GlslShaderObject::setDispOffset(float value) {
    displacementOffset = value;
}
void GlslShaderObject::setIgnoresColor(bool on) {
    ignoreColor = on;
}
