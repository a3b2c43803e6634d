// Maps for the shading comparisons: material folders whose maps take every
// term but one or two out of the picture, so that a test can hold what is
// left against another renderer.
#pragma once

#include <filesystem>

#include "host/image/Image.h"

namespace texgen {

// Writes texture folders below `variants`:
//   neutral/textures: white diffuse map, flat normal map, black environment
//     and an illumination map without highlight (only diffuse and ambient
//     light remain);
//   mirror/textures: the same, but a cube map whose six faces are plain,
//     distinct colours (+X red, -X cyan, +Y green, -Y magenta, +Z blue,
//     -Z yellow), so the reflected face can be told from one pixel;
//   neutral-fallback/textures and mirror-fallback/textures: copies of the
//     two, for data directories that hold only the fallback sources;
//   matched-flat/textures and matched-grain/textures: white diffuse map,
//     black environment, the demo highlight table and a flat or the demo
//     normal map, where the two back ends' pictures differ least.
// Each folder's illumination map is stored under both back ends' names.
// The build copies the sources beside them. False when a file cannot be
// written.
bool writeShadingVariants(const std::filesystem::path& variants, const image::Rgba8Image& table,
                          const image::Rgba8Image& grain);

}  // namespace texgen
