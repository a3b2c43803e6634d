/*
 * Makes one material map from pictures named on the command line. runFromImage parses the
 * arguments into a Request, and run checks it, loads the pictures, converts them by kind and hands
 * the faces to writeDds. Both loaders call inspect first, which settles the map's size from the
 * header; the decoded pixels then pass through resample if that size differs from the stored one.
 * A step that cannot go on throws a Failure, which runFromImage turns into one line on standard
 * error and the exit status. The output is written last, so a picture that fails to load leaves an
 * existing file untouched.
 */
#include "data/texgen/FromImage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "data/texgen/DdsWrite.h"
#include "host/image/DdsFile.h"
#include "host/image/Image.h"

// texgen links the image library but not the host, so it compiles the
// decoder and the resampler itself.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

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
    "(PNG, also BMP, TGA, JPEG). Each side must be a power of two, at most 16384\n"
    "(the DDS reader's limit); --resize scales another size to the nearest powers\n"
    "of two first. One line per file written gives its size and mip levels.\n"
    "\n"
    "  tqs-texgen --from FILE --kind KIND [--strength S] [--resize] OUT.dds\n"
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
    "  1  a picture cannot be read or has the wrong size, OUT cannot be written, or\n"
    "     memory ran out\n"
    "  2  bad command line\n";

// A failure worth one line on standard error.
struct Failure {
    // Becomes the exit status of the process: 1 for pictures and output, 2 for the command line.
    int status;
    std::string message;
};

bool isPowerOfTwo(int n) {
    // n & (n - 1) clears the lowest set bit, so only a power of two leaves 0: 16 & 15 is 0, 12 &
    // 11 is 8. The first test keeps out 0, which would pass the second.
    return n > 0 && (n & (n - 1)) == 0;
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The power of two nearest to n; halfway between two, the larger.
int nearestPowerOfTwo(int n) {
    int p = 1;
    // Leaves p as the largest power of two not above n. Halving n instead of doubling p in the
    // test keeps it from overflowing.
    while (p <= n / 2) {
        p *= 2;
    }
    // Compares the distances to p and 2p. For 5 they are 1 and 3, giving 4; for 6 both are 2,
    // giving 8. A power of two is at distance 0 from p and comes back unchanged.
    return n - p < 2 * p - n ? p : 2 * p;
}

// "Permission denied" as it reads inside a sentence.
std::string lowerFirst(std::string text) {
    // The second letter must be lower case, so a text that starts with an abbreviation, such as
    // "I/O error", keeps its capital. The casts are needed because the character functions are
    // undefined for negative char values.
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        std::islower(static_cast<unsigned char>(text[1]))) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

std::string reasonOf(int error) {
    // Callers set errno to 0 before the attempt; if it is still 0 the system gave no reason and
    // the general text stands in.
    return error != 0 ? lowerFirst(std::strerror(error)) : "the write failed";
}

Failure unreadable(const std::string& file) {
    // stb_image keeps only the reason of its latest failure, so this must be called before another
    // stb_image call.
    return Failure{1, "cannot read " + file + ": " + stbi_failure_reason()};
}

// A PNG's size from its header. stb_image's own look at the header refuses
// (as an unknown type) a picture larger than it decodes, so a size beyond
// the limit would go unsaid.
bool pngSize(const std::string& file, int& width, int& height) {
    // Enough for the 8-byte signature, the first chunk's length and type (at 12) and the width and
    // height (at 16 and 20). A shorter file fails the read and counts as no PNG.
    unsigned char head[24] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) {
        return false;
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(kSignature, kSignature + 8, head) ||
        !std::equal(head + 12, head + 16, "IHDR")) {
        return false;
    }
    // PNG stores numbers with the high byte first: 00 00 04 00 is 1024.
    auto word = [&](int at) {
        return (static_cast<uint32_t>(head[at]) << 24) |
               (static_cast<uint32_t>(head[at + 1]) << 16) |
               (static_cast<uint32_t>(head[at + 2]) << 8) | head[at + 3];
    };
    const uint32_t w = word(16), h = word(20);
    // Capped at the largest int: a greater value could turn negative in the cast and slip under
    // the side limit in inspect.
    width = static_cast<int>(std::min<uint32_t>(w, 0x7FFFFFFF));
    height = static_cast<int>(std::min<uint32_t>(h, 0x7FFFFFFF));
    return w > 0 && h > 0;
}

