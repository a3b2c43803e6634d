// The data directories a random host hands to initialize: one good set of
// GLSL and Cg sources and one for each way files can be bad, below a
// temporary folder that lives as long as the process.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace reliability {

struct DirectoryChoice {
    const char* label;
    bool isNull;       // initialize(nullptr)
    std::string path;  // otherwise the text passed
};

// Tokens in the generated sources that fault injection can make the fake
// compiler or linker refuse.
constexpr const char* kFirstPairToken = "// first pair";
constexpr const char* kFallbackToken = "// fallback pair";
constexpr const char* kOrthoToken = "// orthographic";

class HostData {
  public:
    // Made once per process; removed when the process ends normally.
    static const HostData& instance();

    const std::vector<DirectoryChoice>& directories() const { return directories_; }
    const std::string& good() const { return good_; }

  private:
    HostData();
    tqs::test::TempFolder folder_{"tqs-reliability"};
    std::string good_;
    std::vector<DirectoryChoice> directories_;
};

}  // namespace reliability
