// The quad view as a CAD host has it: the built plug-in loaded with dlopen,
// N offscreen viewers on Mesa (llvmpipe through EGL), viewers 2..N sharing
// objects with the first, one GLSL object initialised in the first, and in
// every frame each viewer visited once: made current, cleared, lit, two
// parts drawn, each in a begin/end bracket, the views and projections mixed.
//
// Each configuration (2, 4 and 8 viewers, Mesa's shader cache off and on)
// runs in a child process of its own, so that a crash in one is reported as
// "crashed (signal N)" and the others still run. After the first frame it
// measures every visit (median), and it counts the programs the plug-in
// builds by wrapping glCreateProgramObjectARB where the plug-in resolves it
// (eglGetProcAddress, interposed by this program), and the programs alive
// in the shared namespace at the end (glIsProgram over every name up to the
// highest one created).
//
//   tqs_bench_quad_view [--plugin=PATH] [--initialize-again=FRAME]
//                       [FRAMES [REPETITIONS]]
//       the built plug-in by default, 1000 frames, 1 repetition; one
//       "quad-view viewers N cache on|off ..." line per configuration.
//       --initialize-again: viewer 1 calls initialize again at the start of
//       that frame, as a host does after an edit of the material's files.
#include <EGL/egl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/mesa/ChildProcess.h"
#include "glcaps/GlHeaders.h"
#include "host/Camera.h"
#include "host/GlFunctions.h"
#include "host/HostTextureService.h"
#include "host/Lights.h"
#include "host/Mesh.h"
#include "host/OffscreenContext.h"
#include "host/PluginLoader.h"
#include "host/Scene.h"
#include "plugin/ShaderObject.h"

namespace {

std::atomic<long> programsCreated{0};
// The highest program name handed out: the live count looks at every name
// up to it (names grow while the plug-in rebuilds).
std::atomic<GLhandleARB> highestProgram{0};
PFNGLCREATEPROGRAMOBJECTARBPROC realCreateProgram = nullptr;

GLhandleARB APIENTRY countingCreateProgram() {
    programsCreated.fetch_add(1, std::memory_order_relaxed);
    GLhandleARB name = realCreateProgram();
    if (name > highestProgram.load()) {
        highestProgram.store(name);
    }
    return name;
}

using EglGetProcAddress = __eglMustCastToProperFunctionPointerType (*)(const char*);

EglGetProcAddress realEglGetProcAddress() {
    static EglGetProcAddress real =
        reinterpret_cast<EglGetProcAddress>(dlsym(RTLD_NEXT, "eglGetProcAddress"));
    return real;
}

}  // namespace

// Every eglGetProcAddress of the process, the plug-in's included (the
// executable exports its symbols), comes here: the program-creating entry
// point is handed out wrapped.
extern "C" __eglMustCastToProperFunctionPointerType eglGetProcAddress(const char* name) {
    EglGetProcAddress real = realEglGetProcAddress();
    if (real == nullptr) {
        return nullptr;
    }
    __eglMustCastToProperFunctionPointerType proc = real(name);
    if (proc != nullptr && std::strcmp(name, "glCreateProgramObjectARB") == 0) {
        realCreateProgram = reinterpret_cast<PFNGLCREATEPROGRAMOBJECTARBPROC>(proc);
        return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&countingCreateProgram);
    }
    return proc;
}

