/*
 * Box-filters an image down to 1x1, one level at a time. Both the count and the chain halve with
 * integer division and stop at 1, so for positive sizes fullMipCount equals the length of what
 * buildMipChain returns.
 */
#include "host/image/Image.h"

#include <algorithm>

namespace image {

int fullMipCount(int width, int height) {
    // For 8x3 the larger side goes 8, 4, 2, 1, which makes 4 levels.
    int levels = 1;
    int size = std::max(width, height);
    while (size > 1) {
        size /= 2;
        ++levels;
    }
    return levels;
}

Rgba8Image halve(const Rgba8Image& src) {
    Rgba8Image dst(std::max(1, src.width / 2), std::max(1, src.height / 2));
    // A side already at 1 is not paired, so a 4x1 source averages two texels rather than four.
    const int stepX = src.width > 1 ? 2 : 1;
    const int stepY = src.height > 1 ? 2 : 1;
    for (int y = 0; y < dst.height; ++y) {
        for (int x = 0; x < dst.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < stepY; ++dy) {
                for (int dx = 0; dx < stepX; ++dx) {
                    const int sx = std::min(x * stepX + dx, src.width - 1);
                    const int sy = std::min(y * stepY + dy, src.height - 1);
                    const uint8_t* p = src.at(sx, sy);
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += p[c];
                    }
                }
            }
            const unsigned count = static_cast<unsigned>(stepX * stepY);
            uint8_t* q = dst.at(x, y);
            for (int c = 0; c < 4; ++c) {
                // Half the count is added to round to nearest: a sum of 6 over four texels gives
                // 2, not 1.
                q[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
            }
        }
    }
    return dst;
}

std::vector<Rgba8Image> buildMipChain(const Rgba8Image& top) {
    std::vector<Rgba8Image> chain;
    chain.push_back(top);
    while (chain.back().width > 1 || chain.back().height > 1) {
        chain.push_back(halve(chain.back()));
    }
    return chain;
}

}  // namespace image