// The size a picture will have as a map: read from its header before any
// pixel is decoded, so a picture beyond the limit costs no memory.
struct Target {
    int width = 0, height = 0;  // as stored
    int mapWidth = 0, mapHeight = 0;
    bool resized() const { return mapWidth != width || mapHeight != height; }
};

// Finds the map's size or throws. The checks run from the most specific reason to the most
// general, so that the message names the real obstacle before a decoder gives its own vaguer one.
Target inspect(const std::string& file, bool resize) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) {
        throw Failure{1, "cannot read " + file + ": it is a folder, not a picture"};
    }
    // Tested before ec, which may be set for a missing file too.
    if (status.type() == fs::file_type::not_found) {
        throw Failure{1, "cannot read " + file + ": no such file"};
    }
    if (ec) {
        throw Failure{1, "cannot read " + file + ": " + lowerFirst(ec.message())};
    }
    // The file is opened several times, here, for its header and for decoding, each time from the
    // start; a pipe could not serve that.
    if (!fs::is_regular_file(status)) {
        throw Failure{1, "cannot read " + file + ": it is not a regular file"};
    }
    errno = 0;
    // Opened only to learn the system's reason, such as a missing permission, which stb_image does
    // not pass on.
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        std::fclose(f);
    } else {
        throw Failure{1, "cannot read " + file + ": " + reasonOf(errno)};
    }
    Target t;
    int comp = 0;
    // stb_image is asked only when the file is not a PNG with a usable size. A PNG whose header is
    // sound but whose data is damaged therefore passes here and fails when it is decoded.
    if (!pngSize(file, t.width, t.height) &&
        stbi_info(file.c_str(), &t.width, &t.height, &comp) == 0) {
        throw unreadable(file);
    }
    // Applies to the stored size, so --resize does not admit a larger picture. As the limit is
    // itself a power of two, rounding up a side within it cannot go beyond it.
    if (t.width > kMaxSide || t.height > kMaxSide) {
        throw Failure{1, file + " is " + sizeText(t.width, t.height) + ": at most " +
                             std::to_string(kMaxSide) + " a side (the DDS reader's limit)"};
    }
    t.mapWidth = t.width;
    t.mapHeight = t.height;
    if (!isPowerOfTwo(t.width) || !isPowerOfTwo(t.height)) {
        if (!resize) {
            throw Failure{1, file + " is " + sizeText(t.width, t.height) +
                                 ": each side must be a power of two (--resize scales it to "
                                 "the nearest ones)"};
        }
        // A side that is already a power of two stays: 512x300 becomes 512x256.
        t.mapWidth = nearestPowerOfTwo(t.width);
        t.mapHeight = nearestPowerOfTwo(t.height);
    }
    return t;
}

// Channels resampled to the map's size: the maps tile, so the filter wraps
// round the edges; values are taken as they are stored (no sRGB decoding).
std::vector<float> resample(const std::vector<float>& in, const Target& t, int channels,
                            const std::string& file) {
    // With no change of size the filter is skipped altogether, so the stored values come through
    // exactly.
    if (!t.resized()) {
        return in;
    }
    std::vector<float> out(static_cast<size_t>(t.mapWidth) * t.mapHeight * channels);
    // The strides of 0 mean tightly packed rows. With no alpha channel named, the fourth channel
    // is filtered like the others and does not weight the colours, which matters where it holds a
    // height. The filter can overshoot 0..1 near sharp edges; toByte clamps that later.
    if (stbir_resize_float_generic(in.data(), t.width, t.height, 0, out.data(), t.mapWidth,
                                   t.mapHeight, 0, channels, STBIR_ALPHA_CHANNEL_NONE, 0,
                                   STBIR_EDGE_WRAP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR,
                                   nullptr) == 0) {
        throw Failure{1, "cannot resize " + file};
    }
    std::printf("resized %s from %s to %s (the nearest powers of two, a tie going up)\n",
                file.c_str(), sizeText(t.width, t.height).c_str(),
                sizeText(t.mapWidth, t.mapHeight).c_str());
    return out;
}

