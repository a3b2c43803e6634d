// The pictures tqs-preview writes, read back for the preview suites.
#pragma once

#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace itest {

inline std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

inline bool readPng(const std::string& path, Picture& out) {
    int comp = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &out.width, &out.height, &comp, 4);
    if (pixels == nullptr) {
        return false;
    }
    out.rgba.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height * 4);
    stbi_image_free(pixels);
    return true;
}

// Pixels that differ from the top-left one (the backdrop) by more than 24 in
// some channel: the part's pixels.
inline int partPixels(const Picture& p) {
    int count = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(p.at(x, y)[c] - p.rgba[c]) > 24) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

inline int differingPixels(const Picture& a, const Picture& b) {
    int count = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        count += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                 a.rgba[i + 2] != b.rgba[i + 2];
    }
    return count;
}

}  // namespace itest
