// The GLSL back end's general shader object: one perspective and one
// orthographic program for each of up to two rendering contexts, the uniform
// locations it feeds, the four texture maps it samples and the lighting and
// material parameters the host sets.
//
// The data members are public like those of ShaderObject: the object is a
// plain record of the host's material state, and the test suites observe it
// in place. The class-internal virtual operations follow the 62 interface
// operations in a fixed order (loadTextures, lookUpExtraUniforms, dispOffset,
// setDispOffset, setIgnoresColor); nothing else may be declared virtual here.
#pragma once

#include <cstdint>
#include <string>

#include "glcaps/GlHeaders.h"
#include "platform/WindowSystem.h"
#include "plugin/ShaderObject.h"

// The standard uniforms that every build looks up: the rows of the uniform
// location table below.
enum class StdUniform : int {
    EyeDir,
    LightDir0,
    LightColor0,
    LightDir1,
    LightColor1,
    MatColor,
    DiffMap2D,
    IllumMap2D,
    NormalMap2D,
    EnvMapCube,
    AmbientLight,
    LightDir2,
    LightColor2,
    LightSpec0,
    LightSpec1,
    LightSpec2,
    LightType,
    Transparency,
    DispOffset,
    DoubleSided,
    Count
};

constexpr int kStdUniformCount = static_cast<int>(StdUniform::Count);
constexpr int kContextSlotCount = 2;
// One column per (context slot, projection variant): slot * 2 + variant.
constexpr int kProgramColumnCount = 4;
constexpr int kTextureSlotCount = 4;

// The published name of a standard uniform, as the sources declare it.
const char* stdUniformName(StdUniform u);

// One texture map of the set: whether a program samples it and what the
// host's texture service gave for it.
struct TextureSlot {
    bool needed = false;
    bool loaded = false;
    uint32_t textureName = 0;
    uint32_t textureTarget = 0;
};

using LocationColumns = GLint[kProgramColumnCount];

class GlslShaderObject : public ShaderObject {
  public:
    GlslShaderObject(uint32_t hostArg, const char* shaderName);

    bool isSupported() override;
    bool initialize(const char* directory) override;
    bool begin(uint32_t color, const float* auxMatrix, const float* viewMatrix, uint32_t reservedA,
               BoolByte perspective, const float* box, uint32_t reservedB) override;
    bool end() override;
    void suspend() override;
    void resume() override;
    bool hostFlagA() override;
    bool hostFlagB() override;
    bool ignoresColor() override;
    bool isBlended() override;
    void setColor(uint32_t color) override;
    void setUseMaterialLighting(BoolByte on) override;
    void setReservedFlag(BoolByte on) override;
    void setUseMaterialSpecular(BoolByte on) override;
    void setSpecular(float value) override;
    void setShininess(float value) override;
    void setAmbientOffset(float value) override;
    void setAmbientFactor(float value) override;
    void setDiffuseFactor(float value) override;
    void setMaterialTransparency(float value) override;
    void setTransparency(float value) override;
    void setBlendFactor(uint32_t factor) override;
    uint32_t blendFactor() override;
    void setDefaultSpecular(float value) override;
    void setDefaultShininess(float value) override;
    void setDoubleSided(BoolByte on) override;
    void invalidate() override;

  protected:
    // Class-internal operations 1 and 2 (see the order above).
    virtual bool loadTextures();
    virtual void lookUpExtraUniforms();

  public:
    // Class-internal operations 3 to 5.
    virtual float dispOffset();
    virtual void setDispOffset(float value);
    virtual void setIgnoresColor(bool on);

    // Column of the program in use in the uniform location table.
    int programIndex() const { return contextSlot * 2 + projectionVariant; }
    // Location of a standard uniform in a column (inline: begin reads some
    // twenty of them per draw).
    GLint& locationAt(StdUniform u, int column) {
        return uniformLocations[column][static_cast<int>(u)];
    }
    GLint locationAt(StdUniform u, int column) const {
        return uniformLocations[column][static_cast<int>(u)];
    }

