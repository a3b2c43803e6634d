// The DDS container and S3TC code without OpenGL: the decoder is what runs
// on drivers without GL_EXT_texture_compression_s3tc, which Mesa is not.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/image/DdsFile.h"
#include "host/image/DxtCodec.h"
#include "tests/integration/MesaHost.h"

namespace itest {
namespace {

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
        EXPECT_EQ(dds.levelCount(), 7);
        const image::Rgba8Image got = image::levelToRgba(dds, dds.faces[0][0]);
        int worst = 0;
        for (size_t i = 0; i < got.pixels.size(); ++i) {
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
    const image::Rgba8Image img = image::decodeDxt(image::dds::PixelKind::Dxt1, block, 4, 4);
    for (int i = 0; i < 16; ++i) {
        const uint8_t* p = img.at(i % 4, i / 4);
        EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 0) << i;
    }
}

TEST(DdsDecoding, Dxt5SixAlphaModeHasExactZeroAndFull) {
    // a0 <= a1: indices 6 and 7 are 0 and 255. Texels 0..7 take index 6,
    // 8..15 index 7; colour block all white.
    uint8_t block[16] = {10, 200};
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= static_cast<uint64_t>(i < 8 ? 6 : 7) << (3 * i);
    }
    for (int i = 0; i < 6; ++i) {
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    block[8] = block[9] = block[10] = block[11] = 0xFF;
    const image::Rgba8Image img = image::decodeDxt(image::dds::PixelKind::Dxt5, block, 4, 4);
    EXPECT_EQ(img.at(0, 0)[3], 0);
    EXPECT_EQ(img.at(3, 1)[3], 0);
    EXPECT_EQ(img.at(0, 2)[3], 255);
    EXPECT_EQ(img.at(0, 0)[0], 255);
}

TEST(DdsDecoding, OddSizesRoundBlocksUpAndChainsEndAtOne) {
    EXPECT_EQ(image::dxtLevelBytes(image::dds::PixelKind::Dxt1, 5, 3), 2u * 1u * 8u);
    EXPECT_EQ(image::dxtLevelBytes(image::dds::PixelKind::Dxt5, 1, 1), 16u);
    EXPECT_EQ(image::fullMipCount(64, 16), 7);
    const std::vector<image::Rgba8Image> chain = image::buildMipChain(image::Rgba8Image(5, 3));
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].width, 2);
    EXPECT_EQ(chain[1].height, 1);
    EXPECT_EQ(chain[2].width, 1);
}

TEST(DdsDecoding, MipCountBeyondTheSizeIsRefused) {
    std::vector<uint8_t> file = readAll(variantsDir() + "/formats/pattern_rgba32.dds");
    ASSERT_GT(file.size(), 32u);
    file[4 + 24] = 12;  // a 64x64 map has 7 levels
    image::DdsImage dds;
    std::string error;
    EXPECT_FALSE(image::parseDds(file, dds, error));
    EXPECT_NE(error.find("mipmap count 12"), std::string::npos) << error;
}

}  // namespace
}  // namespace itest
