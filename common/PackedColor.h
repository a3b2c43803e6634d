// The host's packed colour word 0x00BBGGRR, shared by both back ends.
#pragma once

#include <cstdint>

namespace common {

// The single-precision value nearest to 1/255 (bit pattern 0x3B808081).
constexpr float kColorScale = 1.0f / 255.0f;

struct Rgba {
    float r, g, b, a;
};

inline uint32_t redByte(uint32_t word) {
    return word & 0xFFu;
}
inline uint32_t greenByte(uint32_t word) {
    return (word >> 8) & 0xFFu;
}
inline uint32_t blueByte(uint32_t word) {
    return (word >> 16) & 0xFFu;
}

// Each byte times its factor and then times kColorScale, in that order (a
// product the draw setup's formulas fix); bits 24-31 are ignored, alpha is
// 1.0. A factor of 1 changes nothing, so the plain colour below is the same
// rule.
inline Rgba unpackColor(uint32_t word, float redFactor, float greenFactor, float blueFactor) {
    return Rgba{static_cast<float>(redByte(word)) * redFactor * kColorScale,
                static_cast<float>(greenByte(word)) * greenFactor * kColorScale,
                static_cast<float>(blueByte(word)) * blueFactor * kColorScale, 1.0f};
}

// Every channel times the same factor.
inline Rgba unpackColor(uint32_t word, float factor) {
    return unpackColor(word, factor, factor, factor);
}

// The colour itself: each byte times kColorScale.
inline Rgba unpackColor(uint32_t word) {
    return unpackColor(word, 1.0f, 1.0f, 1.0f);
}

}  // namespace common
