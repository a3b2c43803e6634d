/*
 * Judges a picture in one pass over its pixels, comparing each with the top-left one. Pixels that
 * differ enough are counted and widen a luminance range; the count is then tested before the
 * range, so a picture failing both is reported as blank.
 */
#include "PictureCheck.h"

#include <algorithm>
#include <cstdlib>

namespace package {
namespace {

constexpr int kChannelTolerance = 24;
constexpr double kMinCoverage = 0.05;
constexpr int kMinLuminanceSpan = 48;

bool differs(const uint8_t* a, const uint8_t* b) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(a[c]) - int(b[c])) > kChannelTolerance) {
            return true;
        }
    }
    return false;
}

// The weights add up to 1000, so the result stays within 0 to 255; (20, 30, 60) gives 30430 / 1000
// = 30.
int luminance(const uint8_t* p) {
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

}  // namespace

PictureVerdict judgePicture(const image::Rgba8Image& picture) {
    // Must come first: at(0, 0) below needs at least one pixel.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * picture.height * 4) {
        return {false, "no pixels"};
    }
    const uint8_t* backdrop = picture.at(0, 0);
    size_t covered = 0;
    int low = 255, high = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.at(x, y);
            if (differs(p, backdrop)) {
                ++covered;
                low = std::min(low, luminance(p));
                high = std::max(high, luminance(p));
            }
        }
    }
    const double coverage = double(covered) / (double(picture.width) * picture.height);
    // Rounded to a whole percent, so 4.6% is shown as 5% and still counts as blank. With nothing
    // covered, high - low would be -255, hence the 0.
    const std::string seen = std::to_string(int(coverage * 100 + 0.5)) +
                             "% of the pixels differ from " + "the backdrop, luminance span " +
                             std::to_string(covered == 0 ? 0 : high - low);
    if (coverage < kMinCoverage) {
        return {false, "blank: " + seen};
    }
    if (high - low < kMinLuminanceSpan) {
        return {false, "flat: " + seen};
    }
    return {true, seen};
}

}  // namespace package