    std::string shaderDir;
    std::string textureDir;
    std::string materialSubdir;
    std::string illumSubdir;
    std::string vertexFile;
    std::string fragmentFile;
    std::string orthoVertexFile;
    std::string orthoFragmentFile;
    std::string vertexPath;
    std::string fragmentPath;
    int32_t contextSlot = 0;
    platform::ContextHandle contexts[kContextSlotCount] = {nullptr, nullptr};
    GLhandleARB orthoPrograms[kContextSlotCount] = {0, 0};
    GLhandleARB perspectivePrograms[kContextSlotCount] = {0, 0};
    bool programBound = false;
    int32_t projectionVariant = 1;
    // The uniform location table: for each program column (programIndex) the
    // locations of the standard uniforms, in the order of StdUniform (named
    // by stdUniformName), so that a draw reads one contiguous row. -1
    // (unused) until buildPrograms fills a slot's columns.
    GLint uniformLocations[kProgramColumnCount][kStdUniformCount];
    TextureSlot textureSlots[kTextureSlotCount];
    bool reservedFlag = false;
    bool useMaterialSpecular = false;
    bool useMaterialLighting = false;
    // The leaf class gives these their working values.
    float specularLevel = 0.0f;
    float shininessLevel = 0.0f;
    float ambientOffset = 0.0f;
    float ambientFactor = 0.0f;
    float diffuseFactor = 0.0f;
    float defaultSpecularLevel = 1.0f;
    float defaultShininessLevel = 0.31f;
    std::string altVertexFile;
    std::string altFragmentFile;
    std::string orthoAltVertexFile;
    std::string orthoAltFragmentFile;
    float materialTransparency = 0.0f;
    float transparencyLevel = 0.0f;
    GLenum blendDstFactor = 0;
    bool ignoreColor = true;
    float displacementOffset = 0.02f;

    // Programs that a rebuild of their slot replaced. A program name means
    // that program only in its own context (or one sharing with it), so each
    // is deleted the next time this object builds in that context; until
    // then it stays alive, as the product always left replaced programs.
    // Without this a host cycling through three viewers, or initializing
    // again and again, would leak a pair of programs each time.
    struct RetiredProgram {
        platform::ContextHandle context;
        GLhandleARB program;
    };
    static constexpr int kMaxRetiredPrograms = 16;
    RetiredProgram retiredPrograms[kMaxRetiredPrograms] = {};
    int retiredProgramCount = 0;

  protected:
    // Never destroyed through this class (see ShaderObject).
    ~GlslShaderObject() = default;

    // Program building (initialize and context-slot resolution).
    bool buildPrograms();
    // Deletes the retired programs of the current context, then retires the
    // pair that slot s holds (owned by contexts[s]); called right before the
    // slot is given to the current context and rebuilt.
    void recycleSlotPrograms(int s);
    bool loadShaderSource(GLhandleARB shader, const std::string& path);

    // Draw setup.
    // Context-slot resolution for `current`, the context the host has current.
    bool resolveContextSlot(platform::ContextHandle current);
    void uploadLightsAndMaterial(uint32_t color, const float* viewMatrix);
    // Binds the loaded maps to units 0-3 and sets the samplers of a column.
    void bindSamplers(int column);

  private:
    bool buildProgram(GLhandleARB& program, const std::string& vertex, const std::string& fragment,
                      const std::string& altVertex, const std::string& altFragment);
    bool compileAndAttach(GLhandleARB program, GLhandleARB vertexShader,
                          GLhandleARB fragmentShader);
    bool compileShader(GLhandleARB shader, const std::string& path);
    void lookUpStdUniforms(GLhandleARB program, int column);
    void markNeededMaps(int slot);
    bool loadMap(int index);
    void retireProgram(platform::ContextHandle context, GLhandleARB& program);
    GLint currentLocation(StdUniform u) const { return locationAt(u, programIndex()); }
    void setBlendForDrawing() const;
};
