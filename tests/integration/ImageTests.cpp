// The DDS container and S3TC code without OpenGL: the decoder is what runs
// on drivers without GL_EXT_texture_compression_s3tc, which Mesa is not.
// Then the upload of every stored form the texture service reads, through
// the service's path (levels as stored where the driver can take them) next
// to the conversion to RGBA, compared texel for texel as Mesa holds them;
// and the preview's PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <stb/stb_image.h>

#include "glcaps/GlHeaders.h"
#include "host/TextureUpload.h"
#include "host/image/DdsFile.h"
#include "host/image/DxtCodec.h"
#include "host/preview/PngWriter.h"
#include "tests/integration/MesaHost.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace itest {
namespace {

// Checks the DDS and S3TC code from the file bytes to the texels in the driver, and then the PNG
// writer. Files come from the variants folder through readAll, or from makeDds, which builds them
// in memory for a given Layout. The decoding tests look at parsed images alone; the upload tests
// send one image down two paths, read both textures back with uploaded and compare them in
// expectSameTexels. For uncompressed layouts the conversion is first checked against
// expectedLevel, which works from the masks, so the two paths cannot agree on a shared error
// there. Random texels come from fixed seeds, so runs repeat.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

TEST(DdsDecoding, CompressedFilesDecodeToThePattern) {
    image::DdsImage plain;
    std::string error;
    ASSERT_TRUE(
        image::parseDds(readAll(variantsDir() + "/formats/pattern_rgba32.dds"), plain, error))
        << error;
    // The uncompressed file holds the same pattern and is the reference for the three compressed
    // ones.
    const image::Rgba8Image expected = image::levelToRgba(plain, plain.faces[0][0]);
    struct Case {
        const char* file;
        image::dds::PixelKind kind;
        bool alpha;
    };
    for (const Case& c : {Case{"pattern_dxt1.dds", image::dds::PixelKind::Dxt1, false},
                          Case{"pattern_dxt3.dds", image::dds::PixelKind::Dxt3, true},
                          Case{"pattern_dxt5.dds", image::dds::PixelKind::Dxt5, true}}) {
        image::DdsImage dds;
        ASSERT_TRUE(image::parseDds(readAll(variantsDir() + "/formats/" + c.file), dds, error))
            << c.file << ": " << error;
        EXPECT_EQ(dds.kind, c.kind);
        // A side of 64 halves through 32, 16, 8, 4 and 2 to 1, which makes seven levels.
        EXPECT_EQ(dds.levelCount(), 7);
        const image::Rgba8Image got = image::levelToRgba(dds, dds.faces[0][0]);
        int worst = 0;
        for (size_t i = 0; i < got.pixels.size(); ++i) {
            // Every fourth byte is alpha. The DXT1 file is expected to be opaque, so its alpha is
            // checked for 255 and kept out of the colour error.
            if (i % 4 == 3 && !c.alpha) {
                EXPECT_EQ(got.pixels[i], 255);
                continue;
            }
            worst = std::max(worst, std::abs(got.pixels[i] - expected.pixels[i]));
        }
        // Flat colours survive exactly up to 565 rounding; alpha steps by 17.
        EXPECT_LE(worst, c.alpha ? 12 : 8) << c.file;
    }
}

TEST(DdsDecoding, Dxt1PunchThroughBlockGivesTransparentBlack) {
    // c0 <= c1 selects three colours plus transparent black (index 3).
    const uint8_t block[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The endpoints are 0x0000 and 0xFFFF, low byte first, so c0 is the smaller. The last four
    // bytes are all ones, which gives the 16 texels index 3.
    const image::Rgba8Image img = image::decodeDxt(image::dds::PixelKind::Dxt1, block, 4, 4);
    for (int i = 0; i < 16; ++i) {
        const uint8_t* p = img.at(i % 4, i / 4);
        // The channels are unsigned, so the sum is 0 only if all four are 0.
        EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 0) << i;
    }
}

TEST(DdsDecoding, Dxt5SixAlphaModeHasExactZeroAndFull) {
    // a0 <= a1: indices 6 and 7 are 0 and 255. Texels 0..7 take index 6,
    // 8..15 index 7; colour block all white.
    uint8_t block[16] = {10, 200};
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        // Indices are 3 bits wide and packed from the lowest bit up, so texel 8 starts at bit 24.
        // The first eight texels fill three bytes, B6 6D DB, and the other eight fill three bytes
        // of FF.
        bits |= static_cast<uint64_t>(i < 8 ? 6 : 7) << (3 * i);
    }
    for (int i = 0; i < 6; ++i) {
        // The 48 index bits follow the two alpha endpoints, lowest byte first, in bytes 2 to 7.
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    // Both colour endpoints become 0xFFFF. The colour indices in bytes 12 to 15 stay 0 and select
    // the first endpoint, which is white.
    block[8] = block[9] = block[10] = block[11] = 0xFF;
    const image::Rgba8Image img = image::decodeDxt(image::dds::PixelKind::Dxt5, block, 4, 4);
    EXPECT_EQ(img.at(0, 0)[3], 0);
    // Texel (3, 1) is number 7, the last with index 6; texel (0, 2) below is number 8, the first
    // with index 7.
    EXPECT_EQ(img.at(3, 1)[3], 0);
    EXPECT_EQ(img.at(0, 2)[3], 255);
    EXPECT_EQ(img.at(0, 0)[0], 255);
}

TEST(DdsDecoding, OddSizesRoundBlocksUpAndChainsEndAtOne) {
    // 5x3 texels need two blocks across and one down, at 8 bytes a block. A single DXT5 texel
    // still takes a whole block of 16 bytes.
    EXPECT_EQ(image::dxtLevelBytes(image::dds::PixelKind::Dxt1, 5, 3), 2u * 1u * 8u);
    EXPECT_EQ(image::dxtLevelBytes(image::dds::PixelKind::Dxt5, 1, 1), 16u);
    // The longer side sets the count: 64 needs seven levels, and the shorter side stays at 1 once
    // it gets there.
    EXPECT_EQ(image::fullMipCount(64, 16), 7);
    const std::vector<image::Rgba8Image> chain = image::buildMipChain(image::Rgba8Image(5, 3));
    // Halving rounds down but not below 1, so 5x3 goes to 2x1 and then 1x1.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].width, 2);
    EXPECT_EQ(chain[1].height, 1);
    EXPECT_EQ(chain[2].width, 1);
}

TEST(DdsDecoding, MipCountBeyondTheSizeIsRefused) {
    std::vector<uint8_t> file = readAll(variantsDir() + "/formats/pattern_rgba32.dds");
    // The size check keeps the write below inside the file if readAll came back empty or short.
    ASSERT_GT(file.size(), 32u);
    // The mipmap count is at byte 28, where makeDds also puts it. It is stored low byte first, so
    // one byte is enough to set 12.
    file[4 + 24] = 12;  // a 64x64 map has 7 levels
    image::DdsImage dds;
    std::string error;
    EXPECT_FALSE(image::parseDds(file, dds, error));
    EXPECT_NE(error.find("mipmap count 12"), std::string::npos) << error;
}

// An uncompressed DDS file of pseudo-random texels (every bit of every
// channel varies) with the given layout, written field by field from the
// published header layout.
struct Layout {
    const char* name;
    uint32_t bits;  // 24 or 32
    // Masks apply to the texel read as a little-endian number, so a red mask of 0xFF means that
    // red is the first byte stored.
    uint32_t red, green, blue, alpha;
    // When false, the alpha mask is ignored and alpha reads as 255, even if the mask is not zero,
    // as in bgrx8.
    bool alphaPixels;
    image::ByteOrder direct;  // what the service may upload as stored
};

// Overwrites four bytes in place, lowest first. The vector must already reach at + 4; the header's
// 128 bytes cover the offsets used in makeDds.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Builds a square image: the header, then for each face its levels from the largest down. Header
// fields that are not written stay 0.
std::vector<uint8_t> makeDds(const Layout& layout, int size, int levels, bool cube) {
    std::vector<uint8_t> out(128, 0);
    put32(out, 0, 0x20534444);  // "DDS "
    put32(out, 4, 124);
    put32(out, 8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | (levels > 1 ? 0x20000 : 0));
    put32(out, 12, static_cast<uint32_t>(size));
    put32(out, 16, static_cast<uint32_t>(size));
    // Bytes in a row of the top level, without padding: 16 texels of 24 bits give 48.
    put32(out, 20, static_cast<uint32_t>(size) * layout.bits / 8);
    put32(out, 28, static_cast<uint32_t>(levels));
    put32(out, 76, 32);
    put32(out, 80, 0x40 | (layout.alphaPixels ? 0x1 : 0));
    put32(out, 88, layout.bits);
    put32(out, 92, layout.red);
    put32(out, 96, layout.green);
    put32(out, 100, layout.blue);
    put32(out, 104, layout.alpha);
    put32(out, 108, 0x1000 | (levels > 1 ? 0x400008 : 0) | (cube ? 0x8 : 0));
    put32(out, 112, cube ? 0x200 | 0xFC00 : 0);
    uint32_t seed = 12345;
    for (int face = 0; face < (cube ? 6 : 1); ++face) {
        for (int l = 0, s = size; l < levels; ++l, s = std::max(1, s / 2)) {
            for (int i = 0; i < s * s * static_cast<int>(layout.bits / 8); ++i) {
                // The multiplication wraps at 32 bits, which is well defined for unsigned values.
                // Bits 16 to 23 are taken because the low bits of such a generator repeat after a
                // short period.
                seed = seed * 1103515245u + 12345u;
                out.push_back(static_cast<uint8_t>(seed >> 16));
            }
        }
    }
    return out;
}

// A mask's channel scaled to 0..255 and rounded to nearest; an absent
// channel reads as full. The masks here are contiguous, so the largest
// value is odd and no value falls halfway.
uint8_t expectedChannel(uint32_t texel, uint32_t mask) {
    // This return also keeps a zero mask away from the divisions below, where low would be 0.
    if (mask == 0) {
        return 255;
    }
    // Isolates the lowest set bit of the mask, and dividing by it shifts the channel down. For
    // 0x7E0 it is 0x20, so the maximum is 63, and a texel of 0x400 has the value 32, which scales
    // to 129.5 and rounds to 130.
    uint32_t low = mask & (~mask + 1);
    const double max = static_cast<double>(mask / low);
    const double value = static_cast<double>((texel & mask) / low);
    return static_cast<uint8_t>(std::lround(value * 255.0 / max));
}

image::Rgba8Image expectedLevel(const Layout& layout, const image::DdsLevel& level) {
    image::Rgba8Image out(level.width, level.height);
    const size_t step = layout.bits / 8;
    for (size_t i = 0; i < static_cast<size_t>(level.width) * level.height; ++i) {
        uint32_t texel = 0;
        for (size_t b = 0; b < step; ++b) {
            // Puts the texel together from its stored bytes, lowest first, so the result does not
            // depend on the byte order of the machine. A 24-bit layout fills only the lower three
            // bytes.
            texel |= static_cast<uint32_t>(level.bytes[i * step + b]) << (8 * b);
        }
        const uint32_t alpha = layout.alphaPixels ? layout.alpha : 0;
        uint8_t* q = &out.pixels[i * 4];
        q[0] = expectedChannel(texel, layout.red);
        q[1] = expectedChannel(texel, layout.green);
        q[2] = expectedChannel(texel, layout.blue);
        q[3] = expectedChannel(texel, alpha);
    }
    return out;
}

// Every level of every face of the texture bound to the file's target.
std::vector<image::Rgba8Image> readBackTexture(bool cube, int size) {
    std::vector<image::Rgba8Image> levels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int face = 0; face < (cube ? 6 : 1); ++face) {
        // The six face targets have consecutive values, so the face number can be added to the
        // first.
        const GLenum target = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
        // The loop ends after reading the level of size 1, so size must be at least 1. Levels are
        // appended face by face: for a cube of size 16, entry 5 is the top level of the second
        // face.
        for (int l = 0, s = size;; ++l, s /= 2) {
            image::Rgba8Image level(s, s);
            glGetTexImage(target, l, GL_RGBA, GL_UNSIGNED_BYTE, level.pixels.data());
            levels.push_back(std::move(level));
            if (s == 1) {
                break;
            }
        }
    }
    return levels;
}

