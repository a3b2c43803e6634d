#include "data/texgen/FromImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "data/texgen/DdsWrite.h"
#include "host/image/DdsFile.h"
#include "host/image/Image.h"

// texgen links the image library but not the host, so it compiles the
// decoder itself.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace fs = std::filesystem;
using image::Rgba8Image;

namespace texgen {
namespace {

constexpr float kDefaultStrength = 8.0f;
// The DDS reader's limit.
constexpr int kMaxSide = 16384;
// Alpha of a normal map is the height the material's parallax reads; 128 is
// the middle, where the map coordinates are not shifted.
constexpr uint8_t kMidHeight = 128;

const char* kDescription =
    "Writes one of the PlasticMT11040 material's maps (uncompressed 32-bit DDS with\n"
    "its full mip chain) from your own pictures: any picture stb_image reads\n"
    "(PNG, also BMP, TGA, JPEG). Each side must be a power of two.\n"
    "\n"
    "  tqs-texgen --from FILE --kind KIND [--strength S] OUT.dds\n"
    "  tqs-texgen --kind cube --from +X --from -X --from +Y --from -Y --from +Z --from -Z OUT.dds\n"
    "\n"
    "Kinds (textures/PlasticMT11040/ holds NormalMap.dds, DiffuseMap.dds, CubeMap.dds;\n"
    "textures/bumpShaders/ the illumination map):\n"
    "  height        a grey height map (black low, white high; 8 or 16 bits; a colour\n"
    "                picture is taken by its luminance) made into a tangent-space\n"
    "                normal map: the normal of the relief whose white stands S texels\n"
    "                above its black (--strength, default 8), by central differences\n"
    "                that wrap round the edges as the tiled map does; RGB = normal *\n"
    "                0.5 + 0.5 (+X along the columns, +Y down the rows, +Z out of the\n"
    "                surface), A = the height\n"
    "  normal        a tangent-space normal map in that encoding, taken as it is; a\n"
    "                picture without alpha gets the middle height 128 (no parallax\n"
    "                shift)\n"
    "  diffuse       a colour map, taken as it is (alpha 255 where the picture has none)\n"
    "  illumination  the specular lookup table, a colour map like diffuse\n"
    "  cube          six square faces of one size in OpenGL's order +X, -X, +Y, -Y,\n"
    "                +Z, -Z (one --from each), written as a cube map\n"
    "\n"
    "The build's own form is `tqs-texgen DATA_DIR VARIANTS_DIR` (the demo maps).";

const char* kExitStatus =
    "Exit status:\n"
    "  0  map written\n"
    "  1  a picture cannot be read or has the wrong size, or OUT cannot be written\n"
    "  2  bad command line\n";

// A failure worth one line on standard error.
struct Failure {
    int status;
    std::string message;
};

bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

void checkSize(const std::string& file, int width, int height) {
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height) || width > kMaxSide || height > kMaxSide) {
        throw Failure{1, file + " is " + std::to_string(width) + "x" + std::to_string(height) +
                             ": each side must be a power of two, at most " +
                             std::to_string(kMaxSide)};
    }
}

void checkReadable(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        throw Failure{1, "cannot read " + file + ": no such file"};
    }
}

Failure unreadable(const std::string& file) {
    return Failure{1, "cannot read " + file + ": " + stbi_failure_reason()};
}

struct Picture {
    Rgba8Image rgba;
    bool hasAlpha = false;
    int channels = 0;  // as stored in the file
};

Picture loadRgba(const std::string& file) {
    checkReadable(file);
    int w = 0, h = 0, comp = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &comp, 4);
    if (pixels == nullptr) {
        throw unreadable(file);
    }
    Picture p;
    p.rgba = Rgba8Image(w, h);
    std::copy(pixels, pixels + p.rgba.pixels.size(), p.rgba.pixels.begin());
    stbi_image_free(pixels);
    p.hasAlpha = comp == 2 || comp == 4;
    p.channels = comp;
    checkSize(file, w, h);
    return p;
}

// Heights in [0, 1]; 16-bit files keep their precision.
std::vector<float> loadHeights(const std::string& file, int& width, int& height) {
    checkReadable(file);
    int comp = 0;
    stbi_us* grey = stbi_load_16(file.c_str(), &width, &height, &comp, 1);
    if (grey == nullptr) {
        throw unreadable(file);
    }
    std::vector<float> h(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < h.size(); ++i) {
        h[i] = static_cast<float>(grey[i]) / 65535.0f;
    }
    stbi_image_free(grey);
    checkSize(file, width, height);
    return h;
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Rgba8Image normalsFromHeights(const std::vector<float>& h, int width, int height, float strength) {
    Rgba8Image out(width, height);
    auto at = [&](int x, int y) {
        return h[static_cast<size_t>((y + height) % height) * width + (x + width) % width];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Slopes of the relief in texels per texel.
            const float sx = (at(x + 1, y) - at(x - 1, y)) * 0.5f * strength;
            const float sy = (at(x, y + 1) - at(x, y - 1)) * 0.5f * strength;
            const float len = std::sqrt(sx * sx + sy * sy + 1.0f);
            uint8_t* p = out.at(x, y);
            p[0] = toByte(-sx / len * 0.5f + 0.5f);
            p[1] = toByte(-sy / len * 0.5f + 0.5f);
            p[2] = toByte(1.0f / len * 0.5f + 0.5f);
            p[3] = toByte(at(x, y));
        }
    }
    return out;
}

