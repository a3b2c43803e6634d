// The material's maps, computed from scratch: the moulded grain as a normal
// map (height in alpha), a faintly mottled diffuse map, a studio environment
// cube map and the specular lookup table of the illumination map.
#pragma once

#include <array>

#include "host/image/Image.h"

namespace texgen {

// Heights in [0, 1] of the fine grain, tileable, size x size.
std::vector<float> grainHeights(int size);

// Tangent-space normals from heights: RGB = normal * 0.5 + 0.5 (+Z out of the
// surface, +Y along increasing rows), A = height. `strength` scales the slope.
image::Rgba8Image normalMapFromHeights(const std::vector<float>& heights, int size, float strength);

// A normal map whose every texel is the unperturbed normal (0, 0, 1).
image::Rgba8Image flatNormalMap(int size);

image::Rgba8Image diffuseMap(int size);

// The six faces in +X, -X, +Y, -Y, +Z, -Z order, with +Y up.
std::array<image::Rgba8Image, 6> environmentFaces(int size);

// Specular table: texel (x, y) holds pow(n.h, 1 + 127 * y) for n.h = x.
image::Rgba8Image specularTable(int size);

// A small picture with known content for the loader tests: four coloured
// quadrants (red, green, blue, white from the top left, clockwise) with alpha
// rising from left to right.
image::Rgba8Image quadrantPattern(int size);

}  // namespace texgen
