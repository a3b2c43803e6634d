// Random hosts on the fakes: a fixed set of seeds in the test command, more
// on request.
//
//   TQS_RELIABILITY_SEEDS=<n>   run seeds 1..n (default 40)
//   TQS_RELIABILITY_STEPS=<n>   steps per seed (default 300)
//   TQS_RELIABILITY_SEED=<s>    run only seed s (to replay a reported failure)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/reliability/Entropy.h"
#include "tests/reliability/RandomHost.h"

namespace reliability {
namespace {

long fromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && value > 0 ? value : fallback;
}

TEST(RandomHosts, EverySeedKeepsTheHostsPromises) {
    const long steps = fromEnvironment("TQS_RELIABILITY_STEPS", 300);
    long first = 1;
    long last = fromEnvironment("TQS_RELIABILITY_SEEDS", 40);
    if (const long only = fromEnvironment("TQS_RELIABILITY_SEED", 0)) {
        first = last = only;
    }
    Outcomes total;
    for (long seed = first; seed <= last; ++seed) {
        SeededEntropy entropy(static_cast<uint64_t>(seed));
        RandomHost host(entropy);
        const std::string problem = host.run(static_cast<int>(steps));
        if (!problem.empty()) {
            FAIL() << "seed " << seed << " (replay with TQS_RELIABILITY_SEED=" << seed
                   << "): " << problem;
        }
        for (int b = 0; b < 2; ++b) {
            total.initializeTrue[b] += host.outcomes().initializeTrue[b];
            total.beginTrue[b] += host.outcomes().beginTrue[b];
        }
        total.steps += host.outcomes().steps;
    }
    std::printf(
        "seeds %ld-%ld, %ld operation calls; initialize true: Cg %ld, GLSL %ld; "
        "begin true: Cg %ld, GLSL %ld\n",
        first, last, total.steps, total.initializeTrue[0], total.initializeTrue[1],
        total.beginTrue[0], total.beginTrue[1]);
    // The hosts must also reach the working paths, not only the failures.
    if (last - first >= 9) {
        for (int b = 0; b < 2; ++b) {
            EXPECT_GT(total.initializeTrue[b], 0) << (b == 0 ? "Cg" : "GLSL");
            EXPECT_GT(total.beginTrue[b], 0) << (b == 0 ? "Cg" : "GLSL");
        }
    }
}

}  // namespace
}  // namespace reliability
