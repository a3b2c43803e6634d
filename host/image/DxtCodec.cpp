/*
 * Converts between RGBA images and S3TC data, walking a level block by block, left to right and
 * top to bottom. Decoding unpacks each block into a 4x4 scratch array, colour first and alpha
 * second, and copies out the texels that lie inside the image. Encoding fills such an array from
 * the image and hands it to stb_dxt. Both directions round the block counts up in the same way, so
 * a buffer sized by dxtLevelBytes fits either.
 */
#include "host/image/DxtCodec.h"

#include <algorithm>
#include <cstring>  // stb_dxt uses memcpy without including it

#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace image {
namespace {

// DXT1 stores a colour half alone; DXT3 and DXT5 put 8 bytes of alpha before it. An uncompressed
// kind would get 16 too, so callers must pass a compressed one.
int blockBytes(dds::PixelKind kind) {
    return kind == dds::PixelKind::Dxt1 ? 8 : 16;
}

// Repeats the top bits of each channel in the freed low bits to reach the full range: red 31 gives
// 248 | 7 = 255, where a plain shift would stop at 248.
void unpack565(uint16_t c, uint8_t out[4]) {
    const int r = (c >> 11) & 31;
    const int g = (c >> 5) & 63;
    const int b = c & 31;
    out[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    out[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    out[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    out[3] = 255;
}

uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The colour half of a block. DXT3 and DXT5 always use the four-colour mode;
// DXT1 switches to three colours plus transparent black when c0 <= c1.
void decodeColourBlock(const uint8_t* block, bool allowPunchThrough, uint8_t out[16][4]) {
    const uint16_t c0 = read16(block);
    const uint16_t c1 = read16(block + 2);
    uint8_t palette[4][4];
    unpack565(c0, palette[0]);
    unpack565(c1, palette[1]);
    const bool fourColours = !allowPunchThrough || c0 > c1;
    for (int c = 0; c < 3; ++c) {
        if (fourColours) {
            // Adding 1 before dividing by 3 rounds to nearest: ends 255 and 0 give 170 and 85.
            palette[2][c] = static_cast<uint8_t>((2 * palette[0][c] + palette[1][c] + 1) / 3);
            palette[3][c] = static_cast<uint8_t>((palette[0][c] + 2 * palette[1][c] + 1) / 3);
        } else {
            palette[2][c] = static_cast<uint8_t>((palette[0][c] + palette[1][c]) / 2);
            palette[3][c] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = fourColours ? 255 : 0;
    // Two bits per texel, the first texel lowest. The last byte is widened before its shift
    // because a set high bit would not fit a signed int.
    const uint32_t indices = static_cast<uint32_t>(block[4]) | block[5] << 8 | block[6] << 16 |
                             static_cast<uint32_t>(block[7]) << 24;
    for (int i = 0; i < 16; ++i) {
        const int idx = (indices >> (2 * i)) & 3;
        std::copy(palette[idx], palette[idx] + 4, out[i]);
    }
}

void decodeExplicitAlpha(const uint8_t* block, uint8_t out[16][4]) {
    for (int i = 0; i < 16; ++i) {
        // Even texels take the low nibble; times 17 spreads 0..15 evenly over 0..255.
        const int nibble = (block[i / 2] >> ((i % 2) * 4)) & 15;
        out[i][3] = static_cast<uint8_t>(nibble * 17);
    }
}

void decodeInterpolatedAlpha(const uint8_t* block, uint8_t out[16][4]) {
    const int a0 = block[0];
    const int a1 = block[1];
    int palette[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
    // The order of the ends picks the mode. With 255 and 0 there are six steps between them and
    // entry 2 is 219; with 0 and 255 there are four, entry 2 is 51, and the last two entries are
    // fixed at 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) {
            palette[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
        }
    } else {
        for (int i = 1; i < 5; ++i) {
            palette[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        out[i][3] = static_cast<uint8_t>(palette[(bits >> (3 * i)) & 7]);
    }
}

}  // namespace

size_t dxtLevelBytes(dds::PixelKind kind, int width, int height) {
    const size_t bx = static_cast<size_t>(std::max(1, (width + 3) / 4));
    const size_t by = static_cast<size_t>(std::max(1, (height + 3) / 4));
    return bx * by * static_cast<size_t>(blockBytes(kind));
}

Rgba8Image decodeDxt(dds::PixelKind kind, const uint8_t* data, int width, int height) {
    Rgba8Image img(width, height);
    const int bx = std::max(1, (width + 3) / 4);
    const int by = std::max(1, (height + 3) / 4);
    for (int j = 0; j < by; ++j) {
        for (int i = 0; i < bx; ++i) {
            const uint8_t* block = data + (static_cast<size_t>(j) * bx + i) * blockBytes(kind);
            uint8_t texels[16][4];
            if (kind == dds::PixelKind::Dxt1) {
                decodeColourBlock(block, true, texels);
            } else {
                // Colour goes first because it writes 255 into every alpha, which the alpha half
                // then overwrites.
                decodeColourBlock(block + 8, false, texels);
                if (kind == dds::PixelKind::Dxt3) {
                    decodeExplicitAlpha(block, texels);
                } else {
                    decodeInterpolatedAlpha(block, texels);
                }
            }
            for (int t = 0; t < 16; ++t) {
                const int x = i * 4 + t % 4;
                const int y = j * 4 + t / 4;
                // Blocks may reach past the image: at width 6 the second block covers x = 4..7,
                // and 6 and 7 are dropped.
                if (x < width && y < height) {
                    std::copy(texels[t], texels[t] + 4, img.at(x, y));
                }
            }
        }
    }
    return img;
}

std::vector<uint8_t> encodeDxt(dds::PixelKind kind, const Rgba8Image& img) {
    std::vector<uint8_t> out(dxtLevelBytes(kind, img.width, img.height));
    const int bx = std::max(1, (img.width + 3) / 4);
    const int by = std::max(1, (img.height + 3) / 4);
    uint8_t* dest = out.data();
    for (int j = 0; j < by; ++j) {
        for (int i = 0; i < bx; ++i) {
            uint8_t texels[16 * 4];
            for (int t = 0; t < 16; ++t) {
                const int x = std::min(i * 4 + t % 4, img.width - 1);
                const int y = std::min(j * 4 + t / 4, img.height - 1);
                std::copy(img.at(x, y), img.at(x, y) + 4, texels + t * 4);
            }
            if (kind == dds::PixelKind::Dxt1) {
                stb_compress_dxt_block(dest, texels, 0, STB_DXT_HIGHQUAL);
            } else if (kind == dds::PixelKind::Dxt5) {
                stb_compress_dxt_block(dest, texels, 1, STB_DXT_HIGHQUAL);
            } else {
                // DXT3: explicit 4-bit alpha, then a colour block that the
                // decoder always reads in four-colour mode.
                for (int t = 0; t < 16; t += 2) {
                    // Rounds to the nearest of 16 steps: 128 gives 136 / 17 = 8, which decodes to
                    // 136.
                    const int lo = (texels[t * 4 + 3] + 8) / 17;
                    const int hi = (texels[(t + 1) * 4 + 3] + 8) / 17;
                    dest[t / 2] = static_cast<uint8_t>(lo | hi << 4);
                }
                stb_compress_dxt_block(dest + 8, texels, 0, STB_DXT_HIGHQUAL);
            }
            dest += blockBytes(kind);
        }
    }
    return out;
}

}  // namespace image