// Uploads into a new texture with `upload` and reads every level back.
template <typename Upload>
std::vector<image::Rgba8Image> uploaded(bool cube, int size, Upload upload) {
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    // The callback gets no texture name and works on the one bound here, so the binding has to
    // stay until the levels are read back.
    upload();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<image::Rgba8Image> levels = readBackTexture(cube, size);
    glBindTexture(target, 0);
    glDeleteTextures(1, &name);
    return levels;
}

void expectSameTexels(const std::vector<image::Rgba8Image>& got,
                      const std::vector<image::Rgba8Image>& expected, int tolerance = 0) {
    // ASSERT returns from this function only; the calling test carries on.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t l = 0; l < got.size(); ++l) {
        ASSERT_EQ(got[l].pixels.size(), expected[l].pixels.size()) << "level " << l;
        int worst = 0;
        size_t where = 0;
        for (size_t i = 0; i < got[l].pixels.size(); ++i) {
            const int d = std::abs(got[l].pixels[i] - expected[l].pixels[i]);
            // Only a larger difference replaces the last, so where is the first byte with the
            // worst one, and where % 4 gives its channel.
            if (d > worst) {
                worst = d;
                where = i;
            }
        }
        EXPECT_LE(worst, tolerance) << "level " << l << ", byte " << where;
    }
}

