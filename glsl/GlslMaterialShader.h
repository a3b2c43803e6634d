// The GLSL material level: material and program names, the material-changed
// flag behind isUpToDate, and three values that only the host reads. It draws
// nothing by itself; GlslTexEnvShader supplies initialize, begin and end.
#pragma once

#include <string>

#include "glsl/GlslShaderObject.h"

inline namespace TQS_GLSL_VARIANT {

class GlslMaterialShader : public GlslShaderObject {
  public:
    GlslMaterialShader(uint32_t hostArg, const char* shaderName);

    bool initialize(const char* directory) override;
    bool begin(uint32_t color, const float* auxMatrix, const float* viewMatrix, uint32_t reservedA,
               BoolByte perspective, const float* box, uint32_t reservedB) override;
    bool end() override;
    bool hostFlagA() override;
    bool hostFlagB() override;
    float hostScalar() override;
    void setColor(uint32_t color) override;
    bool isUpToDate() override;
    void markUpToDate() override;

    // Class-internal operation appended after those of GlslShaderObject.
    virtual void setHostScalar(float value);

    // Not in the table: the factory names every object through these.
    void setMaterialName(const char* name);
    void setProgramName(const char* name);

    bool materialChanged = true;
    std::string materialName = "AlloyMagnesium";
    bool programNameSet = false;
    std::string programName;
    float hostScalarValue = 0.015f;
    bool hostFlagAValue = true;
    bool hostFlagBValue = false;

  protected:
    ~GlslMaterialShader() = default;
};

}  // namespace TQS_GLSL_VARIANT
