// Tells a rendered picture from a blank one: the material must cover a fair
// part of the frame and be shaded, not one flat colour.
#pragma once

#include <cstdint>
#include <string>

#include "host/image/Image.h"

namespace package {

struct PictureVerdict {
    bool rendered = false;
    std::string reason;  // why not, or what was seen
};

// The top-left pixel is taken as the backdrop. Rendered: at least 5% of the
// pixels differ from it by more than 24 in some channel, and the luminance
// of those pixels spans at least 48 levels.
PictureVerdict judgePicture(const image::Rgba8Image& picture);

// What a frame drawn in a known colour under a light must show.
struct LitColourRule {
    uint32_t packedColour = 0;    // the colour the host passed, 0x00BBGGRR
    double maxAngleDegrees = 0;   // mean colour to packedColour, as RGB vectors
    double minHighlightRise = 0;  // levels of luminance
};

// The part is the pixels that differ from the backdrop (as above). Lit and
// coloured: the angle between the part's mean colour and the packed colour,
// taken as RGB vectors (so hue and saturation count, brightness does not),
// is at most maxAngleDegrees, and the mean luminance of the part's
// brightest 1% of pixels lies at least minHighlightRise above the part's
// mean luminance (a highlight).
PictureVerdict judgeLitColour(const image::Rgba8Image& picture, const LitColourRule& rule);

}  // namespace package
