// The random host as a libFuzzer target: the input's bytes take every
// decision the seeded generator takes in the test command. A broken promise
// aborts with the report, so the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/reliability/Entropy.h"
#include "tests/reliability/RandomHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reliability::ByteEntropy entropy(data, size);
    reliability::RandomHost host(entropy);
    const std::string problem = host.run(400);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
