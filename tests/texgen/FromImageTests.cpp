// tqs-texgen --from as an author runs it: pictures written here as PNG files,
// the DDS it writes read back with the host's own DDS reader.
#include <gtest/gtest.h>

// This program links no host, so it compiles stb's decoder and encoder.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/image/DdsFile.h"
#include "tests/integration/RunTool.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using tqs::test::TempFolder;

namespace {

using itest::runCommand;
using itest::ToolRun;

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

ToolRun texgen(const std::string& arguments) {
    return runCommand(quoted(TQS_TEST_TEXGEN_PATH) + " " + arguments);
}

using Texel = std::array<int, 4>;
using PixelFn = std::function<Texel(int x, int y)>;

// A PNG of `components` channels (1 grey, 3 RGB, 4 RGBA) from the first
// channels of what `fn` gives.
void writePng(const std::string& path, int w, int h, int components, const PixelFn& fn) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Texel t = fn(x, y);
            for (int c = 0; c < components; ++c) {
                bytes.push_back(static_cast<uint8_t>(t[c]));
            }
        }
    }
    ASSERT_TRUE(stbi_write_png(path.c_str(), w, h, components, bytes.data(), w * components))
        << path;
}

void writeGrey(const std::string& path, int w, int h, const std::function<int(int, int)>& grey) {
    writePng(path, w, h, 1, [&](int x, int y) { return Texel{grey(x, y), 0, 0, 0}; });
}

PixelFn solid(Texel t) {
    return [t](int, int) { return t; };
}

bool readDds(const std::string& path, image::DdsImage& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no file " << path;
        return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    std::string error;
    if (!image::parseDds(bytes, out, error)) {
        ADD_FAILURE() << path << ": " << error;
        return false;
    }
    return true;
}

