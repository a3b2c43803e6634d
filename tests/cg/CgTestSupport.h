// Shared set-up of the Cg back-end tests: a fresh fake OpenGL (with register
// combiners) and Cg stand-in per test, a temporary data directory for the
// program files, and a merged call log of both.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Paths.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeTextureService.h"
#include "tests/fakes/cgrt/CgStandIn.h"
#include "tests/support/TempFolder.h"

namespace cgtest {

// One parameter of a test program: where it is declared.
struct Param {
    std::string name;
    bool global = false;  // a global uniform rather than a uniform of main
};

// A small Cg program that defines main and declares exactly `params`.
std::string programSource(const std::vector<Param>& params);
std::vector<Param> mainParams(const std::vector<std::string>& names);

// The parameters of the shipped bump program pair, split by program as the
// textured bump shader looks them up.
std::vector<Param> bumpVertexParams();
std::vector<Param> bumpFragmentParams();

// Names of the calls in the merged log (OpenGL and Cg), in order.
std::vector<std::string> mergedCallNames();
// The merged calls whose name is one of `names`, in order.
std::vector<std::string> mergedCallsAmong(const std::vector<std::string>& names);

class CgTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Path of `name` in the data directory's "cg" folder, as the back end
    // builds it.
    std::string cgPath(const std::string& name) const;
    std::string texturePath(const std::vector<std::string>& parts) const;
    void writeProgram(const std::string& name, const std::vector<Param>& params) const;
    void writeText(const std::string& name, const std::string& text) const;

  private:
    tqs::test::TempFolder folder_{"tqs_cg_test"};

  protected:
    // The folder's path; empty until SetUp.
    std::string dataDir;
    FakeTextureService textures;
};

// Captures standard output around a callable and returns it.
template <typename F>
std::string captureStdout(F&& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

}  // namespace cgtest
