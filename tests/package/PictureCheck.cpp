/*
 * Judges a picture by its pixels alone: the pixel at (0, 0) stands for the backdrop, and the
 * pixels that differ from it are the part shown. One check asks that this part is large enough and
 * varies in brightness; the other asks that its mean colour points the way of a given colour and
 * that its brightest pixels stand out from the mean. Both turn down a buffer that doesn't fit the
 * picture's size before they read a pixel, and later verdicts carry the measured numbers in their
 * text.
 */
#include "PictureCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace package {
namespace {

constexpr int kChannelTolerance = 24;
constexpr double kMinCoverage = 0.05;
constexpr int kMinLuminanceSpan = 48;

// One channel more than 24 levels off is enough; exactly 24 still counts as the same. Alpha is not
// compared.
bool differs(const uint8_t* a, const uint8_t* b) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(a[c]) - int(b[c])) > kChannelTolerance) {
            return true;
        }
    }
    return false;
}

// The weights add up to 1000, so the result stays within 0 to 255.
int luminance(const uint8_t* p) {
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

}  // namespace

PictureVerdict judgePicture(const image::Rgba8Image& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * picture.height * 4) {
        return {false, "no pixels"};
    }
    const uint8_t* backdrop = picture.at(0, 0);
    size_t covered = 0;
    // Inverted on purpose, so the first covered pixel sets both. With none covered the span would
    // be -255, hence the 0 in the text.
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
    // Rounded for the text only: 4.6% reads as 5% and still fails as blank.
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

PictureVerdict judgeLitColour(const image::Rgba8Image& picture, const LitColourRule& rule) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * picture.height * 4) {
        return {false, "no pixels"};
    }
    const uint8_t* backdrop = picture.at(0, 0);
    double sum[3] = {0, 0, 0};
    std::vector<int> lum;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.at(x, y);
            if (differs(p, backdrop)) {
                for (int c = 0; c < 3; ++c) {
                    sum[c] += p[c];
                }
                lum.push_back(luminance(p));
            }
        }
    }
    if (lum.empty()) {
        return {false, "no part: every pixel is the backdrop's"};
    }
    const double n = double(lum.size());
    const double mean[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
    // Red is the low byte: 0xFF8040 gives 64, 128, 255.
    const double want[3] = {double(rule.packedColour & 0xFF),
                            double((rule.packedColour >> 8) & 0xFF),
                            double((rule.packedColour >> 16) & 0xFF)};
    const double dot = mean[0] * want[0] + mean[1] * want[1] + mean[2] * want[2];
    const double lengths = std::sqrt(mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]) *
                           std::sqrt(want[0] * want[0] + want[1] * want[1] + want[2] * want[2]);
    const double kPi = 3.14159265358979323846;
    // The angle ignores brightness: (100, 50, 0) and (200, 100, 0) are 0 degrees apart. Without
    // the clamp, rounding could push the ratio past 1, and the NaN from acos would pass the limit
    // below. Black has no direction and counts as 180.
    const double angle =
        lengths > 0 ? std::acos(std::clamp(dot / lengths, -1.0, 1.0)) * 180.0 / kPi : 180.0;

    double meanLum = 0;
    for (const int l : lum) {
        meanLum += l;
    }
    meanLum /= n;
    // The brightest 1%, rounded down but at least one: 250 pixels give 2.
    const size_t top = std::max<size_t>(1, lum.size() / 100);
    // Moves the top values to the front in no set order, which is enough for their mean.
    std::nth_element(lum.begin(), lum.begin() + long(top) - 1, lum.end(), std::greater<int>());
    double topLum = 0;
    for (size_t i = 0; i < top; ++i) {
        topLum += lum[i];
    }
    topLum /= double(top);

    char seen[200];
    std::snprintf(seen, sizeof seen,
                  "mean colour %.1f %.1f %.1f, %.1f degrees from %.0f %.0f %.0f (at most %.1f); "
                  "brightest 1%% %.1f levels above the mean %.1f (at least %.1f)",
                  mean[0], mean[1], mean[2], angle, want[0], want[1], want[2], rule.maxAngleDegrees,
                  topLum - meanLum, meanLum, rule.minHighlightRise);
    if (angle > rule.maxAngleDegrees) {
        return {false, std::string("not in the colour passed: ") + seen};
    }
    if (topLum - meanLum < rule.minHighlightRise) {
        return {false, std::string("no highlight: ") + seen};
    }
    return {true, seen};
}

}  // namespace package
