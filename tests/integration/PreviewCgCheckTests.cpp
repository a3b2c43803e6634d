// tqs-preview --check compiles the Cg programs with the Cg runtime where it
// is installed (the Cg Toolkit's libCg.so here): fragment programs that
// branch, which fp20 cannot run, are reported with the compiler's listing;
// the shipped ones compile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "host/preview/CgCompileCheck.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/RunTool.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace itest {
namespace {

struct CgCheckCase {
    const char* name;
    const char* cgFolder;  // empty: the demo data's own
    int status;
    std::vector<std::string> expected;
};

TQS_NAMED_CASE(CgCheckCase)

class PreviewCgCheck : public testing::TestWithParam<CgCheckCase> {};

TEST_P(PreviewCgCheck, CompilesTheCgProgramsForTheirProfiles) {
    const CgCheckCase& c = GetParam();
    const tqs::test::TempFolder folder("tqs_cg_check_" + std::string(c.name));
    ASSERT_FALSE(folder.path().empty());
    const fs::path& dir = folder.path();
    for (const char* sub : {"gl2", "cg", "textures"}) {
        const bool replaced = std::string(sub) == "cg" && c.cgFolder[0] != '\0';
        fs::copy(replaced ? fs::path(c.cgFolder) : fs::path(dataDir()) / sub, dir / sub,
                 fs::copy_options::recursive);
    }
    const ToolRun run = runPreview("--check '" + dir.string() + "'");
    EXPECT_EQ(run.status, c.status) << run.output;
    for (const std::string& text : c.expected) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("no Cg compiler ran"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    DataFolders, PreviewCgCheck,
    testing::Values(
        CgCheckCase{"Shipped",
                    "",
                    0,
                    {"kv_Bumpv.cg: compiles for vp20", "kv_Bumpp.cg: compiles for fp20",
                     "kv_ortho_Bumpv.cg: compiles for vp20", "kv_ortho_Bumpp.cg: compiles for fp20",
                     "The data have no problems, but this driver fails the cg support "
                     "check"}},
        CgCheckCase{"ProgramsBeyondFp20",
                    TQS_TEST_CG_BEYOND_FP20_DIR,
                    7,
                    {"kv_Bumpv.cg: compiles for vp20",
                     "kv_Bumpp.cg: PROBLEM: does not compile for fp20: The compile returned an "
                     "error.",
                     "kv_ortho_Bumpp.cg: PROBLEM: does not compile for fp20",
                     "kv_Bumpp.cg(40) : error C5010: profile does not support \"if\" statements",
                     "Problems found"}}),
    tqs::test::CaseName());

// Where the Cg runtime cannot be loaded, the check says plainly that nothing
// was compiled, names the library, and does not report the programs as
// compiled (nor as failing: the data are not at fault).
TEST(CgCompileCheck, WithoutTheRuntimeSaysNoCompilerRan) {
    const std::string program = (fs::path(dataDir()) / "cg" / "kv_Bumpv.cg").string();
    ASSERT_TRUE(fs::exists(program)) << program;
    testing::internal::CaptureStdout();
    const preview::CgCompileResult result =
        preview::compileCgPrograms({{"kv_Bumpv.cg", program}}, "libtqsNoSuchCgRuntime.so");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, preview::CgCompileResult::NotRun);
    EXPECT_NE(out.find("no Cg compiler ran: libtqsNoSuchCgRuntime.so could not be loaded"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("compiles for"), std::string::npos) << out;
}

// The same call with the runtime the tool loads compiles the shipped program.
TEST(CgCompileCheck, WithTheRuntimeCompilesTheProgram) {
    const std::string program = (fs::path(dataDir()) / "cg" / "kv_Bumpv.cg").string();
    testing::internal::CaptureStdout();
    const preview::CgCompileResult result =
        preview::compileCgPrograms({{"kv_Bumpv.cg", program}}, preview::kCgRuntimeLibrary);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, preview::CgCompileResult::Compiled) << out;
    EXPECT_NE(out.find("kv_Bumpv.cg: compiles for vp20 (libCg.so)"), std::string::npos) << out;
}

// libCgGL 3.1 sets a uniform the compiler put in the constants of several
// combiner stages in one of them only (logged through the legacy-GL layer
// with every GL call the runtime makes: one glCombinerStageParameterfvNV,
// also without the layer's change to the runtime), so --check warns about
// such a program. Multiplying the shipped colour by DiffuseMaterial once
// more makes cgc put it in COMBINER_STAGE_CONST1[5] and
// COMBINER_STAGE_CONST0[7]; the shipped programs keep each uniform to one
// stage.
struct StageConstantCase {
    const char* name;
    bool edited;
    bool warned;
};
TQS_NAMED_CASE(StageConstantCase)

class PreviewCgStageConstants : public testing::TestWithParam<StageConstantCase> {};

TEST_P(PreviewCgStageConstants, WarnsOfAUniformInSeveralStages) {
    const StageConstantCase& c = GetParam();
    const tqs::test::TempFolder folder("tqs_cg_stages_" + std::string(c.name));
    ASSERT_FALSE(folder.path().empty());
    const fs::path& dir = folder.path();
    for (const char* sub : {"gl2", "cg", "textures"}) {
        fs::copy(fs::path(dataDir()) / sub, dir / sub, fs::copy_options::recursive);
    }
    if (c.edited) {
        const fs::path program = dir / "cg" / "kv_Bumpp.cg";
        std::ifstream in(program);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string from = "return float4(colour, Transparency.a);";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(),
                     "return float4(colour * DiffuseMaterial.rgb, Transparency.a);");
        std::ofstream(program) << text;
    }
    const ToolRun run = runPreview("--check '" + dir.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string warning =
        "kv_Bumpp.cg: WARNING: the compiler put uniform DiffuseMaterial: "
        "COMBINER_STAGE_CONST1[5], COMBINER_STAGE_CONST0[7]; the Cg runtime sets only one";
    EXPECT_EQ(run.output.find(warning) != std::string::npos, c.warned) << run.output;
    EXPECT_EQ(run.output.find("WARNING: the compiler put uniform") != std::string::npos, c.warned)
        << run.output;
    EXPECT_EQ(run.output.find("no Cg compiler ran"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(DataFolders, PreviewCgStageConstants,
                         testing::Values(StageConstantCase{"Shipped", false, false},
                                         StageConstantCase{"UniformInTwoStages", true, true}),
                         tqs::test::CaseName());

}  // namespace
}  // namespace itest
