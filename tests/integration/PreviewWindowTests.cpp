// tqs-preview --window on a real X display (Xvfb, started by
// preview-window-test.sh): its first frame, saved with --screenshot, is the
// offscreen picture of the same view.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/integration/RunTool.h"
#include "tests/support/TempFolder.h"

using tqs::test::TempFolder;

namespace itest {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

bool readPng(const std::string& path, Picture& out) {
    int comp = 0;
    unsigned char* p = stbi_load(path.c_str(), &out.width, &out.height, &comp, 4);
    if (p == nullptr) {
        return false;
    }
    out.rgba.assign(p, p + static_cast<size_t>(out.width) * out.height * 4);
    stbi_image_free(p);
    return true;
}

// Both are drawn by Mesa's llvmpipe, one through GLX into the window's back
// buffer, one through EGL into a pbuffer: the same rasteriser and shader
// compiler, so the pictures may differ only by rounding. Tolerance: at most
// 0.5% of the pixels differ by more than 4 in a channel, and the mean
// difference per channel is below 0.25.
TEST(PreviewWindow, FirstFrameIsTheOffscreenPicture) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through preview-window-test.sh";
    const TempFolder tmp("tqs_window");
    const std::string view = " --size 160x120 --mesh bushing --view 0.6,0.5,1 --lights point";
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
        runPreview("--output '" + (tmp / "other.png") + "'" + view + " --lights studio");
    ASSERT_EQ(other.status, 0) << other.output;
    Picture c;
    ASSERT_TRUE(readPng(tmp / "other.png", c));
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        differ += std::abs(a.rgba[i] - c.rgba[i]) > 4;
    }
    EXPECT_GT(differ, pixels / 200);
}

}  // namespace
}  // namespace itest
