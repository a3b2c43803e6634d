// tqs-preview's limits and refusals: said in one line before any work, with
// the exit status --help gives them, never an abort.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/integration/MesaHost.h"
#include "tests/integration/PreviewPicture.h"
#include "tests/integration/RunTool.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace itest {
namespace {

using tqs::test::TempFolder;

struct RefusalCase {
    const char* name;
    const char* arguments;  // before --output
    int status;
    const char* says;  // the whole of what the tool prints
};
TQS_NAMED_CASE(RefusalCase)

class PreviewRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PreviewRefusal, IsOneLineWithItsStatus) {
    const RefusalCase& c = GetParam();
    const TempFolder tmp("tqs_refusal");
    const std::string out = tmp / "out.png";
    const ToolRun run = runPreview(std::string(c.arguments) + " --output " + quoted(out));
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.output, std::string(c.says) + "\n");
    EXPECT_FALSE(fs::exists(out));
}

const RefusalCase kRefusals[] = {
    // Six presets by four views of 8192 + 2 pixels, less the last gap:
    // 6 x 8194 - 2 = 49162 by 4 x 8194 - 2 = 32774.
    {"sheet_beyond_the_pixel_limit", "--sheet --size 8192x8192", 1,
     "tqs-preview: --sheet --size 8192x8192 makes a sheet of 49162x32774 pixels; a picture holds "
     "at most 67108864 (8192x8192)"},
    // llvmpipe offers 4 samples (GL_MAX_SAMPLES); 16 is a valid request
    // this driver cannot meet: the command line's fault, not a missing
    // context.
    {"msaa_beyond_the_driver", "--msaa 16", 1,
     "tqs-preview: --msaa 16: this driver offers at most 4 samples"},
    // The refusal names what it takes, once.
    {"unknown_light_preset", "--lights bogus", 1,
     "tqs-preview: --lights: takes one of the light presets studio, key, point, red, side, "
     "ambient, not \"bogus\" (see --help)"},
};
INSTANTIATE_TEST_SUITE_P(Requests, PreviewRefusal, testing::ValuesIn(kRefusals),
                         tqs::test::CaseName());

// Memory that runs out (here a sheet of 8110 x 5406 pixels, 175 MB, under
// an address space of 450 MB) ends with status 10 and one line, where an
// uncaught std::bad_alloc would abort (signal 6) and stb's PNG writer would
// retry a failed realloc for ever.
TEST(PreviewLimits, MemoryThatRunsOutIsStatusTen) {
    const TempFolder tmp("tqs_refusal");
    const ToolRun run =
        runCommand("LP_NUM_THREADS=0 prlimit --as=450000000 " + previewPath() +
                   " --sheet --size 1350x1350 --output " + quoted(tmp / "sheet.png"));
    EXPECT_EQ(run.status, 10) << run.output;
    EXPECT_NE(run.output.find("tqs-preview: memory ran out"), std::string::npos) << run.output;
}

TEST(PreviewLimits, HelpStatesTheLimitsAndStatuses) {
    const ToolRun run = runPreview("--help");
    ASSERT_EQ(run.status, 0);
    for (const char* text :
         {"8 to 8192 a side", "67108864 pixels", "10 memory ran out", "--msaa beyond its samples",
          "(perspective), 1 to 150", "bounding sphere, 1.2 to 100"}) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text;
    }
}

// A frame name without an extension gets ".png".
TEST(PreviewLimits, TurntableFramesWithoutAnExtensionArePng) {
    const TempFolder tmp("tqs_refusal");
    const ToolRun run = runPreview("--turntable 2 --size 32x32 --output " + quoted(tmp / "turn"));
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* frame : {"turn-000.png", "turn-001.png"}) {
        Picture p;
        EXPECT_TRUE(readPng(tmp / frame, p)) << frame << "\n" << run.output;
    }
    EXPECT_FALSE(fs::exists(tmp / "turn-000"));
}

}  // namespace
}  // namespace itest
