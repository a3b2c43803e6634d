// The material and lighting parameters the host sets on a shader object, as
// both back ends keep them: each setter only stores its argument, and the
// next begin reads what is stored. The back ends differ in the values they
// start from and in what their begin makes of them, not in what is stored.
#pragma once

#include <cstdint>

#include "plugin/ShaderObject.h"

namespace common {

struct MaterialParameters {
    bool useMaterialLighting = false;
    bool reservedFlag = false;
    bool useMaterialSpecular = false;
    float specular = 0.0f;
    float shininess = 0.0f;
    float ambientOffset = 0.0f;
    float ambientFactor = 0.0f;
    float diffuseFactor = 0.0f;
    float materialTransparency = 0.0f;
    float transparency = 0.0f;
    // An OpenGL destination blend factor (see BlendFactor.h); 0 is none.
    uint32_t blendDstFactor = 0;
    float defaultSpecular = 0.0f;
    float defaultShininess = 0.0f;

    // Only the low byte of a bool argument counts (ShaderObject.h).
    void setUseMaterialLighting(BoolByte on) { useMaterialLighting = on != 0; }
    void setReservedFlag(BoolByte on) { reservedFlag = on != 0; }
    void setUseMaterialSpecular(BoolByte on) { useMaterialSpecular = on != 0; }
    void setSpecular(float value) { specular = value; }
    void setShininess(float value) { shininess = value; }
    void setAmbientOffset(float value) { ambientOffset = value; }
    void setAmbientFactor(float value) { ambientFactor = value; }
    void setDiffuseFactor(float value) { diffuseFactor = value; }
    void setMaterialTransparency(float value) { materialTransparency = value; }
    void setTransparency(float value) { transparency = value; }
    void setBlendFactor(uint32_t factor) { blendDstFactor = factor; }
    void setDefaultSpecular(float value) { defaultSpecular = value; }
    void setDefaultShininess(float value) { defaultShininess = value; }

    uint32_t blendFactor() const { return blendDstFactor; }
    bool isBlended() const { return blendDstFactor != 0; }
};

}  // namespace common
