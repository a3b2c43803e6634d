// A fixed number of begin + end pairs (or ideal pairs) on the bare fakes,
// for instruction counts under callgrind: collection is switched on only
// inside tqs_measured_pairs (valgrind --toggle-collect=tqs_measured_pairs),
// after a warm-up outside it.
//   tqs_bench_pairs glsl|cg library|ideal <pairs>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/fake/CgIdeal.h"
#include "bench/fake/FakeScene.h"
#include "bench/fake/GlslIdeal.h"
#include "tests/fakes/cgrt/CgStandIn.h"

namespace {

struct Run {
    ShaderObject* object = nullptr;
    const bench::GlslIdealPlan* glslPlan = nullptr;
    const bench::CgIdealPlan* cgPlan = nullptr;
};

void onePair(const Run& run) {
    if (run.glslPlan != nullptr) {
        bench::glslIdealPair(*run.glslPlan);
    } else if (run.cgPlan != nullptr) {
        bench::cgIdealPair(*run.cgPlan);
    } else {
        bench::beginWith(*run.object, bench::drawArguments());
        run.object->end();
    }
}

}  // namespace

// The measured region. The Cg stand-in's call log is emptied outside it.
extern "C" __attribute__((noinline)) void tqs_measured_pairs(const Run* run) {
    onePair(*run);
}

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "glsl") != 0 && std::strcmp(argv[1], "cg") != 0) ||
        (std::strcmp(argv[2], "library") != 0 && std::strcmp(argv[2], "ideal") != 0)) {
        std::fprintf(stderr, "usage: %s glsl|cg library|ideal <pairs>\n", argv[0]);
        return 2;
    }
    const bool cg = std::strcmp(argv[1], "cg") == 0;
    const bool ideal = std::strcmp(argv[2], "ideal") == 0;
    const long pairs = std::atol(argv[3]);

    bench::resetFakeScene();
    FakeTextureService textures;
    const char* error = nullptr;
    const bench::FakeObjects objects = bench::makeFakeObjects(textures, error);
    bench::GlslIdealPlan glslPlan;
    bench::CgIdealPlan cgPlan;
    if (error == nullptr) {
        const bench::DrawArguments& args = bench::drawArguments();
        error = bench::makeGlslIdealPlan(*objects.glsl, args.color, args.viewMatrix, glslPlan);
        if (error == nullptr) {
            bench::beginWith(*objects.cg, args);
            error = bench::makeCgIdealPlan(*objects.cg, cgPlan);
            objects.cg->end();
        }
    }
    if (error != nullptr) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    Run run;
    run.object = cg ? static_cast<ShaderObject*>(objects.cg) : objects.glsl;
    if (ideal) {
        if (cg) {
            run.cgPlan = &cgPlan;
        } else {
            run.glslPlan = &glslPlan;
        }
    }
    bench::makeFakesBare();
    // Warm-up: lazy binding, first-touch of the fake's maps.
    for (int i = 0; i < 100; ++i) {
        onePair(run);
        cgstandin::clearCalls();
    }
    for (long i = 0; i < pairs; ++i) {
        tqs_measured_pairs(&run);
        cgstandin::clearCalls();
    }
    std::printf("%s %s %ld pairs\n", argv[1], argv[2], pairs);
    return 0;
}
