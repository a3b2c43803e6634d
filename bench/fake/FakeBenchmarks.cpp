// begin + end of both back ends on the bare fake OpenGL and Cg runtime, next
// to the ideal functions that issue the same calls with everything
// precomputed; heap allocations per pair; program builds and the cost of a
// begin when two contexts alternate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

#include "bench/AllocationCounter.h"
#include "bench/Paired.h"
#include "bench/fake/CgIdeal.h"
#include "bench/fake/FakeScene.h"
#include "bench/fake/GlslIdeal.h"
#include "bench/fake/SameCalls.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/cgrt/CgStandIn.h"

namespace {

using bench::drawArguments;

const void* const kFirstContext = reinterpret_cast<const void*>(0x1000);
const void* const kSecondContext = reinterpret_cast<const void*>(0x3000);
constexpr int kSwitches = 1000;

struct Fixture {
    FakeTextureService textures;
    bench::FakeObjects drawn;      // single context
    bench::FakeObjects switching;  // two contexts
    bench::GlslIdealPlan glslPlan;
    bench::CgIdealPlan cgPlan;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void libraryPair(ShaderObject* object) {
    benchmark::DoNotOptimize(bench::beginWith(*object, drawArguments()));
    benchmark::DoNotOptimize(object->end());
}

// The bare Cg stand-in logs nothing; its log is still emptied after every
// pair on both sides, so that a run that is not bare stays bounded too.
void measurePairs(benchmark::State& state, const std::function<void()>& pair, bool cg) {
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        pair();
        if (cg) {
            cgstandin::clearCalls();
        }
    }
    const uint64_t allocations = bench::allocationCount() - before;
    state.counters["allocs_per_pair"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

// Blocks of pairs of both sides, timed alternately in every iteration.
constexpr int kBlock = 64;

void pairedBlocks(benchmark::State& state, const std::function<void()>& library,
                  const std::function<void()>& ideal, bool cg) {
    auto block = [cg](const std::function<void()>& pair) {
        return bench::timed([&] {
            for (int i = 0; i < kBlock; ++i) {
                pair();
                if (cg) {
                    cgstandin::clearCalls();
                }
            }
        });
    };
    bench::runPaired(
        state, [&] { return block(library); }, [&] { return block(ideal); });
    state.counters["library_ns"] = state.counters["library_ns"] / kBlock;
    state.counters["reference_ns"] = state.counters["reference_ns"] / kBlock;
}

void setContext(const void* context) {
    fakegl::state().currentContext = context;
}

// The bare fake counts no calls; its programs are never forgotten.
int programsCreated(bool cg) {
    return cg ? cgstandin::programsCreated() : static_cast<int>(fakegl::state().programs.size());
}

// 1,000 switches per iteration, each followed by a begin + end in the context
// just made current; counts the programs built after each context's first.
void alternatingContexts(benchmark::State& state, ShaderObject* object, bool cg) {
    setContext(kFirstContext);
    libraryPair(object);
    setContext(kSecondContext);
    libraryPair(object);
    const int before = programsCreated(cg);
    for (auto _ : state) {
        for (int i = 0; i < kSwitches; ++i) {
            setContext(i % 2 == 0 ? kFirstContext : kSecondContext);
            libraryPair(object);
        }
        cgstandin::clearCalls();
    }
    state.counters["programs_built"] = programsCreated(cg) - before;
    state.counters["switches"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSwitches);
    state.SetItemsProcessed(state.iterations() * kSwitches);
    setContext(kFirstContext);
}

// Blocks of begin + end right after a switch of context, next to blocks in
// the same context.
void switchThenPair(benchmark::State& state, ShaderObject* object, bool cg) {
    setContext(kFirstContext);
    libraryPair(object);
    setContext(kSecondContext);
    libraryPair(object);
    bool second = true;
    const int before = programsCreated(cg);
    auto block = [&](bool doSwitch) {
        return bench::timed([&] {
            for (int i = 0; i < kBlock; ++i) {
                if (doSwitch) {
                    second = !second;
                    setContext(second ? kSecondContext : kFirstContext);
                }
                libraryPair(object);
                if (cg) {
                    cgstandin::clearCalls();
                }
            }
        });
    };
    bench::runPaired(
        state, [&] { return block(true); }, [&] { return block(false); });
    state.counters["library_ns"] = state.counters["library_ns"] / kBlock;
    state.counters["reference_ns"] = state.counters["reference_ns"] / kBlock;
    state.counters["programs_built"] = programsCreated(cg) - before;
    setContext(kFirstContext);
}

bool setUp() {
    bench::resetFakeScene();
    Fixture& f = fixture();
    const char* error = nullptr;
    f.drawn = bench::makeFakeObjects(f.textures, error);
    if (error == nullptr) {
        f.switching = bench::makeFakeObjects(f.textures, error);
    }
    if (error != nullptr) {
        std::fprintf(stderr, "benchmark set-up: %s\n", error);
        return false;
    }
    const bench::DrawArguments& args = drawArguments();
    error = bench::makeGlslIdealPlan(*f.drawn.glsl, args.color, args.viewMatrix, f.glslPlan);
    if (error == nullptr) {
        bench::beginWith(*f.drawn.cg, args);
        error = bench::makeCgIdealPlan(*f.drawn.cg, f.cgPlan);
        f.drawn.cg->end();
        cgstandin::clearCalls();
    }
    if (error != nullptr) {
        std::fprintf(stderr, "ideal plan: %s\n", error);
        return false;
    }
    // The ratios mean something only if both sides leave the same state: the
    // same calls for Cg; for GLSL, whose library sends only changed uniforms,
    // the same values in the program.
    ShaderObject* glsl = f.drawn.glsl;
    ShaderObject* cg = f.drawn.cg;
    const std::string glslDiff = bench::firstValueDifference(
        f.glslPlan.program, [&] { libraryPair(glsl); }, [&] { bench::glslIdealPair(f.glslPlan); });
    const std::string cgDiff =
        bench::firstCallDifference([&] { libraryPair(cg); }, [&] { bench::cgIdealPair(f.cgPlan); });
    if (!glslDiff.empty() || !cgDiff.empty()) {
        std::fprintf(stderr, "the ideal differs from the library: GLSL: %s; Cg: %s\n",
                     glslDiff.c_str(), cgDiff.c_str());
        return false;
    }
    std::fprintf(stderr,
                 "ideal check: the Cg ideal makes the library's calls; the GLSL same-calls ideal "
                 "leaves the library's uniform values\n");
    bench::makeFakesBare();
    return true;
}

void registerBenchmarks() {
    Fixture& f = fixture();
    ShaderObject* glsl = f.drawn.glsl;
    ShaderObject* cg = f.drawn.cg;
    benchmark::RegisterBenchmark("fake/glsl/library", [glsl](benchmark::State& s) {
        measurePairs(
            s, [glsl] { libraryPair(glsl); }, false);
    });
    benchmark::RegisterBenchmark("fake/glsl/ideal", [&f](benchmark::State& s) {
        measurePairs(
            s, [&f] { bench::glslIdealPair(f.glslPlan); }, false);
    });
    benchmark::RegisterBenchmark("fake/cg/library", [cg](benchmark::State& s) {
        measurePairs(
            s, [cg] { libraryPair(cg); }, true);
    });
    benchmark::RegisterBenchmark("fake/cg/ideal", [&f](benchmark::State& s) {
        measurePairs(
            s, [&f] { bench::cgIdealPair(f.cgPlan); }, true);
    });

    benchmark::RegisterBenchmark("fake/glsl/paired", [glsl, &f](benchmark::State& s) {
        pairedBlocks(
            s, [glsl] { libraryPair(glsl); }, [&f] { bench::glslIdealPair(f.glslPlan); }, false);
    })->UseManualTime();
    benchmark::RegisterBenchmark("fake/cg/paired", [cg, &f](benchmark::State& s) {
        pairedBlocks(
            s, [cg] { libraryPair(cg); }, [&f] { bench::cgIdealPair(f.cgPlan); }, true);
    })->UseManualTime();

    const struct {
        const char* name;
        ShaderObject* object;
        bool cg;
    } switching[] = {{"glsl", f.switching.glsl, false}, {"cg", f.switching.cg, true}};
    for (const auto& s : switching) {
        ShaderObject* object = s.object;
        const bool cg = s.cg;
        benchmark::RegisterBenchmark(
            (std::string("fake/") + s.name + "/two_contexts_1000_switches").c_str(),
            [object, cg](benchmark::State& st) { alternatingContexts(st, object, cg); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(
            (std::string("fake/") + s.name + "/pair_after_switch").c_str(),
            [object, cg](benchmark::State& st) { switchThenPair(st, object, cg); })
            ->UseManualTime();
    }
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
