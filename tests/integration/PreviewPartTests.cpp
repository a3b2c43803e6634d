// tqs-preview and the part: framed by its own bounds from every side, any
// finite view direction, and OBJ files that are hostile or odd said in one
// line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/integration/PreviewPicture.h"
#include "tests/integration/RunTool.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace itest {
namespace {

using tqs::test::TempFolder;

// The default backdrop #CCD1D9.
constexpr int kBackdrop[3] = {0xCC, 0xD1, 0xD9};

bool isBackdrop(const uint8_t* p) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(p[c] - kBackdrop[c]) > 2) {
            return false;
        }
    }
    return true;
}

// Pixels of the part in the outermost rows and columns of the rectangle.
int partPixelsOnBorder(const Picture& p, int x0, int y0, int w, int h) {
    int count = 0;
    for (int x = x0; x < x0 + w; ++x) {
        count += !isBackdrop(p.at(x, y0)) + !isBackdrop(p.at(x, y0 + h - 1));
    }
    for (int y = y0 + 1; y < y0 + h - 1; ++y) {
        count += !isBackdrop(p.at(x0, y)) + !isBackdrop(p.at(x0 + w - 1, y));
    }
    return count;
}

struct FramingCase {
    const char* name;
    const char* arguments;
    int frames;  // 0: one picture; else turntable frames
};
TQS_NAMED_CASE(FramingCase)

class PreviewFraming : public testing::TestWithParam<FramingCase> {};

