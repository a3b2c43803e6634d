/*
 * Derives repeatable pseudo-random values from lattice cells by hashing, with no tables or stored
 * state. Both noise functions scale u and v to cells, then wrap the cell indices before hashing,
 * which makes opposite edges match. The seed separates patterns that share a period.
 */
#include "data/texgen/Noise.h"

#include <algorithm>
#include <cmath>

namespace texgen {
namespace {

uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// 24 bits fit a float exactly; both 0 and 1 can occur.
float unit(uint32_t h) {
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// % keeps the sign of i, hence the second step: -1 with period 64 gives 63.
int wrap(int i, int period) {
    return ((i % period) + period) % period;
}

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float valueNoise(float u, float v, int period, uint32_t seed) {
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = smooth(x - static_cast<float>(x0));
    const float fy = smooth(y - static_cast<float>(y0));
    auto corner = [&](int dx, int dy) {
        return unit(hash(wrap(x0 + dx, period), wrap(y0 + dy, period), seed));
    };
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fx;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

float cellDistance(float u, float v, int period, uint32_t seed) {
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    float best = 4.0f;
    // Points outside these nine cells are at least one cell away, so a result below 1 is the true
    // nearest distance.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx;
            const int gy = cy + dy;
            const uint32_t h = hash(wrap(gx, period), wrap(gy, period), seed);
            const float px = static_cast<float>(gx) + unit(h);
            // Remixes the hash; using h again would put each point on its cell's diagonal.
            const float py = static_cast<float>(gy) + unit(h * 0x9e3779b9u + 1u);
            best = std::min(best, std::hypot(px - x, py - y));
        }
    }
    return best;
}

}  // namespace texgen