struct Picture {
    Rgba8Image rgba;
    // Both this and channels describe the file, since the decoded pixels have four channels in any
    // case.
    bool hasAlpha = false;
    int channels = 0;  // as stored in the file
};

uint8_t toByte(float v) {
    // Rounds to the nearest step, halves going up: 0.5 is 127.5 and gives 128, the byte for a
    // normal component of 0.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// normal: the RGB of a resized normal map is renormalised, as averaged
// normals are shorter than one.
Picture loadRgba(const std::string& file, bool resize, bool normal) {
    const Target t = inspect(file, resize);
    int w = 0, h = 0, comp = 0;
    // The 4 asks for RGBA whatever the file holds, with alpha 255 where it has none; comp still
    // receives the file's own channel count.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &comp, 4);
    if (pixels == nullptr) {
        throw unreadable(file);
    }
    Picture p;
    // Two channels are grey with alpha, four are colour with alpha.
    p.hasAlpha = comp == 2 || comp == 4;
    p.channels = comp;
    // Bytes are copied as they are, so a normal map that keeps its size is not renormalised.
    if (!t.resized()) {
        p.rgba = Rgba8Image(w, h);
        std::copy(pixels, pixels + p.rgba.pixels.size(), p.rgba.pixels.begin());
        stbi_image_free(pixels);
        return p;
    }
    std::vector<float> values(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(pixels[i]) / 255.0f;
    }
    // Released before resample allocates its own output, to hold down the peak memory of a large
    // picture.
    stbi_image_free(pixels);
    const std::vector<float> scaled = resample(values, t, 4, file);
    p.rgba = Rgba8Image(t.mapWidth, t.mapHeight);
    for (size_t i = 0; i < scaled.size(); i += 4) {
        float v[3] = {scaled[i], scaled[i + 1], scaled[i + 2]};
        if (normal) {
            // Unpacks the stored colour to -1..1, scales it to length one and packs it again:
            // (0.5, 0.5, 0.9) is the normal (0, 0, 0.8), which becomes (0, 0, 1) and is stored as
            // (0.5, 0.5, 1). A zero vector, as opposite normals can average to, has no direction
            // and keeps its filtered value.
            float n[3], len2 = 0;
            for (int c = 0; c < 3; ++c) {
                n[c] = v[c] * 2.0f - 1.0f;
                len2 += n[c] * n[c];
            }
            const float inv = len2 > 0 ? 1.0f / std::sqrt(len2) : 0.0f;
            for (int c = 0; c < 3; ++c) {
                v[c] = len2 > 0 ? n[c] * inv * 0.5f + 0.5f : v[c];
            }
        }
        for (int c = 0; c < 3; ++c) {
            p.rgba.pixels[i + c] = toByte(v[c]);
        }
        // Alpha is no part of the normal, so it is stored as filtered.
        p.rgba.pixels[i + 3] = toByte(scaled[i + 3]);
    }
    return p;
}

// Heights in [0, 1]; 16-bit files keep their precision.
std::vector<float> loadHeights(const std::string& file, bool resize, int& width, int& height) {
    const Target t = inspect(file, resize);
    int comp = 0;
    // The 1 asks for a single grey channel. stb_image widens 8-bit files so that 255 becomes
    // 65535, which makes the one divisor below right for both depths.
    stbi_us* grey = stbi_load_16(file.c_str(), &width, &height, &comp, 1);
    if (grey == nullptr) {
        throw unreadable(file);
    }
    std::vector<float> h(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < h.size(); ++i) {
        h[i] = static_cast<float>(grey[i]) / 65535.0f;
    }
    stbi_image_free(grey);
    // The caller gets the map's size, not the stored one. This must follow the sizing of h, which
    // still holds the picture as stored.
    width = t.mapWidth;
    height = t.mapHeight;
    return resample(h, t, 1, file);
}

Rgba8Image normalsFromHeights(const std::vector<float>& h, int width, int height, float strength) {
    Rgba8Image out(width, height);
    auto at = [&](int x, int y) {
        // Wraps coordinates one step outside the map. The size is added first because % keeps the
        // sign in C++: for x = -1 and width 256 this gives 255.
        return h[static_cast<size_t>((y + height) % height) * width + (x + width) % width];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Slopes of the relief in texels per texel.
            const float sx = (at(x + 1, y) - at(x - 1, y)) * 0.5f * strength;
            const float sy = (at(x, y + 1) - at(x, y - 1)) * 0.5f * strength;
            // The normal is (-sx, -sy, 1) divided by this length, which is at least 1. With
            // neighbours 0.25 and 0.5 along x, level ground along y and strength 8, sx is 1 and
            // the length 1.414; the normal (-0.707, 0, 0.707) is stored as 37, 128, 218.
            const float len = std::sqrt(sx * sx + sy * sy + 1.0f);
            uint8_t* p = out.at(x, y);
            p[0] = toByte(-sx / len * 0.5f + 0.5f);
            p[1] = toByte(-sy / len * 0.5f + 0.5f);
            p[2] = toByte(1.0f / len * 0.5f + 0.5f);
            // The height itself, not multiplied by strength: that shapes only the normals.
            p[3] = toByte(at(x, y));
        }
    }
    return out;
}