void writeDds(const std::string& path, const std::vector<Rgba8Image>& faces) {
    if (!saveFile(path, encodeMap(faces))) {
        throw Failure{1, "cannot write " + path};
    }
}

bool parseFiniteFloat(const std::string& text, float& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const float f = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(f)) {
        return false;
    }
    out = f;
    return true;
}

struct Request {
    std::vector<std::string> from;
    std::string kind;
    std::string output;
    std::string strengthText;
};

void run(const Request& r) {
    const bool cube = r.kind == "cube";
    if (r.kind != "height" && r.kind != "normal" && r.kind != "diffuse" &&
        r.kind != "illumination" && !cube) {
        throw Failure{
            2, "unknown --kind \"" + r.kind + "\" (height, normal, diffuse, illumination or cube)"};
    }
    const size_t wanted = cube ? 6 : 1;
    if (r.from.size() != wanted) {
        throw Failure{2, "--kind " + r.kind + " takes " +
                             (cube ? std::string("six --from faces (+X, -X, +Y, -Y, +Z, -Z)")
                                   : std::string("one --from picture")) +
                             ", not " + std::to_string(r.from.size())};
    }
    if (r.output.empty()) {
        throw Failure{2, "no output file: give OUT.dds (see --help)"};
    }
    float strength = kDefaultStrength;
    if (!r.strengthText.empty()) {
        if (r.kind != "height") {
            throw Failure{2, "--strength is for --kind height only"};
        }
        if (!parseFiniteFloat(r.strengthText, strength)) {
            throw Failure{2, "--strength takes a finite number, not \"" + r.strengthText + "\""};
        }
    }

    if (r.kind == "height") {
        int w = 0, h = 0;
        const std::vector<float> heights = loadHeights(r.from[0], w, h);
        writeDds(r.output, {normalsFromHeights(heights, w, h, strength)});
        return;
    }
    if (!cube) {
        Picture p = loadRgba(r.from[0]);
        if (r.kind == "normal") {
            if (p.channels <= 2) {
                throw Failure{1, r.from[0] + " is a grey picture, not a normal map" +
                                     " (--kind height makes one from it)"};
            }
            if (!p.hasAlpha) {
                for (size_t i = 3; i < p.rgba.pixels.size(); i += 4) {
                    p.rgba.pixels[i] = kMidHeight;
                }
            }
        }
        writeDds(r.output, {p.rgba});
        return;
    }
    std::vector<Rgba8Image> faces;
    for (const std::string& file : r.from) {
        Picture p = loadRgba(file);
        if (p.rgba.width != p.rgba.height) {
            throw Failure{1, "cube face " + file + " is " + std::to_string(p.rgba.width) + "x" +
                                 std::to_string(p.rgba.height) + ": faces must be square"};
        }
        if (!faces.empty() && p.rgba.width != faces[0].width) {
            throw Failure{1, "cube face " + file + " is " + std::to_string(p.rgba.width) +
                                 " wide, the first face (" + r.from[0] + ") " +
                                 std::to_string(faces[0].width) + ": faces must be one size"};
        }
        faces.push_back(std::move(p.rgba));
    }
    writeDds(r.output, faces);
}

}  // namespace

bool isFromImageCommand(int argc, char** argv) {
    return argc >= 2 && argv[1][0] == '-';
}

int runFromImage(int argc, char** argv) {
    CLI::App app(kDescription, "tqs-texgen");
    app.set_help_flag("-h,--help", "this text");
    app.get_formatter()->column_width(24);
    Request r;
    app.add_option("--from", r.from,
                   "a picture to read; six of them, in face order, for --kind cube")
        ->type_name("FILE")
        // One file per --from, so that OUT.dds may follow.
        ->allow_extra_args(false);
    app.add_option("--kind", r.kind, "height, normal, diffuse, illumination or cube")
        ->type_name("KIND")
        ->required();
    app.add_option("--strength", r.strengthText,
                   "--kind height: texels by which white stands above black; default 8")
        ->type_name("S");
    app.add_option("--output,-o", r.output, "the DDS file to write (or give it last)")
        ->type_name("OUT.dds");
    std::string positional;
    app.add_option("OUT.dds", positional, "the DDS file to write")->type_name("");
    app.footer(kExitStatus);

    try {
        app.parse(argc, argv);
        if (!r.output.empty() && !positional.empty()) {
            throw Failure{2, "two output files: give OUT.dds or --output, not both"};
        }
        if (r.output.empty()) {
            r.output = positional;
        }
        run(r);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "tqs-texgen: %s (see --help)\n", e.what());
        return 2;
    } catch (const Failure& f) {
        std::fprintf(stderr, "tqs-texgen: %s\n", f.message.c_str());
        return f.status;
    }
    return 0;
}

}  // namespace texgen
