// A small reader of the DDS files the package ships: uncompressed 32-bit
// pixels (any byte order the channel masks describe), a 2D map or a cube
// map, with as many mip levels as the file holds. Compressed files and other
// pixel sizes are refused with a reason: the shipped maps need none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace example {

struct DdsLevel {
    int width = 0;
    int height = 0;
    // width * height pixels, R G B A bytes each, rows in the order of the
    // file (its first row becomes the texture's first, at t = 0).
    std::vector<uint8_t> rgba;
};

struct DdsMap {
    bool cube = false;
    // One chain per face (1, or 6 in the order +X, -X, +Y, -Y, +Z, -Z), each
    // largest level first.
    std::vector<std::vector<DdsLevel>> faces;
};

// Parses a whole file. On failure returns false and says why in error.
bool parseDds(const std::vector<uint8_t>& file, DdsMap& map, std::string& error);

// Reads path into bytes; false when it cannot be read.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

// The path of an existing file whose name matches path's when case is
// ignored, component by component (the library asks for
// ".../PlasticMT11040/diffusemap.dds" where the package ships
// "DiffuseMap.dds"); path itself when it exists as written; empty when
// nothing matches.
std::string findIgnoringCase(const std::string& path);

}  // namespace example