void writeDds(const std::string& path, const std::vector<Rgba8Image>& faces,
              const std::string& kind) {
    // Cleared so that an error left by reading the pictures is not given as the reason for a
    // failed write.
    errno = 0;
    if (!saveFile(path, encodeMap(faces))) {
        throw Failure{1, "cannot write " + path + ": " + reasonOf(errno)};
    }
    int levels = 1;
    // Counts the levels for the message by halving the longer side down to 1: 512x256 takes nine
    // halvings and so has 10 levels.
    for (int side = std::max(faces[0].width, faces[0].height); side > 1; side /= 2) {
        ++levels;
    }
    std::printf("wrote %s (%s%s, %d mip levels, %s)\n", path.c_str(),
                sizeText(faces[0].width, faces[0].height).c_str(), faces.size() == 6 ? " cube" : "",
                levels, kind.c_str());
}

bool parseFiniteFloat(const std::string& text, float& out) {
    // strtof would read nothing from an empty text and stop at its end, which the test below would
    // take for a valid 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const float f = std::strtof(text.c_str(), &end);
    // The whole text must be a number, so "8x" is refused. The second test refuses "inf" and
    // "nan", which strtof accepts, and values too large for a float. out is left alone on failure.
    if (*end != '\0' || !std::isfinite(f)) {
        return false;
    }
    out = f;
    return true;
}

bool endsWithDds(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    // Compared in lower case, so OUT.DDS passes as well.
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return tail == ".dds";
}

struct Request {
    std::vector<std::string> from;
    std::string kind;
    std::string output;
    // Kept as text so that an option not given, left empty, differs from one given, and run can
    // refuse it for kinds that have no use for it.
    std::string strengthText;
    bool resize = false;
};