struct UploadCase {
    Layout layout;
    int levels;  // 0: the whole chain
    bool cube;
};
// Gives names such as bgra8_2d_chain or bgra8_cube_levels3. The level part is what keeps the two
// bgr8 cases apart, as googletest needs unique names.
std::string caseName(const UploadCase& c) {
    return std::string(c.layout.name) + (c.cube ? "_cube" : "_2d") +
           (c.levels == 0 ? "_chain" : "_levels" + std::to_string(c.levels));
}
TQS_NAMED_CASE(UploadCase)

class UncompressedUpload : public ::testing::TestWithParam<UploadCase> {};

TEST_P(UncompressedUpload, ServicePathGivesTheConvertedTexels) {
    mainContext();
    const UploadCase& c = GetParam();
    const int size = 16;
    const int levels = c.levels == 0 ? image::fullMipCount(size, size) : c.levels;
    image::DdsImage dds;
    std::string error;
    ASSERT_TRUE(image::parseDds(makeDds(c.layout, size, levels, c.cube), dds, error)) << error;
    // A file may stop before 1x1, as in the cases with one, two or three levels for a size of 16,
    // where a whole chain has five.
    const bool fullChain = levels == image::fullMipCount(size, size);
    EXPECT_EQ(image::directByteOrder(dds), c.layout.direct);

    // The conversion against texels worked out from the masks, and the
    // chain the other path uploads.
    std::vector<std::vector<image::Rgba8Image>> converted;
    for (const auto& face : dds.faces) {
        std::vector<image::Rgba8Image> chain;
        for (const image::DdsLevel& level : face) {
            const image::Rgba8Image rgba = image::levelToRgba(dds, level);
            const image::Rgba8Image expected = expectedLevel(c.layout, level);
            ASSERT_EQ(rgba.pixels, expected.pixels) << level.width << "x" << level.height;
            chain.push_back(rgba);
        }
        // A partial chain is not used beyond its first level: with 16, 8 and 4 stored, the
        // expected chain is built anew from the 16x16 level. The service has to give the same
        // texels for the comparison to hold.
        converted.push_back(fullChain ? chain : image::buildMipChain(chain[0]));
    }
    const auto viaService = uploaded(c.cube, size, [&] { host::uploadDds(dds, gl(), true); });
    const auto viaConversion = uploaded(c.cube, size, [&] {
        for (size_t f = 0; f < converted.size(); ++f) {
            host::uploadRgbaChain(
                c.cube ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : GL_TEXTURE_2D,
                converted[f]);
        }
    });
    // No tolerance here: uploading as stored and converting first must give identical bytes.
    expectSameTexels(viaService, viaConversion);
}

