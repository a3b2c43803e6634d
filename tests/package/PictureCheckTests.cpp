// The blank-picture rule the package test applies to tqs-preview's output.
#include <gtest/gtest.h>

#include <cmath>

#include "PictureCheck.h"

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

}  // namespace
