// One material object as tqs-preview drives it: the plug-in loaded by path,
// the object made and initialised on the current context with the host's
// texture service, and what the tool can tell about the plug-in's silent
// choices (which program pair it drew with, which map files it used).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/HostTextureService.h"
#include "host/PluginLoader.h"
#include "host/preview/MaterialNames.h"
#include "host/preview/Options.h"
#include "plugin/TextureService.h"

class ShaderObject;

namespace preview {

// The host's service, with one convenience for the edit loop: a data folder
// without textures/ (the source tree's data/) takes its maps from another
// folder's textures/ (the build's data directory).
class PreviewTextureService final : public TextureService {
  public:
    PreviewTextureService(const std::string& dataDir, const std::string& mapsDir, bool verbose);
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override;
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override;
    const std::vector<host::HostTextureService::Request>& requests() const {
        return host_.requests();
    }
    ~PreviewTextureService() = default;

  private:
    std::string redirect(const char* path) const;
    host::HostTextureService host_;
    std::string from_;  // dataDir/textures, as the plug-in spells it
    std::string to_;    // mapsDir/textures; empty: no redirection
};

// Where the maps of a data folder come from: the folder itself, or (for a
// folder without textures/) the fallback data directory. Empty when neither
// has textures/.
std::string mapsFolderFor(const std::string& dataDir, const std::string& fallbackDataDir);

// A one-line reason why the data folder cannot be used by the back end
// (missing, not a folder, no gl2/ or cg/, or the system's reason such as
// permission denied); empty when it looks usable.
std::string dataFolderProblem(const std::string& dataDir, Backend backend);

// Whether the data folder is usable but simply has no folder of the back
// end's sources (gl2/ or cg/).
bool dataFolderLacks(const std::string& dataDir, Backend backend);

// The program pair the material bound: one of MaterialNames.h's pairs, or
// none (then a description of what was bound).
struct BoundProgram {
    const GlslProgramFiles* pair = nullptr;
    std::string description;
    bool isFallback() const { return pair == nullptr || pair->fallback; }
    // "kv_Bump.vert + kv_Bump.frag (perspective)", or the description.
    std::string text() const;
};

// What the material used in place of its first choice.
struct FallbackReport {
    std::vector<std::string> programs;  // the pairs drawn, when one was a fallback
    std::vector<std::string> maps;      // each map that fell back, and why
    bool fellBack() const { return !programs.empty() || !maps.empty(); }
    // The paragraph the tool prints; empty when nothing fell back.
    std::string text() const;
    // One short line, for a window's title.
    std::string summary() const;
};

class Session {
  public:
    // Loads the plug-in and makes the object on the current context;
    // returns an exit code, printing the reason of a failure.
    int open(const Options& options, const std::string& mapsDir);
    // initialize(dataDir) on the current object (a host's answer to an
    // edited source); exit code.
    int initialize();
    // A new object on the same plug-in, initialised (a host's answer to a
    // changed map: a second initialize keeps the maps already loaded).
    int recreate();
    // After an edit of the data folder, as a host does it: a changed map
    // through a new object, a changed source through initialize again.
    // A failed initialize is then said briefly (the first failing source's
    // log), as the edit loop prints it after every save.
    int reload(bool mapsChanged);
    static const char* reloadKind(bool mapsChanged) {
        return mapsChanged ? "new object" : "initialize";
    }

    ShaderObject& material() { return *material_; }
    // Whether the last initialize answered false (begin then answers false).
    bool initializeFailed() const { return initializeFailed_; }

    // Lines of a driver log shown after an edit.
    static constexpr size_t kLogLines = 6;

    // The program pair the material bound during its last begin, matched
    // by the sources its shaders hold. Call between begin and end.
    BoundProgram identifyBoundProgram() const;

    // What fell back since the object was made: the programs (drawn: the
    // identifyBoundProgram answers of the frames drawn) and the maps.
    FallbackReport fallbackReport(const std::vector<BoundProgram>& drawn) const;

    // The lines of the driver's log for the first pair that fails to
    // build from the data folder's sources (at most maxLines), or empty when
    // every pair builds.
    std::string firstBuildFailure(size_t maxLines) const;

    // Cg: the first of the material's four program files that is missing or
    // does not compile with the Cg runtime, said with its path and the
    // runtime's message; empty when every one compiles. Says so when no
    // runtime could be loaded to tell.
    std::string firstCgProgramFailure(size_t maxLines) const;

  private:
    int makeObject();
    void explainInitializeFailure() const;
    Options options_;
    std::string mapsDir_;
    bool initializeFailed_ = false;
    bool brief_ = false;
    std::unique_ptr<host::PluginLibrary> plugin_;
    ShaderObject* material_ = nullptr;
    // Objects are never destroyed (the host never does), so their services
    // must live as long as the process.
    std::vector<std::unique_ptr<PreviewTextureService>> services_;
};

}  // namespace preview