Texel texelOf(const image::Rgba8Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

bool near(const Texel& a, const Texel& b, int tolerance) {
    for (int c = 0; c < 4; ++c) {
        if (std::abs(a[c] - b[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

std::string show(const Texel& t) {
    return "(" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) +
           "," + std::to_string(t[3]) + ")";
}

// Every level of every face halves the one before, down to 1x1.
void expectFullChain(const image::DdsImage& dds, int w, int h, int levels) {
    ASSERT_EQ(dds.levelCount(), levels);
    for (const auto& face : dds.faces) {
        ASSERT_EQ(static_cast<int>(face.size()), levels);
        for (int l = 0; l < levels; ++l) {
            EXPECT_EQ(face[l].width, std::max(1, w >> l)) << "level " << l;
            EXPECT_EQ(face[l].height, std::max(1, h >> l)) << "level " << l;
        }
    }
}

// Height maps to normal maps. Expected texels worked out by hand: for a
// relief whose white stands S texels above black, a grey step of d per texel
// is a slope s = S * d / 255, the normal is (-s, 0, 1) / sqrt(1 + s^2), and
// each component c is stored as round((c * 0.5 + 0.5) * 255).
struct HeightCase {
    const char* name;
    int width, height;
    std::function<int(int, int)> grey;
    const char* strength;  // --strength argument, or "" for the default (8)
    // The texel expected at (x, y), or none where the case says nothing.
    std::function<std::optional<Texel>(int, int)> expected;
    int bits = 8;  // 16: grey values 0 to 65535, in a 16-bit PNG
};

// stb_image_write has no 16-bit form: a grey 16-bit PNG by the published
// format, its pixels in stored (uncompressed) deflate blocks.
void writeGrey16(const std::string& path, int w, int h, const std::function<int(int, int)>& grey) {
    auto crc32 = [](const std::vector<uint8_t>& bytes, size_t from) {
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = from; i < bytes.size(); ++i) {
            crc ^= bytes[i];
            for (int k = 0; k < 8; ++k) {
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
        }
        return ~crc;
    };
    auto put32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<uint8_t>(v >> shift));
        }
    };
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        put32(file, static_cast<uint32_t>(data.size()));
        const size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        put32(file, crc32(file, start));
    };
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(w));
    put32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {16, 0, 0, 0, 0});  // 16 bits, grey, no interlace
    chunk("IHDR", header);

    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) {
            const int v = grey(x, y);
            raw.push_back(static_cast<uint8_t>(v >> 8));
            raw.push_back(static_cast<uint8_t>(v & 0xFF));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    uint32_t a = 1, b = 0;  // Adler-32 of the raw bytes
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    chunk("IDAT", z);
    chunk("IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A PNG of which only the signature and the header are there: the size of
// a picture the tool must refuse before decoding (the chunk's CRC is left 0;
// nothing past the size is read).
void writePngHeader(const std::string& path, uint32_t w, uint32_t h) {
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                 0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    file.insert(file.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
}

TEST(TexgenFromImage, HeightImagesGiveTheNormalsWorkedOutByHand) {
    const std::vector<HeightCase> cases = {
        // Flat: no slope anywhere, the unperturbed normal (0, 0, 1).
        {"flat", 16, 16, [](int, int) { return 100; }, "",
         [](int, int) {
             return Texel{128, 128, 255, 100};
         }},
        // 4 grey levels per column, S = 32: s = 128/255 = 0.50196,
        // |(-s,0,1)| = 1.11891: x = -0.44861 -> 70.30, z = 0.89373 -> 241.45.
        {"ramp along the columns", 64, 8, [](int x, int) { return 4 * x; }, "32",
         [](int x, int) -> std::optional<Texel> {
             if (x == 0 || x == 63) {
                 return std::nullopt;
             }
             return Texel{70, 128, 241, 4 * x};
         }},
        // The same ramp down the rows: +Y of the map is down the rows.
        {"ramp down the rows", 8, 64, [](int, int y) { return 4 * y; }, "32",
         [](int, int y) -> std::optional<Texel> {
             if (y == 0 || y == 63) {
                 return std::nullopt;
             }
             return Texel{128, 70, 241, 4 * y};
         }},
        // Default S = 8: s = 32/255 = 0.12549, |n| = 1.00784:
        // x = -0.12451 -> 111.63, z = 0.99222 -> 254.01.
        {"default strength", 64, 4, [](int x, int) { return 4 * x; }, "",
         [](int x, int) -> std::optional<Texel> {
             if (x == 0 || x == 63) {
                 return std::nullopt;
             }
             return Texel{112, 128, 254, 4 * x};
         }},
        // A negative strength makes white the deep part: x = +0.44861 -> 184.70.
        {"negative strength", 64, 8, [](int x, int) { return 4 * x; }, "-32",
         [](int x, int) -> std::optional<Texel> {
             if (x == 0 || x == 63) {
                 return std::nullopt;
             }
             return Texel{185, 128, 241, 4 * x};
         }},
        // Columns 0 0 0 255 with S = 2: the neighbours wrap, so column 0 sees
        // 255 on its left: s = -1, n = (1, 0, 1)/sqrt 2 -> 217.65, 217.65;
        // column 2 sees it on its right: s = +1 -> 37.35; columns 1 and 3
        // have equal neighbours.
        {"edges wrap round", 4, 4, [](int x, int) { return x == 3 ? 255 : 0; }, "2",
         [](int x, int) -> std::optional<Texel> {
             switch (x) {
                 case 0:
                     return Texel{218, 128, 218, 0};
                 case 2:
                     return Texel{37, 128, 218, 0};
                 case 1:
                     return Texel{128, 128, 255, 0};
                 default:
                     return Texel{128, 128, 255, 255};
             }
         }},
        // 16 bits: 64 of 65535 per column, finer than one 8-bit step, with
        // S = 2048: s = 2.00003, n = (-2, 0, 1)/sqrt 5 -> 13.46, 184.52; the
        // height in alpha is 64 x / 65535 of 255, to the nearest.
        {"16-bit ramp", 64, 4, [](int x, int) { return 64 * x; }, "2048",
         [](int x, int) -> std::optional<Texel> {
             if (x == 0 || x == 63) {
                 return std::nullopt;
             }
             return Texel{13, 128, 185, (64 * x * 255 + 32767) / 65535};
         },
         16},
    };
    TempFolder dir("texgen-height");
    ASSERT_FALSE(dir.path().empty());
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = dir / "height.png";
        const std::string dds = dir / "normal.dds";
        fs::remove(dds);
        if (c.bits == 16) {
            writeGrey16(png, c.width, c.height, c.grey);
        } else {
            writeGrey(png, c.width, c.height, c.grey);
        }
        std::string args = "--from " + quoted(png) + " --kind height " + quoted(dds);
        if (*c.strength != '\0') {
            args += std::string(" --strength ") + c.strength;
        }
        const ToolRun run = texgen(args);
        ASSERT_EQ(run.status, 0) << run.output;
        // One line naming the file and its size.
        EXPECT_EQ(run.output.rfind("wrote " + dds + " (" + std::to_string(c.width) + "x" +
                                       std::to_string(c.height) + ", ",
                                   0),
                  0u)
            << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        image::DdsImage img;
        ASSERT_TRUE(readDds(dds, img));
        EXPECT_FALSE(img.cube);
        const image::Rgba8Image top = image::levelToRgba(img, img.faces[0][0]);
        ASSERT_EQ(top.width, c.width);
        ASSERT_EQ(top.height, c.height);
        int checked = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::optional<Texel> want = c.expected(x, y);
                if (!want) {
                    continue;
                }
                ++checked;
                const Texel got = texelOf(top, x, y);
                if (!near(got, *want, 1)) {
                    ADD_FAILURE() << "texel " << x << "," << y << " is " << show(got)
                                  << ", expected " << show(*want) << " within 1";
                    break;
                }
            }
        }
        EXPECT_GT(checked, 0);
    }
}

