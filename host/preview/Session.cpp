#include "host/preview/Session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/Paths.h"
#include "glcaps/GlHeaders.h"
#include "host/FileLookup.h"
#include "host/GlFunctions.h"
#include "host/OffscreenContext.h"
#include "host/preview/Check.h"
#include "host/preview/Diagnose.h"
#include "host/preview/ExitCodes.h"
#include "host/preview/MaterialNames.h"
#include "plugin/ShaderObject.h"

namespace fs = std::filesystem;

namespace preview {
namespace {

// A map the Cg base class asks for directly below textures/ and the material
// never uses (its answer is not counted).
bool isUnusedCgBaseMap(const std::string& path) {
    auto lower = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    const std::string requested = lower(path);
    for (const CgTexture& t : cgTextures()) {
        if (t.required) {
            continue;
        }
        for (const char* separator : {"/", "\\"}) {
            const std::string tail = lower(std::string("textures") + separator + t.file);
            if (requested.size() >= tail.size() &&
                requested.compare(requested.size() - tail.size(), tail.size(), tail) == 0) {
                return true;
            }
        }
    }
    return false;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The source a shader object was given, or empty.
std::string shaderSource(const host::GlFunctions& gl, GLhandleARB shader) {
    auto getSource =
        reinterpret_cast<PFNGLGETSHADERSOURCEARBPROC>(host::getGlProc("glGetShaderSourceARB"));
    GLint length = 0;
    if (getSource == nullptr || gl.getObjectParameteriv == nullptr) {
        return "";
    }
    gl.getObjectParameteriv(shader, GL_OBJECT_SHADER_SOURCE_LENGTH_ARB, &length);
    if (length <= 0) {
        return "";
    }
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei got = 0;
    getSource(shader, length, &got, &text[0]);
    text.resize(static_cast<size_t>(got));
    return text;
}

}  // namespace

PreviewTextureService::PreviewTextureService(const std::string& dataDir, const std::string& mapsDir,
                                             bool verbose)
    : from_(common::joinPath(dataDir, "textures")) {
    host_.setQuiet(!verbose);
    if (!mapsDir.empty() && fs::path(mapsDir) != fs::path(dataDir)) {
        to_ = common::joinPath(mapsDir, "textures");
    }
}

std::string PreviewTextureService::redirect(const char* path) const {
    const std::string p = path ? path : "";
    if (to_.empty() || p.compare(0, from_.size(), from_) != 0) {
        return p;
    }
    return to_ + p.substr(from_.size());
}

uint32_t PreviewTextureService::loadTexture2D(const char* path, uint32_t flags, uint32_t* target) {
    return host_.loadTexture2D(redirect(path).c_str(), flags, target);
}

uint32_t PreviewTextureService::loadTextureCube(const char* path, uint32_t flags,
                                                uint32_t* target) {
    return host_.loadTextureCube(redirect(path).c_str(), flags, target);
}

std::string mapsFolderFor(const std::string& dataDir, const std::string& fallbackDataDir) {
    if (isFolder(common::joinPath(dataDir, "textures"))) {
        return dataDir;
    }
    if (!fallbackDataDir.empty() && isFolder(common::joinPath(fallbackDataDir, "textures"))) {
        return fallbackDataDir;
    }
    return "";
}

std::string dataFolderProblem(const std::string& dataDir, const std::string& backend) {
    std::error_code ec;
    if (!fs::exists(dataDir, ec)) {
        return "the data folder \"" + dataDir + "\" does not exist";
    }
    if (!isFolder(dataDir)) {
        return "\"" + dataDir + "\" is not a folder";
    }
    const char* sources = backend == "cg" ? "cg" : "gl2";
    if (!isFolder(common::joinPath(dataDir, sources))) {
        return "the data folder \"" + dataDir + "\" has no " + sources + "/ folder";
    }
    return "";
}

int Session::open(const Options& options, const std::string& mapsDir) {
    options_ = options;
    mapsDir_ = mapsDir;
    std::string error;
    plugin_ = host::PluginLibrary::open(options.pluginPath, error);
    if (!plugin_) {
        std::fprintf(stderr, "tqs-preview: cannot load the plug-in: %s\n", error.c_str());
        return kExitEnvironment;
    }
    return makeObject();
}

int Session::makeObject() {
    const uint32_t mode = options_.backend == "cg" ? host::kModeCg : host::kModeGlsl;
    material_ = plugin_->createShaderObject(0, mode);
    if (material_ == nullptr) {
        std::fprintf(stderr, "tqs-preview: createShaderObject(0, %u) returned null\n", mode);
        return kExitEnvironment;
    }
    services_.push_back(
        std::make_unique<PreviewTextureService>(options_.dataDir, mapsDir_, options_.verbose));
    material_->textureService = services_.back().get();
    if (!material_->isSupported()) {
        std::fprintf(stderr, "tqs-preview: isSupported answered false.\n%s",
                     explainUnsupported(options_.backend).c_str());
        return kExitUnsupported;
    }
    material_->setUseMaterialLighting(options_.materialLighting);
    material_->setMaterialTransparency(options_.transparency);
    material_->setTransparency(options_.transparency);
    material_->setBlendFactor(options_.blendFactor);
    return initialize();
}

int Session::recreate() {
    return makeObject();
}

int Session::initialize() {
    if (!material_->initialize(options_.dataDir.c_str())) {
        explainInitializeFailure();
        return kExitInitializeFailed;
    }
    return kExitOk;
}

void Session::explainInitializeFailure() const {
    std::fprintf(stderr, "tqs-preview: initialize(\"%s\") answered false.\n",
                 options_.dataDir.c_str());
    for (const auto& r : services_.back()->requests()) {
        if (r.texture == 0) {
            std::fprintf(stderr, "  the material asked for \"%s\": %s\n", r.path.c_str(),
                         r.error.c_str());
        }
    }
    if (options_.backend == "cg") {
        std::fprintf(stderr, "  The Cg runtime's own messages, if any, are on standard output.\n");
        return;
    }
    std::fprintf(stderr,
                 "  The GLSL back end reports no reason itself; here is what this driver "
                 "makes of the data directory:\n");
    std::fflush(stderr);
    reportGlslData(options_.dataDir);
    std::fflush(stdout);
}

std::string Session::identifyBoundProgram() const {
    const host::GlFunctions gl = host::loadGlFunctions();
    auto getAttached = reinterpret_cast<PFNGLGETATTACHEDOBJECTSARBPROC>(
        host::getGlProc("glGetAttachedObjectsARB"));
    if (gl.getHandle == nullptr || getAttached == nullptr) {
        return "a program the driver cannot show";
    }
    const GLhandleARB program = gl.getHandle(GL_PROGRAM_OBJECT_ARB);
    if (program == 0) {
        return "no program";
    }
    GLhandleARB shaders[8];
    GLsizei count = 0;
    getAttached(program, 8, &count, shaders);
    // A program may hold more shaders than its pair (the plug-in attaches
    // one that marks the program as its own), so a pair matches when some
    // attached shader of each stage carries its file's text.
    std::vector<std::string> vertex, fragment;
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0;
        gl.getObjectParameteriv(shaders[i], GL_OBJECT_SUBTYPE_ARB, &type);
        (type == GL_VERTEX_SHADER_ARB ? vertex : fragment).push_back(shaderSource(gl, shaders[i]));
    }
    auto holds = [](const std::vector<std::string>& sources, const std::string& text) {
        return std::find(sources.begin(), sources.end(), text) != sources.end();
    };
    // The files as they are now; a render after an edit reads them again.
    const std::string gl2 = common::joinPath(options_.dataDir, "gl2");
    for (const GlslProgramFiles& p : glslPrograms()) {
        if (holds(vertex, readText(host::findFileIgnoringCase(common::joinPath(gl2, p.vertex)))) &&
            holds(fragment,
                  readText(host::findFileIgnoringCase(common::joinPath(gl2, p.fragment))))) {
            return p.role;
        }
    }
    return "a program matching no source pair of " + gl2;
}

std::string Session::fallbackReport(const std::vector<std::string>& drawnRoles) const {
    bool fallback = false;
    std::string programs;
    // The Cg back end has one program pair and no fallback sources: the GLSL
    // roles say nothing about it.
    const bool cg = options_.backend == "cg";
    for (const std::string& role : cg ? std::vector<std::string>{} : drawnRoles) {
        const GlslProgramFiles* match = nullptr;
        for (const GlslProgramFiles& p : glslPrograms()) {
            match = role == p.role ? &p : match;
        }
        const bool isFallback = match == nullptr || role.find("fallback") != std::string::npos;
        fallback = fallback || isFallback;
        const std::string line =
            match ? std::string(match->vertex) + " + " + match->fragment + " (" + role + ")" : role;
        if (programs.find(line) == std::string::npos) {
            programs += "  programs: " + line + "\n";
        }
    }
    std::string maps;
    for (const auto& r : services_.back()->requests()) {
        if (r.texture != 0) {
            maps += "  map: " + r.resolved + "\n";
        } else if (cg && isUnusedCgBaseMap(r.path)) {
            // Asked for by the Cg base class, its answer never used.
            continue;
        } else {
            fallback = true;
            maps += "  map not used: " + r.path + ": " + r.error + "\n";
        }
    }
    if (!fallback) {
        return "";
    }
    return "tqs-preview: the material fell back from its first choice (tqs-preview --check " +
           options_.dataDir + " shows why):\n" + programs + maps;
}

}  // namespace preview
