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

    bool loadTextures();
    void uploadLights();
    void uploadMaterial();

    // This class's handles of one projection's pair.
    struct PairParameters {
        CGparameter eyeDirParam = nullptr;
        CGparameter lightDirParams[kLights] = {};
        CGparameter lightColorParams[kLights] = {};
        CGparameter lightSpecParams[kLights] = {};
        CGparameter lightTypeParam = nullptr;
        CGparameter diffuseMaterialParam = nullptr;
        CGparameter specularScaleParam = nullptr;
        CGparameter ambientLightParam = nullptr;
    };
    // This class's handles of each set's pairs: pairParams[s][1] holds set
    // s's perspective pair's, pairParams[s][0] its orthographic pair's, both
    // looked up by the set's build.
    PairParameters pairParams[kCgSetCount][2];
    // The handles of the pair perspectiveFlag selects in the set in use.
    const PairParameters& params() const {
        return pairParams[owner.setInUse()][perspectiveFlag != 0 ? 1 : 0];
    }
    // Both pairs' handles of the set in use (the members hold it).
    void lookUpSetParameters();
    // The handles of the pair in the base's members: this class's into p,
    // the base's texture handles into the members.
    void lookUpParameters(PairParameters& p);
};
