// The GLSL leaf that the factory builds: names its sources from the program
// name, points the texture set at the material's folder and adds four
// specular uniforms to the draw setup.
#pragma once

#include "glsl/GlslMaterialShader.h"

inline namespace TQS_GLSL_VARIANT {

// The four uniforms of this class, in lookup and upload order.
enum class ExtraUniform : int { SpecularMaterial, ZUnitVec, SpecularScale, Shininess, Count };
constexpr int kExtraUniformCount = static_cast<int>(ExtraUniform::Count);
static_assert(kExtraUniformCount <= kExtraUniformCapacity, "each program's record holds them");

class GlslTexEnvShader final : public GlslMaterialShader {
  public:
    explicit GlslTexEnvShader(uint32_t hostArg);

    bool initialize(const char* directory) override;
    bool begin(uint32_t color, const float* auxMatrix, const float* viewMatrix, uint32_t reservedA,
               BoolByte perspective, const float* box, uint32_t reservedB) override;
    bool end() override;

  protected:
    bool loadTextures() override;
    void lookUpExtraUniforms() override;

  private:
    void chooseSourceFiles();
    void uploadExtraUniforms();
};

}  // namespace TQS_GLSL_VARIANT
