/*
 * Sets up the material object under preview, gives it a texture loader that can take maps from
 * another folder, and explains afterwards what the object made of its data. open loads the plug-in
 * once and makes the object; later a source edit only initializes it again, while a map change
 * makes a new object with a new texture service. The failure and fallback reports read the
 * requests of the newest service. The program in use is recognised by comparing the sources the
 * driver holds with the files in gl2/, so that step needs the GL context current and the program
 * still bound.
 */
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
#include "host/preview/CgCompileCheck.h"
#include "host/preview/Check.h"
#include "host/preview/Diagnose.h"
#include "host/preview/ExitCodes.h"
#include "host/preview/MaterialNames.h"
#include "host/preview/ProgramCheck.h"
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
            // The path has to end in textures, a separator and the file name, so a file of the
            // same name in a subfolder does not match: /d/Textures/A.dds fits the tail
            // textures/a.dds, /d/textures/sub/a.dds does not.
            if (requested.size() >= tail.size() &&
                requested.compare(requested.size() - tail.size(), tail.size(), tail) == 0) {
                return true;
            }
        }
    }
    return false;
}

// Read in binary so that line ends stay as they are, because identifyBoundProgram compares the
// text with the driver's copy. A file that cannot be opened gives an empty string.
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
    GLint length = 0;
    if (gl.getShaderSource == nullptr || gl.getObjectParameteriv == nullptr) {
        return "";
    }
    gl.getObjectParameteriv(shader, GL_OBJECT_SHADER_SOURCE_LENGTH_ARB, &length);
    if (length <= 0) {
        return "";
    }
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei got = 0;
    gl.getShaderSource(shader, length, &got, &text[0]);
    // The length asked for includes the terminating null and got does not; without this the text
    // would not equal that of the file.
    text.resize(static_cast<size_t>(got));
    return text;
}

}  // namespace

PreviewTextureService::PreviewTextureService(const std::string& dataDir, const std::string& mapsDir,
                                             bool verbose)
    : from_(common::joinPath(dataDir, "textures")) {
    host_.setQuiet(!verbose);
    // to_ stays empty when the maps lie in the data folder itself, and that turns redirect off.
    if (!mapsDir.empty() && fs::path(mapsDir) != fs::path(dataDir)) {
        to_ = common::joinPath(mapsDir, "textures");
    }
}

// Swaps only the leading folder: with from_ "/a/textures" and to_ "/b/textures", the path
// "/a/textures/x.dds" keeps "/x.dds" and becomes "/b/textures/x.dds". The prefix is compared as
// plain text, case included; a path that does not start with it passes unchanged, and null becomes
// an empty string.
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

// The data folder's own textures win, and the fallback serves only when they are absent. An empty
// result means neither folder has any, which the caller has to handle.
std::string mapsFolderFor(const std::string& dataDir, const std::string& fallbackDataDir) {
    if (isFolder(common::joinPath(dataDir, "textures"))) {
        return dataDir;
    }
    if (!fallbackDataDir.empty() && isFolder(common::joinPath(fallbackDataDir, "textures"))) {
        return fallbackDataDir;
    }
    return "";
}

std::string dataFolderProblem(const std::string& dataDir, Backend backend) {
    const std::string whole = host::folderProblem(dataDir);
    // The exact wording of folderProblem picks the message, here, for the source folder below and
    // in dataFolderLacks, so that text cannot change on its own.
    if (whole == "no such folder") {
        return "the data folder \"" + dataDir + "\" does not exist";
    }
    if (!whole.empty()) {
        return "the data folder \"" + dataDir + "\" cannot be used: " + whole;
    }
    const char* sources = backend == Backend::Cg ? "cg" : "gl2";
    const std::string folder = common::joinPath(dataDir, sources);
    const std::string part = host::folderProblem(folder);
    if (part == "no such folder") {
        return "the data folder \"" + dataDir + "\" has no " + sources + "/ folder";
    }
    if (!part.empty()) {
        return "the data folder's " + std::string(sources) + "/ (" + folder +
               ") cannot be used: " + part;
    }
    return "";
}