constexpr Layout kBgra{"bgra8", 32,         0xFF0000, 0xFF00,
                       0xFF,    0xFF000000, true,     image::ByteOrder::Bgra};

// Layouts marked None must not be uploaded as stored. Among them are channels of 10, 6, 5, 2 and 1
// bits, which have to be scaled, and texels with unused bits, such as rgb565 in three bytes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, UncompressedUpload,
    ::testing::Values(
        UploadCase{kBgra, 0, false}, UploadCase{kBgra, 0, true}, UploadCase{kBgra, 1, false},
        UploadCase{kBgra, 3, true},
        UploadCase{{"rgba8", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, true, image::ByteOrder::Rgba},
                   0,
                   false},
        UploadCase{{"bgrx8", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false, image::ByteOrder::None},
                   0,
                   false},
        UploadCase{{"argb8", 32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, true, image::ByteOrder::None},
                   0,
                   false},
        UploadCase{
            {"a2rgb10", 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, true, image::ByteOrder::None},
            0,
            true},
        UploadCase{
            {"a1rgb5", 32, 0x7C00, 0x3E0, 0x1F, 0x8000, true, image::ByteOrder::None}, 0, false},
        UploadCase{{"bgr8", 24, 0xFF0000, 0xFF00, 0xFF, 0, false, image::ByteOrder::Bgr}, 0, false},
        UploadCase{{"bgr8", 24, 0xFF0000, 0xFF00, 0xFF, 0, false, image::ByteOrder::Bgr}, 2, false},
        UploadCase{{"rgb8", 24, 0xFF, 0xFF00, 0xFF0000, 0, false, image::ByteOrder::Rgb}, 0, true},
        UploadCase{
            {"rgb565", 24, 0xF800, 0x7E0, 0x1F, 0, false, image::ByteOrder::None}, 0, false}),
    tqs::test::CaseName());

