// An 8-bit RGBA picture in memory, rows top to bottom, and the mipmap chain
// built from it. Shared by the texture generator and the host's loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace image {

struct Rgba8Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, R G B A

    Rgba8Image() = default;
    Rgba8Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// Number of levels of a full chain down to 1x1.
int fullMipCount(int width, int height);

// The next level: half size (at least 1), each texel the average of the 2x2
// (or 2x1, 1x2) texels it covers.
Rgba8Image halve(const Rgba8Image& src);

// Level 0 followed by every smaller level down to 1x1.
std::vector<Rgba8Image> buildMipChain(const Rgba8Image& top);

}  // namespace image
