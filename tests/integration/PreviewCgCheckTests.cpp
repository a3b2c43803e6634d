// tqs-preview --check compiles the Cg programs with the Cg runtime where it
// is installed (the Cg Toolkit's libCg.so here): the former fragment
// programs, which fp20 cannot run, are reported with the compiler's
// listing; the shipped ones compile.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/integration/MesaHost.h"
#include "tests/integration/RunTool.h"
#include "tests/support/NamedCase.h"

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
    const fs::path dir = fs::temp_directory_path() / ("tqs_cg_check_" + std::string(c.name));
    fs::remove_all(dir);
    fs::create_directories(dir);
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
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    DataFolders, PreviewCgCheck,
    testing::Values(
        CgCheckCase{"Shipped",
                    "",
                    0,
                    {"kv_Bumpv.cg: compiles for vp20", "kv_Bumpp.cg: compiles for fp20",
                     "kv_ortho_Bumpv.cg: compiles for vp20", "kv_ortho_Bumpp.cg: compiles for fp20",
                     "No problems found."}},
        CgCheckCase{"FormerFp20Programs",
                    TQS_TEST_CG_FORMER_DIR,
                    7,
                    {"kv_Bumpv.cg: compiles for vp20",
                     "kv_Bumpp.cg: PROBLEM: does not compile for fp20: The compile returned an "
                     "error.",
                     "kv_ortho_Bumpp.cg: PROBLEM: does not compile for fp20",
                     "kv_Bumpp.cg(40) : error C5010: profile does not support \"if\" statements",
                     "Problems found"}}),
    tqs::test::CaseName());

}  // namespace
}  // namespace itest
