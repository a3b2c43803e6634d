// The shader object of the Cg back end: one vertex and one fragment program,
// compiled at run time by the Cg runtime from files below the data
// directory's "cg" folder and bound through the runtime's OpenGL binding.
// Subclasses supply the file names and profiles of a concrete material.
#pragma once

#include <cstdint>
#include <string>

#include "cg/CgApi.h"
#include "cg/CgShareGroups.h"
#include "common/MaterialParameters.h"
#include "plugin/ShaderObject.h"

class CgShaderObject : public ShaderObject {
  public:
    bool isSupported() override;
    bool initialize(const char* directory) override;
    bool begin(uint32_t color, const float* auxMatrix, const float* viewMatrix, uint32_t reservedA,
               BoolByte perspective, const float* box, uint32_t reservedB) override;
    bool end() override;
    void suspend() override;
    void resume() override;
    bool hostFlagA() override;
    bool hostFlagB() override;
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

    // First class-internal operation after the 62: copies the byte behind
    // `perspective` into perspectiveFlag; true when it differed.
    virtual bool setPerspective(const bool* perspective);

  protected:
    CgShaderObject(uint32_t hostArg, const char* shaderName);
    ~CgShaderObject() = default;

    // Points vertexPath and fragmentPath at the pair that perspectiveFlag selects.
    void selectProgramPaths();

    // The pair of the projection perspectiveFlag does not select; the
    // members below hold the selected one. initialize compiles and loads
    // both, so a change of projection only exchanges them (no compile, no
    // lookup, no map).
    CgProgramPair otherPair;
    // Swaps the selected pair's members with otherPair.
    void exchangePairs();
    // The members' pair (the one perspectiveFlag selects), and setting it.
    CgProgramPair selectedPair() const;
    void selectPair(const CgProgramPair& pair);
    // Asks the texture service for the diffuse, normal and cube maps.
    void loadBaseMaps();
    bool hasBothPairs() const {
        return hasProgramPair() && otherPair.vertex != nullptr && otherPair.fragment != nullptr;
    }

    // Runs an initialize body; a failed allocation inside it drops the
    // programs and gives false instead of an exception.
    template <typename Body>
    bool guardInitialize(Body&& body) noexcept {
        try {
            return body();
        } catch (...) {
            abandonInitialize();
            return false;
        }
    }
    void abandonInitialize() noexcept;
    // A program of either pair did not compile: prints the runtime's message
    // with the file's path, destroys the four programs, answers false.
    bool failInitialize(CgProgramPair (&pairs)[2], const std::string& path);
    // The steps of CgShaderObject's initialize, inside the caller's guard.
    bool initializeSteps(const char* directory);
    // An allocation failed inside initialize: the paths may be half
    // rewritten, so the recompile of a begin compiles nothing.
    bool initializeAbandoned = false;
    // The last initialize with a directory compiled and loaded its program
    // pair (the leaf's steps after that, such as its maps, may still have
    // failed). Until one does (none yet, one that failed to compile, or one
    // abandoned on a failed allocation) begin answers false: a pair that
    // its recompile made from a folder whose initialize failed would draw as
    // if that initialize had succeeded.
    bool pairInitialized = false;
    // A pair to draw with: from an initialize that got through its compiles,
    // and not lost since to a recompile of begin that failed.
    bool hasProgramPair() const {
        return pairInitialized && vertexProgram != nullptr && fragmentProgram != nullptr;
    }
    // The last begin enabled the profiles and bound the pair. A leaf feeds
    // the programs only then: before the binds the runtime's OpenGL state
    // is not set up for them, and on a driver without register combiners
    // a parameter call jumps through a null pointer.
    bool pairBoundInBegin = false;
    // suspend (off) and resume (on) of a pair.
    void switchPrograms(bool on);

    // The object's sets, one per share group met (CgShareGroups.h). The
    // members below (programs, handles, maps) are the working copy of the
    // set in use: stored into it before the owner may change the set in
    // use, loaded from it after.
    CgShareGroupOwner owner;
    void storeMembers(CgSetState& state) const;
    void loadMembers(const CgSetState& state);
    // The same for a set: a pair whose programs it gave back (invalidate,
    // a failed build) loads as none, whatever handles its state still holds.
    void loadSet(const CgProgramSet& set);
    void clearMembers();
    // What a set of another share group is created from, of the latest
    // initialize's programs ([1] the perspective pair, [0] the
    // orthographic): the vertex program's compiled text, the fragment
    // program's source as the runtime read it.
    std::string compiledText[2][2];
    // A build of initialize's: the set takes the programs initialize has
    // just compiled, and initialize loads the maps itself.
    bool adoptingMembers = false;
    // The leaf's part of a set's build (no virtual function: the table's
    // layout is the host's): its handles of the set in use, and its maps.
    void (*leafLookUp)(CgShaderObject&) = nullptr;
    bool (*leafMaps)(CgShaderObject&) = nullptr;

    // Program files and paths.
    std::string textureDir;
    std::string shaderDir;
    std::string vertexFile;
    std::string fragmentFile;
    std::string orthoVertexFile;
    std::string orthoFragmentFile;
    std::string vertexPath;
    std::string fragmentPath;
    uint8_t perspectiveFlag;

    // Cg objects.
    CGcontext cgContext;
    CGprogram vertexProgram;
    CGprogram fragmentProgram;
    CGprofile vertexProfile;
    CGprofile fragmentProfile;
    bool programBound;

    // Parameter handles.
    CGparameter worldViewProjParam;
    CGparameter worldParam;
    CGparameter worldITParam;
    CGparameter doubleSidedParam;
    CGparameter diffuseMapParam;
    CGparameter normalMapParam;
    CGparameter environmentMapParam;
    CGparameter transparencyParam;

    // Textures from the host's texture service.
    uint32_t diffuseTexture;
    uint32_t normalTexture;
    uint32_t environmentTexture;

    // Per-draw values derived by begin.
    float eyeDirection[4];
    float lightVectors[3][3];
    float lightDiffuse[3][4];
    float materialColor[4];
    float ambientSum[4];

    // Values set through the interface. This object starts from a diffuse
    // factor and a default shininess of 1, the rest 0.
    common::MaterialParameters parameters;

  private:
    friend CgShareGroupOwner;
    friend CgShareGroupOwner::Registry;
    // What the share-group owner asks of this back end (see
    // common/ShareGroupOwner.h).
    static bool owns(CgPairPrograms pair, uint32_t serial);
    static void destroy(CgPairPrograms pair);
    static void settle();
    static bool contextUsable() { return true; }
    bool link(CgProgramSet& set);
    bool finish(CgProgramSet& set);
    static bool drawable(const CgProgramSet&) { return true; }
    bool createPair(CgProgramSet& set, int variant);
};