// Normal, diffuse and illumination pictures are stored as they are, with
// their full mip chain.
struct PassCase {
    const char* kind;
    int width, height, components;
    int levels;        // worked out from the size: 1 + log2 of the longer side
    int missingAlpha;  // alpha expected where the picture has none
};

TEST(TexgenFromImage, ColourAndNormalPicturesRoundTripWithTheirMipChain) {
    const std::vector<PassCase> cases = {
        {"normal", 32, 8, 4, 6, 0},     // 32x8 16x4 8x2 4x1 2x1 1x1
        {"normal", 16, 16, 3, 5, 128},  // no alpha: the middle height
        {"diffuse", 8, 8, 3, 4, 255},   // no alpha: opaque
        {"diffuse", 4, 16, 4, 5, 0},    // 4x16 2x8 1x4 1x2 1x1
        {"illumination", 64, 64, 4, 7, 0}, {"illumination", 1, 1, 3, 1, 255},
    };
    TempFolder dir("texgen-pass");
    ASSERT_FALSE(dir.path().empty());
    // Every channel differs from texel to texel, and from the others.
    const PixelFn pattern = [](int x, int y) {
        return Texel{(x * 7 + y * 3) % 256, (x * 2 + y * 11 + 40) % 256,
                     (x * 13 + y * 5 + 90) % 256, (x * 3 + y * 17 + 7) % 256};
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + " with " + std::to_string(c.components) +
                     " channels");
        const std::string png = dir / "in.png";
        const std::string dds = dir / "out.dds";
        fs::remove(dds);
        writePng(png, c.width, c.height, c.components, pattern);
        // Both ways of naming the output.
        const ToolRun run = texgen(std::string("--kind=") + c.kind + " --from=" + quoted(png) +
                                   (c.components == 4 ? " --output " : " ") + quoted(dds));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "wrote " + dds + " (" + std::to_string(c.width) + "x" +
                                  std::to_string(c.height) + ", " + std::to_string(c.levels) +
                                  " mip levels, " + c.kind + ")\n");
        image::DdsImage img;
        ASSERT_TRUE(readDds(dds, img));
        EXPECT_FALSE(img.cube);
        expectFullChain(img, c.width, c.height, c.levels);
        const image::Rgba8Image top = image::levelToRgba(img, img.faces[0][0]);
        int mismatches = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                Texel want = pattern(x, y);
                if (c.components == 3) {
                    want[3] = c.missingAlpha;
                }
                const Texel got = texelOf(top, x, y);
                if (got != want && mismatches++ == 0) {
                    ADD_FAILURE() << "texel " << x << "," << y << " is " << show(got)
                                  << ", expected " << show(want);
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(TexgenFromImage, CubeFacesLandInOpenGlOrder) {
    // +X red, -X green, +Y blue, -Y yellow, +Z magenta, -Z cyan.
    const std::array<Texel, 6> colours = {Texel{255, 0, 0, 255},   Texel{0, 255, 0, 255},
                                          Texel{0, 0, 255, 255},   Texel{255, 255, 0, 255},
                                          Texel{255, 0, 255, 255}, Texel{0, 255, 255, 255}};
    TempFolder dir("texgen-cube");
    ASSERT_FALSE(dir.path().empty());
    std::string args = "--kind cube";
    const char* names[6] = {"px", "nx", "py", "ny", "pz", "nz"};
    for (int f = 0; f < 6; ++f) {
        const std::string png = dir / (std::string(names[f]) + ".png");
        writePng(png, 8, 8, 3, solid(colours[f]));
        args += " --from " + quoted(png);
    }
    const std::string dds = dir / "cube.dds";
    const ToolRun run = texgen(args + " " + quoted(dds));
    ASSERT_EQ(run.status, 0) << run.output;
    image::DdsImage img;
    ASSERT_TRUE(readDds(dds, img));
    EXPECT_TRUE(img.cube);
    ASSERT_EQ(img.faces.size(), 6u);
    expectFullChain(img, 8, 8, 4);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(names[f]);
        // The largest and the smallest level: the faces' chains are not mixed.
        for (int l : {0, 3}) {
            const image::Rgba8Image level = image::levelToRgba(img, img.faces[f][l]);
            for (int y = 0; y < level.height; ++y) {
                for (int x = 0; x < level.width; ++x) {
                    ASSERT_EQ(texelOf(level, x, y), colours[f])
                        << "level " << l << " texel " << x << "," << y;
                }
            }
        }
    }
}

