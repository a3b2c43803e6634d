// The packed colour word 0x00BBGGRR: each byte times the single-precision
// value nearest 1/255 (bits 0x3B808081), alpha 1, the top byte ignored; with
// factors, the byte times its factor first and the scale after. The expected
// bit patterns were worked out apart from the library, in exact arithmetic
// rounded once per product to single precision; the factored cases are ones
// where the other order (the byte scaled first) gives a different last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/PackedColor.h"
#include "tests/support/NamedCase.h"

namespace {

uint32_t bitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float fromBits(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

struct ColorCase {
    const char* name;
    uint32_t word;
    float factors[3];  // all 1: the plain colour
    uint32_t expected[3];
};
TQS_NAMED_CASE(ColorCase)

const ColorCase kCases[] = {
    // 0x80 gives 128/255 (the scale times 2^7), 0xFF exactly 1.
    {"bytes_00_80_FF", 0x00FF8000u, {1.0f, 1.0f, 1.0f}, {0x00000000u, 0x3F008081u, 0x3F800000u}},
    {"top_byte_ignored", 0xFF0000FFu, {1.0f, 1.0f, 1.0f}, {0x3F800000u, 0u, 0u}},
    {"black", 0x00000000u, {1.0f, 1.0f, 1.0f}, {0u, 0u, 0u}},
    // r 5, g 6, b 9, each times 1.3 and then the scale.
    {"one_factor", 0x00090605u, {1.3f, 1.3f, 1.3f}, {0x3CD0D0D2u, 0x3CFA942Eu, 0x3D3BEF23u}},
    // r 3 x 1.3, g 5 x 0.7, b 9 x 0.1.
    {"factor_per_channel",
     0x00090503u,
     {1.3f, 0.7f, 0.1f},
     {0x3C7A942Eu, 0x3C60E0E2u, 0x3B674DB6u}},
};

class PackedColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(PackedColorTest, GivesTheWorkedOutBits) {
    const ColorCase& c = GetParam();
    const common::Rgba got = common::unpackColor(c.word, c.factors[0], c.factors[1], c.factors[2]);
    EXPECT_EQ(bitsOf(got.r), c.expected[0]);
    EXPECT_EQ(bitsOf(got.g), c.expected[1]);
    EXPECT_EQ(bitsOf(got.b), c.expected[2]);
    EXPECT_EQ(got.a, 1.0f);
    if (c.factors[0] == c.factors[1] && c.factors[1] == c.factors[2]) {
        const common::Rgba same = c.factors[0] == 1.0f ? common::unpackColor(c.word)
                                                       : common::unpackColor(c.word, c.factors[0]);
        EXPECT_EQ(bitsOf(same.r), c.expected[0]);
        EXPECT_EQ(bitsOf(same.g), c.expected[1]);
        EXPECT_EQ(bitsOf(same.b), c.expected[2]);
        EXPECT_EQ(same.a, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, PackedColorTest, testing::ValuesIn(kCases), tqs::test::CaseName());

TEST(PackedColorScaleTest, IsTheFloatNearestOneOver255) {
    EXPECT_EQ(bitsOf(common::kColorScale), 0x3B808081u);
    // Its neighbours are farther from 1/255.
    const double exact = 1.0 / 255.0;
    const double here = static_cast<double>(common::kColorScale);
    EXPECT_LT(std::abs(here - exact), std::abs(static_cast<double>(fromBits(0x3B808080u)) - exact));
    EXPECT_LT(std::abs(here - exact), std::abs(static_cast<double>(fromBits(0x3B808082u)) - exact));
}

}  // namespace
