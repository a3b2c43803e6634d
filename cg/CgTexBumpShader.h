// The concrete Cg material: a bump-mapped surface lit by up to three OpenGL
// lights, with a normal map, an illumination map and, optionally, a diffuse
// map. This is the object the factory builds in Cg mode.
#pragma once

#include <cstdint>

#include "cg/CgMaterialShader.h"

class CgTexBumpShader final : public CgMaterialShader {
  public:
    explicit CgTexBumpShader(uint32_t hostArg);
    ~CgTexBumpShader() = default;

    bool initialize(const char* directory) override;
    bool begin(uint32_t color, const float* auxMatrix, const float* viewMatrix, uint32_t reservedA,
               BoolByte perspective, const float* box, uint32_t reservedB) override;
    bool end() override;
    void suspend() override;
    void resume() override;
    bool hostFlagA() override;
    bool hostFlagB() override;
    void setColor(uint32_t color) override;
    bool hostFlagC() override;
    // Same slot and behaviour as the base: also forgets this class's handles.
    void invalidate() override;

    // Written directly by the factory; reported by hostFlagC.
    bool hostFlagCValue;

  private:
    static constexpr int kLights = 3;

    // initialize's steps, inside the base's allocation guard.
    bool initializeSteps(const char* directory);

    void lookUpParameters();
    bool loadTextures();
    void uploadLights();
    void uploadMaterial();

    CGparameter eyeDirParam;
    CGparameter lightDirParams[kLights];
    CGparameter lightColorParams[kLights];
    CGparameter lightSpecParams[kLights];
    CGparameter lightTypeParam;
    CGparameter diffuseMaterialParam;
    CGparameter specularScaleParam;
    CGparameter ambientLightParam;
};