// Refusals: one line on standard error, a non-zero status, no file written.
struct ErrorCase {
    const char* name;
    std::function<std::string(const TempFolder&)> arguments;
    int status;
    const char* says;
};

std::string sixFaces(const TempFolder& dir, const char* odd) {
    std::string args = "--kind cube";
    for (int f = 0; f < 6; ++f) {
        args += " --from " + quoted(dir / (f == 4 && odd != nullptr ? odd : "square8.png"));
    }
    return args;
}

TEST(TexgenFromImage, BadInputIsRefusedInOneLine) {
    TempFolder dir("texgen-errors");
    ASSERT_FALSE(dir.path().empty());
    writePng(dir / "square8.png", 8, 8, 3, solid({10, 20, 30, 255}));
    writePng(dir / "square16.png", 16, 16, 3, solid({10, 20, 30, 255}));
    writePng(dir / "wide8x4.png", 8, 4, 3, solid({10, 20, 30, 255}));
    writePng(dir / "npot.png", 48, 32, 3, solid({10, 20, 30, 255}));
    writeGrey(dir / "grey.png", 8, 8, [](int, int) { return 60; });
    std::ofstream(dir / "text.png") << "not a picture\n";
    writePngHeader(dir / "huge32k.png", 32768, 32768);
    fs::create_directories(dir / "folder.png");
    const std::string out = " " + quoted(dir / "out.dds");

    const std::vector<ErrorCase> cases = {
        {"missing file",
         [&](const TempFolder& d) {
             return "--kind diffuse --from " + quoted(d / "nope.png") + out;
         },
         1, "nope.png: no such file"},
        {"not a picture",
         [&](const TempFolder& d) {
             return "--kind diffuse --from " + quoted(d / "text.png") + out;
         },
         1, "cannot read"},
        {"beyond the side limit, said from the header",
         [&](const TempFolder& d) {
             return "--kind diffuse --from " + quoted(d / "huge32k.png") + out;
         },
         1, "huge32k.png is 32768x32768: at most 16384 a side"},
        {"a folder",
         [&](const TempFolder& d) {
             return "--kind diffuse --from " + quoted(d / "folder.png") + out;
         },
         1, "folder.png: it is a folder"},
        {"side not a power of two",
         [&](const TempFolder& d) {
             return "--kind height --from " + quoted(d / "npot.png") + out;
         },
         1, "48x32"},
        {"cube faces of different sizes",
         [&](const TempFolder& d) { return sixFaces(d, "square16.png") + out; }, 1, "one size"},
        {"cube face not square",
         [&](const TempFolder& d) { return sixFaces(d, "wide8x4.png") + out; }, 1, "square"},
        {"cube with five faces",
         [&](const TempFolder& d) {
             std::string args = "--kind cube";
             for (int f = 0; f < 5; ++f) {
                 args += " --from " + quoted(d / "square8.png");
             }
             return args + out;
         },
         2, "six"},
        {"two pictures for a 2D map",
         [&](const TempFolder& d) {
             return "--kind normal --from " + quoted(d / "square8.png") + " --from " +
                    quoted(d / "square8.png") + out;
         },
         2, "one --from"},
        {"unknown kind",
         [&](const TempFolder& d) {
             return "--kind specular --from " + quoted(d / "square8.png") + out;
         },
         2, "specular"},
        {"no kind",
         [&](const TempFolder& d) { return "--from " + quoted(d / "square8.png") + out; }, 2,
         "--kind"},
        {"grey picture as a normal map",
         [&](const TempFolder& d) {
             return "--kind normal --from " + quoted(d / "grey.png") + out;
         },
         1, "--kind height"},
        {"strength not finite",
         [&](const TempFolder& d) {
             return "--kind height --strength inf --from " + quoted(d / "grey.png") + out;
         },
         2, "inf"},
        {"strength for a colour map",
         [&](const TempFolder& d) {
             return "--kind diffuse --strength 2 --from " + quoted(d / "square8.png") + out;
         },
         2, "--strength"},
        {"no output file",
         [&](const TempFolder& d) { return "--kind diffuse --from " + quoted(d / "square8.png"); },
         2, "output"},
        {"unknown option",
         [&](const TempFolder& d) {
             return "--kind diffuse --mips 3 --from " + quoted(d / "square8.png") + out;
         },
         2, "--mips"},
        {"output cannot be written",
         [&](const TempFolder& d) {
             return "--kind diffuse --from " + quoted(d / "square8.png") + " " +
                    quoted((d.path() / "no-such-folder" / "out.dds").string());
         },
         1, "cannot write"},
        {"output folder missing, with the system's reason",
         [&](const TempFolder& d) {
             return "--kind diffuse --from " + quoted(d / "square8.png") + " " +
                    quoted((d.path() / "no-such-folder" / "out.dds").string());
         },
         1, "out.dds: no such file or directory"},
        // Every file written is DDS: another extension is refused, not
        // written with DDS bytes under a PNG name.
        {"output named .png",
         [&](const TempFolder& d) {
             return "--kind diffuse --from " + quoted(d / "square8.png") + " " +
                    quoted(d / "out.png");
         },
         2, "out.png does not end in .dds"},
        {"output without an extension, through --output",
         [&](const TempFolder& d) {
             return "--kind normal --from " + quoted(d / "square8.png") + " --output " +
                    quoted(d / "out");
         },
         2, "tqs-texgen writes DDS files only"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = texgen(c.arguments(dir));
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(run.output.rfind("tqs-texgen: ", 0), 0u) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(dir / "out.dds"));
        EXPECT_FALSE(fs::exists(dir / "out.png"));
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

// --resize: each side to the nearest power of two, halfway going up.
// 768 lies 256 from both 512 and 1024: 1024. 250: 256 (6 against 122).
// 400: 512 (112 against 144). 300: 256 (44 against 212). 48: 64 (16
// against 16). 1024 = 2^10: 11 levels; 512: 10; 256: 9.
struct ResizeCase {
    const char* name;
    const char* kind;
    int width, height;
    int mapWidth, mapHeight;
    int levels;
};
TQS_NAMED_CASE(ResizeCase)

class TexgenResize : public testing::TestWithParam<ResizeCase> {};

TEST_P(TexgenResize, ScalesToTheNearestPowersOfTwoAndSaysHow) {
    const ResizeCase& c = GetParam();
    TempFolder dir("texgen-resize");
    const std::string png = dir / "photo.png";
    const std::string dds = dir / "map.dds";
    writePng(png, c.width, c.height, 3, [](int x, int y) {
        return Texel{(x * 5) % 256, (y * 3) % 256, 200, 255};
    });
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string mapSize = std::to_string(c.mapWidth) + "x" + std::to_string(c.mapHeight);
    const ToolRun refused =
        texgen(std::string("--kind ") + c.kind + " --from " + quoted(png) + " " + quoted(dds));
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find(size + ": each side must be a power of two (--resize"),
              std::string::npos)
        << refused.output;
    const ToolRun run = texgen(std::string("--kind ") + c.kind + " --resize --from " + quoted(png) +
                               " " + quoted(dds));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "resized " + png + " from " + size + " to " + mapSize +
                              " (the nearest powers of two, a tie going up)\nwrote " + dds + " (" +
                              mapSize + ", " + std::to_string(c.levels) + " mip levels, " + c.kind +
                              ")\n");
    image::DdsImage img;
    ASSERT_TRUE(readDds(dds, img));
    expectFullChain(img, c.mapWidth, c.mapHeight, c.levels);
}

