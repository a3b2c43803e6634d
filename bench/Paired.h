// Runs two variants of the same work alternately inside each benchmark
// iteration and times each, so that a change of load on a shared machine
// reaches both sides of the ratio alike. Counters: library_ns and
// reference_ns (the median over the iterations, so that an iteration slowed
// by another process counts for little) and ratio (library / reference).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// Each callable times its own measured part and returns it in seconds, so
// that set-up and clean-up around it stay untimed. The order alternates
// from one iteration to the next.
inline double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    return values[middle];
}

template <typename Library, typename Reference>
void runPaired(benchmark::State& state, Library library, Reference reference) {
    std::vector<double> librarySeconds;
    std::vector<double> referenceSeconds;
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
        librarySeconds.push_back(a);
        referenceSeconds.push_back(b);
        state.SetIterationTime(a + b);
    }
    const double a = median(librarySeconds);
    const double b = median(referenceSeconds);
    state.counters["library_ns"] = a * 1e9;
    state.counters["reference_ns"] = b * 1e9;
    state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
}

// Seconds taken by f().
template <typename F>
double timed(F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