// True only when the data folder itself is usable and the back end's source folder is absent; a
// source folder that exists but has another problem gives false.
bool dataFolderLacks(const std::string& dataDir, Backend backend) {
    return host::folderProblem(dataDir).empty() &&
           host::folderProblem(common::joinPath(dataDir, backend == Backend::Cg ? "cg" : "gl2")) ==
               "no such folder";
}

int Session::open(const Options& options, const std::string& mapsDir) {
    // Stored first, because makeObject, initialize and the reports read them. The plug-in is
    // opened once and stays in plugin_ for objects made later.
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
    const uint32_t mode = options_.backend == Backend::Cg ? host::kModeCg : host::kModeGlsl;
    material_ = plugin_->createShaderObject(0, mode);
    if (material_ == nullptr) {
        std::fprintf(stderr, "tqs-preview: createShaderObject(0, %u) returned null\n", mode);
        return kExitEnvironment;
    }
    // Appended, not replaced: objects made earlier are not released here and were given plain
    // pointers to their services. The newest is at the back, where the reports look, and
    // unique_ptr keeps each address fixed while the vector grows.
    services_.push_back(
        std::make_unique<PreviewTextureService>(options_.dataDir, mapsDir_, options_.verbose));
    material_->textureService = services_.back().get();
    if (!material_->isSupported()) {
        std::fprintf(stderr, "tqs-preview: isSupported answered false.\n%s",
                     explainUnsupported(options_.backend).c_str());
        return kExitUnsupported;
    }
    // The settings go in before initialize, and a new object needs them all again, which is why
    // recreate runs this whole method.
    material_->setUseMaterialLighting(options_.materialLighting);
    // As a host's material editor passes them, to either back end.
    material_->setUseMaterialSpecular(options_.materialSpecular);
    material_->setSpecular(options_.specular);
    material_->setShininess(options_.shininess);
    material_->setAmbientFactor(options_.ambientFactor);
    material_->setDiffuseFactor(options_.diffuseFactor);
    material_->setMaterialTransparency(options_.transparency);
    material_->setTransparency(options_.transparency);
    material_->setBlendFactor(options_.blendFactor);
    return initialize();
}

int Session::recreate() {
    return makeObject();
}

int Session::initialize() {
    // Runs for the first load and for a reload alike; after a source edit it is the same object,
    // with its settings and texture service, that is initialized again.
    initializeFailed_ = !material_->initialize(options_.dataDir.c_str());
    if (initializeFailed_) {
        explainInitializeFailure();
        return kExitInitializeFailed;
    }
    return kExitOk;
}

int Session::reload(bool mapsChanged) {
    // Set only for the duration of the call: it makes a GLSL failure print the first failing
    // source's log instead of the full data check. Changed maps get a new object, changed sources
    // only a new initialize.
    brief_ = true;
    const int status = mapsChanged ? recreate() : initialize();
    brief_ = false;
    return status;
}

// Builds the source pairs again with checkProgram, in table order, and stops at the first problem.
// Empty for Cg, without shader objects, or when every pair builds. The GL context has to be
// current.
std::string Session::firstBuildFailure(size_t maxLines) const {
    if (options_.backend == Backend::Cg) {
        return "";
    }
    const host::GlFunctions gl = host::loadGlFunctions();
    if (!gl.hasShaderObjects()) {
        return "";
    }
    const std::string gl2 = common::joinPath(options_.dataDir, "gl2");
    for (const GlslProgramFiles& p : glslPrograms()) {
        const ProgramReport r =
            checkProgram(gl, host::lookUpFileIgnoringCase(common::joinPath(gl2, p.vertex)).path,
                         host::lookUpFileIgnoringCase(common::joinPath(gl2, p.fragment)).path, {});
        if (r.problem.empty()) {
            continue;
        }
        std::string text = r.problem;
        size_t start = 0;
        for (size_t line = 0; line < maxLines && start < r.log.size(); ++line) {
            // min turns an absent line end into the end of the log. With the log "a\nb\nc" and
            // maxLines 2, characters 0 to 1 give a, start moves to 2, 2 to 3 give b, and c is left
            // out.
            const size_t end = std::min(r.log.find('\n', start), r.log.size());
            text += "\n  | " + r.log.substr(start, end - start);
            start = end + 1;
        }
        return text;
    }
    return "";
}

