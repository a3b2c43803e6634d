// The GLSL back end's general shader object: the lighting and material
// parameters the host sets, and the owner of its program sets (a perspective
// and an orthographic program with their uniform locations and maps) shared
// by the rendering contexts of a share group.
//
// The data members are public like those of ShaderObject: the object is a
// plain record of the host's material state, and the test suites observe it
// in place. The class-internal virtual operations follow the 62 interface
// operations in a fixed order (loadTextures, lookUpExtraUniforms, dispOffset,
// setDispOffset, setIgnoresColor); nothing else may be declared virtual here.
#pragma once

#include <cstdint>
#include <string>

#include "common/MaterialParameters.h"
#include "glcaps/GlHeaders.h"
#include "glsl/GlslUniforms.h"
#include "glsl/ProgramSet.h"
#include "platform/WindowSystem.h"
#include "plugin/ShaderObject.h"

inline namespace TQS_GLSL_VARIANT {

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
    // (An empty record while the set has no program.)
    SetProgram& programInUse() {
        SetProgram* p = owner.inUse().programs[projectionVariant];
        return p != nullptr ? *p : noProgram;
    }
    const SetProgram& programInUse() const {
        const SetProgram* p = owner.inUse().programs[projectionVariant];
        return p != nullptr ? *p : noProgram;
    }
    // The maps of the set in use.
    TextureSlot* textureSlots() { return owner.inUse().maps; }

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
    // The program sets of the share groups met, the contexts met and the
    // programs waiting to be deleted; begin in the context of its previous
    // success compares one handle.
    GlslShareGroupOwner owner;
    // What programInUse gives while the set has none: program 0, no
    // location.
    SetProgram noProgram;
    bool programBound = false;
    int32_t projectionVariant = 1;
    // What the parameter setters store. This object starts from a default
    // specular level of 1 and a default shininess level of 0.31, the rest 0;
    // the leaf class gives the others their working values.
    common::MaterialParameters parameters;
    std::string altVertexFile;
    std::string altFragmentFile;
    std::string orthoAltVertexFile;
    std::string orthoAltFragmentFile;
    bool ignoreColor = true;
    float displacementOffset = 0.02f;

    // An allocation failed inside initialize: nothing is built and begin
    // answers false until an initialize runs to its end.
    bool initializeAbandoned = false;

    // A build is running: the texture service called back into the object.
    bool building() const { return owner.building(); }
    // The set a build works on (the set in use outside a build).
    ProgramSet& setInBuild() { return owner.inBuild(); }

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
            owner.abandon(*this);
            initializeAbandoned = true;
            return false;
        }
    }
    // Builds the programs of the set in use in the current context.
    bool buildPrograms();
    bool loadShaderSource(GLhandleARB shader, const std::string& path);

    // Draw setup.
    void uploadLightsAndMaterial(uint32_t color, const float* viewMatrix);
    // After a failed step of begin (or resume): no program current, nothing
    // bound for the setters, the program's record no longer trusted.
    void unbindAfterFailure();
    // Binds the loaded maps to units 0-3 and sets the samplers of a program
    // (with the shadow, once per build of the program).
    void bindSamplers(SetProgram& program);

  private:
    friend GlslShareGroupOwner;
    friend GlslShareGroupOwner::Registry;
    // What the share-group owner asks of this back end (see
    // common/ShareGroupOwner.h).
    bool owns(GLhandleARB program, uint32_t serial) const { return marks(program, serial); }
    static void destroy(GLhandleARB program);
    static void settle();
    static bool contextUsable();
    bool link(ProgramSet& set);
    bool finish(ProgramSet& set);
    static bool drawable(const ProgramSet& set);

    bool linkVariant(ProgramSet& set, int variant, const std::string& vertex,
                     const std::string& fragment, const std::string& altVertex,
                     const std::string& altFragment);
    bool compileAndAttach(GLhandleARB program, GLhandleARB vertexShader,
                          GLhandleARB fragmentShader);
    bool compileText(GLhandleARB shader, const std::string& text);
    void lookUpStdUniforms(SetProgram& program);
    void markNeededMaps(ProgramSet& set);
    // Ownership marker: a shader holding only a comment unique to one
    // registry entry, attached to its program after linking.
    void markOwned(GLhandleARB program, uint32_t serial);
    bool marks(GLhandleARB program, uint32_t serial) const;
    bool loadMap(int index);
    GLint currentLocation(StdUniform u) const { return programInUse().location(u); }
    void setBlendForDrawing() const;
    void sendOutsideBegin(SetProgram& program, StdUniform u, const GLfloat* v, int n);
};

}  // namespace TQS_GLSL_VARIANT