const ResizeCase kResizes[] = {
    {"tie_goes_up", "diffuse", 768, 768, 1024, 1024, 11},
    {"up_a_little", "illumination", 250, 250, 256, 256, 9},
    {"up_from_400", "diffuse", 400, 400, 512, 512, 10},
    {"down_and_up", "diffuse", 300, 48, 256, 64, 9},
};
INSTANTIATE_TEST_SUITE_P(Pictures, TexgenResize, testing::ValuesIn(kResizes),
                         tqs::test::CaseName());

// A resized normal map is renormalised: columns alternating between the
// normals (0.6, 0, 0.8) and (-0.6, 0, 0.8), 6 wide, become 8 wide, and a
// texel blending the two half and half would be (0, 0, 0.8), of length 0.8,
// without it. Stored (0.6, 0, 0.8) is (204, 128, 230).
TEST(TexgenFromImage, AResizedNormalMapKeepsUnitNormals) {
    TempFolder dir("texgen-resize");
    const std::string png = dir / "normals.png";
    const std::string dds = dir / "normals.dds";
    writePng(png, 6, 6, 3, [](int x, int) {
        return x % 2 == 0 ? Texel{204, 128, 230, 255} : Texel{51, 128, 230, 255};
    });
    const ToolRun run = texgen("--kind normal --resize --from " + quoted(png) + " " + quoted(dds));
    ASSERT_EQ(run.status, 0) << run.output;
    image::DdsImage img;
    ASSERT_TRUE(readDds(dds, img));
    const image::Rgba8Image top = image::levelToRgba(img, img.faces[0][0]);
    ASSERT_EQ(top.width, 8);
    float shortest = 2.0f;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            float len2 = 0;
            for (int c = 0; c < 3; ++c) {
                const float n = top.at(x, y)[c] / 255.0f * 2.0f - 1.0f;
                len2 += n * n;
            }
            shortest = std::min(shortest, std::sqrt(len2));
        }
    }
    // One step of 8 bits in each component: at most about 0.01 off.
    EXPECT_GT(shortest, 0.98f);
}

