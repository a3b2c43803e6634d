/*
 * Audits a data directory against the live driver and prints what it finds. runCheck rejects
 * unusable folders, creates the OpenGL context that the later steps depend on, and folds their
 * results into one exit status. On the GLSL side programs come before textures, because the
 * uniforms they declare decide which maps must load. On the Cg side each file is searched for its
 * parameter names, the files found are compiled, and the compiled text is scanned for uniforms
 * spread over several combiner stages. Problems mostly clear a flag instead of ending the run, so
 * one report can cover both back ends.
 */
#include "host/preview/Check.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "common/Paths.h"
#include "glcaps/GlHeaders.h"
#include "host/FileLookup.h"
#include "host/GlFunctions.h"
#include "host/HostTextureService.h"
#include "host/OffscreenContext.h"
#include "host/preview/CgCompileCheck.h"
#include "host/preview/Diagnose.h"
#include "host/preview/ExitCodes.h"
#include "host/preview/MaterialNames.h"
#include "host/preview/ProgramCheck.h"
#include "host/preview/Session.h"

namespace preview {
namespace {

// The separator is added only once out holds text, so "a" and "b" give "a, b". An empty list
// becomes "(none)", so callers that want no output for it test for emptiness first.
std::string joinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) {
        out += (out.empty() ? "" : ", ") + s;
    }
    return out.empty() ? "(none)" : out;
}

