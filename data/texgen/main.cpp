// Writes the demo material's texture maps and the loader's test variants.
//
//   tqs-texgen DATA_DIR VARIANTS_DIR
//
// DATA_DIR/textures receives the maps under the names the plug-in asks for;
// VARIANTS_DIR receives a BMP-only and a flat-normal copy of the material's
// maps and a folder of small files in every supported DDS form.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/texgen/DdsWrite.h"
#include "data/texgen/FromImage.h"
#include "data/texgen/Maps.h"
#include "data/texgen/ShadingVariants.h"
#include "host/image/DdsFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;
using image::Rgba8Image;
using image::dds::PixelKind;
using texgen::write2d;
using texgen::writeCube;

namespace {

constexpr int kNormalSize = 512;
constexpr int kDiffuseSize = 256;
constexpr int kCubeSize = 128;
constexpr int kTableSize = 256;
constexpr int kPatternSize = 64;
constexpr float kGrainStrength = 7.0f;

bool writeBmp(const fs::path& path, const Rgba8Image& img, int components) {
    fs::create_directories(path.parent_path());
    std::vector<uint8_t> packed;
    packed.reserve(img.pixels.size());
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        packed.insert(packed.end(), &img.pixels[i], &img.pixels[i] + components);
    }
    if (!stbi_write_bmp(path.string().c_str(), img.width, img.height, components, packed.data())) {
        std::fprintf(stderr, "tqs-texgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (texgen::isFromImageCommand(argc, argv)) {
        return texgen::runFromImage(argc, argv);
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: tqs-texgen DATA_DIR VARIANTS_DIR\n"
                     "       tqs-texgen --from FILE --kind KIND OUT.dds (see --help)\n");
        return 2;
    }
    const fs::path data = fs::path(argv[1]) / "textures";
    const fs::path variants = argv[2];

    const Rgba8Image normal = texgen::normalMapFromHeights(texgen::grainHeights(kNormalSize),
                                                           kNormalSize, kGrainStrength);
    const Rgba8Image flat = texgen::flatNormalMap(kNormalSize);
    const Rgba8Image diffuse = texgen::diffuseMap(kDiffuseSize);
    const auto environment = texgen::environmentFaces(kCubeSize);
    const Rgba8Image table = texgen::specularTable(kTableSize);
    const Rgba8Image pattern = texgen::quadrantPattern(kPatternSize);

    // One file per map: the host's service matches names without regard to
    // case, so these serve both back ends' spellings.
    const fs::path material = data / "PlasticMT11040";
    const fs::path shared = data / "bumpShaders";
    bool ok = write2d(material / "DiffuseMap.dds", diffuse) &&
              write2d(material / "NormalMap.dds", normal) &&
              writeCube(material / "CubeMap.dds", environment) &&
              write2d(shared / "specilluminationmap_ogl.dds", table) &&
              write2d(shared / "SpecIlluminationMap.dds", table) &&
              // The Cg object's base class first asks for these directly
              // below textures/ (and then for the material's own files).
              write2d(data / "DiffuseMap.dds", diffuse) &&
              write2d(data / "NormalMap.dds", normal) &&
              writeCube(data / "CubeMap.dds", environment);

    // BMP fallbacks: no 2D DDS file, so the GLSL texture set falls through to
    // its ".bmp" names (the cube map has no other form).
    const fs::path bmp = variants / "bmp" / "textures";
    ok = ok && writeBmp(bmp / "PlasticMT11040" / "diffusemap.bmp", diffuse, 3) &&
         writeBmp(bmp / "PlasticMT11040" / "normalmap.bmp", normal, 4) &&
         writeCube(bmp / "PlasticMT11040" / "cubemap.dds", environment) &&
         writeBmp(bmp / "bumpShaders" / "specilluminationmap.bmp", table, 3);

    // The same material with an unperturbed normal map, for comparisons.
    const fs::path flatDir = variants / "flat" / "textures";
    ok = ok && write2d(flatDir / "PlasticMT11040" / "DiffuseMap.dds", diffuse) &&
         write2d(flatDir / "PlasticMT11040" / "NormalMap.dds", flat) &&
         writeCube(flatDir / "PlasticMT11040" / "CubeMap.dds", environment) &&
         write2d(flatDir / "bumpShaders" / "specilluminationmap_ogl.dds", table);

    // Every stored form the loader accepts, on a picture with known content.
    const fs::path formats = variants / "formats";
    ok = ok && write2d(formats / "pattern_rgba32.dds", pattern) &&
         write2d(formats / "pattern_rgba32_nomips.dds", pattern, PixelKind::Rgba32, false) &&
         write2d(formats / "pattern_dxt1.dds", pattern, PixelKind::Dxt1) &&
         write2d(formats / "pattern_dxt3.dds", pattern, PixelKind::Dxt3) &&
         write2d(formats / "pattern_dxt5.dds", pattern, PixelKind::Dxt5) &&
         write2d(formats / "pattern_dxt5_nomips.dds", pattern, PixelKind::Dxt5, false) &&
         writeBmp(formats / "pattern.bmp", pattern, 4) &&
         writeCube(formats / "cube_nomips.dds", texgen::environmentFaces(16), false);
    ok = ok && texgen::writeShadingVariants(variants, table, normal);
    return ok ? 0 : 1;
}