// A picture within the side limit whose resizing needs more memory than
// the process may have (4000 x 4000 to 4096 x 4096: 64 MB of input floats,
// 268 MB of output floats, under 300 MB of address space) ends in one line
// with status 1, not an abort.
TEST(TexgenFromImage, MemoryThatRunsOutIsOneLine) {
#ifdef TQS_TEST_SANITIZED
    GTEST_SKIP() << "an address-space limit cannot hold a sanitized program";
#endif
    TempFolder dir("texgen-memory");
    const std::string png = dir / "big.png";
    writePng(png, 4000, 4000, 3, solid({128, 128, 255, 255}));
    const ToolRun run =
        runCommand("prlimit --as=300000000 " + quoted(TQS_TEST_TEXGEN_PATH) +
                   " --kind normal --resize --from " + quoted(png) + " " + quoted(dir / "big.dds"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("tqs-texgen: memory ran out\n"), std::string::npos) << run.output;
}

TEST(TexgenFromImage, TheBuildsFormStillWritesTheDemoMaps) {
    TempFolder dir("texgen-build-form");
    ASSERT_FALSE(dir.path().empty());
    const ToolRun run = texgen(quoted(dir / "data") + " " + quoted(dir / "variants"));
    ASSERT_EQ(run.status, 0) << run.output;
    image::DdsImage img;
    ASSERT_TRUE(readDds(dir / "data/textures/PlasticMT11040/NormalMap.dds", img));
    expectFullChain(img, 512, 512, 10);
    EXPECT_TRUE(fs::exists(dir / "variants/formats/pattern_dxt5.dds"));

    const ToolRun usage = texgen("");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("DATA_DIR VARIANTS_DIR"), std::string::npos) << usage.output;
}