std::string Session::firstCgProgramFailure(size_t maxLines) const {
    const std::string cg = common::joinPath(options_.dataDir, "cg");
    std::vector<CgCompileTarget> compile;
    for (const CgProgramFile& p : cgPrograms()) {
        // An absent file is reported before any program is compiled, so the compile check gets
        // only paths that were found.
        const std::string path = host::findFileIgnoringCase(common::joinPath(cg, p.file));
        if (path.empty()) {
            return "the Cg program " + common::joinPath(cg, p.file) + " is missing";
        }
        compile.push_back(CgCompileTarget{p.file, path});
    }
    std::string text;
    firstCgCompileFailure(compile, kCgRuntimeLibrary, maxLines, text);
    return text;
}

void Session::explainInitializeFailure() const {
    std::fprintf(stderr, "tqs-preview: initialize(\"%s\") answered false.\n",
                 options_.dataDir.c_str());
    // Texture 0 marks a request that failed; these are listed for both back ends before the
    // sources are looked at.
    for (const auto& r : services_.back()->requests()) {
        if (r.texture == 0) {
            std::fprintf(stderr, "  the material asked for \"%s\": %s\n", r.path.c_str(),
                         r.error.c_str());
        }
    }
    if (options_.backend == Backend::Cg) {
        const std::string failure = firstCgProgramFailure(kLogLines);
        if (!failure.empty()) {
            std::fprintf(stderr, "  %s\n", failure.c_str());
        }
        std::fprintf(stderr, "  The Cg runtime's own messages, if any, are on standard output.\n");
        return;
    }
    if (brief_) {
        // After an edit: the first failing source's log, not the whole check.
        const std::string failure = firstBuildFailure(kLogLines);
        if (!failure.empty()) {
            std::fprintf(stderr, "  %s\n", failure.c_str());
        }
        return;
    }
    std::fprintf(stderr,
                 "  The GLSL back end reports no reason itself; here is what this driver "
                 "makes of the data directory:\n");
    // The flushes on both sides of the call keep standard error and standard output in order when
    // both go to the same place.
    std::fflush(stderr);
    reportGlslData(options_.dataDir, mapsDir_, options_.verbose);
    std::fflush(stdout);
}

std::string BoundProgram::text() const {
    if (pair == nullptr) {
        return description;
    }
    return std::string(pair->vertex) + " + " + pair->fragment + " (" + pair->role + ")";
}

std::string FallbackReport::text() const {
    if (!fellBack()) {
        return "";
    }
    std::string out = "tqs-preview: the material fell back from its first choice:\n";
    for (const std::string& p : programs) {
        out += "  programs: " + p + "\n";
    }
    for (const std::string& m : maps) {
        out += "  map: " + m + "\n";
    }
    return out;
}

std::string FallbackReport::summary() const {
    if (!fellBack()) {
        return "";
    }
    std::string out = "FELL BACK:";
    for (const std::string& p : programs) {
        // Just the first word of the line, which for a pair is the vertex file: "a.vert + a.frag
        // (role)" gives "a.vert", and with two maps the summary reads "FELL BACK: a.vert 2 maps".
        out += " " + p.substr(0, p.find(' '));
    }
    if (!maps.empty()) {
        out += " " + std::to_string(maps.size()) + (maps.size() == 1 ? " map" : " maps");
    }
    return out;
}

