#include "data/texgen/ShadingVariants.h"

#include <array>
#include <vector>

#include "data/texgen/DdsWrite.h"
#include "data/texgen/Maps.h"
#include "host/image/DdsFile.h"
#include "host/image/Image.h"

namespace fs = std::filesystem;

namespace texgen {
namespace {

// Plain maps need no detail; small sizes keep the variants cheap.
constexpr int kPlainSize = 16;

struct Rgb {
    uint8_t r, g, b;
};

image::Rgba8Image plain(int size, Rgb c, uint8_t alpha = 255) {
    image::Rgba8Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = alpha;
        }
    }
    return img;
}

bool writePlainCube(const fs::path& path, const std::array<Rgb, 6>& colours) {
    std::array<image::Rgba8Image, 6> faces;
    for (size_t i = 0; i < faces.size(); ++i) {
        faces[i] = plain(kPlainSize, colours[i]);
    }
    return writeCube(path, faces);
}

// One material folder and the shared illumination folder, under the names
// the GLSL object asks for first and the one the Cg object asks for.
bool writeMaps(const fs::path& textures, const image::Rgba8Image& normal,
               const std::array<Rgb, 6>& cubeFaces, const image::Rgba8Image& table) {
    const fs::path material = textures / "PlasticMT11040";
    return write2d(material / "DiffuseMap.dds", plain(kPlainSize, {255, 255, 255})) &&
           write2d(material / "NormalMap.dds", normal) &&
           writePlainCube(material / "CubeMap.dds", cubeFaces) &&
           write2d(textures / "bumpShaders" / "specilluminationmap_ogl.dds", table) &&
           write2d(textures / "bumpShaders" / "SpecIlluminationMap.dds", table);
}

bool writeFolder(const fs::path& textures, const std::array<Rgb, 6>& cubeFaces) {
    // A table of zeros: no highlight at any n.h and gloss.
    return writeMaps(textures, flatNormalMap(kPlainSize), cubeFaces,
                     plain(kPlainSize, {0, 0, 0}, 0));
}

}  // namespace

bool writeShadingVariants(const fs::path& variants, const image::Rgba8Image& table,
                          const image::Rgba8Image& grain) {
    const Rgb black = {0, 0, 0};
    // Faces in the cube map's own order: +X, -X, +Y, -Y, +Z, -Z. Each channel
    // is 0 or 255, so a saturated reflection keeps its face's identity.
    const std::array<Rgb, 6> distinct = {Rgb{255, 0, 0},   Rgb{0, 255, 255}, Rgb{0, 255, 0},
                                         Rgb{255, 0, 255}, Rgb{0, 0, 255},   Rgb{255, 255, 0}};
    const std::array<Rgb, 6> dark = {black, black, black, black, black, black};
    return writeFolder(variants / "neutral" / "textures", dark) &&
           writeFolder(variants / "neutral-fallback" / "textures", dark) &&
           writeFolder(variants / "mirror" / "textures", distinct) &&
           writeFolder(variants / "mirror-fallback" / "textures", distinct) &&
           writeMaps(variants / "matched-flat" / "textures", flatNormalMap(kPlainSize), dark,
                     table) &&
           writeMaps(variants / "matched-grain" / "textures", grain, dark, table);
}

}  // namespace texgen