#ifdef TQS_TEST_PREVIEW_PATH
// The reference host renders the material with maps made by --from in place
// of the demo ones: a green diffuse map, a normal map from a flat height
// picture and a grey environment, with no fallback (--strict).
TEST(TexgenFromImage, ThePreviewRendersWithMapsMadeFromPictures) {
    TempFolder dir("texgen-preview");
    ASSERT_FALSE(dir.path().empty());
    const fs::path data = dir.path() / "data";
    fs::copy(TQS_TEST_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path maps = data / "textures" / "PlasticMT11040";

    writePng(dir / "green.png", 32, 32, 3, solid({20, 230, 20, 255}));
    writeGrey(dir / "flat.png", 32, 32, [](int, int) { return 128; });
    writePng(dir / "face.png", 16, 16, 3, solid({90, 90, 90, 255}));
    ASSERT_EQ(texgen("--kind diffuse --from " + quoted(dir / "green.png") + " " +
                     quoted((maps / "DiffuseMap.dds").string()))
                  .status,
              0);
    ASSERT_EQ(texgen("--kind height --from " + quoted(dir / "flat.png") + " " +
                     quoted((maps / "NormalMap.dds").string()))
                  .status,
              0);
    std::string cube = "--kind cube";
    for (int f = 0; f < 6; ++f) {
        cube += " --from " + quoted(dir / "face.png");
    }
    ASSERT_EQ(texgen(cube + " " + quoted((maps / "CubeMap.dds").string())).status, 0);

    auto render = [&](const fs::path& dataDir, const std::string& png) {
        return runCommand(quoted(TQS_TEST_PREVIEW_PATH) + " --data " + quoted(dataDir.string()) +
                          " --strict --color '#FFFFFF' --lights key --size 96x96 --output " +
                          quoted(png));
    };
    // Part pixels whose green stands well above red and blue.
    auto greenPixels = [](const std::string& png) {
        int w = 0, h = 0, comp = 0;
        unsigned char* p = stbi_load(png.c_str(), &w, &h, &comp, 3);
        if (p == nullptr) {
            ADD_FAILURE() << "no picture " << png;
            return -1;
        }
        int count = 0;
        for (int i = 0; i < w * h; ++i) {
            const int r = p[i * 3], g = p[i * 3 + 1], b = p[i * 3 + 2];
            count += g > r + 40 && g > b + 40;
        }
        stbi_image_free(p);
        return count;
    };
    const ToolRun mine = render(data, dir / "mine.png");
    ASSERT_EQ(mine.status, 0) << mine.output;
    const ToolRun demo = render(TQS_TEST_DATA_DIR, dir / "demo.png");
    ASSERT_EQ(demo.status, 0) << demo.output;
    // The sphere covers about 5700 of the 9216 pixels at this size, and
    // all but its highlight is green.
    EXPECT_GT(greenPixels(dir / "mine.png"), 2500);
    EXPECT_EQ(greenPixels(dir / "demo.png"), 0);
}
#endif

}  // namespace
