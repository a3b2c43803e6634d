// S3TC block compression: decoding in software for drivers without
// GL_EXT_texture_compression_s3tc, and encoding for the generated test maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/image/DdsFormat.h"
#include "host/image/Image.h"

namespace image {

// Bytes of one compressed level of the given size (4x4 blocks, rounded up).
size_t dxtLevelBytes(dds::PixelKind kind, int width, int height);

// Decodes one level; data must hold dxtLevelBytes(kind, width, height) bytes.
Rgba8Image decodeDxt(dds::PixelKind kind, const uint8_t* data, int width, int height);

// Encodes one level (edge blocks padded by repeating the last texel).
std::vector<uint8_t> encodeDxt(dds::PixelKind kind, const Rgba8Image& img);

}  // namespace image
