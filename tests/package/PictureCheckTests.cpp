// The blank-picture rule the package test applies to tqs-preview's output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PictureCheck.h"
#include "tests/support/NamedCase.h"

namespace {

// Every fourth byte is alpha and stays opaque; the other three share one grey level.
image::Rgba8Image filled(int w, int h, uint8_t grey) {
    image::Rgba8Image img(w, h);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        img.pixels[i] = (i % 4 == 3) ? 255 : grey;
    }
    return img;
}

// A disk of the given radius (fraction of the width) on a grey backdrop,
// either one flat colour or shaded from dark to bright.
image::Rgba8Image disk(int size, double radius, bool shaded) {
    image::Rgba8Image img = filled(size, size, 200);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre, as a fraction of the size, so the disk is
            // symmetric about the middle of the picture.
            const double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
            if (std::sqrt(dx * dx + dy * dy) < radius) {
                uint8_t* p = img.at(x, y);
                // Shading runs left to right. With size 64 and radius 0.4 the disk spans x = 6 to
                // 57, so level runs from 38 to 198 and luminance from 19 to 100: a span of 81,
                // above the 48 required. The flat disk has luminance 30 throughout, a span of 0.
                const uint8_t level = shaded ? uint8_t(20 + 200 * x / size) : 60;
                p[0] = uint8_t(level / 3);
                p[1] = uint8_t(level / 2);
                p[2] = level;
            }
        }
    }
    return img;
}

TEST(PictureCheckTest, TellsRenderedFromBlank) {
    struct Case {
        const char* name;
        image::Rgba8Image picture;
        bool rendered;
    };
    image::Rgba8Image speck = filled(64, 64, 128);
    // One channel differing by 128 is enough to count the pixel, but one pixel in 4096 is far
    // below 5%.
    speck.at(10, 10)[0] = 0;
    const Case cases[] = {
        {"no pixels", image::Rgba8Image(), false},
        {"one colour", filled(64, 64, 128), false},
        {"a speck on the backdrop", speck, false},
        {"a small shaded disk (under 5%)", disk(64, 0.1, true), false},
        {"a flat disk", disk(64, 0.4, false), false},
        {"a shaded disk", disk(64, 0.4, true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const package::PictureVerdict v = package::judgePicture(c.picture);
        EXPECT_EQ(v.rendered, c.rendered) << v.reason;
        // A reason is expected for passing pictures too, since the command prints it either way.
        EXPECT_FALSE(v.reason.empty());
    }
}

// A 40 x 40 square of `base` on a black 64 x 64 backdrop, with a 6 x 6
// block of `spot` at its upper left (36 of the square's 1,600 pixels: more
// than its brightest 1%).
image::Rgba8Image litSquare(const uint8_t (&base)[3], const uint8_t (&spot)[3]) {
    image::Rgba8Image img = filled(64, 64, 0);
    for (int y = 12; y < 52; ++y) {
        for (int x = 12; x < 52; ++x) {
            const bool inSpot = x < 18 && y < 18;
            for (int c = 0; c < 3; ++c) {
                img.at(x, y)[c] = inSpot ? spot[c] : base[c];
            }
        }
    }
    return img;
}

struct LitCase {
    const char* name;
    uint8_t base[3];
    uint8_t spot[3];
    bool lit;
};

// Worked by hand, with the rule of the host example's frame (10 degrees, a
// rise of 25 levels; luminance (299 r + 587 g + 114 b) / 1000):
// - against red, 0x0000FF: (150, 25, 0) lies atan(25 / 150) = 9.46 degrees
//   from it, (255, 43, 0) 9.57, so their mean lies under 10; (150, 28, 0) is
//   10.57 and (255, 47, 0) 10.44, so theirs lies over it. Luminance 59 under
//   a spot of 101 (103) is a rise of 41 levels; under a spot of
//   (170, 29, 0), 67, it is 8.
// - against the example's (224, 80, 32), 0x002050E0: (200, 70, 25) lies 1.0
//   degrees from it, with a white spot 0.7 (rise 149 levels); grey
//   (100, 100, 100) 36 degrees; blue (40, 60, 200) 65.
const LitCase kLitCases[] = {
    {"RedUnderTheAngleWithASpot", {150, 25, 0}, {255, 43, 0}, true},
    {"RedUnderTheAngleWithAWeakSpot", {150, 25, 0}, {170, 29, 0}, false},
    {"RedOverTheAngleWithASpot", {150, 28, 0}, {255, 47, 0}, false},
    {"OrangeWithAWhiteSpot", {200, 70, 25}, {255, 255, 255}, true},
    {"OrangeWithoutASpot", {200, 70, 25}, {200, 70, 25}, false},
    {"GreyWithAWhiteSpot", {100, 100, 100}, {255, 255, 255}, false},
    {"BlueWithAWhiteSpot", {40, 60, 200}, {255, 255, 255}, false},
};

class LitColourTest : public testing::TestWithParam<LitCase> {};

TEST_P(LitColourTest, TellsALitPartInTheColourPassed) {
    const LitCase& c = GetParam();
    // The red cases are judged against red, the others against the host
    // example's orange red.
    const bool red = std::string(c.name).rfind("Red", 0) == 0;
    const package::LitColourRule rule{red ? 0x0000FFu : 0x002050E0u, 10.0, 25.0};
    const package::PictureVerdict v = package::judgeLitColour(litSquare(c.base, c.spot), rule);
    EXPECT_EQ(v.rendered, c.lit) << v.reason;
}

INSTANTIATE_TEST_SUITE_P(Frames, LitColourTest, testing::ValuesIn(kLitCases),
                         tqs::test::CaseName());

TEST(LitColourTest, RefusesAFrameWithoutAPart) {
    const package::PictureVerdict v =
        package::judgeLitColour(filled(16, 16, 90), {0x002050E0u, 10.0, 25.0});
    EXPECT_FALSE(v.rendered);
    EXPECT_NE(v.reason.find("no part"), std::string::npos) << v.reason;
    EXPECT_FALSE(package::judgeLitColour(image::Rgba8Image(), {0x002050E0u, 10.0, 25.0}).rendered);
}

}  // namespace
