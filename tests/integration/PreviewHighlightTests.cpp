// How much the material's look depends on the picture's size: the default
// sphere drawn at 256 x 256 against the same drawn at 1024 x 1024 and
// box-scaled to 256 (each pixel the mean of a 4 x 4 block). The figures are
// printed; BENCHMARKS.md records them for each way of sampling that was
// tried, and this test holds the widened highlight to them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tests/integration/MesaHost.h"
#include "tests/integration/PreviewPicture.h"
#include "tests/integration/RunTool.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace itest {
namespace {

using tqs::test::TempFolder;

// The sharp highlight (the table read at the material's own row on the
// filtered normal, no widening), measured on the default sphere, studio
// lights, demo maps and llvmpipe by this test's own code: the size figure
// (RGB; over R, G, B and the constant alpha it is 14.16 x 3/4 = 10.62), the
// mean colour over the part at 256 x 256 and at 1024 x 1024, and the grain
// (the 1024 picture against the same with the flat normal map).
constexpr double kSharpSizeFigure = 14.16;
constexpr double kSharpMeanColour256[3] = {64.03, 99.25, 152.09};
constexpr double kSharpMeanColour1024[3] = {66.31, 101.07, 153.59};
constexpr double kSharpGrain = 23.57;

Picture render(const std::string& data, int size, const fs::path& out) {
    const std::string side = std::to_string(size);
    const ToolRun run = runPreview("--data " + quoted(data) + " --size " + side + "x" + side +
                                   " --output " + quoted(out.string()));
    EXPECT_EQ(run.status, 0) << run.output;
    Picture p;
    EXPECT_TRUE(readPng(out.string(), p)) << out;
    return p;
}

// Each pixel the rounded mean of a factor x factor block.
Picture boxScaled(const Picture& big, int factor) {
    Picture small;
    small.width = big.width / factor;
    small.height = big.height / factor;
    small.rgba.resize(static_cast<size_t>(small.width) * small.height * 4);
    const int n = factor * factor;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    for (int dx = 0; dx < factor; ++dx) {
                        sum += big.at(x * factor + dx, y * factor + dy)[c];
                    }
                }
                small.rgba[(static_cast<size_t>(y) * small.width + x) * 4 + c] =
                    static_cast<uint8_t>((sum + n / 2) / n);
            }
        }
    }
    return small;
}

// The mean level difference per colour channel over every pixel.
double meanDifference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            sum += std::abs(a.rgba[i + c] - b.rgba[i + c]);
        }
    }
    return sum / (3.0 * static_cast<double>(a.rgba.size() / 4));
}

// The mean of each colour channel over the part's pixels (those that differ
// from the backdrop, the first pixel, in some channel).
void meanOverPart(const Picture& p, double mean[3]) {
    double sum[3] = {0, 0, 0};
    size_t count = 0;
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        bool part = false;
        for (size_t c = 0; c < 3; ++c) {
            part = part || p.rgba[i + c] != p.rgba[c];
        }
        if (part) {
            ++count;
            for (size_t c = 0; c < 3; ++c) {
                sum[c] += p.rgba[i + c];
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        mean[c] = count > 0 ? sum[c] / static_cast<double>(count) : 0.0;
    }
}

// The widened highlight halves the size figure at least, keeps the light
// (the mean colour over the part within 2 levels of the sharp one's at both
// sizes) and keeps the grain (at least 80% of its difference from a flat
// normal map).
TEST(PreviewHighlight, TheSizeFigureTheLightAndTheGrainHold) {
    const TempFolder tmp("tqs_highlight");
    const Picture small = render(dataDir(), 256, tmp.path() / "256.png");
    const Picture large = render(dataDir(), 1024, tmp.path() / "1024.png");
    ASSERT_EQ(small.width, 256);
    ASSERT_EQ(large.width, 1024);
    const double sizeFigure = meanDifference(small, boxScaled(large, 4));

    // The demo data with the flat normal map in place of the grain.
    const fs::path flat = tmp.path() / "flat";
    fs::create_directories(flat);
    fs::copy(fs::path(dataDir()) / "gl2", flat / "gl2", fs::copy_options::recursive);
    fs::copy(fs::path(variantsDir()) / "flat" / "textures", flat / "textures",
             fs::copy_options::recursive);
    const Picture flatLarge = render(flat.string(), 1024, tmp.path() / "flat.png");
    const double grain = meanDifference(large, flatLarge);

    double mean[3], largeMean[3];
    meanOverPart(small, mean);
    meanOverPart(large, largeMean);
    std::printf(
        "size figure %.2f (sharp %.2f), grain %.2f (sharp %.2f), mean colour %.2f %.2f %.2f "
        "(at 1024: %.2f %.2f %.2f)\n",
        sizeFigure, kSharpSizeFigure, grain, kSharpGrain, mean[0], mean[1], mean[2], largeMean[0],
        largeMean[1], largeMean[2]);
    EXPECT_LE(sizeFigure, 0.5 * kSharpSizeFigure);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(mean[c], kSharpMeanColour256[c], 2.0) << "channel " << c << " at 256";
        EXPECT_NEAR(largeMean[c], kSharpMeanColour1024[c], 2.0) << "channel " << c << " at 1024";
    }
    EXPECT_GE(grain, 0.8 * kSharpGrain);
}

}  // namespace
}  // namespace itest
