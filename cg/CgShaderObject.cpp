// The Cg shader object: construction, the parameter setters (each stores its
// value for the next begin) and invalidate.
#include "cg/CgShaderObject.h"

#include <cstring>

#include "glcaps/SupportChecks.h"

CgShaderObject::CgShaderObject(uint32_t hostArgument, const char* name)
    : ShaderObject(hostArgument, name),
      perspectiveFlag(0),
      cgContext(nullptr),
      vertexProgram(nullptr),
      fragmentProgram(nullptr),
      vertexProfile(CG_PROFILE_UNKNOWN),
      fragmentProfile(CG_PROFILE_UNKNOWN),
      programBound(false),
      worldViewProjParam(nullptr),
      worldParam(nullptr),
      worldITParam(nullptr),
      doubleSidedParam(nullptr),
      diffuseMapParam(nullptr),
      normalMapParam(nullptr),
      environmentMapParam(nullptr),
      transparencyParam(nullptr),
      diffuseTexture(0),
      normalTexture(0),
      environmentTexture(0),
      eyeDirection{0.0f, 0.0f, 0.0f, 0.0f},
      lightVectors{},
      lightDiffuse{},
      materialColor{0.0f, 0.0f, 0.0f, 1.0f},
      ambientSum{},
      useMaterialLighting(false),
      reservedFlag(false),
      useMaterialSpecular(false),
      specular(0.0f),
      shininess(0.0f),
      ambientOffset(0.0f),
      ambientFactor(0.0f),
      diffuseFactor(1.0f),
      materialTransparency(0.0f),
      transparency(0.0f),
      blendDstFactor(0),
      defaultSpecular(0.0f),
      defaultShininess(1.0f) {
    // Read by the host in place, never by the library: the vendor and the
    // renderer list this back end declares itself for.
    copyName(vendor, "NVIDIA");
    copyName(renderers, "NV20;NV25;NV30");
}

bool CgShaderObject::isSupported() {
    return glcaps::cgSupported();
}

bool CgShaderObject::hostFlagA() {
    return false;
}
bool CgShaderObject::hostFlagB() {
    return false;
}
bool CgShaderObject::isBlended() {
    return blendDstFactor != 0;
}
uint32_t CgShaderObject::blendFactor() {
    return blendDstFactor;
}

void CgShaderObject::setUseMaterialLighting(BoolByte on) {
    useMaterialLighting = on != 0;
}
void CgShaderObject::setReservedFlag(BoolByte on) {
    reservedFlag = on != 0;
}
void CgShaderObject::setUseMaterialSpecular(BoolByte on) {
    useMaterialSpecular = on != 0;
}
void CgShaderObject::setSpecular(float value) {
    specular = value;
}
void CgShaderObject::setShininess(float value) {
    shininess = value;
}
void CgShaderObject::setAmbientOffset(float value) {
    ambientOffset = value;
}
void CgShaderObject::setAmbientFactor(float value) {
    ambientFactor = value;
}
void CgShaderObject::setDiffuseFactor(float value) {
    diffuseFactor = value;
}
void CgShaderObject::setMaterialTransparency(float value) {
    materialTransparency = value;
}
void CgShaderObject::setTransparency(float value) {
    transparency = value;
}
void CgShaderObject::setBlendFactor(uint32_t factor) {
    blendDstFactor = factor;
}
void CgShaderObject::setDefaultSpecular(float value) {
    defaultSpecular = value;
}
void CgShaderObject::setDefaultShininess(float value) {
    defaultShininess = value;
}

// Every set gives its programs back (destroyed now in their own group, else
// when a context of it is current again); a begin finds nothing to draw
// with until an initialize, its own recompile included.
void CgShaderObject::invalidate() {
    for (int s = 0; s < owner.setCount(); ++s) {
        owner.giveBack(*this, s);
    }
    clearMembers();
    for (std::string(&pair)[2] : compiledText) {
        pair[0].clear();
        pair[1].clear();
    }
}

bool CgShaderObject::setPerspective(const bool* perspective) {
    // Read as a byte, not as a bool: begin passes 0 or 1, but the operation
    // has a slot of its own, and a caller's byte other than 0 or 1 would be
    // undefined when loaded as a bool.
    uint8_t byte = 0;
    std::memcpy(&byte, perspective, 1);
    if (byte == perspectiveFlag) {
        return false;
    }
    perspectiveFlag = byte;
    return true;
}
