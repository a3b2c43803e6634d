/*
 * Fills RGBA images texel by texel from fixed formulas and seeds, so equal arguments give equal
 * maps. The grain takes two calls: grainHeights mixes noise into a height field, then
 * normalMapFromHeights turns its slopes into colours and keeps the height in alpha. For the
 * environment, each face texel becomes a direction and the direction a studio colour. Colours
 * computed as floats reach the image through setRgb, which clamps them to bytes.
 */
#include "data/texgen/Maps.h"

#include <algorithm>
#include <cmath>

#include "data/texgen/Noise.h"

namespace texgen {
namespace {

// Halves round up, so a zero normal component, stored as 0.5, becomes 127.5 and then 128, the byte
// flatNormalMap writes directly.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void setRgb(uint8_t* p, float r, float g, float b, float a = 1.0f) {
    p[0] = toByte(r);
    p[1] = toByte(g);
    p[2] = toByte(b);
    p[3] = toByte(a);
}

struct Vec3 {
    float x, y, z;
};

// Needs a non-zero vector. The callers here pass one with a component of 1 or -1, or a fixed light
// position.
Vec3 normalized(Vec3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

// Cube face texel (s, t in [-1, 1]) to direction, by the OpenGL face layout.
Vec3 faceDirection(int face, float s, float t) {
    // t grows down the rows, so the four side faces use -t as height to keep +Y at the top.
    switch (face) {
        case 0:
            return {1.0f, -t, -s};
        case 1:
            return {-1.0f, -t, s};
        case 2:
            return {s, 1.0f, t};
        case 3:
            return {s, -1.0f, -t};
        case 4:
            return {s, -t, 1.0f};
        default:
            return {-s, -t, -1.0f};
    }
}

// A photographer's studio: a bright soft box above right, a weaker strip
// light on the left, a graded backdrop and a darker floor.
Vec3 studio(Vec3 d) {
    const float up = d.y;
    Vec3 c;
    if (up >= 0.0f) {
        const float k = std::pow(up, 0.6f);
        c = {0.70f - 0.30f * k, 0.72f - 0.25f * k, 0.76f - 0.14f * k};
    } else {
        // The floor reaches its darkest shade at up = -0.25 and keeps it from there down.
        const float k = std::min(1.0f, -up * 4.0f);
        c = {0.42f - 0.24f * k, 0.40f - 0.23f * k, 0.38f - 0.22f * k};
    }
    // Adds light within `size` radians of the centre; d must have unit length for the dot product
    // to be a cosine. The factor 3 gives full power after a third of the cosine range, which
    // leaves a soft rim. Sums may pass 1, as with 0.9 on a backdrop of 0.6, and setRgb clamps them
    // later.
    auto softBox = [&](Vec3 centre, float size, float power) {
        const Vec3 n = normalized(centre);
        const float cosAngle = d.x * n.x + d.y * n.y + d.z * n.z;
        const float edge = std::cos(size);
        if (cosAngle > edge) {
            const float t = std::min(1.0f, (cosAngle - edge) / (1.0f - edge) * 3.0f);
            c.x += power * t;
            c.y += power * t;
            c.z += power * t;
        }
    };
    softBox({0.6f, 0.8f, 0.7f}, 0.35f, 0.9f);
    softBox({-0.9f, 0.3f, 0.4f}, 0.2f, 0.5f);
    return c;
}

}  // namespace

std::vector<float> grainHeights(int size) {
    std::vector<float> h(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // Rounded pebbles of the mould's etch, with a finer stipple on top.
            const float pebble = 1.0f - std::min(1.0f, cellDistance(u, v, 64, 7u) * 1.25f);
            const float stipple = valueNoise(u, v, 128, 11u);
            const float swell = valueNoise(u, v, 12, 3u);
            // The weights add up to 1, so the mix stays in range. A pebble falls to 0 at 0.8 cells
            // from its point (0.8 * 1.25 = 1).
            h[static_cast<size_t>(y) * size + x] =
                std::clamp(0.55f * pebble * pebble + 0.25f * stipple + 0.2f * swell, 0.0f, 1.0f);
        }
    }
    return h;
}

image::Rgba8Image normalMapFromHeights(const std::vector<float>& heights, int size,
                                       float strength) {
    image::Rgba8Image img(size, size);
    // Wraps at the edges, so x = -1 reads column size - 1 and the slopes agree across the tiling
    // seam.
    auto at = [&](int x, int y) {
        return heights[static_cast<size_t>((y + size) % size) * size + (x + size) % size];
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Slopes are per texel, so the same relief at a larger size comes out flatter. With
            // strength 7 and neighbours that differ by 0.2 along x only, dx is 0.7, and the normal
            // (-0.573, 0, 0.819) is stored as 54, 128, 232.
            const float dx = (at(x + 1, y) - at(x - 1, y)) * 0.5f * strength;
            const float dy = (at(x, y + 1) - at(x, y - 1)) * 0.5f * strength;
            const Vec3 n = normalized({-dx, -dy, 1.0f});
            setRgb(img.at(x, y), n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, at(x, y));
        }
    }
    return img;
}

image::Rgba8Image flatNormalMap(int size) {
    image::Rgba8Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = 128;
            p[1] = 128;
            p[2] = 255;
            p[3] = 128;
        }
    }
    return img;
}

image::Rgba8Image diffuseMap(int size) {
    image::Rgba8Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            const float m = 0.95f + 0.05f * valueNoise(u, v, 8, 5u);
            setRgb(img.at(x, y), m, m, m);
        }
    }
    return img;
}

std::array<image::Rgba8Image, 6> environmentFaces(int size) {
    std::array<image::Rgba8Image, 6> faces;
    for (int f = 0; f < 6; ++f) {
        faces[f] = image::Rgba8Image(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float s =
                    2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 1.0f;
                const float t =
                    2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 1.0f;
                const Vec3 c = studio(normalized(faceDirection(f, s, t)));
                setRgb(faces[f].at(x, y), c.x, c.y, c.z);
            }
        }
    }
    return faces;
}

image::Rgba8Image specularTable(int size) {
    image::Rgba8Image img(size, size);
    for (int y = 0; y < size; ++y) {
        // Dividing by size - 1 puts the end values exactly on the edge texels and needs a size of
        // at least 2: the exponent is 1 in the first row and 128 in the last.
        const float exponent = 1.0f + 127.0f * static_cast<float>(y) / static_cast<float>(size - 1);
        for (int x = 0; x < size; ++x) {
            const float nh = static_cast<float>(x) / static_cast<float>(size - 1);
            const float s = std::pow(nh, exponent);
            setRgb(img.at(x, y), s, s, s, s);
        }
    }
    return img;
}

image::Rgba8Image quadrantPattern(int size) {
    image::Rgba8Image img(size, size);
    const int half = size / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Runs from exactly 0 in the first column to 1 in the last, so size must be at least
            // 2.
            const float a = static_cast<float>(x) / static_cast<float>(size - 1);
            if (y < half && x < half) {
                setRgb(img.at(x, y), 1, 0, 0, a);
            } else if (y < half) {
                setRgb(img.at(x, y), 0, 1, 0, a);
            } else if (x >= half) {
                setRgb(img.at(x, y), 0, 0, 1, a);
            } else {
                setRgb(img.at(x, y), 1, 1, 1, a);
            }
        }
    }
    return img;
}

}  // namespace texgen