namespace {

constexpr int kViewSize = 128;
// A configuration that thrashes stops early rather than run for an hour;
// its line says how many frames it drew.
constexpr double kBudgetSeconds = 60.0;

struct Result {
    int framesDone = 0;
    double medianVisitUs = 0;
    long builtInFirstFrame = 0;  // initialize included
    long builtAfterFirstFrame = 0;
    int livePrograms = 0;
    long beginsFalse = 0;
    std::string failure;
};

// The four classic views, repeated: front, top, side, iso.
host::Camera viewerCamera(int i) {
    static const float kDirections[4][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    const float* d = kDirections[i % 4];
    // Projections mixed: perspective and orthographic viewers alternate.
    return host::makeCamera(i % 2 == 0, 1.0f, d[0], d[1], d[2]);
}

std::string pluginPath = TQS_BENCH_PLUGIN_PATH;
// The frame at whose start viewer 1 calls initialize again, as a host does
// after an edit of the material's files; 0: never.
int initializeAgainAt = 0;

Result runViewers(int viewers, int frames) {
    Result result;
    std::string error;
    const auto contexts = host::createSharedContexts(viewers, kViewSize, kViewSize, error);
    if (contexts.empty()) {
        result.failure = "no context: " + error;
        return result;
    }
    if (!contexts[0]->makeCurrent()) {
        result.failure = "cannot make the first context current";
        return result;
    }
    const host::GlFunctions gl = host::loadGlFunctions();
    auto plugin = host::PluginLibrary::open(pluginPath, error);
    if (!plugin) {
        result.failure = "cannot load the plug-in: " + error;
        return result;
    }
    host::HostTextureService textures;
    textures.setQuiet(true);
    ShaderObject* object = plugin->createShaderObject(0, host::kModeGlsl);
    if (object == nullptr) {
        result.failure = "the factory gave no object";
        return result;
    }
    object->textureService = &textures;
    if (!object->isSupported() || !object->initialize(TQS_BENCH_DATA_DIR)) {
        result.failure = "initialize answered false";
        return result;
    }
    std::vector<host::Camera> cameras;
    for (int i = 0; i < viewers; ++i) {
        cameras.push_back(viewerCamera(i));
    }
    const host::Mesh parts[2] = {host::makeSphere(24, 16, 1.0f), host::makeBushing(32)};
    const uint32_t colors[2] = {0x00336699, 0x00993366};

    std::vector<double> visits;
    visits.reserve(static_cast<size_t>(frames) * viewers);
    const auto started = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == 1) {
            result.builtInFirstFrame = programsCreated.load();
        }
        if (frame > 0 && frame == initializeAgainAt) {
            contexts[0]->makeCurrent();
            if (!object->initialize(TQS_BENCH_DATA_DIR)) {
                result.failure = "initialize again answered false";
                return result;
            }
        }
        for (int v = 0; v < viewers; ++v) {
            const auto t0 = std::chrono::steady_clock::now();
            contexts[v]->makeCurrent();
            host::clearFrame(0.1f, 0.1f, 0.12f);
            host::loadCamera(cameras[v]);
            host::applyLightPreset("studio");
            for (int p = 0; p < 2; ++p) {
                std::string failure;
                if (!host::drawWithMaterial(*object, cameras[v], parts[p], colors[p], gl,
                                            failure)) {
                    ++result.beginsFalse;
                }
            }
            glFinish();
            const auto t1 = std::chrono::steady_clock::now();
            if (frame > 0) {
                visits.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            }
        }
        result.framesDone = frame + 1;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >
            kBudgetSeconds) {
            break;
        }
    }
    if (result.framesDone == 1) {
        result.builtInFirstFrame = programsCreated.load();
    }
    result.builtAfterFirstFrame = programsCreated.load() - result.builtInFirstFrame;
    contexts[0]->makeCurrent();
    for (GLuint name = 1; name <= highestProgram.load(); ++name) {
        result.livePrograms += gl.isProgram != nullptr && gl.isProgram(name) ? 1 : 0;
    }
    if (!visits.empty()) {
        std::nth_element(visits.begin(), visits.begin() + visits.size() / 2, visits.end());
        result.medianVisitUs = visits[visits.size() / 2];
    }
    return result;
}

