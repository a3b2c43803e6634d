// Writing the material's maps as DDS files: one way for the build's maps,
// the shading variants and the author's own pictures.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "host/image/DdsFile.h"
#include "host/image/Image.h"

namespace texgen {

// The DDS of `faces` (one for a 2D map, six for a cube map in +X, -X, +Y,
// -Y, +Z, -Z order), each face with its whole mip chain unless `mips` is
// false.
std::vector<uint8_t> encodeMap(const std::vector<image::Rgba8Image>& faces,
                               image::dds::PixelKind kind = image::dds::PixelKind::Rgba32,
                               bool mips = true);

// Writes `bytes` to `path`; false when the file cannot be written. Makes no
// folder: a path into a missing folder is the caller's to report.
bool saveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// For the generated data: the folders are made, and a file that cannot be
// written is said on standard error ("tqs-texgen: cannot write ...").
bool write2d(const std::filesystem::path& path, const image::Rgba8Image& img,
             image::dds::PixelKind kind = image::dds::PixelKind::Rgba32, bool mips = true);
bool writeCube(const std::filesystem::path& path, const std::array<image::Rgba8Image, 6>& faces,
               bool mips = true);

}  // namespace texgen
