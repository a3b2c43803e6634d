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
    return blendDstFactor != 0;
}

void GlslShaderObject::setUseMaterialLighting(BoolByte on) {
    useMaterialLighting = on != 0;
}
void GlslShaderObject::setReservedFlag(BoolByte on) {
    reservedFlag = on != 0;
}
void GlslShaderObject::setUseMaterialSpecular(BoolByte on) {
    useMaterialSpecular = on != 0;
}
void GlslShaderObject::setSpecular(float value) {
    specularLevel = value;
}
void GlslShaderObject::setShininess(float value) {
    shininessLevel = value;
}
void GlslShaderObject::setAmbientOffset(float value) {
    ambientOffset = value;
}
void GlslShaderObject::setAmbientFactor(float value) {
    ambientFactor = value;
}
void GlslShaderObject::setDiffuseFactor(float value) {
    diffuseFactor = value;
}
void GlslShaderObject::setMaterialTransparency(float value) {
    materialTransparency = value;
}
void GlslShaderObject::setTransparency(float value) {
    transparencyLevel = value;
}
void GlslShaderObject::setBlendFactor(uint32_t factor) {
    blendDstFactor = factor;
}
uint32_t GlslShaderObject::blendFactor() {
    return blendDstFactor;
}
void GlslShaderObject::setDefaultSpecular(float value) {
    defaultSpecularLevel = value;
}
void GlslShaderObject::setDefaultShininess(float value) {
    defaultShininessLevel = value;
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
