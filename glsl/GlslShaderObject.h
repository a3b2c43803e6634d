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
#include <cstring>
#include <string>

#include "glcaps/GlHeaders.h"
#include "platform/WindowSystem.h"
#include "plugin/ShaderObject.h"

// With the uniform shadow (the default), each program keeps the values it was
// last sent and a begin sends only the uniforms whose values changed. Built
// with TQS_UNIFORM_SHADOW=0 (the comparison library of the tests and the
// benchmarks, never shipped), every begin sends every uniform. The two builds
// name their classes in namespaces of their own, so one program can hold both.
#ifndef TQS_UNIFORM_SHADOW
#define TQS_UNIFORM_SHADOW 1
#endif

#if TQS_UNIFORM_SHADOW
#define TQS_GLSL_VARIANT shadowed
#else
#define TQS_GLSL_VARIANT unshadowed
#endif

inline namespace TQS_GLSL_VARIANT {

constexpr bool kUniformShadow = TQS_UNIFORM_SHADOW != 0;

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
// Perspective (0) and orthographic (1): the projection variants.
constexpr int kProjectionVariantCount = 2;
constexpr int kTextureSlotCount = 4;
// Room for a leaf class's own uniforms in each program's record.
constexpr int kExtraUniformCapacity = 4;

// The published name of a standard uniform, as the sources declare it.
const char* stdUniformName(StdUniform u);

// The sampler of each texture slot, in slot order: slot i is bound to unit i.
constexpr StdUniform kSlotSamplers[kTextureSlotCount] = {
    StdUniform::DiffMap2D, StdUniform::IllumMap2D, StdUniform::NormalMap2D, StdUniform::EnvMapCube};

// The three uniforms each of lights 0-2 is sent through.
struct LightUniforms {
    StdUniform direction;
    StdUniform diffuse;
    StdUniform specular;
};
constexpr LightUniforms kLightUniforms[3] = {
    {StdUniform::LightDir0, StdUniform::LightColor0, StdUniform::LightSpec0},
    {StdUniform::LightDir1, StdUniform::LightColor1, StdUniform::LightSpec1},
    {StdUniform::LightDir2, StdUniform::LightColor2, StdUniform::LightSpec2},
};

// One texture map of the set: whether a program samples it and what the
// host's texture service gave for it.
struct TextureSlot {
    bool needed = false;
    bool loaded = false;
    uint32_t textureName = 0;
    uint32_t textureTarget = 0;
};

// The values a program was last sent. Uniform values belong to the program
// object, and ARB_shader_objects changes them only in the program that is
// current, so while this object's program holds them nobody else changes
// them: a value equal to the one recorded need not be sent again. A record is
// trusted only while its flag is up; anything that may have lost an upload (a
// new build, an error reported by a check, a send outside begin) lowers it.
struct UniformShadow {
    // The bits of each value, so that the comparison is of bits.
    uint32_t standard[kStdUniformCount][4] = {};
    uint32_t extra[kExtraUniformCapacity][4] = {};
    bool standardKnown = false;
    bool extraKnown = false;
    // The samplers' units, which never change, have been set.
    bool samplersSet = false;

    void forget() {
        standardKnown = false;
        extraKnown = false;
        samplersSet = false;
    }
};

// Whether `value` (n floats) must be sent to a uniform whose last value is
// `last`, recorded only while `known`; records it. Compared bit for bit, so
// that -0.0 after 0.0 (or a NaN) is sent as it would be without the record.
template <int N>
inline bool changes(uint32_t (&last)[4], bool known, const GLfloat* value) {
    if constexpr (!kUniformShadow) {
        return true;
    }
    // Bytes against bytes: the record holds the bits of the last value.
    const void* bytes = value;
    if (known && std::memcmp(last, bytes, N * sizeof(GLfloat)) == 0) {
        return false;
    }
    std::memcpy(last, bytes, N * sizeof(GLfloat));
    return true;
}

// One program of a context slot and the locations of the uniforms it is fed,
// standard and the leaf's own alike: one row per program. -1 means the
// program does not use the uniform (or no build has looked it up yet).
struct SlotProgram {
    GLhandleARB program = 0;
    GLint locations[kStdUniformCount];
    GLint extraLocations[kExtraUniformCapacity];
    UniformShadow sent;

    SlotProgram() { forgetLocations(); }
    GLint location(StdUniform u) const { return locations[static_cast<int>(u)]; }
    void forgetLocations() {
        for (GLint& l : locations) {
            l = -1;
        }
        for (GLint& l : extraLocations) {
            l = -1;
        }
    }
    // Whether the standard uniform u must be sent `value` (n floats).
    template <int N>
    bool standardChanges(StdUniform u, const GLfloat* value) {
        return changes<N>(sent.standard[static_cast<int>(u)], sent.standardKnown, value);
    }
    template <int N>
    bool extraChanges(int u, const GLfloat* value) {
        return changes<N>(sent.extra[u], sent.extraKnown, value);
    }
};

// A rendering context the object draws in and what it built there.
struct ContextSlot {
    platform::ContextHandle context = nullptr;
    // Indexed by projection variant: 0 perspective, 1 orthographic.
    SlotProgram programs[kProjectionVariantCount];
    // Both programs linked and their locations looked up: only the maps and
    // the final error check may still be missing.
    bool linked = false;
    // The last build of this slot returned true.
    bool built = false;
    // Built before the latest initialize: its sources and folders may be
    // out of date, so the next begin in its context builds it again.
    bool stale = false;
    // The number of the build that made the programs; their ownership
    // marker carries it (see releasePrograms).
    uint32_t build = 0;
};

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

    // The program in use and its locations.
    SlotProgram& programInUse() { return slots[contextSlot].programs[projectionVariant]; }
    const SlotProgram& programInUse() const {
        return slots[contextSlot].programs[projectionVariant];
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
    ContextSlot slots[kContextSlotCount];
    bool programBound = false;
    int32_t projectionVariant = 1;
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

    // Counts the slot builds of this object; each build's programs carry
    // their number in their ownership marker.
    uint32_t buildCount = 0;
    // The slot whose buildPrograms is running, -1 outside one.
    int buildingSlot = -1;
    // An allocation failed inside initialize: nothing is built and begin
    // answers false until an initialize runs to its end.
    bool initializeAbandoned = false;
    // begin's uploads are running: a send made now is covered by begin's
    // final error check, so it may rely on the program's record of values.
    bool uploadingInBegin = false;

  protected:
    // Never destroyed through this class (see ShaderObject).
    ~GlslShaderObject() = default;

    // Program building (initialize and context-slot resolution).
    // The steps of initialize after the leaf's own, inside the leaf's
    // allocation guard.
    bool initializeFirstSlot(const char* directory);
    // Runs an initialize body; a failed allocation inside it leaves slot 0
    // empty and gives false instead of an exception.
    template <typename Body>
    bool guardInitialize(Body&& body) noexcept {
        try {
            return body();
        } catch (...) {
            abandonSlot(0);
            initializeAbandoned = true;
            return false;
        }
    }
    bool buildPrograms();
    bool loadShaderSource(GLhandleARB shader, const std::string& path);

    // Draw setup.
    // Context-slot resolution for `current`, the context the host has current.
    bool resolveContextSlot(platform::ContextHandle current);
    void uploadLightsAndMaterial(uint32_t color, const float* viewMatrix);
    // After a failed step of begin (or resume): no program current, nothing
    // bound for the setters, the program's record no longer trusted.
    void unbindAfterFailure();
    // Binds the loaded maps to units 0-3 and sets the samplers of a program
    // (with the shadow, once per build of the program).
    void bindSamplers(SlotProgram& program);

  private:
    bool buildProgram(GLhandleARB& program, const std::string& vertex, const std::string& fragment,
                      const std::string& altVertex, const std::string& altFragment);
    bool compileAndAttach(GLhandleARB program, GLhandleARB vertexShader,
                          GLhandleARB fragmentShader);
    bool compileShader(GLhandleARB shader, const std::string& path);
    void lookUpStdUniforms(SlotProgram& program);
    void markNeededMaps(const ContextSlot& slot);
    // The maps and the final error check: the part of a build that a begin
    // may retry without relinking.
    bool finishBuild(ContextSlot& slot);
    // Context-slot resolution's build of slot 1 for `current`.
    bool buildSlotOne(platform::ContextHandle current);
    // Deletes the programs a slot holds that the current context shows to be
    // this object's (see marks), forgets the rest, and empties the slot.
    void releasePrograms(ContextSlot& slot);
    // After a failed allocation in a build: deletes the programs that build
    // made (created in this call, in the current context) and empties the
    // slot.
    void abandonSlot(int s) noexcept;
    // Ownership marker: a shader holding only a comment unique to this
    // object and build, attached to each linked program.
    void markOwned(GLhandleARB program, uint32_t build);
    bool marks(GLhandleARB program, uint32_t build) const;
    bool loadMap(int index);
    GLint currentLocation(StdUniform u) const { return programInUse().location(u); }
    void setBlendForDrawing() const;
    void sendOutsideBegin(SlotProgram& program, StdUniform u, const GLfloat* v, int n);
};

}  // namespace TQS_GLSL_VARIANT
