// tqs-preview --check on edits that break a material quietly, on the source
// tree's data folder and on a folder that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "common/Paths.h"
#include "host/preview/MaterialNames.h"
#include "host/preview/ProgramCheck.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/PreviewPicture.h"
#include "tests/integration/RunTool.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace itest {
namespace {

using tqs::test::TempFolder;

// Replaces every `from` in a file by `to`.
void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << std::regex_replace(text, std::regex(from), to);
}

struct CheckCase {
    const char* name;
    void (*edit)(const fs::path& data);  // nullptr: the demo data as built
    const char* flags;
    int status;
    std::vector<const char*> present;
    std::vector<const char*> absent;
};
TQS_NAMED_CASE(CheckCase)

class PreviewCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(PreviewCheck, SaysWhatTheEditBreaks) {
    const CheckCase& c = GetParam();
    const TempFolder tmp("tqs_check");
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data);
    for (const char* sub : {"gl2", "cg", "textures"}) {
        fs::copy(fs::path(dataDir()) / sub, data / sub, fs::copy_options::recursive);
    }
    if (c.edit != nullptr) {
        c.edit(data);
    }
    const ToolRun run = runPreview("--check " + quoted(data.string()) + " " + c.flags);
    EXPECT_EQ(run.status, c.status) << run.output;
    for (const char* text : c.present) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
    for (const char* text : c.absent) {
        EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
}

const CheckCase kChecks[] = {
    // The untouched data: the uniforms the shipped programs leave out are
    // as shipped, so no warning; --verbose lists them.
    {"untouched", nullptr, "--backend glsl", 0, {"No problems found."}, {"WARNING", "lacks:"}},
    {"untouched_verbose",
     nullptr,
     "--backend glsl --verbose",
     0,
     {"lacks:    eyeDir, lightType\n", "lacks:    eyeDir, lightType, dispOffset\n"},
     {"WARNING"}},
    // A misspelt uniform keeps the value 0 (a black material) and raises
    // no GL error: a problem, with the name the material does set.
    {"misspelt_uniform",
     [](const fs::path& d) { replaceIn(d / "gl2" / "kv_Bump.frag", "matColor", "matColour"); },
     "--backend glsl",
     7,
     {"PROBLEM: the program declares uniform matColour, which the material never sets (its "
      "value stays 0); the closest the material sets is matColor",
      "WARNING: the material sets matColor; this program ignores it"},
     {"No problems found."}},
    {"misspelt_uniform_strict",
     [](const fs::path& d) { replaceIn(d / "gl2" / "kv_Bump.frag", "matColor", "matColour"); },
     "--backend glsl --strict",
     7,
     {"uniform matColour"},
     {"No problems found."}},
};
INSTANTIATE_TEST_SUITE_P(Edits, PreviewCheck, testing::ValuesIn(kChecks), tqs::test::CaseName());

// The list of what the shipped programs leave out is what this driver
// finds in the shipped sources: each pair compiled here and compared.
TEST(PreviewCheckLists, ShippedSourcesLeaveOutWhatTheListSays) {
    mainContext();
    const std::string gl2 = common::joinPath(TQS_TEST_SOURCE_DATA_DIR, "gl2");
    for (const preview::GlslProgramFiles& p : preview::glslPrograms()) {
        const preview::ProgramReport r =
            preview::checkProgram(gl(), common::joinPath(gl2, p.vertex),
                                  common::joinPath(gl2, p.fragment), preview::glslUniforms());
        ASSERT_EQ(r.problem, "") << p.role << "\n" << r.log;
        const std::vector<const char*>& listed = preview::glslUniformsShippedWithout(p);
        EXPECT_EQ(r.lacking, std::vector<std::string>(listed.begin(), listed.end())) << p.role;
        EXPECT_TRUE(r.unknown.empty()) << p.role << ": " << r.unknown.front();
    }
}

// The README's own command: the source tree's data/ holds no maps, so the
// check takes the built ones, as rendering does, and says so.
TEST(PreviewCheckLists, TheSourceTreeTakesTheBuiltMaps) {
    const ToolRun run =
        runPreview("--check " + quoted(TQS_TEST_SOURCE_DATA_DIR) + " --backend glsl");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("maps from " + dataDir() + "/textures"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("PROBLEM"), std::string::npos) << run.output;
}

// A folder that is not there, or holds no sources, is one line.
TEST(PreviewCheckLists, AMissingFolderIsOneLine) {
    const TempFolder tmp("tqs_check");
    fs::create_directories(tmp.path() / "empty");
    const std::string empty = (tmp.path() / "empty").string();
    const struct {
        std::string arguments;
        std::string says;
    } cases[] = {
        {"--check /nonexistent/tqs",
         "tqs-preview: the data folder \"/nonexistent/tqs\" does not exist\n"},
        {"--check " + quoted(empty),
         "tqs-preview: the data folder \"" + empty + "\" has neither gl2/ nor cg/\n"},
        {"--check " + quoted(empty) + " --backend cg",
         "tqs-preview: the data folder \"" + empty + "\" has no cg/ folder\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runPreview(c.arguments);
        EXPECT_EQ(run.status, 7) << c.arguments;
        EXPECT_EQ(run.output, c.says) << c.arguments;
    }
}

}  // namespace
}  // namespace itest
