#include "data/texgen/ShadingVariants.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <vector>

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

bool writeDds(const fs::path& path, const std::vector<std::vector<image::Rgba8Image>>& faces) {
    fs::create_directories(path.parent_path());
    const std::vector<uint8_t> bytes = image::encodeDds(image::dds::PixelKind::Rgba32, faces);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "tqs-texgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

bool write2d(const fs::path& path, const image::Rgba8Image& img) {
    return writeDds(path, {image::buildMipChain(img)});
}

bool writeCube(const fs::path& path, const std::array<Rgb, 6>& colours) {
    std::vector<std::vector<image::Rgba8Image>> chains;
    for (const Rgb& c : colours) {
        chains.push_back(image::buildMipChain(plain(kPlainSize, c)));
    }
    return writeDds(path, chains);
}

// One material folder and the shared illumination folder, the names the
// GLSL object asks for first.
bool writeFolder(const fs::path& textures, const std::array<Rgb, 6>& cubeFaces) {
    const fs::path material = textures / "PlasticMT11040";
    // A table of zeros: no highlight at any n.h and gloss.
    return write2d(material / "DiffuseMap.dds", plain(kPlainSize, {255, 255, 255})) &&
           write2d(material / "NormalMap.dds", flatNormalMap(kPlainSize)) &&
           writeCube(material / "CubeMap.dds", cubeFaces) &&
           write2d(textures / "bumpShaders" / "specilluminationmap_ogl.dds",
                   plain(kPlainSize, {0, 0, 0}, 0));
}

}  // namespace

bool writeShadingVariants(const fs::path& variants) {
    const Rgb black = {0, 0, 0};
    // Faces in the cube map's own order: +X, -X, +Y, -Y, +Z, -Z. Each channel
    // is 0 or 255, so a saturated reflection keeps its face's identity.
    const std::array<Rgb, 6> distinct = {Rgb{255, 0, 0},   Rgb{0, 255, 255}, Rgb{0, 255, 0},
                                         Rgb{255, 0, 255}, Rgb{0, 0, 255},   Rgb{255, 255, 0}};
    const std::array<Rgb, 6> dark = {black, black, black, black, black, black};
    return writeFolder(variants / "neutral" / "textures", dark) &&
           writeFolder(variants / "neutral-fallback" / "textures", dark) &&
           writeFolder(variants / "mirror" / "textures", distinct) &&
           writeFolder(variants / "mirror-fallback" / "textures", distinct);
}

}  // namespace texgen
