/*
 * Reads DDS files into mipmap chains per face, converts single levels to RGBA8 and writes RGBA8
 * chains out as DDS. parseDds checks the header first, then copies each level's bytes still in the
 * file's encoding. levelToRgba later decodes one level, through the block codec or the channel
 * masks that parseDds kept, while directByteOrder tells a caller when stored texels need no
 * conversion. encodeDds goes the other way and writes uncompressed data as 32-bit texels with
 * alpha.
 */
#include "host/image/DdsFile.h"

#include <algorithm>

#include "host/image/DxtCodec.h"

namespace image {
namespace {

// Builds the little-endian value byte by byte, so neither the machine's byte order nor the
// alignment of p matters. The caller must have checked that four bytes are there.
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Overwrites four bytes that must already exist; out is not grown, which is why encodeDds sizes
// the header before filling it.
void write32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

int bytesPerTexel(dds::PixelKind kind) {
    return kind == dds::PixelKind::Rgb24 ? 3 : 4;
}

// Uncompressed rows count as tightly packed, whatever pitch the header gives: a 5x3 Rgb24 level
// takes 45 bytes.
size_t levelBytes(dds::PixelKind kind, int w, int h) {
    if (dds::isCompressed(kind)) {
        return dxtLevelBytes(kind, w, h);
    }
    // The cast on the first factor makes the whole product size_t rather than int.
    return static_cast<size_t>(w) * h * bytesPerTexel(kind);
}

// Where a channel's mask puts it and how far it reaches, worked out once per
// level rather than per texel.
struct ChannelRule {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
};

// Finds the lowest set bit, then shifts the mask down to get the channel's largest value:
// 0x00FF0000 gives shift 16 and max 255, 0xF800 gives shift 11 and max 31. The mask's bits are
// expected to be contiguous.
ChannelRule channelRule(uint32_t mask) {
    ChannelRule rule;
    rule.mask = mask;
    // With no bit set the loop below would have nothing to stop at. max then stays 0, so channel
    // has to test for an empty mask before it divides.
    if (mask != 0) {
        while (((mask >> rule.shift) & 1) == 0) {
            ++rule.shift;
        }
        rule.max = mask >> rule.shift;
    }
    return rule;
}

// The channel scaled to 8 bits; an absent channel reads as full.
inline uint8_t channel(uint32_t texel, const ChannelRule& rule) {
    if (rule.mask == 0) {
        return 255;
    }
    const uint32_t value = (texel & rule.mask) >> rule.shift;
    if (rule.max == 255) {
        return static_cast<uint8_t>(value);
    }
    // Adding half of max rounds to nearest: value 16 with max 31 gives (4080 + 15) / 31 = 132,
    // where plain division would give 131.
    return static_cast<uint8_t>((value * 255 + rule.max / 2) / rule.max);
}

// The FourCC flag is tested first, so a header that also sets the RGB flag counts as compressed.
// kind is written only when the answer is true.
bool pixelKind(const uint8_t* h, dds::PixelKind& kind, std::string& error) {
    const uint32_t pfFlags = read32(h + dds::field::kPfFlags);
    if (pfFlags & dds::kPfFourCc) {
        const uint32_t code = read32(h + dds::field::kPfFourCc);
        if (code == dds::kFourCcDxt1) {
            kind = dds::PixelKind::Dxt1;
        } else if (code == dds::kFourCcDxt3) {
            kind = dds::PixelKind::Dxt3;
        } else if (code == dds::kFourCcDxt5) {
            kind = dds::PixelKind::Dxt5;
        } else {
            // The code's first character is its lowest byte; the closing 0 ends the string for the
            // message.
            const char text[5] = {static_cast<char>(code), static_cast<char>(code >> 8),
                                  static_cast<char>(code >> 16), static_cast<char>(code >> 24), 0};
            error = std::string("unsupported compression \"") + text +
                    "\" (DXT1, DXT3 and DXT5 are supported)";
            return false;
        }
        return true;
    }
    if (pfFlags & dds::kPfRgb) {
        const uint32_t bits = read32(h + dds::field::kPfBitCount);
        if (bits == 32) {
            kind = dds::PixelKind::Rgba32;
            return true;
        }
        if (bits == 24) {
            kind = dds::PixelKind::Rgb24;
            return true;
        }
        error = "unsupported uncompressed format of " + std::to_string(bits) +
                " bits per texel (24 and 32 are supported)";
        return false;
    }
    error = "unsupported pixel format (neither RGB nor a FourCC code)";
    return false;
}

}  // namespace

// Builds the result in a local image and moves it to out at the very end, so a failure leaves out
// untouched.
bool parseDds(const std::vector<uint8_t>& file, DdsImage& out, std::string& error) {
    if (file.size() < dds::kFileHeaderBytes) {
        error = "file too short for a DDS header (" + std::to_string(file.size()) + " bytes)";
        return false;
    }
    if (read32(file.data()) != dds::kMagic) {
        error = "not a DDS file (bad magic)";
        return false;
    }
    // The field offsets count from the header, which starts after the 4 magic bytes.
    const uint8_t* h = file.data() + 4;
    if (read32(h + dds::field::kSize) != dds::kHeaderSize ||
        read32(h + dds::field::kPfSize) != dds::kPixelFormatSize) {
        error = "malformed DDS header (wrong structure sizes)";
        return false;
    }
    DdsImage img;
    if (!pixelKind(h, img.kind, error)) {
        return false;
    }
    const uint32_t width = read32(h + dds::field::kWidth);
    const uint32_t height = read32(h + dds::field::kHeight);
    // The limit also makes the casts to int below lossless and holds an uncompressed top level to
    // 16384 * 16384 * 4 bytes, 1 GiB.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    img.redMask = read32(h + dds::field::kPfRedMask);
    img.greenMask = read32(h + dds::field::kPfGreenMask);
    img.blueMask = read32(h + dds::field::kPfBlueMask);
    // Without the alpha flag the stored mask is ignored; a mask of 0 makes channel return 255,
    // fully opaque.
    img.alphaMask = (read32(h + dds::field::kPfFlags) & dds::kPfAlphaPixels)
                        ? read32(h + dds::field::kPfAlphaMask)
                        : 0;
    const uint32_t caps2 = read32(h + dds::field::kCaps2);
    img.cube = (caps2 & dds::kCaps2CubeMap) != 0;
    if (img.cube && (caps2 & dds::kCaps2AllFaces) != dds::kCaps2AllFaces) {
        error = "cube map without all six faces";
        return false;
    }
    if (img.cube && img.width != img.height) {
        error = "cube map faces are not square";
        return false;
    }
    uint32_t levels = 1;
    if (read32(h + dds::field::kFlags) & dds::kFlagMipMapCount) {
        // A file may set the flag and still store a count of 0, which is read as one level.
        levels = std::max<uint32_t>(1, read32(h + dds::field::kMipMapCount));
    }
    const int maxLevels = fullMipCount(img.width, img.height);
    if (levels > static_cast<uint32_t>(maxLevels)) {
        error = "mipmap count " + std::to_string(levels) + " exceeds the " +
                std::to_string(maxLevels) + " levels of the size";
        return false;
    }
    size_t offset = dds::kFileHeaderBytes;
    const int faceCount = img.cube ? 6 : 1;
    // The file holds one face's whole chain before the next face begins, so offset runs on through
    // both loops without a reset.
    for (int f = 0; f < faceCount; ++f) {
        std::vector<DdsLevel> chain;
        int w = img.width;
        int hgt = img.height;
        for (uint32_t l = 0; l < levels; ++l) {
            const size_t bytes = levelBytes(img.kind, w, hgt);
            // Must come before the copy, whose iterators would otherwise point past the end of the
            // file.
            if (offset + bytes > file.size()) {
                error = "truncated: face " + std::to_string(f) + " level " + std::to_string(l) +
                        " needs " + std::to_string(offset + bytes) + " bytes, file has " +
                        std::to_string(file.size());
                return false;
            }
            DdsLevel level;
            level.width = w;
            level.height = hgt;
            level.bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                               file.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
            chain.push_back(std::move(level));
            offset += bytes;
            // Each side halves, rounding down, but stays at least 1: an 8x2 Rgba32 image has
            // levels 8x2, 4x1, 2x1 and 1x1, of 64, 16, 8 and 4 bytes.
            w = std::max(1, w / 2);
            hgt = std::max(1, hgt / 2);
        }
        img.faces.push_back(std::move(chain));
    }
    out = std::move(img);
    return true;
}

// level must come from img, whose kind and masks say how to read its bytes.
Rgba8Image levelToRgba(const DdsImage& img, const DdsLevel& level) {
    if (dds::isCompressed(img.kind)) {
        return decodeDxt(img.kind, level.bytes.data(), level.width, level.height);
    }
    Rgba8Image rgba(level.width, level.height);
    const int step = bytesPerTexel(img.kind);
    const ChannelRule red = channelRule(img.redMask);
    const ChannelRule green = channelRule(img.greenMask);
    const ChannelRule blue = channelRule(img.blueMask);
    // A 3-byte texel has no top byte to hold alpha, so a mask given for it is dropped and alpha
    // comes out as 255.
    const ChannelRule alpha = channelRule(step == 4 ? img.alphaMask : 0);
    const size_t count = static_cast<size_t>(level.width) * level.height;
    const uint8_t* p = level.bytes.data();
    uint8_t* q = rgba.pixels.data();
    for (size_t i = 0; i < count; ++i, p += step, q += 4) {
        const uint32_t texel = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                               static_cast<uint32_t>(p[2]) << 16 |
                               (step == 4 ? static_cast<uint32_t>(p[3]) << 24 : 0);
        q[0] = channel(texel, red);
        q[1] = channel(texel, green);
        q[2] = channel(texel, blue);
        q[3] = channel(texel, alpha);
    }
    return rgba;
}

// Masks describe the little-endian texel, so the lowest mask belongs to the first byte in memory:
// blue 0x000000FF with red 0x00FF0000 means the bytes run B, G, R, A.
ByteOrder directByteOrder(const DdsImage& img) {
    const uint32_t r = img.redMask, g = img.greenMask, b = img.blueMask, a = img.alphaMask;
    // Alpha has to fill the top byte. A 32-bit image without alpha has mask 0 and ends as None, so
    // that conversion writes 255 instead of passing on the unused byte.
    if (img.kind == dds::PixelKind::Rgba32 && a == 0xFF000000u && g == 0x0000FF00u) {
        if (r == 0x00FF0000u && b == 0x000000FFu) {
            return ByteOrder::Bgra;
        }
        if (r == 0x000000FFu && b == 0x00FF0000u) {
            return ByteOrder::Rgba;
        }
    }
    if (img.kind == dds::PixelKind::Rgb24 && g == 0x00FF00u) {
        if (r == 0xFF0000u && b == 0x0000FFu) {
            return ByteOrder::Bgr;
        }
        if (r == 0x0000FFu && b == 0xFF0000u) {
            return ByteOrder::Rgb;
        }
    }
    return ByteOrder::None;
}

std::vector<uint8_t> encodeDds(dds::PixelKind kind,
                               const std::vector<std::vector<Rgba8Image>>& faces) {
    // at() throws when there is no face or the first face has no level. The header takes its size
    // and level count from that face alone, so the others must match it.
    const Rgba8Image& top = faces.at(0).at(0);
    const uint32_t levels = static_cast<uint32_t>(faces[0].size());
    std::vector<uint8_t> out(dds::kFileHeaderBytes, 0);
    write32(out, 0, dds::kMagic);
    const size_t h = 4;
    uint32_t flags = dds::kFlagCaps | dds::kFlagHeight | dds::kFlagWidth | dds::kFlagPixelFormat;
    flags |= dds::isCompressed(kind) ? dds::kFlagLinearSize : dds::kFlagPitch;
    if (levels > 1) {
        flags |= dds::kFlagMipMapCount;
    }
    write32(out, h + dds::field::kSize, dds::kHeaderSize);
    write32(out, h + dds::field::kFlags, flags);
    write32(out, h + dds::field::kHeight, static_cast<uint32_t>(top.height));
    write32(out, h + dds::field::kWidth, static_cast<uint32_t>(top.width));
    // The field holds the byte size of the top level for compressed kinds and the bytes per row
    // otherwise.
    write32(out, h + dds::field::kPitchOrLinearSize,
            dds::isCompressed(kind)
                ? static_cast<uint32_t>(dxtLevelBytes(kind, top.width, top.height))
                : static_cast<uint32_t>(top.width * 4));
    write32(out, h + dds::field::kMipMapCount, levels);
    write32(out, h + dds::field::kPfSize, dds::kPixelFormatSize);
    if (dds::isCompressed(kind)) {
        write32(out, h + dds::field::kPfFlags, dds::kPfFourCc);
        const uint32_t code = kind == dds::PixelKind::Dxt1   ? dds::kFourCcDxt1
                              : kind == dds::PixelKind::Dxt3 ? dds::kFourCcDxt3
                                                             : dds::kFourCcDxt5;
        write32(out, h + dds::field::kPfFourCc, code);
    } else {
        write32(out, h + dds::field::kPfFlags, dds::kPfRgb | dds::kPfAlphaPixels);
        write32(out, h + dds::field::kPfBitCount, 32);
        write32(out, h + dds::field::kPfRedMask, 0x00FF0000);
        write32(out, h + dds::field::kPfGreenMask, 0x0000FF00);
        write32(out, h + dds::field::kPfBlueMask, 0x000000FF);
        write32(out, h + dds::field::kPfAlphaMask, 0xFF000000);
    }
    uint32_t caps = dds::kCapsTexture;
    if (levels > 1) {
        caps |= dds::kCapsComplex | dds::kCapsMipMap;
    }
    // Six faces are what marks a cube map; with any other count caps2 stays 0 from the zero-filled
    // header.
    if (faces.size() == 6) {
        caps |= dds::kCapsComplex;
        write32(out, h + dds::field::kCaps2, dds::kCaps2CubeMap | dds::kCaps2AllFaces);
    }
    write32(out, h + dds::field::kCaps, caps);
    for (const auto& chain : faces) {
        for (const auto& level : chain) {
            if (dds::isCompressed(kind)) {
                const std::vector<uint8_t> blocks = encodeDxt(kind, level);
                out.insert(out.end(), blocks.begin(), blocks.end());
            } else {
                for (size_t i = 0; i < level.pixels.size(); i += 4) {
                    const uint8_t* p = &level.pixels[i];
                    // Matches the masks written above: red at 0x00FF0000 is the third byte in
                    // memory, blue the first.
                    const uint8_t bgra[4] = {p[2], p[1], p[0], p[3]};
                    out.insert(out.end(), bgra, bgra + 4);
                }
            }
        }
    }
    return out;
}

}  // namespace image
