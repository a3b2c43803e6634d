// The Cg shader object's parameter setters: each stores its value for the
// next begin; only setDoubleSided acts at once, and only while bound.
#include "cg/CgShaderObject.h"
#include "plugin/PackedColor.h"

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

// begin calls this with its own color argument, so a color set earlier does not last into the
// draw.
void CgShaderObject::setColor(uint32_t color) {
    const Rgba c = unpackColor(color);
    materialColor[0] = c.r;
    materialColor[1] = c.g;
    materialColor[2] = c.b;
    materialColor[3] = c.a;
}

// Decides which value begin reads: materialTransparency when on, transparency when off.
void CgShaderObject::setUseMaterialLighting(bool on) {
    useMaterialLighting = on;
}
void CgShaderObject::setReservedFlag(bool on) {
    reservedFlag = on;
}
void CgShaderObject::setUseMaterialSpecular(bool on) {
    useMaterialSpecular = on;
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
// begin sends one minus this value in all four components, so 0.25 reaches the program as 0.75.
void CgShaderObject::setMaterialTransparency(float value) {
    materialTransparency = value;
}
void CgShaderObject::setTransparency(float value) {
    transparency = value;
}
// The destination factor that begin and resume pair with GL_SRC_ALPHA; suspend puts
// GL_ONE_MINUS_SRC_ALPHA back.
void CgShaderObject::setBlendFactor(uint32_t factor) {
    blendDstFactor = factor;
}
void CgShaderObject::setDefaultSpecular(float value) {
    defaultSpecular = value;
}
void CgShaderObject::setDefaultShininess(float value) {
    defaultShininess = value;
}

// A call while unbound is dropped, not remembered. begin sets programBound before it calls this
// with OpenGL's two-sided state, which replaces the value of an earlier draw.
void CgShaderObject::setDoubleSided(bool on) {
    if (programBound && doubleSidedParam != nullptr) {
        cgGLSetParameter1f(doubleSidedParam, on ? -1.0f : 1.0f);
    }
}
