// tqs-preview --window on a real X display (Xvfb, started by
// preview-window-test.sh): its first frame, saved with --screenshot, is the
// offscreen picture of the same view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <filesystem>

#include "tests/integration/BackgroundPreview.h"
#include "tests/integration/PreviewPicture.h"
#include "tests/integration/RunTool.h"
#include "tests/support/TempFolder.h"

using tqs::test::TempFolder;

namespace itest {
namespace {

// Both are drawn by Mesa's llvmpipe, one through GLX into the window's back
// buffer, one through EGL into a pbuffer: the same rasteriser and shader
// compiler, so the pictures may differ only by rounding. Tolerance: at most
// 0.5% of the pixels differ by more than 4 in a channel, and the mean
// difference per channel is below 0.25.
TEST(PreviewWindow, FirstFrameIsTheOffscreenPicture) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through preview-window-test.sh";
    const TempFolder tmp("tqs_window");
    const std::string place = " --size 160x120 --mesh bushing --view 0.6,0.5,1";
    const std::string view = place + " --lights point";
    const ToolRun window =
        runPreview("--window --screenshot '" + (tmp / "window.png") + "'" + view);
    ASSERT_EQ(window.status, 0) << window.output;
    const ToolRun offscreen = runPreview("--output '" + (tmp / "offscreen.png") + "'" + view);
    ASSERT_EQ(offscreen.status, 0) << offscreen.output;
    Picture a, b;
    ASSERT_TRUE(readPng(tmp / "window.png", a));
    ASSERT_TRUE(readPng(tmp / "offscreen.png", b));
    ASSERT_EQ(a.width, 160);
    ASSERT_EQ(a.height, 120);
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);
    size_t far = 0;
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(a.rgba[i + c] - b.rgba[i + c]);
            worst = std::max(worst, d);
            sum += d;
        }
        far += worst > 4;
    }
    const size_t pixels = a.rgba.size() / 4;
    EXPECT_LE(far, pixels / 200) << far << " pixels differ by more than 4";
    EXPECT_LT(sum / (3.0 * pixels), 0.25);
    // The comparison can fail: another view is not the same picture.
    const ToolRun other =
        runPreview("--output '" + (tmp / "other.png") + "'" + place + " --lights studio");
    ASSERT_EQ(other.status, 0) << other.output;
    Picture c;
    ASSERT_TRUE(readPng(tmp / "other.png", c));
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        differ += std::abs(a.rgba[i] - c.rgba[i]) > 4;
    }
    EXPECT_GT(differ, pixels / 200);
}

// The window's title as the X server holds it, or empty.
std::string windowTitle() {
    const ToolRun run = runCommand("xwininfo -root -tree");
    const size_t at = run.output.find("\"tqs-preview: ");
    if (at == std::string::npos) {
        return "";
    }
    return run.output.substr(at + 1, run.output.find('"', at + 1) - at - 1);
}

bool waitForTitle(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
        if (windowTitle().find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Edits while the window is open, made with sed -i (which writes a
// temporary file beside the source and renames it): a syntax error in the
// main pair makes the material fall back, one in the fallback too makes
// initialize fail; the terminal and the title say each, with the driver's
// log, and name the edited file, not sed's temporary one.
TEST(PreviewWindow, AFallbackOrAFailedInitializeIsSaid) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through preview-window-test.sh";
    const TempFolder tmp("tqs_window");
    const std::filesystem::path data = tmp.path() / "data";
    std::filesystem::create_directories(data);
    for (const char* sub : {"gl2", "textures"}) {
        std::filesystem::copy(std::filesystem::path(dataDir()) / sub, data / sub,
                              std::filesystem::copy_options::recursive);
    }
    const BackgroundPreview window({"--window", "--size", "96x96", "--data", data.string()},
                                   tmp / "log.txt");
    ASSERT_TRUE(waitForTitle("lights studio")) << window.log();
    EXPECT_EQ(windowTitle().find("FELL BACK"), std::string::npos) << windowTitle();

    auto breakSource = [&](const char* file) {
        const std::string path = (data / "gl2" / file).string();
        ASSERT_EQ(
            runCommand("sed -i 's/^void main/this is not GLSL\\nvoid main/' '" + path + "'").status,
            0);
    };
    breakSource("kv_Bump.frag");
    ASSERT_TRUE(window.waitFor("kv_Bump.frag changed: initialize", 1)) << window.log();
    ASSERT_TRUE(window.waitFor("programs: kv_Bump_alt.vert + kv_Bump_alt.frag", 1)) << window.log();
    EXPECT_TRUE(window.waitFor(
        "why: compiling " + (data / "gl2" / "kv_Bump.frag").string() + " failed\n  | ", 1))
        << window.log();
    EXPECT_TRUE(waitForTitle("FELL BACK: kv_Bump_alt.vert")) << windowTitle();

    breakSource("kv_Bump_alt.frag");
    ASSERT_TRUE(window.waitFor("kv_Bump_alt.frag changed: initialize", 1)) << window.log();
    EXPECT_TRUE(window.waitFor("answered false", 1)) << window.log();
    EXPECT_TRUE(waitForTitle("INITIALIZE FAILED: ")) << windowTitle();
    const std::string log = window.log();
    EXPECT_EQ(log.find("an OpenGL error was pending"), std::string::npos) << log;
    EXPECT_EQ(log.find("/sed"), std::string::npos) << log;
}

}  // namespace
}  // namespace itest
