// Runs two variants of the same work alternately inside each benchmark
// iteration and times each, so that a change of load on a shared machine
// reaches both sides of the ratio alike. Counters: library_ns and
// reference_ns (per iteration) and ratio (library / reference).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

// Each callable times its own measured part and returns it in seconds, so
// that set-up and clean-up around it stay untimed. The order alternates
// from one iteration to the next.
template <typename Library, typename Reference>
void runPaired(benchmark::State& state, Library library, Reference reference) {
    double librarySeconds = 0.0;
    double referenceSeconds = 0.0;
    bool libraryFirst = true;
    for (auto _ : state) {
        double a = 0.0;
        double b = 0.0;
        if (libraryFirst) {
            a = library();
            b = reference();
        } else {
            b = reference();
            a = library();
        }
        if (a < 0.0 || b < 0.0) {
            state.SkipWithError("a variant failed");
            return;
        }
        libraryFirst = !libraryFirst;
        librarySeconds += a;
        referenceSeconds += b;
        state.SetIterationTime(a + b);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["library_ns"] = librarySeconds / n * 1e9;
    state.counters["reference_ns"] = referenceSeconds / n * 1e9;
    state.counters["ratio"] = referenceSeconds > 0.0 ? librarySeconds / referenceSeconds : 0.0;
}

// Seconds taken by f().
template <typename F>
double timed(F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
