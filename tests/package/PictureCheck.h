// Tells a rendered picture from a blank one: the material must cover a fair
// part of the frame and be shaded, not one flat colour.
#pragma once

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

}  // namespace package
