// The GLSL back end's general shader object: program sets (a perspective and
// an orthographic program with their uniform locations and maps) shared by
// the rendering contexts of a share group, the table of contexts it has met,
// and the lighting and material parameters the host sets.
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
#include "glsl/ContextTable.h"
#include "glsl/GlslUniforms.h"
#include "glsl/PendingDeletions.h"
#include "glsl/ProgramSet.h"
#include "platform/WindowSystem.h"
#include "plugin/ShaderObject.h"

inline namespace TQS_GLSL_VARIANT {

// What contextInUse holds while no context is in use: no context's handle.
inline constexpr char kNoContextMark = 0;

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
    SetProgram& programInUse() { return sets[setInUse].programs[projectionVariant]; }
    const SetProgram& programInUse() const { return sets[setInUse].programs[projectionVariant]; }
    // The maps of the set in use.
    TextureSlot* textureSlots() { return sets[setInUse].maps; }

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
    // The context of the last successful begin (or of initialize) and the
    // set serving it: begin in that context again compares one handle.
    platform::ContextHandle contextInUse = &kNoContextMark;
    int32_t setInUse = 0;
    ProgramSet sets[kProgramSetCount];
    // Sets handed out so far; set 0 is initialize's.
    int32_t setCount = 1;
    ContextTable contexts;
    PendingDeletions pendingDeletions;
    // Programs of ours left alive on purpose (the driver workaround of
    // PendingDeletions.h, or a full list): what a host may see leak.
    uint32_t forgottenPrograms = 0;
    bool programBound = false;
    int32_t projectionVariant = 1;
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

    // Counts the set builds of this object; each build's programs carry
    // their number in their ownership marker.
    uint32_t buildCount = 0;
    // The set whose build (or retry of its maps) is running, -1 outside one.
    int buildingSet = -1;
    // An allocation failed inside initialize: nothing is built and begin
    // answers false until an initialize runs to its end.
    bool initializeAbandoned = false;

    // A build is running: the texture service called back into the object.
    bool building() const { return buildingSet >= 0; }
    // The set a build works on (the set in use outside a build).
    ProgramSet& setInBuild() { return sets[buildingSet >= 0 ? buildingSet : setInUse]; }

  protected:
    // Never destroyed through this class (see ShaderObject).
    ~GlslShaderObject() = default;

    // Program building (initialize and context-slot resolution).
    // The steps of initialize after the leaf's own, inside the leaf's
    // allocation guard.
    bool initializeSteps(const char* directory);
    // Runs an initialize body; a failed allocation inside it leaves the set
    // being built empty and gives false instead of an exception.
    template <typename Body>
    bool guardInitialize(Body&& body) noexcept {
        try {
            return body();
        } catch (...) {
            abandonSet(setInUse);
            initializeAbandoned = true;
            return false;
        }
    }
    // Builds the programs of the set in use in the current context.
    bool buildPrograms();
    bool loadShaderSource(GLhandleARB shader, const std::string& path);

    // Draw setup.
    // Finds (or builds) the set serving `current`, the context the host has
    // current, when it is not the context in use.
    bool resolveContext(platform::ContextHandle current);
    void uploadLightsAndMaterial(uint32_t color, const float* viewMatrix);
    // After a failed step of begin (or resume): no program current, nothing
    // bound for the setters, the program's record no longer trusted.
    void unbindAfterFailure();
    // Binds the loaded maps to units 0-3 and sets the samplers of a program
    // (with the shadow, once per build of the program).
    void bindSamplers(SetProgram& program);

  private:
    bool buildProgram(GLhandleARB& program, const std::string& vertex, const std::string& fragment,
                      const std::string& altVertex, const std::string& altFragment);
    bool compileAndAttach(GLhandleARB program, GLhandleARB vertexShader,
                          GLhandleARB fragmentShader);
    bool compileShader(GLhandleARB shader, const std::string& path);
    void lookUpStdUniforms(SetProgram& program);
    void markNeededMaps(ProgramSet& set);
    // The maps and the final error check: the part of a build that a begin
    // may retry without relinking.
    bool finishBuild(int s);
    // The resolution of a context with no usable entry, inside begin's
    // allocation guard.
    bool resolveNewOrFailed(platform::ContextHandle current, int entry);
    // The set whose programs show this object's marker in the current
    // context, or -1; drains the errors the check raises.
    int visibleSet();
    // Makes set s serve the current context: built again when stale or not
    // linked, its maps and final check retried when those failed.
    bool prepareSet(int s);
    // Releases the programs of set s: one that another context drew with is
    // forgotten; the others are deleted now when the current context is the
    // one they were linked in and they show this object's marker, otherwise
    // left to that context (or forgotten past the bound).
    void releasePrograms(int s);
    // Runs the pending deletions of the current context.
    void runPendingDeletions(platform::ContextHandle current);
    // After a failed allocation in a build: deletes the programs that build
    // made (created in this call, in the current context) and empties the
    // set.
    void abandonSet(int s) noexcept;
    // Ownership marker: a shader holding only a comment unique to this
    // object and build, attached to each linked program.
    void markOwned(GLhandleARB program, uint32_t build);
    bool marks(GLhandleARB program, uint32_t build) const;
    bool loadMap(int index);
    GLint currentLocation(StdUniform u) const { return programInUse().location(u); }
    void setBlendForDrawing() const;
    void sendOutsideBegin(SetProgram& program, StdUniform u, const GLfloat* v, int n);
};

}  // namespace TQS_GLSL_VARIANT
