// A fixed number of begin + end pairs on Mesa (llvmpipe through EGL), for
// instruction and call counts under callgrind: collection is switched on
// only inside tqs_measured_pairs. No warm-up of its own: the first begin
// (outside) has bound everything lazily bound, and callgrind counts the calls
// of unmeasured pairs too, so every pair made is a measured one.
//   tqs_bench_mesa_pairs minimal|shadow|unshadowed|worst-shadow|worst-unshadowed|two-objects
//                        <pairs>
// minimal: the hand-written minimal sequence; shadow: the library after a
// first begin, nothing changed between draws; unshadowed: the same with
// tqs_glsl_unshadowed; worst-*: every uniform changes at every draw (the
// host's changes are made outside the measured region); two-objects: two
// objects of the material (one program) alternating, nothing changed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "bench/UnshadowedObject.h"
#include "bench/WorstCase.h"
#include "bench/mesa/MesaScene.h"
#include "bench/mesa/MinimalPair.h"

namespace {

struct Run {
    ShaderObject* object = nullptr;
    // With two-objects, the object of the next pair; they take turns.
    ShaderObject* other = nullptr;
    const bench::MinimalPlan* minimal = nullptr;
    const bench::MesaScene* scene = nullptr;
    uint32_t color = 0;
    const float* view = nullptr;
};

// begins that answered false: a failing begin is cheap and would make a
// row look better than it is, so the run then fails.
long failedBegins = 0;

void onePair(const Run& run) {
    if (run.minimal != nullptr) {
        bench::minimalPair(*run.minimal);
        return;
    }
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kBox[6] = {-1, -1, -1, 1, 1, 1};
    if (!run.object->begin(run.color, kIdentity, run.view, 0, 1, kBox, 0)) {
        ++failedBegins;
    }
    run.object->end();
}

}  // namespace

extern "C" __attribute__((noinline)) void tqs_measured_pairs(const Run* run) {
    onePair(*run);
}

// Outside the measured region: the next pair's object.
void takeTurns(Run& run) {
    if (run.other != nullptr) {
        std::swap(run.object, run.other);
    }
}

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "minimal" && mode != "shadow" && mode != "unshadowed" && mode != "worst-shadow" &&
        mode != "worst-unshadowed" && mode != "two-objects") {
        std::fprintf(
            stderr,
            "usage: %s minimal|shadow|unshadowed|worst-shadow|worst-unshadowed|two-objects "
            "<pairs>\n",
            argv[0]);
        return 2;
    }
    const long pairs = std::atol(argv[2]);
    std::string error;
    std::unique_ptr<bench::MesaScene> scene = bench::makeMesaScene(error);
    if (!scene) {
        std::fprintf(stderr, "Mesa scene: %s\n", error.c_str());
        return 1;
    }
    bench::startFrame(*scene);
    const bool unshadowed = mode.find("unshadowed") != std::string::npos;
    ShaderObject* object = unshadowed
                               ? bench::makeUnshadowedGlsl(&scene->textures, TQS_BENCH_DATA_DIR)
                               : bench::makeMesaObject(*scene);
    if (object == nullptr) {
        std::fprintf(stderr, "initialize failed on Mesa\n");
        return 1;
    }
    const bool worst = mode.compare(0, 5, "worst") == 0;
    bench::WorstCase changes;
    if (worst) {
        bench::WorstCase::prepare(*object);
    }
    Run run;
    run.object = object;
    run.color = scene->color;
    run.view = worst ? changes.view : scene->camera.view.data();
    // The first begin: the program's values and the maps bound.
    if (!bench::beginWith(*object, *scene)) {
        std::fprintf(stderr, "begin failed on Mesa\n");
        return 1;
    }
    bench::MinimalPlan plan;
    if (mode == "minimal") {
        if (const char* why = bench::makeMinimalPlan(plan)) {
            std::fprintf(stderr, "minimal sequence: %s\n", why);
            return 1;
        }
        run.minimal = &plan;
    }
    object->end();
    if (mode == "two-objects") {
        run.other = bench::makeMesaObject(*scene);
        if (run.other == nullptr || !bench::beginWith(*run.other, *scene)) {
            std::fprintf(stderr, "the second object failed on Mesa\n");
            return 1;
        }
        run.other->end();
    }
    for (long i = 0; i < pairs; ++i) {
        if (worst) {
            run.color = changes.next(*object);
        }
        tqs_measured_pairs(&run);
        takeTurns(run);
    }
    if (failedBegins != 0) {
        std::fprintf(stderr, "%ld of the measured begins answered false\n", failedBegins);
        return 1;
    }
    if (glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "an OpenGL error was left pending\n");
        return 1;
    }
    std::printf("%s %ld pairs\n", mode.c_str(), pairs);
    return 0;
}