// Blank lines inside the text are kept, but a final newline adds no extra row: start then equals
// the size and the loop ends.
void printIndented(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1,
        // which also ends the loop.
        if (end == std::string::npos) {
            end = text.size();
        }
        std::printf("      | %s\n", text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

// Compiles every pair; returns whether the first pairs built and lack
// nothing, and reports which samplers any program uses.
bool checkGlslPrograms(const host::GlFunctions& gl, const std::string& gl2, bool verbose,
                       std::vector<std::string>& activeSamplers) {
    bool ok = true;
    std::printf("GLSL programs in %s\n", gl2.c_str());
    for (const GlslProgramFiles& p : glslPrograms()) {
        const bool fallback = p.fallback;
        std::printf("  %s: %s + %s\n", p.role, p.vertex, p.fragment);
        const ProgramReport r = checkProgram(gl, common::joinPath(gl2, p.vertex),
                                             common::joinPath(gl2, p.fragment), glslUniforms());
        if (!r.problem.empty()) {
            std::printf("    PROBLEM: %s\n", r.problem.c_str());
            if (!r.log.empty()) {
                printIndented(r.log);
            }
            // A fallback pair's problem is printed but does not count: with fallback true, ok
            // keeps its value; with it false, ok becomes false.
            ok = ok && fallback;
            // A pair that did not build adds nothing to activeSamplers, so a map that no other
            // pair samples is not required to load.
            continue;
        }
        std::printf("    compiled and linked\n");
        std::printf("    declares: %s\n", joinList(r.declared).c_str());
        // The library skips uniforms a program lacks, so an edit that drops
        // one still draws: worth a word, not a failure; those the shipped
        // pair leaves out too only with --verbose.
        const std::vector<const char*>& shipped = glslUniformsShippedWithout(p);
        std::vector<std::string> unlike;
        for (const std::string& name : r.lacking) {
            // name is a std::string, so comparing it with the const char* entries compares their
            // text, not their addresses.
            if (std::find(shipped.begin(), shipped.end(), name) == shipped.end()) {
                unlike.push_back(name);
            }
        }
        if (verbose) {
            std::printf("    lacks:    %s\n", joinList(r.lacking).c_str());
        }
        if (!unlike.empty()) {
            std::printf(
                "    WARNING: the material sets %s; this program ignores %s (the shipped one "
                "uses %s)\n",
                joinList(unlike).c_str(), unlike.size() == 1 ? "it" : "them",
                unlike.size() == 1 ? "it" : "them");
        }
        // A uniform nothing sets keeps the value 0: a misspelt name draws
        // black or flat without any error.
        for (const std::string& name : r.unknown) {
            std::printf(
                "    PROBLEM: the program declares uniform %s, which the material never sets "
                "(its value stays 0); the closest the material sets is %s\n",
                name.c_str(), closestName(name, glslUniforms()).c_str());
            ok = ok && fallback;
        }
        // The whole declared list goes in, repeats and plain uniforms included. checkGlslTextures
        // only asks whether a sampler's name is present, so the extra entries change nothing.
        for (const std::string& name : r.declared) {
            activeSamplers.push_back(name);
        }
    }
    return ok;
}

// Tries the files of each map in order until one loads. Maps that no program samples are tried and
// reported as well, but only a needed map with no loadable file makes the result false.
bool checkGlslTextures(const std::string& textures, const std::vector<std::string>& active) {
    bool ok = true;
    host::HostTextureService service;
    service.setQuiet(true);
    std::printf("GLSL textures below %s\n", textures.c_str());
    for (const GlslTexture& t : glslTextures()) {
        bool needed = false;
        for (const std::string& a : active) {
            needed = needed || a == t.sampler;
        }
        std::printf("  %s (%s)%s\n", t.sampler, t.cube ? "cube map" : "2D map",
                    needed ? "" : ": no program samples it; the material will not ask");
        bool loaded = false;
        for (const char* file : t.files) {
            const std::string path = common::joinPath(common::joinPath(textures, t.folder), file);
            uint32_t target = 0;
            const uint32_t name = t.cube ? service.loadTextureCube(path.c_str(), 0, &target)
                                         : service.loadTexture2D(path.c_str(), 0, &target);
            // Taken straight after the load, so that the last request is the one for this path; it
            // supplies the resolved file or the error text.
            const host::HostTextureService::Request& r = service.requests().back();
            if (name != 0) {
                std::printf("    %s: loaded from %s\n", path.c_str(), r.resolved.c_str());
                loaded = true;
                // The files are alternatives: the first that loads settles the map, and errors
                // printed for earlier ones do not count against it.
                break;
            }
            std::printf("    %s: %s\n", path.c_str(), r.error.c_str());
        }
        if (!loaded && needed) {
            std::printf("    PROBLEM: no file of this map loads, so initialize fails\n");
            ok = false;
        }
    }
    return ok;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string, for which checkCg then reports every parameter it looks for as lacking.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// folder + "a/b" joined with the plug-in's separator.
std::string belowFolder(const std::string& folder, const std::string& relative) {
    std::string path = folder;
    size_t start = 0;
    // For "a/b/c" the loop joins "a" and then "b", and the final return joins "c". A name without
    // a slash skips the loop and is joined whole.
    for (size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', start)) {
        path = common::joinPath(path, relative.substr(start, slash - start));
        start = slash + 1;
    }
    return common::joinPath(path, relative.substr(start));
}

// The uniforms of a compiled fp20 program that sit in the constants of more
// than one combiner stage, each with those constants ("k: COMBINER_STAGE_
// CONST0[0], COMBINER_STAGE_CONST0[2]"). libCgGL 3.1 sets such a uniform in
// one of them only (one glCombinerStageParameterfvNV call); the others keep 0.
std::vector<std::string> uniformsInSeveralStages(const std::string& compiled) {
    // A vector of pairs, not a map, so that uniforms are reported in the order in which the
    // compiled text first names them.
    std::vector<std::pair<std::string, std::vector<std::string>>> places;
    // Group 1 is the uniform's name and group 2 its constant: "//var float4 k :  :
    // COMBINER_STAGE_CONST0[0] : 1 : 1" gives "k" and "COMBINER_STAGE_CONST0[0]". Variables bound
    // to anything other than a combiner stage constant do not match.
    const std::regex var(R"(^//var \S+ (\S+) : [^:]* : (COMBINER_STAGE_CONST[01]\[\d+\]) :)");
    size_t start = 0;
    while (start < compiled.size()) {
        size_t end = compiled.find('\n', start);
        end = end == std::string::npos ? compiled.size() : end;
        std::smatch m;
        const std::string line = compiled.substr(start, end - start);
        if (std::regex_search(line, m, var)) {
            auto found = std::find_if(places.begin(), places.end(),
                                      [&](const auto& p) { return p.first == m[1].str(); });
            if (found == places.end()) {
                places.push_back({m[1].str(), {}});
                // push_back may move the vector's storage and invalidate found, so it is pointed
                // again at the new last entry.
                found = places.end() - 1;
            }
            found->second.push_back(m[2].str());
        }
        start = end + 1;
    }
    std::vector<std::string> several;
    for (const auto& [name, constants] : places) {
        // One constant is the normal case and is dropped; k with CONST0[0] and CONST0[2] has two
        // entries and is reported.
        if (constants.size() > 1) {
            several.push_back(name + ": " + joinList(constants));
        }
    }
    return several;
}

// The Cg runtime is not needed to see whether a file names a parameter; it
// compiles the programs where it is installed.
bool checkCg(const std::string& dataDir, const std::string& mapsDir) {
    bool ok = true;
    const std::string cg = common::joinPath(dataDir, "cg");
    std::printf("Cg programs in %s\n", cg.c_str());
    std::vector<CgCompileTarget> compile;
    for (const CgProgramFile& p : cgPrograms()) {
        // The lookup ignores case, so the path it returns, not the one asked for, is used for
        // reading and compiling.
        const host::FoundFile found = host::lookUpFileIgnoringCase(common::joinPath(cg, p.file));
        const std::string path = found.path;
        if (!found.found()) {
            std::printf("  %s: PROBLEM: %s: %s\n", p.file,
                        found.reason == "no such file" ? "missing" : "cannot read",
                        found.reason == "no such file" ? path.c_str()
                                                       : (path + ": " + found.reason).c_str());
            ok = false;
            continue;
        }
        // Only files that were found get here, so indexes into compile can differ from those of
        // cgPrograms(). Later loops must take the file name from compile.
        compile.push_back(CgCompileTarget{p.file, path});
        const std::string text = readText(path);
        std::vector<std::string> lacking;
        for (const char* name : p.parameters) {
            // The word boundaries keep a longer identifier from standing in for a shorter one:
            // "fooBar" does not satisfy "foo". The name enters the pattern unescaped, so it must
            // be a plain identifier.
            if (!std::regex_search(text, std::regex(std::string("\\b") + name + "\\b"))) {
                lacking.push_back(name);
            }
        }
        std::printf("  %s: %s\n", p.file,
                    lacking.empty() ? "declares every parameter the material looks up"
                                    : ("PROBLEM: lacks " + joinList(lacking)).c_str());
        ok = ok && lacking.empty();
    }
    // Without the runtime nothing is compiled; the line printed says so, and
    // the data are not at fault.
    std::vector<std::string> compiled;
    // The call stands left of && so that the programs are compiled even when ok is already false.
    // NotRun passes, as only Failed clears ok.
    ok = compileCgPrograms(compile, kCgRuntimeLibrary, &compiled) != CgCompileResult::Failed && ok;
    // compiled[i] belongs to compile[i], as one text is appended per program in order. When the
    // runtime did not run there may be no texts, hence the bound on both sizes. These warnings
    // leave ok alone.
    for (size_t i = 0; i < compiled.size() && i < compile.size(); ++i) {
        for (const std::string& uniform : uniformsInSeveralStages(compiled[i])) {
            std::printf(
                "  %s: WARNING: the compiler put uniform %s; the Cg runtime sets only one of "
                "those constants, so the program draws with 0 in the others (keep the uniform "
                "to one combiner stage)\n",
                compile[i].file.c_str(), uniform.c_str());
        }
    }
    const std::string textures = common::joinPath(mapsDir, "textures");
    host::HostTextureService service;
    service.setQuiet(true);
    for (const CgTexture& t : cgTextures()) {
        // t.file may contain subfolders written with '/', so it is joined piece by piece.
        const std::string path = belowFolder(textures, t.file);
        uint32_t target = 0;
        const uint32_t name = t.cube ? service.loadTextureCube(path.c_str(), 0, &target)
                                     : service.loadTexture2D(path.c_str(), 0, &target);
        const host::HostTextureService::Request& r = service.requests().back();
        if (name != 0) {
            std::printf("  texture %s: loaded from %s\n", path.c_str(), r.resolved.c_str());
        } else if (t.required) {
            std::printf("  texture %s: PROBLEM: %s\n", path.c_str(), r.error.c_str());
            ok = false;
        } else {
            std::printf("  texture %s: %s (asked for, but its result is not used)\n", path.c_str(),
                        r.error.c_str());
        }
    }
    return ok;
}

}  // namespace

// Needs a current OpenGL context, because the entry points, the unit count and the programs all
// come from the driver. Without shader objects no pair could be compiled, so it returns before
// looking at any file.
bool reportGlslData(const std::string& dataDir, const std::string& mapsDir, bool verbose) {
    const host::GlFunctions gl = host::loadGlFunctions();
    if (!gl.hasShaderObjects()) {
        std::printf("GLSL: the driver offers no GL_ARB_shader_objects entry points\n");
        return false;
    }
    // Starts at 0, so a query that writes nothing counts as too few units.
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    bool ok = true;
    if (units < 4) {
        std::printf("PROBLEM: %d fixed-function texture units; the material needs 4\n", units);
        ok = false;
    }
    std::vector<std::string> active;
    // Fills active, which the texture step reads, so the two calls must stay in this order. Each
    // call comes before "&& ok" so that an earlier failure does not skip it.
    ok = checkGlslPrograms(gl, common::joinPath(dataDir, "gl2"), verbose, active) && ok;
    ok = checkGlslTextures(common::joinPath(mapsDir, "textures"), active) && ok;
    return ok;
}

int runCheck(const Options& options) {
    // A folder that is not there, or holds no sources at all, is one line.
    const std::string glslProblem = dataFolderProblem(options.dataDir, Backend::Glsl);
    const std::string cgProblem = dataFolderProblem(options.dataDir, Backend::Cg);
    // With a back end given, its own problem decides. Without one, a single usable side is enough
    // to go on: a folder with good GLSL sources and no cg/ gives an empty problem here. When both
    // sides fail, identical texts are printed once, two absent subfolders become one sentence, and
    // otherwise both texts appear, the second carrying its own prefix because fprintf adds only
    // the first.
    const std::string problem =
        options.backendGiven ? (options.backend == Backend::Cg ? cgProblem : glslProblem)
        : glslProblem.empty() || cgProblem.empty() ? ""
        : glslProblem == cgProblem                 ? glslProblem
        : dataFolderLacks(options.dataDir, Backend::Glsl) &&
                dataFolderLacks(options.dataDir, Backend::Cg)
            ? "the data folder \"" + options.dataDir + "\" has neither gl2/ nor cg/"
            : glslProblem + "\ntqs-preview: " + cgProblem;
    if (!problem.empty()) {
        std::fprintf(stderr, "tqs-preview: %s\n", problem.c_str());
        return kExitCheckFailed;
    }
    std::string error;
    // Nothing is drawn into it, so the size is small. The pointer is held until the function
    // returns because the driver queries, program builds and texture loads below need the context.
    std::unique_ptr<host::OffscreenContext> context =
        host::OffscreenContext::create(64, 64, nullptr, error);
    if (!context) {
        std::fprintf(stderr, "tqs-preview: no OpenGL context: %s\n", error.c_str());
        return kExitEnvironment;
    }
    std::printf("Driver: %s\n", describeDriver().c_str());
    bool ok = true;
    // Without --backend both sides are checked; with it, that side only (a
    // GLSL-only data folder has no cg/).
    const bool glsl = !options.backendGiven || options.backend == Backend::Glsl;
    const bool cg = !options.backendGiven || options.backend == Backend::Cg;
    // The data may be sound on a driver that cannot run a back end at all;
    // the last line and the status must not hide that.
    std::vector<std::string> unsupported;
    int checked = 0;
    for (const Backend backend : {Backend::Glsl, Backend::Cg}) {
        if (backend == Backend::Glsl ? !glsl : !cg) {
            continue;
        }
        ++checked;
        // Missing extensions are recorded, not counted as a problem: ok stays as it is, and the
        // data are still checked below.
        const std::vector<std::string> missing = missingExtensions(backend);
        std::printf("%s support check: %s\n", backendName(backend),
                    missing.empty() ? "passes" : ("fails, missing " + joinList(missing)).c_str());
        if (!missing.empty()) {
            unsupported.push_back(backendName(backend));
        }
    }
    // The maps as rendering takes them: a folder without textures/ (the
    // source tree's data/) takes the built data directory's.
    const std::string found = mapsFolderFor(options.dataDir, options.defaultDataDir);
    // With no maps folder found, the data folder itself is used, so the texture steps report the
    // paths they tried there.
    const std::string mapsDir = found.empty() ? options.dataDir : found;
    if (mapsDir != options.dataDir) {
        std::printf("maps from %s/textures (%s has no textures/)\n", mapsDir.c_str(),
                    options.dataDir.c_str());
    }
    if (glsl) {
        ok = reportGlslData(options.dataDir, mapsDir, options.verbose) && ok;
    }
    if (cg) {
        ok = checkCg(options.dataDir, mapsDir) && ok;
    }
    // Comes before the driver's verdict: a problem in the data gives kExitCheckFailed even when a
    // back end is unsupported too.
    if (!ok) {
        std::printf("Problems found (see PROBLEM lines).\n");
        return kExitCheckFailed;
    }
    if (unsupported.empty()) {
        std::printf("No problems found.\n");
        return kExitOk;
    }
    // True only if every back end that was checked is unsupported. On a driver lacking just the Cg
    // extensions, a plain check has 1 of 2 and returns kExitOk; with --backend cg it has 1 of 1
    // and returns kExitUnsupported.
    const bool none = static_cast<int>(unsupported.size()) == checked;
    std::printf(
        "The data have no problems, but this driver fails the %s support check: "
        "isSupported answers false there, so %s here%s.\n",
        joinList(unsupported).c_str(),
        unsupported.size() == 1 ? "that back end cannot draw" : "neither back end can draw",
        none ? " (status 3)" : "");
    return none ? kExitUnsupported : kExitOk;
}

}  // namespace preview
