// The Cg draw path on the real Cg runtime, on Mesa through the legacy-GL
// layer: a fixed number of begin + end pairs for callgrind, collection on
// only inside tqs_measured_pairs.
//   tqs_bench_cg_pairs library|by-hand <pairs>
// library: the plug-in (loaded by path, as a host loads it) drawing the demo
// material; by-hand: the same OpenGL and Cg runtime calls in the same order
// (bench/fake/CgIdealPair.cpp) on a program pair this program compiled
// itself from the same files, with handles, textures and values found
// beforehand. Both run in the "studio" lights (a directional, a point and a
// spot light) and draw nothing: what is measured is the pair.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/fake/CgIdeal.h"
#include "glcaps/GlHeaders.h"
#include "host/Camera.h"
#include "host/HostTextureService.h"
#include "host/Lights.h"
#include "host/OffscreenContext.h"
#include "host/PluginLoader.h"
#include "host/Scene.h"

namespace {

struct Run {
    ShaderObject* object = nullptr;
    const bench::CgIdealPlan* plan = nullptr;
    const float* view = nullptr;
};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kBox[6] = {-1, -1, -1, 1, 1, 1};
constexpr uint32_t kColor = 0x00336699;

long failedBegins = 0;

// The demo pair for vp20 and fp20, compiled and loaded in a context of this
// program's own, with what the object's begin would send worked out here.
const char* makeHandPlan(host::HostTextureService& service, const float* view,
                         bench::CgIdealPlan& plan) {
    const std::string dir = TQS_BENCH_DATA_DIR;
    CGcontext context = cgCreateContext();
    plan.vertexProgram = cgCreateProgramFromFile(
        context, CG_SOURCE, (dir + "/cg/kv_Bumpv.cg").c_str(), CG_PROFILE_VP20, "main", nullptr);
    plan.fragmentProgram = cgCreateProgramFromFile(
        context, CG_SOURCE, (dir + "/cg/kv_Bumpp.cg").c_str(), CG_PROFILE_FP20, "main", nullptr);
    if (plan.vertexProgram == nullptr || plan.fragmentProgram == nullptr) {
        return "the demo programs do not compile";
    }
    cgGLLoadProgram(plan.vertexProgram);
    cgGLLoadProgram(plan.fragmentProgram);
    if (const char* why = bench::findCgIdealParameters(plan)) {
        return why;
    }
    uint32_t target = 0;
    plan.normalTexture =
        service.loadTexture2D((dir + "/textures/PlasticMT11040/NormalMap.dds").c_str(), 0, &target);
    plan.illuminationTexture = service.loadTexture2D(
        (dir + "/textures/bumpShaders/SpecIlluminationMap.dds").c_str(), 0, &target);
    if (plan.normalTexture == 0 || plan.illuminationTexture == 0) {
        return "the demo maps do not load";
    }
    // The factory's object: opaque, blend factor left alone, material
    // lighting and specular off (diffuse material (1, 1, 1, 1)).
    const float e[3] = {view[2], view[6], view[10]};
    const float length = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    for (int i = 0; i < 3; ++i) {
        plan.eye[i] = e[i] / length;
    }
    plan.transparencyValue = 1.0f;
    return cgGetError() == CG_NO_ERROR ? nullptr : "the Cg runtime reported an error";
}

void onePair(const Run& run) {
    if (run.plan != nullptr) {
        bench::cgIdealPair(*run.plan);
        return;
    }
    if (!run.object->begin(kColor, kIdentity, run.view, 0, 1, kBox, 0)) {
        ++failedBegins;
    }
    run.object->end();
}

}  // namespace

extern "C" __attribute__((noinline)) void tqs_measured_pairs(const Run* run) {
    onePair(*run);
}

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "library" && mode != "by-hand") {
        std::fprintf(stderr, "usage: %s library|by-hand <pairs>\n", argv[0]);
        return 2;
    }
    const long pairs = std::atol(argv[2]);
    std::string error;
    std::unique_ptr<host::OffscreenContext> context =
        host::OffscreenContext::create(256, 256, nullptr, error);
    if (!context) {
        std::fprintf(stderr, "no Mesa context: %s\n", error.c_str());
        return 1;
    }
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr || std::strstr(extensions, "GL_NV_register_combiners") == nullptr) {
        std::fprintf(stderr, "the legacy-GL layer is not in place (no GL_NV_register_combiners)\n");
        return 1;
    }
    std::unique_ptr<host::PluginLibrary> plugin =
        host::PluginLibrary::open(TQS_BENCH_PLUGIN_PATH, error);
    if (!plugin) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
        return 1;
    }
    host::HostTextureService service;
    const host::Camera camera = host::makeCamera(true, 1.0f, 0.35f, 0.45f, 1.0f);
    host::clearFrame(0.1f, 0.1f, 0.12f);
    host::loadCamera(camera);
    host::applyLightPreset("studio");
    host::loadCamera(camera);

    Run run;
    run.view = camera.view.data();
    // The object is made and drawn once in both modes, so that both runs
    // have the same runtime state (its context, its programs) around them.
    ShaderObject* object = plugin->createShaderObject(0, host::kModeCg);
    object->textureService = &service;
    if (!object->isSupported() || !object->initialize(TQS_BENCH_DATA_DIR) ||
        !object->begin(kColor, kIdentity, run.view, 0, 1, kBox, 0)) {
        std::fprintf(stderr, "the Cg object does not initialize or begin on the layer\n");
        return 1;
    }
    object->end();
    run.object = object;
    bench::CgIdealPlan plan;
    if (mode == "by-hand") {
        if (const char* why = makeHandPlan(service, run.view, plan)) {
            std::fprintf(stderr, "by hand: %s\n", why);
            return 1;
        }
        run.plan = &plan;
        // The first pair binds what is bound lazily, as the object's first
        // begin did for its side.
        bench::cgIdealPair(plan);
    }
    for (long i = 0; i < pairs; ++i) {
        tqs_measured_pairs(&run);
    }
    if (failedBegins != 0) {
        std::fprintf(stderr, "%ld of the measured begins answered false\n", failedBegins);
        return 1;
    }
    if (glGetError() != GL_NO_ERROR || cgGetError() != CG_NO_ERROR) {
        std::fprintf(stderr, "an OpenGL or Cg error was left pending\n");
        return 1;
    }
    std::printf("%s %ld pairs\n", mode.c_str(), pairs);
    return 0;
}
