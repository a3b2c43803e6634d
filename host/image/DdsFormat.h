// The DirectDraw Surface container as the host's textures use it: a 4-byte
// magic, a 124-byte header with a 32-byte pixel format, then the surfaces
// (each face's levels, largest first, faces in +X -X +Y -Y +Z -Z order).
#pragma once

#include <cstdint>

namespace image::dds {

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kFileHeaderBytes = 4 + kHeaderSize;

// Header flags.
constexpr uint32_t kFlagCaps = 0x1;
constexpr uint32_t kFlagHeight = 0x2;
constexpr uint32_t kFlagWidth = 0x4;
constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kFlagPixelFormat = 0x1000;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kFlagLinearSize = 0x80000;

// Pixel format flags.
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCc = 0x4;
constexpr uint32_t kPfRgb = 0x40;

// Capabilities.
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;

constexpr uint32_t fourCc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t kFourCcDxt1 = fourCc('D', 'X', 'T', '1');
constexpr uint32_t kFourCcDxt3 = fourCc('D', 'X', 'T', '3');
constexpr uint32_t kFourCcDxt5 = fourCc('D', 'X', 'T', '5');

// Byte offsets of the fields inside the 124-byte header (after the magic).
namespace field {
constexpr int kSize = 0;
constexpr int kFlags = 4;
constexpr int kHeight = 8;
constexpr int kWidth = 12;
constexpr int kPitchOrLinearSize = 16;
constexpr int kMipMapCount = 24;
constexpr int kPfSize = 72;
constexpr int kPfFlags = 76;
constexpr int kPfFourCc = 80;
constexpr int kPfBitCount = 84;
constexpr int kPfRedMask = 88;
constexpr int kPfGreenMask = 92;
constexpr int kPfBlueMask = 96;
constexpr int kPfAlphaMask = 100;
constexpr int kCaps = 104;
constexpr int kCaps2 = 108;
}  // namespace field

enum class PixelKind {
    Rgba32,  // 32 bits per texel, channels located by the masks
    Rgb24,   // 24 bits per texel, channels located by the masks, opaque
    Dxt1,
    Dxt3,
    Dxt5,
};

inline bool isCompressed(PixelKind kind) {
    return kind == PixelKind::Dxt1 || kind == PixelKind::Dxt3 || kind == PixelKind::Dxt5;
}

}  // namespace image::dds
