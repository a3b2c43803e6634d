// The timing both Wine benchmarks share: their options, blocks of library
// pairs interleaved with blocks of reference pairs (the side that goes first
// swapping every block), the ratio of the median block times per repetition,
// and the summary over the repetitions.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace timing {

struct Options {
    std::string plugin = "tqs_PlasticMT11040u.dll";
    std::string data = "data";
    int repetitions = 9;
    int blocks = 101;
    int pairs = 100;
};

// --plugin=PATH --data-dir=PATH [--repetitions=N] [--blocks=N] [--pairs=N];
// false for anything else, or a count below 1.
inline bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name, std::string& out) {
            const std::string prefix = std::string(name) + "=";
            if (arg.compare(0, prefix.size(), prefix) != 0) {
                return false;
            }
            out = arg.substr(prefix.size());
            return true;
        };
        std::string text;
        if (value("--plugin", options.plugin) || value("--data-dir", options.data)) {
            continue;
        }
        int* number = nullptr;
        if (value("--repetitions", text)) {
            number = &options.repetitions;
        } else if (value("--blocks", text)) {
            number = &options.blocks;
        } else if (value("--pairs", text)) {
            number = &options.pairs;
        } else {
            return false;
        }
        *number = std::atoi(text.c_str());
        if (*number < 1) {
            return false;
        }
    }
    return true;
}

inline double seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to,
                      const LARGE_INTEGER& freq) {
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(freq.QuadPart);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct Repetition {
    double library = 0;  // seconds per pair, median block
    double reference = 0;
    double ratio = 0;
};

// One repetition; libraryPair answers whether its begin and end answered
// true, which is and-ed into ok.
template <typename LibraryPair, typename ReferencePair>
Repetition repeat(const Options& o, LibraryPair libraryPair, ReferencePair referencePair,
                  bool& ok) {
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    std::vector<double> lib;
    std::vector<double> ref;
    for (int b = 0; b < o.blocks; ++b) {
        for (int side = 0; side < 2; ++side) {
            const bool libraryNow = (side == 0) == (b % 2 == 0);
            LARGE_INTEGER start;
            LARGE_INTEGER stop;
            QueryPerformanceCounter(&start);
            if (libraryNow) {
                for (int i = 0; i < o.pairs; ++i) {
                    ok = libraryPair() && ok;
                }
            } else {
                for (int i = 0; i < o.pairs; ++i) {
                    referencePair();
                }
            }
            QueryPerformanceCounter(&stop);
            (libraryNow ? lib : ref).push_back(seconds(start, stop, freq) / o.pairs);
        }
    }
    Repetition r;
    r.library = median(lib);
    r.reference = median(ref);
    r.ratio = r.library / r.reference;
    return r;
}

struct Summary {
    double library = 0;  // seconds per pair, median over the repetitions
    double reference = 0;
    double ratio = 0;  // median ratio, with its extremes and spread
    double minRatio = 0;
    double maxRatio = 0;
    double cvPercent = 0;
};

// A warm-up of five blocks (not counted), then the repetitions, each printed
// as "repetition N: library ... ns, <referenceName> ... ns, ratio ...". False
// when a library pair answered false.
template <typename LibraryPair, typename ReferencePair>
bool run(const Options& options, const char* referenceName, LibraryPair libraryPair,
         ReferencePair referencePair, Summary& summary) {
    bool ok = true;
    Options warm = options;
    warm.blocks = 5;
    repeat(warm, libraryPair, referencePair, ok);
    std::vector<double> ratios;
    std::vector<double> lib;
    std::vector<double> ref;
    double sum = 0;
    double sumSquares = 0;
    for (int i = 0; i < options.repetitions; ++i) {
        const Repetition r = repeat(options, libraryPair, referencePair, ok);
        std::printf("repetition %d: library %.1f ns, %s %.1f ns, ratio %.3f\n", i + 1,
                    r.library * 1e9, referenceName, r.reference * 1e9, r.ratio);
        ratios.push_back(r.ratio);
        lib.push_back(r.library);
        ref.push_back(r.reference);
        sum += r.ratio;
        sumSquares += r.ratio * r.ratio;
    }
    const double n = static_cast<double>(ratios.size());
    const double mean = sum / n;
    summary.library = median(lib);
    summary.reference = median(ref);
    summary.ratio = median(ratios);
    summary.minRatio = *std::min_element(ratios.begin(), ratios.end());
    summary.maxRatio = *std::max_element(ratios.begin(), ratios.end());
    summary.cvPercent = 100.0 * std::sqrt(std::max(0.0, sumSquares / n - mean * mean)) / mean;
    return ok;
}

}  // namespace timing
