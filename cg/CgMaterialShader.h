// A Cg shader object with a material name (the folder of its textures), a
// program name (from which four program file names follow) and the host
// properties. It draws nothing itself: a subclass overrides initialize,
// begin, end, suspend, resume and setColor.
#pragma once

#include <cstdint>
#include <string>

#include "cg/CgShaderObject.h"

class CgMaterialShader : public CgShaderObject {
  public:
    bool initialize(const char* directory) override;
    bool begin(uint32_t color, const float* auxMatrix, const float* viewMatrix, uint32_t reservedA,
               BoolByte perspective, const float* box, uint32_t reservedB) override;
    bool end() override;
    void suspend() override;
    void resume() override;
    void setColor(uint32_t color) override;
    bool hostFlagA() override;
    bool hostFlagB() override;
    float hostScalar() override;
    bool ignoresColor() override;
    bool isUpToDate() override;
    void markUpToDate() override;

    // Second class-internal operation after the 62, after setPerspective.
    virtual void setHostScalar(float value);

    // Outside the table; called by the factory. A different name marks the
    // material as changed.
    void setMaterialName(const char* name);
    void setProgramName(const char* name);

    // Written directly by the factory.
    bool colorSumEnabled;
    bool diffuseMapEnabled;
    bool hostFlagAValue;
    bool hostFlagBValue;

  protected:
    CgMaterialShader(uint32_t hostArg, const char* shaderName);
    ~CgMaterialShader() = default;

    bool materialChanged;
    std::string materialName;
    bool programNameSet;
    std::string programVertexFile;
    std::string programFragmentFile;
    std::string programOrthoVertexFile;
    std::string programOrthoFragmentFile;
    float hostScalarValue;
    bool ignoresColorValue;
};