// One configuration in a child process; its result line, or why it has none.
std::string runInChild(int viewers, bool cache, int frames) {
    char cacheDir[] = "/tmp/tqs-quad-view-cache.XXXXXX";
    if (cache && mkdtemp(cacheDir) == nullptr) {
        return "failed (no cache directory)";
    }
    const bench::ChildOutcome child = bench::runInChildProcess([&](int fd) {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", cache ? "false" : "true", 1);
        setenv("MESA_GLSL_CACHE_DISABLE", cache ? "false" : "true", 1);
        if (cache) {
            // A cache of its own, empty at the start: the first frame fills it.
            setenv("MESA_SHADER_CACHE_DIR", cacheDir, 1);
        }
        Result r = runViewers(viewers, frames);
        char line[512];
        if (!r.failure.empty()) {
            std::snprintf(line, sizeof line, "failed (%s)", r.failure.c_str());
        } else {
            std::snprintf(line, sizeof line,
                          "frames %d median_visit_us %.1f built_first_frame %ld "
                          "built_after_first_frame %ld live_programs %d begins_false %ld",
                          r.framesDone, r.medianVisitUs, r.builtInFirstFrame,
                          r.builtAfterFirstFrame, r.livePrograms, r.beginsFalse);
        }
        bench::writeAll(fd, line);
    });
    if (cache) {
        std::string remove = std::string("rm -rf '") + cacheDir + "'";
        if (std::system(remove.c_str()) != 0) {
            std::fprintf(stderr, "could not remove %s\n", cacheDir);
        }
    }
    if (!child.started) {
        return "failed (no child process)";
    }
    if (child.signal != 0) {
        return "crashed (signal " + std::to_string(child.signal) + ")";
    }
    if (child.output.empty()) {
        return "failed (status " + std::to_string(child.exitStatus) + ", no result)";
    }
    return child.output;
}

// The fields of a result line, by name; -1 where the line has none.
double field(const std::string& line, const char* name) {
    const std::string key = std::string(name) + " ";
    size_t at = line.find(key);
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + key.size());
}

struct Configuration {
    int viewers;
    bool cache;
    std::vector<std::string> lines;  // one per repetition
};

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        if (std::strncmp(argv[first], "--plugin=", 9) == 0) {
            pluginPath = argv[first] + 9;
        } else if (std::strncmp(argv[first], "--initialize-again=", 19) == 0) {
            initializeAgainAt = std::atoi(argv[first] + 19);
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[first]);
            return 2;
        }
    }
    const int frames = argc > first ? std::max(2, std::atoi(argv[first])) : 1000;
    const int repetitions = argc > first + 1 ? std::max(1, std::atoi(argv[first + 1])) : 1;
    std::vector<Configuration> configurations;
    for (bool cache : {false, true}) {
        for (int viewers : {2, 4, 8}) {
            configurations.push_back({viewers, cache, {}});
        }
    }
    // Repetitions interleave, so that a change of load on a shared machine
    // reaches every configuration alike.
    for (int r = 0; r < repetitions; ++r) {
        for (Configuration& c : configurations) {
            c.lines.push_back(runInChild(c.viewers, c.cache, frames));
            std::fprintf(stderr, "quad-view repetition %d viewers %d cache %s: %s\n", r + 1,
                         c.viewers, c.cache ? "on" : "off", c.lines.back().c_str());
        }
    }
    // Per configuration: the median of the repetitions' median visits; the
    // most programs built and alive in any repetition; the first failure.
    for (const Configuration& c : configurations) {
        std::string failure;
        std::vector<double> medians;
        double frames = -1, built = -1, builtFirst = -1, live = -1, beginsFalse = -1;
        for (const std::string& line : c.lines) {
            if (line.compare(0, 7, "frames ") != 0) {
                failure = failure.empty() ? line : failure;
                continue;
            }
            medians.push_back(field(line, "median_visit_us"));
            frames = frames < 0 ? field(line, "frames") : std::min(frames, field(line, "frames"));
            builtFirst = std::max(builtFirst, field(line, "built_first_frame"));
            built = std::max(built, field(line, "built_after_first_frame"));
            live = std::max(live, field(line, "live_programs"));
            beginsFalse = std::max(beginsFalse, field(line, "begins_false"));
        }
        std::printf("quad-view viewers %d cache %s ", c.viewers, c.cache ? "on" : "off");
        if (!failure.empty()) {
            std::printf("%s\n", failure.c_str());
            continue;
        }
        std::sort(medians.begin(), medians.end());
        std::printf(
            "frames %.0f median_visit_us %.1f built_first_frame %.0f "
            "built_after_first_frame %.0f live_programs %.0f begins_false %.0f "
            "repetitions %zu\n",
            frames, medians[medians.size() / 2], builtFirst, built, live, beginsFalse,
            medians.size());
    }
    return 0;
}
