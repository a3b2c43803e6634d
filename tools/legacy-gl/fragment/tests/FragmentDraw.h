// Draws one quad on Mesa with the ARB fragment program a fragment state
// translates to, and reads back its centre pixel: the ground the picture
// tests stand on. Textures are made by the tests and bound by unit.
#pragma once

#include "tools/legacy-gl/fragment/FragmentProgram.h"

#include <array>
#include <string>
#include <vector>

namespace fragtest {

using Vec4 = std::array<float, 4>;

// What the quad carries besides the fragment state: constant over the quad.
struct QuadInputs {
    Vec4 primary{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> secondary{0.0f, 0.0f, 0.0f};
    std::array<Vec4, legacygl::kTextureShaderUnits> texcoords{
        {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}};
    float fogCoord = 0.0f;
    Vec4 fogColor{0.0f, 0.0f, 0.0f, 0.0f};
    float fogStart = 0.0f, fogEnd = 1.0f, fogDensity = 1.0f;
    float z = 0.0f;  // clip-space depth of the quad
};

struct Pixel {
    std::array<double, 4> rgba{};  // 0 to 255
    double depth = 0.0;            // window depth, 0 to 1
};

// Makes the process's context current (once); false with a reason.
bool ensureContext(std::string& error);

// Clears to (0,0,0,0) and depth 1, draws the quad with depth test LESS and
// returns the centre pixel. `error` names a program that failed to load.
Pixel drawQuad(const legacygl::FragmentState& state, const QuadInputs& in, std::string& error);

// NEAREST-filtered textures of RGBA8 texels (bytes), bound to `unit`.
unsigned makeTexture1D(int unit, const std::vector<std::array<unsigned char, 4>>& texels);
unsigned makeTexture2D(int unit, int width, int height,
                       const std::vector<std::array<unsigned char, 4>>& texels,
                       GLenum internalFormat = GL_RGBA8);
unsigned makeTextureRect(int unit, int width, int height,
                         const std::vector<std::array<unsigned char, 4>>& texels);
// A 2x2x2 texture; texel (s, t, r) at index s + 2t + 4r.
unsigned makeTexture3D(int unit, const std::vector<std::array<unsigned char, 4>>& texels);
// Signed texels (-127 to 127) in an RGBA8_SNORM 2D texture.
unsigned makeSignedTexture2D(int unit, int width, int height,
                             const std::vector<std::array<signed char, 4>>& texels);
// One colour per face, in the order +X, -X, +Y, -Y, +Z, -Z.
unsigned makeCubeMap(int unit, const std::array<std::array<unsigned char, 4>, 6>& faces);
void deleteTextures();

}  // namespace fragtest