// Looks at the program bound at the time of the call, so it has to follow the draw before anything
// else is bound. It fills either pair or description, not both.
BoundProgram Session::identifyBoundProgram() const {
    const host::GlFunctions gl = host::loadGlFunctions();
    BoundProgram bound;
    if (gl.getHandle == nullptr || gl.getAttachedObjects == nullptr) {
        bound.description = "a program the driver cannot show";
        return bound;
    }
    const GLhandleARB program = gl.getHandle(GL_PROGRAM_OBJECT_ARB);
    if (program == 0) {
        bound.description = "no program";
        return bound;
    }
    GLhandleARB shaders[8];
    GLsizei count = 0;
    gl.getAttachedObjects(program, 8, &count, shaders);
    // A program may hold more shaders than its pair (the plug-in attaches
    // one that marks the program as its own), so a pair matches when some
    // attached shader of each stage carries its file's text.
    std::vector<std::string> vertex, fragment;
    // At most eight shaders were fetched; one that is not a vertex shader is counted as a fragment
    // shader.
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
            // Points into the glslPrograms table, which has to outlive the result. If two pairs
            // held the same texts, the earlier one would be named.
            bound.pair = &p;
            return bound;
        }
    }
    bound.description = "a program matching no source pair of " + gl2;
    return bound;
}

namespace {

// The GLSL map a requested file belongs to, by its file name.
const GlslTexture* glslTextureOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    // Only the request is lowered; the table's names are compared as they stand, so they have to
    // be lower-case to match. The returned address serves as the map's identity in fallbackReport.
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const GlslTexture& t : glslTextures()) {
        for (const char* file : t.files) {
            if (name == file) {
                return &t;
            }
        }
    }
    return nullptr;
}

}  // namespace

FallbackReport Session::fallbackReport(const std::vector<BoundProgram>& drawn) const {
    FallbackReport report;
    // The Cg back end has one program pair and no fallback sources.
    const bool cg = options_.backend == Backend::Cg;
    bool anyFallback = false;
    std::vector<std::string> programs;
    for (const BoundProgram& b : cg ? std::vector<BoundProgram>{} : drawn) {
        if (b.pair == nullptr && b.description.empty()) {
            continue;  // no draw: nothing was bound
        }
        anyFallback = anyFallback || b.isFallback();
        const std::string line = b.text();
        if (std::find(programs.begin(), programs.end(), line) == programs.end()) {
            programs.push_back(line);
        }
    }
    // One fallback brings in the whole list, first choices included; a turntable whose frames
    // share one program gives a single line.
    if (anyFallback) {
        report.programs = programs;
    }
    // The plug-in asks for a map's files in order until one loads: a map
    // fell back when the file that loaded is not its first, or none did.
    const auto& requests = services_.back()->requests();
    for (size_t i = 0; i < requests.size(); ++i) {
        const auto& r = requests[i];
        if (cg) {
            if (r.texture == 0 && !isUnusedCgBaseMap(r.path)) {
                report.maps.push_back("not used: " + r.path + ": " + r.error);
            }
            continue;
        }
        const GlslTexture* map = glslTextureOf(r.path);
        // Take a map with files A, B and C. If A and B fail and C loads, the first two are skipped
        // and C is reported in place of A. If all three fail, only C is listed as not used; if A
        // loads, nothing is listed. A name outside the table has no map, so its failure is listed
        // directly.
        const bool nextIsSameMap =
            i + 1 < requests.size() && map != nullptr && glslTextureOf(requests[i + 1].path) == map;
        if (r.texture == 0 && nextIsSameMap) {
            continue;  // the next file of the same map is tried
        }
        if (r.texture == 0) {
            report.maps.push_back("not used: " + r.path + ": " + r.error);
        } else if (i > 0 && requests[i - 1].texture == 0 && map != nullptr &&
                   glslTextureOf(requests[i - 1].path) == map) {
            report.maps.push_back(r.resolved + " (in place of " + map->files[0] + ")");
        }
    }
    return report;
}

}  // namespace preview