// Checks the whole request before opening a picture, so a mistake on the command line costs no
// decoding and ends with status 2.
void run(const Request& r) {
    const bool cube = r.kind == "cube";
    if (r.kind != "height" && r.kind != "normal" && r.kind != "diffuse" &&
        r.kind != "illumination" && !cube) {
        throw Failure{
            2, "unknown --kind \"" + r.kind + "\" (height, normal, diffuse, illumination or cube)"};
    }
    const size_t wanted = cube ? 6 : 1;
    // Also guarantees that r.from[0] exists further down: no picture at all is refused here as
    // "not 0".
    if (r.from.size() != wanted) {
        throw Failure{2, "--kind " + r.kind + " takes " +
                             (cube ? std::string("six --from faces (+X, -X, +Y, -Y, +Z, -Z)")
                                   : std::string("one --from picture")) +
                             ", not " + std::to_string(r.from.size())};
    }
    if (r.output.empty()) {
        throw Failure{2, "no output file: give OUT.dds (see --help)"};
    }
    // Every file written is DDS: a name that promises another format (the
    // host picks a decoder by the extension) is a slip, said before reading.
    if (!endsWithDds(r.output)) {
        throw Failure{2, "the output " + r.output +
                             " does not end in .dds; tqs-texgen writes DDS files only"};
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
        // Filled in by loadHeights with the size after any resizing, which is the size of the
        // returned heights.
        int w = 0, h = 0;
        const std::vector<float> heights = loadHeights(r.from[0], r.resize, w, h);
        writeDds(r.output, {normalsFromHeights(heights, w, h, strength)},
                 "normal map from heights");
        return;
    }
    if (!cube) {
        Picture p = loadRgba(r.from[0], r.resize, r.kind == "normal");
        if (r.kind == "normal") {
            // Grey decoded to RGBA has equal red, green and blue, which is no usable set of
            // normals.
            if (p.channels <= 2) {
                throw Failure{1, r.from[0] + " is a grey picture, not a normal map" +
                                     " (--kind height makes one from it)"};
            }
            if (!p.hasAlpha) {
                // Steps through the alpha bytes alone. The decoder filled them with 255, which
                // would read as full height everywhere.
                for (size_t i = 3; i < p.rgba.pixels.size(); i += 4) {
                    p.rgba.pixels[i] = kMidHeight;
                }
            }
        }
        writeDds(r.output, {p.rgba}, r.kind);
        return;
    }
    std::vector<Rgba8Image> faces;
    // The faces keep the order of the --from options, as the cube map depends on it.
    for (const std::string& file : r.from) {
        Picture p = loadRgba(file, r.resize, false);
        // Judged after resizing: a 300x256 face passes with --resize because it has become
        // 256x256.
        if (p.rgba.width != p.rgba.height) {
            throw Failure{1, "cube face " + file + " is " + std::to_string(p.rgba.width) + "x" +
                                 std::to_string(p.rgba.height) + ": faces must be square"};
        }
        // Comparing widths is enough, since each face has just been found square.
        if (!faces.empty() && p.rgba.width != faces[0].width) {
            throw Failure{1, "cube face " + file + " is " + std::to_string(p.rgba.width) +
                                 " wide, the first face (" + r.from[0] + ") " +
                                 std::to_string(faces[0].width) + ": faces must be one size"};
        }
        faces.push_back(std::move(p.rgba));
    }
    writeDds(r.output, faces, "cube map");
}

}  // namespace

bool isFromImageCommand(int argc, char** argv) {
    // A leading dash selects this form; the other form starts with a folder name.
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
    // Only --kind is required by the parser. The number of pictures and the output name are
    // checked in run, where the message can suit the kind.
    app.add_option("--kind", r.kind, "height, normal, diffuse, illumination or cube")
        ->type_name("KIND")
        ->required();
    app.add_option("--strength", r.strengthText,
                   "--kind height: texels by which white stands above black; default 8")
        ->type_name("S");
    app.add_flag("--resize", r.resize,
                 "scale a picture whose sides are not powers of two to the\n"
                 "nearest ones (a tie going up; a normal map renormalised)");
    app.add_option("--output,-o", r.output, "the DDS file to write (or give it last)")
        ->type_name("OUT.dds");
    // Kept apart from --output so that giving both can be noticed instead of one silently
    // replacing the other.
    std::string positional;
    app.add_option("OUT.dds", positional, "the DDS file to write")->type_name("");
    app.footer(kExitStatus);

    try {
        app.parse(argc, argv);
        if (!r.output.empty() && !positional.empty()) {
            throw Failure{2, "two output files: give OUT.dds or --output, not both"};
        }
        // If neither was given, the name stays empty and run refuses it.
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
    } catch (const std::bad_alloc&) {
        // A picture within the side limit can still need more memory than
        // the machine gives (16384 x 16384 resized is 4 GB of floats).
        std::fprintf(stderr, "tqs-texgen: memory ran out\n");
        return 1;
    }
    return 0;
}

}  // namespace texgen
