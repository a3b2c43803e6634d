// The GLSL back end on Mesa (llvmpipe through EGL): a frame of 1,000 small
// meshes drawn inside begin/end next to the same frame drawn by hand; the
// cost of a begin right after a switch of context; initialize next to
// building the same programs by hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/Paired.h"
#include "bench/mesa/HandBuild.h"
#include "bench/mesa/HandFrame.h"
#include "bench/mesa/MesaScene.h"
#include "host/ReadBack.h"

namespace {

constexpr int kSwitches = 1000;

struct Fixture {
    std::unique_ptr<bench::MesaScene> scene;
    GlslTexEnvShader* drawn = nullptr;      // the frame benchmarks
    GlslTexEnvShader* switching = nullptr;  // used in both contexts
    GlslTexEnvShader* building = nullptr;   // initialize again and again
    // building's context, sharing nothing: no other object's programs to
    // take there, so each initialize compiles and links.
    std::unique_ptr<host::OffscreenContext> unshared;
    bench::HandPlan hand;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The frame drawn by the library and by hand, alternately; with `readBack`
// the hand-written frame also makes the object's queries.
void frames(benchmark::State& state, bool readBack) {
    Fixture& f = fixture();
    f.scene->first->makeCurrent();
    bool ok = true;
    bench::runPaired(
        state,
        [&] { return bench::timed([&] { ok = bench::libraryFrame(*f.drawn, *f.scene) && ok; }); },
        [&] { return bench::timed([&] { bench::handFrame(f.hand, *f.scene, readBack); }); });
    if (!ok) {
        state.SkipWithError("begin or end answered false");
    }
    state.counters["meshes"] = bench::kMeshesPerFrame;
}

// The begin alone, right after making the other context current and then
// again in the same context; the switch and the ends are not timed.
void beginAfterSwitch(benchmark::State& state) {
    Fixture& f = fixture();
    host::OffscreenContext* contexts[2] = {f.scene->first.get(), f.scene->second.get()};
    int current = 0;
    contexts[0]->makeCurrent();
    const int before = bench::liveProgramCount(*f.scene);
    auto timedBegin = [&] {
        bool began = false;
        const double seconds =
            bench::timed([&] { began = bench::beginWith(*f.switching, *f.scene); });
        f.switching->end();
        return began ? seconds : -1.0;
    };
    bench::runPaired(
        state,
        [&] {
            current = 1 - current;
            contexts[current]->makeCurrent();
            return timedBegin();
        },
        timedBegin);
    contexts[0]->makeCurrent();
    state.counters["programs_built"] = bench::liveProgramCount(*f.scene) - before;
}

// 1,000 switches per iteration, each followed by begin + end.
void alternatingContexts(benchmark::State& state) {
    Fixture& f = fixture();
    host::OffscreenContext* contexts[2] = {f.scene->first.get(), f.scene->second.get()};
    contexts[0]->makeCurrent();
    const int before = bench::liveProgramCount(*f.scene);
    for (auto _ : state) {
        for (int i = 0; i < kSwitches; ++i) {
            contexts[i % 2]->makeCurrent();
            benchmark::DoNotOptimize(bench::beginWith(*f.switching, *f.scene));
            benchmark::DoNotOptimize(f.switching->end());
        }
    }
    contexts[0]->makeCurrent();
    state.counters["programs_built"] = bench::liveProgramCount(*f.scene) - before;
    state.counters["switches"] = static_cast<double>(state.iterations()) * kSwitches;
}

// initialize of an object whose maps are loaded already, and the same
// programs built by hand, in a context where no other object's programs are;
// the hand-built programs are deleted untimed after each, the object's by its
// next initialize (timed: a build's part).
void initializeBoth(benchmark::State& state) {
    Fixture& f = fixture();
    f.unshared->makeCurrent();
    bench::runPaired(
        state,
        [&] {
            bool ok = false;
            const double seconds =
                bench::timed([&] { ok = f.building->initialize(TQS_BENCH_DATA_DIR); });
            return ok ? seconds : -1.0;
        },
        [&] {
            bench::HandPrograms programs;
            std::string error;
            bool ok = false;
            const double seconds =
                bench::timed([&] { ok = bench::buildByHand(TQS_BENCH_DATA_DIR, programs, error); });
            bench::deleteProgram(programs.perspective);
            bench::deleteProgram(programs.ortho);
            return ok ? seconds : -1.0;
        });
}

// Differing pixels between the library's frame and the hand-drawn one.
long differingPixels(Fixture& f) {
    bench::libraryFrame(*f.drawn, *f.scene);
    const image::Rgba8Image a = host::readFramebuffer(bench::kFrameSize, bench::kFrameSize);
    bench::handFrame(f.hand, *f.scene);
    const image::Rgba8Image b = host::readFramebuffer(bench::kFrameSize, bench::kFrameSize);
    long differing = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (a.pixels[i + c] != b.pixels[i + c]) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

bool setUp() {
    Fixture& f = fixture();
    std::string error;
    f.scene = bench::makeMesaScene(error);
    if (!f.scene) {
        std::fprintf(stderr, "no Mesa context: %s\n", error.c_str());
        return false;
    }
    f.drawn = bench::makeMesaObject(*f.scene);
    f.switching = bench::makeMesaObject(*f.scene);
    f.unshared =
        host::OffscreenContext::create(bench::kFrameSize, bench::kFrameSize, nullptr, error);
    if (!f.unshared || !f.unshared->makeCurrent()) {
        std::fprintf(stderr, "no unshared Mesa context: %s\n", error.c_str());
        return false;
    }
    f.building = bench::makeMesaObject(*f.scene);
    f.scene->first->makeCurrent();
    if (f.drawn == nullptr || f.switching == nullptr || f.building == nullptr) {
        std::fprintf(stderr, "the GLSL object does not initialise on Mesa\n");
        return false;
    }
    // The hand plan copies what a begin in this frame's state uploads.
    bench::startFrame(*f.scene);
    if (!bench::beginWith(*f.drawn, *f.scene)) {
        std::fprintf(stderr, "begin answered false on Mesa\n");
        return false;
    }
    error = bench::makeHandPlan(*f.drawn, f.hand);
    f.drawn->end();
    if (!error.empty()) {
        std::fprintf(stderr, "hand plan: %s\n", error.c_str());
        return false;
    }
    // The first build in the second context, so that the benchmarks count
    // only rebuilds.
    f.scene->second->makeCurrent();
    const bool second = bench::beginWith(*f.switching, *f.scene) && f.switching->end();
    f.scene->first->makeCurrent();
    if (!second) {
        std::fprintf(stderr, "begin answered false in the second context\n");
        return false;
    }
    const long differing = differingPixels(f);
    if (differing != 0) {
        std::fprintf(stderr, "the hand-drawn frame differs from the library's in %ld pixels\n",
                     differing);
        return false;
    }
    std::fprintf(stderr, "hand check: the hand-drawn frame equals the library's (%zu uniforms)\n",
                 f.hand.uniforms.size());
    return true;
}

void registerBenchmarks() {
    benchmark::RegisterBenchmark("mesa/frame_1000_meshes",
                                 [](benchmark::State& s) { frames(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("mesa/frame_1000_meshes_vs_hand_with_read_back",
                                 [](benchmark::State& s) { frames(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("mesa/begin_after_switch", beginAfterSwitch)->UseManualTime();
    benchmark::RegisterBenchmark("mesa/two_contexts_1000_switches", alternatingContexts)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("mesa/initialize", initializeBoth)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!setUp()) {
        return 1;
    }
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
