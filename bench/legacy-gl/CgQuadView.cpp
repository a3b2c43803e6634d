// The Cg back end in a CAD host's quad view, on the real Cg runtime through
// the legacy-GL layer on Mesa: four offscreen viewers, viewers 2..4 sharing
// objects with the first, one Cg object initialised in the first, and in
// every frame each viewer visited once: made current, cleared, lit, one part
// drawn in a begin/end bracket, glFinish.
//
// Two layouts, each in a child process of its own in the one run: "mixed"
// (one perspective viewer, three orthographic: top, front, side) and
// "perspective" (the same four views, all perspective). After the first
// frame it takes the median visit; it times the initialize; it counts the
// compiles after initialize (cgCreateProgram and cgCreateProgramFromFile,
// which this program defines and exports, so the dlopen'ed plug-in binds to
// them, passing each call on to libCg) and the texture service's calls
// after initialize.
//
//   tqs_bench_cg_quad_view [--plugin=PATH] [FRAMES [REPETITIONS]]
//       the built plug-in by default, 300 frames, 1 repetition; one
//       "cg-quad-view layout L ..." line per layout and repetition.
//   Run with the layer found as libGL.so.1 and preloaded (scripts/bench.sh).
#include <dlfcn.h>

#include <algorithm>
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

long compiles = 0;

void* cgSymbol(const char* name) {
    void* handle = dlopen("libCg.so", RTLD_NOW | RTLD_NOLOAD);
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}

}  // namespace

// The runtime's C interface with its handles as pointers and its
// enumerations as ints, as <Cg/cg.h> declares them.
extern "C" {

void* cgCreateProgram(void* context, int type, const char* source, int profile, const char* entry,
                      const char** args) {
    static auto real = reinterpret_cast<decltype(&cgCreateProgram)>(cgSymbol("cgCreateProgram"));
    ++compiles;
    return real != nullptr ? real(context, type, source, profile, entry, args) : nullptr;
}

void* cgCreateProgramFromFile(void* context, int type, const char* file, int profile,
                              const char* entry, const char** args) {
    static auto real =
        reinterpret_cast<decltype(&cgCreateProgramFromFile)>(cgSymbol("cgCreateProgramFromFile"));
    ++compiles;
    return real != nullptr ? real(context, type, file, profile, entry, args) : nullptr;
}

}  // extern "C"

namespace {

constexpr int kViewSize = 128;
constexpr int kViewers = 4;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kBox[6] = {-1, -1, -1, 1, 1, 1};

std::string pluginPath = TQS_BENCH_PLUGIN_PATH;

// The quad view's four views: the perspective one, then top, front, side.
host::Camera viewerCamera(int i, bool allPerspective) {
    static const float kDirections[kViewers][3] = {
        {1.0f, 0.8f, 1.2f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}};
    const float* d = kDirections[i];
    return host::makeCamera(allPerspective || i == 0, 1.0f, d[0], d[1], d[2]);
}

struct Result {
    int frames = 0;
    double medianVisitUs = 0;
    double initializeMs = 0;
    long compilesAfterInitialize = 0;
    long serviceCallsAfterInitialize = 0;
    long beginsFalse = 0;
    std::string failure;
};

Result runLayout(bool allPerspective, int frames) {
    Result result;
    std::string error;
    const auto contexts = host::createSharedContexts(kViewers, kViewSize, kViewSize, error);
    if (contexts.empty()) {
        result.failure = "no context: " + error;
        return result;
    }
    contexts[0]->makeCurrent();
    const host::GlFunctions gl = host::loadGlFunctions();
    auto plugin = host::PluginLibrary::open(pluginPath, error);
    if (!plugin) {
        result.failure = "cannot load the plug-in: " + error;
        return result;
    }
    host::HostTextureService service;
    ShaderObject* cg = plugin->createShaderObject(0, host::kModeCg);
    if (cg == nullptr || !cg->isSupported()) {
        result.failure = "no Cg object, or isSupported answered false (is the layer preloaded?)";
        return result;
    }
    cg->textureService = &service;
    const auto initStart = std::chrono::steady_clock::now();
    const bool initialized = cg->initialize(TQS_BENCH_DATA_DIR);
    result.initializeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - initStart)
            .count();
    if (!initialized) {
        result.failure = "initialize answered false";
        return result;
    }
    const long compilesAtInitialize = compiles;
    const size_t requestsAtInitialize = service.requests().size();

    const host::Mesh mesh = host::makeMeshByName("sphere");
    std::vector<host::Camera> cameras;
    for (int i = 0; i < kViewers; ++i) {
        cameras.push_back(viewerCamera(i, allPerspective));
    }
    std::vector<double> visits;
    visits.reserve(static_cast<size_t>(frames) * kViewers);
    for (int frame = 0; frame < frames; ++frame) {
        for (int i = 0; i < kViewers; ++i) {
            const auto start = std::chrono::steady_clock::now();
            contexts[i]->makeCurrent();
            host::clearFrame(0, 0, 0);
            host::applyLightPreset("key");
            host::loadCamera(cameras[i]);
            if (!cg->begin(0xFFFFFF, kIdentity, cameras[i].view.data(), 0, cameras[i].perspective,
                           kBox, 0)) {
                ++result.beginsFalse;
            }
            host::drawMesh(mesh, gl);
            cg->end();
            glFinish();
            if (frame > 0) {
                visits.push_back(std::chrono::duration<double, std::micro>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
            }
        }
    }
    contexts[0]->makeCurrent();
    result.frames = frames;
    if (!visits.empty()) {
        std::nth_element(visits.begin(), visits.begin() + static_cast<long>(visits.size() / 2),
                         visits.end());
        result.medianVisitUs = visits[visits.size() / 2];
    }
    result.compilesAfterInitialize = compiles - compilesAtInitialize;
    result.serviceCallsAfterInitialize =
        static_cast<long>(service.requests().size() - requestsAtInitialize);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    int repetitions = 1;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--plugin=", 9) == 0) {
            pluginPath = argv[i] + 9;
        } else if (positional == 0) {
            frames = std::max(2, std::atoi(argv[i]));
            ++positional;
        } else {
            repetitions = std::max(1, std::atoi(argv[i]));
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int r = 0; r < repetitions; ++r) {
        for (const bool allPerspective : {false, true}) {
            const char* layout = allPerspective ? "perspective" : "mixed";
            const bench::ChildOutcome outcome = bench::runInChildProcess([&](int fd) {
                const Result res = runLayout(allPerspective, frames);
                char line[512];
                if (!res.failure.empty()) {
                    std::snprintf(line, sizeof line, "failed: %s\n", res.failure.c_str());
                } else {
                    std::snprintf(line, sizeof line,
                                  "frames %d median_visit_us %.1f initialize_ms %.2f "
                                  "compiles_after_initialize %ld service_calls_after_initialize "
                                  "%ld begins_false %ld\n",
                                  res.frames, res.medianVisitUs, res.initializeMs,
                                  res.compilesAfterInitialize, res.serviceCallsAfterInitialize,
                                  res.beginsFalse);
                }
                bench::writeAll(fd, line);
            });
            if (outcome.signal != 0) {
                std::printf("cg-quad-view layout %s crashed (signal %d)\n", layout, outcome.signal);
            } else if (outcome.output.empty()) {
                std::printf("cg-quad-view layout %s failed: the child said nothing (status %d)\n",
                            layout, outcome.exitStatus);
            } else {
                std::printf("cg-quad-view layout %s %s", layout, outcome.output.c_str());
            }
        }
    }
    return 0;
}
