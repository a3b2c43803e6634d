#include "glsl/GlslShaderObject.h"

#include "glcaps/GlErrors.h"
#include "glcaps/GlslEntryPoints.h"
#include "glcaps/SupportChecks.h"

namespace {

struct StdUniformEntry {
    const char* name;
    LocationColumns GlslShaderObject::*columns;
};

// Indexed by StdUniform.
const StdUniformEntry kStdUniforms[kStdUniformCount] = {
    {"eyeDir", &GlslShaderObject::eyeDirLocations},
    {"lightDir0", &GlslShaderObject::lightDir0Locations},
    {"lightColor0", &GlslShaderObject::lightColor0Locations},
    {"lightDir1", &GlslShaderObject::lightDir1Locations},
    {"lightColor1", &GlslShaderObject::lightColor1Locations},
    {"matColor", &GlslShaderObject::matColorLocations},
    {"diffMap2D", &GlslShaderObject::diffMap2DLocations},
    {"illumMap2D", &GlslShaderObject::illumMap2DLocations},
    {"normalMap2D", &GlslShaderObject::normalMap2DLocations},
    {"envMapCUBE", &GlslShaderObject::envMapCubeLocations},
    {"ambientLight", &GlslShaderObject::ambientLightLocations},
    {"lightDir2", &GlslShaderObject::lightDir2Locations},
    {"lightColor2", &GlslShaderObject::lightColor2Locations},
    {"lightSpec0", &GlslShaderObject::lightSpec0Locations},
    {"lightSpec1", &GlslShaderObject::lightSpec1Locations},
    {"lightSpec2", &GlslShaderObject::lightSpec2Locations},
    {"lightType", &GlslShaderObject::lightTypeLocations},
    {"transparency", &GlslShaderObject::transparencyLocations},
    {"dispOffset", &GlslShaderObject::dispOffsetLocations},
    {"doubleSided", &GlslShaderObject::doubleSidedLocations},
};

}  // namespace

const char* stdUniformName(StdUniform u) {
    return kStdUniforms[static_cast<int>(u)].name;
}

GlslShaderObject::GlslShaderObject(uint32_t hostArgument, const char* name)
    : ShaderObject(hostArgument, name) {
    // Construction never fails on the table's account: the GLSL operations
    // test the loaded flag themselves.
    glcaps::loadGlslEntryPoints();
    copyName(vendor, "3Dlabs");
    copyName(renderers, "P10");
}

GLint& GlslShaderObject::locationAt(StdUniform u, int column) {
    return (this->*kStdUniforms[static_cast<int>(u)].columns)[column];
}

GLint GlslShaderObject::locationAt(StdUniform u, int column) const {
    return (this->*kStdUniforms[static_cast<int>(u)].columns)[column];
}

bool GlslShaderObject::isSupported() {
    return glcaps::glslSupported();
}

bool GlslShaderObject::end() {
    if (programBound && glcaps::glslEntryPointsLoaded()) {
        arb::glUseProgramObjectARB(0);
        programBound = false;
    }
    return glcaps::drainGlErrors();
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

void GlslShaderObject::setUseMaterialLighting(bool on) {
    useMaterialLighting = on;
}
void GlslShaderObject::setReservedFlag(bool on) {
    reservedFlag = on;
}
void GlslShaderObject::setUseMaterialSpecular(bool on) {
    useMaterialSpecular = on;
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
