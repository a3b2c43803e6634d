// A DDS file in memory: its layout and the raw bytes of every level of every
// face, checked against the file size, plus conversion of a level to RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/image/DdsFormat.h"
#include "host/image/Image.h"

namespace image {

struct DdsLevel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

struct DdsImage {
    dds::PixelKind kind = dds::PixelKind::Rgba32;
    int width = 0;
    int height = 0;
    bool cube = false;
    // Channel masks of the uncompressed kinds.
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    // One entry per face (1 or 6), each with its levels, largest first.
    std::vector<std::vector<DdsLevel>> faces;

    int levelCount() const { return faces.empty() ? 0 : static_cast<int>(faces[0].size()); }
};

// Parses a whole file. On failure returns false and puts a reason in error.
bool parseDds(const std::vector<uint8_t>& file, DdsImage& out, std::string& error);

// Converts one stored level, of any supported kind, to RGBA.
Rgba8Image levelToRgba(const DdsImage& img, const DdsLevel& level);

// The order of a level's bytes when every channel is a whole byte and, with
// 32 bits, the fourth byte is alpha: such levels can go to a driver as they
// are stored, and give the same texels as levelToRgba. None otherwise (the
// level must be converted).
enum class ByteOrder { None, Bgra, Rgba, Bgr, Rgb };
ByteOrder directByteOrder(const DdsImage& img);

// Writes uncompressed 32-bit (BGRA masks) or DXT1/3/5 files. faces holds 1 or
// 6 chains of RGBA levels, each halving from the previous one.
std::vector<uint8_t> encodeDds(dds::PixelKind kind,
                               const std::vector<std::vector<Rgba8Image>>& faces);

}  // namespace image