// The compressed files: uploaded compressed (Mesa decodes them) next to the
// host's own decoding, which runs where S3TC is missing.
class CompressedUpload : public ::testing::TestWithParam<const char*> {};

TEST_P(CompressedUpload, DriverAndHostDecodingAgree) {
    mainContext();
    image::DdsImage dds;
    std::string error;
    ASSERT_TRUE(image::parseDds(readAll(variantsDir() + "/formats/" + GetParam()), dds, error))
        << error;
    ASSERT_TRUE(image::dds::isCompressed(dds.kind));
    EXPECT_EQ(image::directByteOrder(dds), image::ByteOrder::None);
    // The two uploads differ only in the last argument: true sends the blocks to the driver, false
    // decodes them on the host. The width serves as the size, so the files must be square.
    const auto compressed = uploaded(false, dds.width, [&] { host::uploadDds(dds, gl(), true); });
    const auto decoded = uploaded(false, dds.width, [&] { host::uploadDds(dds, gl(), false); });
    // The two decoders round the blended palette entries (thirds of two
    // 5- or 6-bit colours) differently, by one step at most.
    expectSameTexels(compressed, decoded, 1);
}

INSTANTIATE_TEST_SUITE_P(Files, CompressedUpload,
                         ::testing::Values("pattern_dxt1.dds", "pattern_dxt3.dds",
                                           "pattern_dxt5.dds"),
                         [](const auto& info) {
                             std::string n = info.param;
                             // Drops the extension, since a dot is not allowed in a googletest
                             // name: pattern_dxt1.dds becomes pattern_dxt1.
                             return n.substr(0, n.find('.'));
                         });

// The preview's PNG files read back, by stb_image, as the very pixels
// written: noise (every value of every channel), flat runs, ramps and
// rows of one texel.
class PngRoundTrip : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngRoundTrip, PixelsReadBackUnchanged) {
    const auto [width, height] = GetParam();
    image::Rgba8Image picture(width, height);
    uint32_t seed = 99;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.at(x, y);
            for (int c = 0; c < 4; ++c) {
                seed = seed * 1103515245u + 12345u;
                // Bands of four rows take turns: rows 0 to 3 are noise, 4 to 7 ramps, 8 to 11
                // flat. Of the sizes below only 256x256 gets past the noise.
                const int band = (y / 4) % 3;
                // The ramp wraps at 256: x = 100 in channel 2 gives 300, stored as 44.
                p[c] = band == 0   ? static_cast<uint8_t>(seed >> 16)
                       : band == 1 ? static_cast<uint8_t>(x * (c + 1))
                                   : static_cast<uint8_t>(c == 3 ? 255 : 40 * c);
            }
        }
    }
    const tqs::test::TempFolder folder("tqs_png");
    ASSERT_FALSE(folder.path().empty());
    const std::filesystem::path file = folder.path() / "picture.png";
    ASSERT_TRUE(preview::writePng(file.string(), picture));
    int w = 0, h = 0, comp = 0;
    // The final 4 asks for RGBA whatever the file holds; comp receives the file's own channel
    // count.
    unsigned char* read = stbi_load(file.string().c_str(), &w, &h, &comp, 4);
    ASSERT_NE(read, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    // The result is kept in a variable so that the buffer, which stb_image allocated, can be
    // released before the check.
    const bool same = std::equal(picture.pixels.begin(), picture.pixels.end(), read);
    stbi_image_free(read);
    EXPECT_TRUE(same);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(7, 3),
                                           std::make_pair(513, 2), std::make_pair(256, 256)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace itest
