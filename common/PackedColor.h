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

// Bits 24-31 are ignored; alpha is 1.0.
inline Rgba unpackColor(uint32_t word) {
    return Rgba{static_cast<float>(redByte(word)) * kColorScale,
                static_cast<float>(greenByte(word)) * kColorScale,
                static_cast<float>(blueByte(word)) * kColorScale, 1.0f};
}

}  // namespace common
