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
      ambientSum{} {
    parameters.diffuseFactor = 1.0f;
    parameters.defaultShininess = 1.0f;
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
    return parameters.isBlended();
}
uint32_t CgShaderObject::blendFactor() {
    return parameters.blendFactor();
}

void CgShaderObject::setUseMaterialLighting(BoolByte on) {
    parameters.setUseMaterialLighting(on);
}
void CgShaderObject::setReservedFlag(BoolByte on) {
    parameters.setReservedFlag(on);
}
void CgShaderObject::setUseMaterialSpecular(BoolByte on) {
    parameters.setUseMaterialSpecular(on);
}
void CgShaderObject::setSpecular(float value) {
    parameters.setSpecular(value);
}
void CgShaderObject::setShininess(float value) {
    parameters.setShininess(value);
}
void CgShaderObject::setAmbientOffset(float value) {
    parameters.setAmbientOffset(value);
}
void CgShaderObject::setAmbientFactor(float value) {
    parameters.setAmbientFactor(value);
}
void CgShaderObject::setDiffuseFactor(float value) {
    parameters.setDiffuseFactor(value);
}
void CgShaderObject::setMaterialTransparency(float value) {
    parameters.setMaterialTransparency(value);
}
void CgShaderObject::setTransparency(float value) {
    parameters.setTransparency(value);
}
void CgShaderObject::setBlendFactor(uint32_t factor) {
    parameters.setBlendFactor(factor);
}
void CgShaderObject::setDefaultSpecular(float value) {
    parameters.setDefaultSpecular(value);
}
void CgShaderObject::setDefaultShininess(float value) {
    parameters.setDefaultShininess(value);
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