// The bushing reaches about 1.14 units from its box's centre (the flange's
// rim: sqrt(1 + 0.55^2)), more than the unit the views were made for; framed
// by its own bounding sphere it stays clear of the edges from every side.
TEST_P(PreviewFraming, NoPixelOfThePartOnTheBorder) {
    const FramingCase& c = GetParam();
    const TempFolder tmp("tqs_frame");
    const std::string out = tmp / "frame.png";
    const ToolRun run = runPreview(std::string(c.arguments) + " --output " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    const int frames = c.frames > 0 ? c.frames : 1;
    for (int i = 0; i < frames; ++i) {
        const std::string file =
            c.frames > 0 ? tmp / ("frame-00" + std::to_string(i) + ".png") : out;
        Picture p;
        ASSERT_TRUE(readPng(file, p)) << file;
        EXPECT_GT(partPixels(p), p.width * p.height / 10) << file;
        EXPECT_EQ(partPixelsOnBorder(p, 0, 0, p.width, p.height), 0) << file;
    }
}

const FramingCase kFramings[] = {
    {"bushing_below", "--size 96x96 --mesh bushing --view 0,-1,0", 0},
    {"bushing_iso", "--size 96x96 --mesh bushing --view 1,1,1", 0},
    {"bushing_front", "--size 96x96 --mesh bushing --view 0,0,1", 0},
    {"bushing_side", "--size 96x96 --mesh bushing --view 1,0,0", 0},
    {"bushing_from_below_behind", "--size 96x96 --mesh bushing --view -1,-1,-1", 0},
    {"bushing_ortho_iso", "--size 96x96 --mesh bushing --projection ortho --view 1,1,1", 0},
    {"bushing_tall_picture", "--size 64x128 --mesh bushing --view 0,0,1", 0},
    {"sphere_wide_picture", "--size 128x64", 0},
    {"bushing_turntable", "--size 64x64 --mesh bushing --view 1,-0.6,0.3 --turntable 4", 4},
};
INSTANTIATE_TEST_SUITE_P(Views, PreviewFraming, testing::ValuesIn(kFramings),
                         tqs::test::CaseName());

// Every cell of the sheet: its bottom row, its right column and its left
// column below the two labels (their boxes end 23 pixels down at a scale
// of 1) show no part.
TEST(PreviewFraming, EveryCellOfTheSheetKeepsThePartInside) {
    const TempFolder tmp("tqs_frame");
    const std::string out = tmp / "sheet.png";
    const ToolRun run = runPreview("--sheet --size 80x80 --mesh bushing --output " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    Picture p;
    ASSERT_TRUE(readPng(out, p));
    ASSERT_EQ(p.width % 82, 80);
    for (int y0 = 0; y0 < p.height; y0 += 82) {
        for (int x0 = 0; x0 < p.width; x0 += 82) {
            int touched = 0;
            for (int i = 0; i < 80; ++i) {
                touched += !isBackdrop(p.at(x0 + i, y0 + 79)) + !isBackdrop(p.at(x0 + 79, y0 + i));
                touched += i > 24 && !isBackdrop(p.at(x0, y0 + i));
            }
            EXPECT_EQ(touched, 0) << "cell at " << x0 << "," << y0;
        }
    }
}

// A direction is only a direction: 1e20 and 1e-30 along x show what 1 does.
TEST(PreviewFraming, ViewVectorsOfAnyMagnitudeGiveTheSamePicture) {
    const TempFolder tmp("tqs_frame");
    Picture pictures[3];
    const char* views[3] = {"1,0,0", "1e20,0,0", "1e-30,0,0"};
    for (int i = 0; i < 3; ++i) {
        const std::string out = tmp / ("view" + std::to_string(i) + ".png");
        const ToolRun run = runPreview(std::string("--size 64x64 --mesh bushing --view ") +
                                       views[i] + " --output " + quoted(out));
        ASSERT_EQ(run.status, 0) << views[i] << "\n" << run.output;
        ASSERT_TRUE(readPng(out, pictures[i])) << views[i];
    }
    EXPECT_EQ(differingPixels(pictures[0], pictures[1]), 0);
    EXPECT_EQ(differingPixels(pictures[0], pictures[2]), 0);
}

// A part written at the float range's end (3e38) is the same part as one
// written at 3: its bounds are computed in double, not overflowed.
TEST(PreviewFraming, APartNearTheFloatLimitIsDrawnLikeItsSmallCopy) {
    const TempFolder tmp("tqs_frame");
    Picture pictures[2];
    const char* scales[2] = {"3", "3e38"};
    for (int i = 0; i < 2; ++i) {
        const fs::path obj = tmp.path() / ("tri" + std::to_string(i) + ".obj");
        const std::string s = scales[i];
        std::ofstream(obj) << "v -" << s << " -" << s << " 0\nv " << s << " -" << s << " 0\nv 0 "
                           << s << " 0\nf 1 2 3\n";
        const std::string out = tmp / ("tri" + std::to_string(i) + ".png");
        const ToolRun run =
            runPreview("--size 64x64 --mesh " + quoted(obj.string()) + " --output " + quoted(out));
        ASSERT_EQ(run.status, 0) << s << "\n" << run.output;
        ASSERT_TRUE(readPng(out, pictures[i]));
    }
    EXPECT_GT(partPixels(pictures[0]), 64 * 64 / 10);
    EXPECT_LT(differingPixels(pictures[0], pictures[1]), 64 * 64 / 100);
}

// A hostile index ends the tool with status 1 and one line, not a signal;
// a good file gets its one line of counts and what was made up.
TEST(PreviewFraming, ObjFilesAreSaidInOneLine) {
    const TempFolder tmp("tqs_frame");
    const fs::path bad = tmp.path() / "bad.obj";
    std::ofstream(bad) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 1000000\n";
    const ToolRun refused = runPreview("--size 32x32 --mesh " + quoted(bad.string()) +
                                       " --output " + quoted(tmp / "bad.png"));
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_EQ(refused.output,
              "tqs-preview: --mesh: " + bad.string() +
                  ": face 1 (line 4) has vertex index 1000000, but the file defines 3\n");

    const fs::path box = tmp.path() / "box.obj";
    std::ofstream(box) << "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                          "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                          "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";
    const ToolRun loaded = runPreview("--size 32x32 --mesh " + quoted(box.string()) + " --output " +
                                      quoted(tmp / "box.png"));
    ASSERT_EQ(loaded.status, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("mesh " + box.string() +
                                 ": 8 vertices, 6 faces (12 triangles); normals generated; map "
                                 "coordinates generated"),
              std::string::npos)
        << loaded.output;
}

}  // namespace
}  // namespace itest
