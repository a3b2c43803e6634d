// Texture-shader operations on small NEAREST-filtered textures, drawn as one
// quad with constant texture coordinates; the final combiner shows one
// TEXTUREi register (D = TEXTUREi, G = its alpha). Texel choices and
// coordinates are worked out by hand from NV_texture_shader's operations.
#include <gtest/gtest.h>

#include "tools/legacy-gl/fragment/tests/PictureCase.h"

namespace fragtest {
namespace {

using legacygl::FragmentState;
using legacygl::TextureShaderUnit;
using Texel = std::array<unsigned char, 4>;

// A 2x2 texture: row 0 is t in [0, 0.5), column 0 is s in [0, 0.5).
const std::vector<Texel> kQuadTexels = {
    {10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}, {130, 140, 150, 160}};
constexpr Expected kRow0Col0 = {10, 20, 30, 40};
constexpr Expected kRow0Col1 = {50, 60, 70, 80};
constexpr Expected kRow1Col0 = {90, 100, 110, 120};
constexpr Expected kRow1Col1 = {130, 140, 150, 160};

// A 2x2x2 texture whose texel at index s + 2t + 4r holds 30 times that
// index in every byte.
const std::vector<Texel> k3dTexels = {
    {0, 0, 0, 0},         {30, 30, 30, 30},     {60, 60, 60, 60},     {90, 90, 90, 90},
    {120, 120, 120, 120}, {150, 150, 150, 150}, {180, 180, 180, 180}, {210, 210, 210, 210}};

// Cube faces +X, -X, +Y, -Y, +Z, -Z.
const std::array<Texel, 6> kFaces = {{{255, 0, 0, 255},
                                      {0, 255, 0, 255},
                                      {0, 0, 255, 255},
                                      {255, 255, 0, 255},
                                      {0, 255, 255, 255},
                                      {255, 0, 255, 128}}};
constexpr Expected kMinusY = {255, 255, 0, 255};
constexpr Expected kPlusZ = {0, 255, 255, 255};

constexpr double kDrawn = 0.5;  // window depth of the quad at z = 0
constexpr double kDiscarded = 1.0;

struct ShaderCase {
    const char* name;
    void (*setup)(FragmentState&, QuadInputs&);
    Expected expected;
    double depth;
};
FRAGTEST_NAMED_CASE(ShaderCase)

TextureShaderUnit& unit(FragmentState& s, int i) {
    return s.textureShader.units[i];
}

void show(FragmentState& s, GLenum reg) {
    finalInputs(s, none(), none(), none(), fragtest::reg(reg),
                fragtest::reg(reg, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
}

// The quad's colour is c0 = (0.2, 0.4, 0.6, 0.8) when it is drawn at all.
void showMarker(FragmentState& s) {
    s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0.8f};
    show(s, GL_CONSTANT_COLOR0_NV);
}
constexpr Expected kMarker = {51, 102, 153, 204};
constexpr Expected kCleared = {0, 0, 0, 0};

// Unit 0 holds the texel (1, 0, 1) in RGBA8: as the previous input of a dot
// product it is (1, 0, 1) unmapped and (1, -1, 1) expanded.
void normalInUnit0(FragmentState& s) {
    makeTexture2D(0, 1, 1, {{255, 0, 255, 255}});
    unit(s, 0).operation = GL_TEXTURE_2D;
}

void dotProduct(FragmentState& s, int i, GLenum mapping = GL_UNSIGNED_IDENTITY_NV) {
    unit(s, i).operation = GL_DOT_PRODUCT_NV;
    unit(s, i).previousTextureInput = GL_TEXTURE0;
    unit(s, i).rgbaUnsignedDotProductMapping = mapping;
}

// Unit 0's texel, then unmapped dot products in units 1 to `last`.
void dotChain(FragmentState& s, int last) {
    normalInUnit0(s);
    for (int i = 1; i <= last; ++i)
        dotProduct(s, i);
}

const ShaderCase kShaders[] = {
    // (0.5, 1.5) / q 2 = (0.25, 0.75): row 1, column 0.
    {"texture_2d_divides_by_q",
     [](FragmentState& s, QuadInputs& in) {
         makeTexture2D(0, 2, 2, kQuadTexels);
         unit(s, 0).operation = GL_TEXTURE_2D;
         in.texcoords[0] = {0.5f, 1.5f, 0, 2};
         show(s, GL_TEXTURE0);
     },
     kRow1Col0, kDrawn},
    // s / q = 1.25 / 2 = 0.625: texel 2 of 4.
    {"texture_1d_divides_by_q",
     [](FragmentState& s, QuadInputs& in) {
         makeTexture1D(1, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 9}});
         unit(s, 1).operation = GL_TEXTURE_1D;
         in.texcoords[1] = {1.25f, 0, 0, 2};
         show(s, GL_TEXTURE1);
     },
     {0, 0, 255, 255},
     kDrawn},
    // Texel coordinates (3, 1) / 2 = (1.5, 0.5): row 0, column 1.
    {"texture_rectangle_divides_by_q",
     [](FragmentState& s, QuadInputs& in) {
         makeTextureRect(2, 2, 2, kQuadTexels);
         unit(s, 2).operation = GL_TEXTURE_RECTANGLE_NV;
         in.texcoords[2] = {3, 1, 0, 2};
         show(s, GL_TEXTURE2);
     },
     kRow0Col1, kDrawn},
    // Direction (0.2, -0.9, 0.3): the -Y face.
    {"texture_cube_map",
     [](FragmentState& s, QuadInputs& in) {
         makeCubeMap(3, kFaces);
         unit(s, 3).operation = GL_TEXTURE_CUBE_MAP;
         in.texcoords[3] = {0.2f, -0.9f, 0.3f, 1};
         show(s, GL_TEXTURE3);
     },
     kMinusY, kDrawn},
    // A texture bound but the operation NONE: (0, 0, 0, 0), still drawn.
    {"none_gives_zero",
     [](FragmentState& s, QuadInputs& in) {
         makeTexture2D(0, 2, 2, kQuadTexels);
         in.texcoords[0] = {0.25f, 0.25f, 0, 1};
         show(s, GL_TEXTURE0);
     },
     kCleared, kDrawn},
    // (0.2, 1.4, -0.3, 0.6) clamped to [0, 1]: (0.2, 1, 0, 0.6).
    {"pass_through_clamps",
     [](FragmentState& s, QuadInputs& in) {
         unit(s, 1).operation = GL_PASS_THROUGH_NV;
         in.texcoords[1] = {0.2f, 1.4f, -0.3f, 0.6f};
         show(s, GL_TEXTURE1);
     },
     {51, 255, 0, 153},
     kDrawn},
    {"cull_fragment_keeps_nonnegative",
     [](FragmentState& s, QuadInputs& in) {
         unit(s, 0).operation = GL_CULL_FRAGMENT_NV;
         in.texcoords[0] = {0.1f, 0.0f, 0.3f, 0.4f};
         showMarker(s);
     },
     kMarker, kDrawn},
    {"cull_fragment_discards_negative",
     [](FragmentState& s, QuadInputs& in) {
         unit(s, 0).operation = GL_CULL_FRAGMENT_NV;
         in.texcoords[0] = {0.1f, -0.2f, 0.3f, 0.4f};
         showMarker(s);
     },
     kCleared, kDiscarded},
    // LESS on t = -0.2 succeeds; the others are GEQUAL on positives.
    {"cull_fragment_less_keeps_negative",
     [](FragmentState& s, QuadInputs& in) {
         unit(s, 2).operation = GL_CULL_FRAGMENT_NV;
         unit(s, 2).cullModes = {GL_GEQUAL, GL_LESS, GL_GEQUAL, GL_GEQUAL};
         in.texcoords[2] = {0.1f, -0.2f, 0.3f, 0.4f};
         showMarker(s);
     },
     kMarker, kDrawn},
    // LESS on q = 0 fails: zero is not below zero.
    {"cull_fragment_less_discards_zero",
     [](FragmentState& s, QuadInputs& in) {
         unit(s, 2).operation = GL_CULL_FRAGMENT_NV;
         unit(s, 2).cullModes = {GL_GEQUAL, GL_GEQUAL, GL_GEQUAL, GL_LESS};
         in.texcoords[2] = {0.1f, 0.2f, 0.3f, 0.0f};
         showMarker(s);
     },
     kCleared, kDiscarded},
    // (ds, dt) = (64/127, -32/127) = (0.504, -0.252); matrix (a1 a2 a3 a4) =
    // (0, 1, 0, 0): s' = 0.3 + a1 ds + a3 dt = 0.3, t' = 0.1 + a2 ds + a4 dt
    // = 0.604: row 1, column 0 (the transposed matrix would give s' 0.804,
    // t' 0.1: row 0, column 1).
    {"offset_texture_2d",
     [](FragmentState& s, QuadInputs& in) {
         makeSignedTexture2D(0, 1, 1, {{64, -32, 0, 0}});
         unit(s, 0).operation = GL_TEXTURE_2D;
         unit(s, 0).textureFormat = GL_DSDT8_NV;
         makeTexture2D(1, 2, 2, kQuadTexels);
         unit(s, 1).operation = GL_OFFSET_TEXTURE_2D_NV;
         unit(s, 1).offsetTextureMatrix = {0, 1, 0, 0};
         in.texcoords[1] = {0.3f, 0.1f, 0, 1};
         show(s, GL_TEXTURE1);
     },
     kRow1Col0, kDrawn},
    // Rectangle texel coordinates (0.6, 1.2) + (ds, dt) = (1.104, 0.948):
    // row 0, column 1 (unperturbed: row 1, column 0).
    {"offset_texture_rectangle",
     [](FragmentState& s, QuadInputs& in) {
         makeSignedTexture2D(0, 1, 1, {{64, -32, 0, 0}});
         unit(s, 0).operation = GL_TEXTURE_2D;
         unit(s, 0).textureFormat = GL_DSDT8_NV;
         makeTextureRect(1, 2, 2, kQuadTexels);
         unit(s, 1).operation = GL_OFFSET_TEXTURE_RECTANGLE_NV;
         in.texcoords[1] = {0.6f, 1.2f, 0, 1};
         show(s, GL_TEXTURE1);
     },
     kRow0Col1, kDrawn},
    // As above, scaled by clamp(1 * mag 0.504 + 0) = 0.504: (25.2, 30.2,
    // 35.3), alpha 80.
    {"offset_texture_rectangle_scale",
     [](FragmentState& s, QuadInputs& in) {
         makeSignedTexture2D(0, 1, 1, {{64, -32, 64, 0}});
         unit(s, 0).operation = GL_TEXTURE_2D;
         unit(s, 0).textureFormat = GL_DSDT8_MAG8_NV;
         makeTextureRect(1, 2, 2, kQuadTexels);
         unit(s, 1).operation = GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV;
         in.texcoords[1] = {0.6f, 1.2f, 0, 1};
         show(s, GL_TEXTURE1);
     },
     {25.2, 30.24, 35.28, 80},
     kDrawn},
    // A DSDT texel is no colour: its own unit's register is zero.
    {"dsdt_texel_register_zero",
     [](FragmentState& s, QuadInputs&) {
         makeSignedTexture2D(0, 1, 1, {{64, -32, 0, 0}});
         unit(s, 0).operation = GL_TEXTURE_2D;
         unit(s, 0).textureFormat = GL_DSDT8_NV;
         show(s, GL_TEXTURE0);
     },
     kCleared, kDrawn},
    // Matrix (0.5, 0, 0, 1): s' = 0.3 + 0.252 = 0.552, t' = 0.6 - 0.252 =
    // 0.348: row 0, column 1 = (50, 60, 70, 80). mag = 64/127 = 0.50394;
    // Scale = 2 * 0.50394 - 0.5 = 0.50787: RGB (25.39, 30.47, 35.55), alpha 80.
    {"offset_texture_2d_scale",
     [](FragmentState& s, QuadInputs& in) {
         makeSignedTexture2D(0, 1, 1, {{64, -32, 64, 0}});
         unit(s, 0).operation = GL_TEXTURE_2D;
         unit(s, 0).textureFormat = GL_DSDT8_MAG8_NV;
         makeTexture2D(1, 2, 2, kQuadTexels);
         unit(s, 1).operation = GL_OFFSET_TEXTURE_2D_SCALE_NV;
         unit(s, 1).offsetTextureMatrix = {0.5f, 0, 0, 1};
         unit(s, 1).offsetTextureScale = 2.0f;
         unit(s, 1).offsetTextureBias = -0.5f;
         in.texcoords[1] = {0.3f, 0.6f, 0, 1};
         show(s, GL_TEXTURE1);
     },
     {25.39, 30.47, 35.55, 80},
     kDrawn},
    // Previous texel (204, 230, 25, 51): (A, R) = (0.2, 0.8): row 1, column 0.
    {"dependent_ar",
     [](FragmentState& s, QuadInputs&) {
         makeTexture2D(0, 1, 1, {{204, 230, 25, 51}});
         unit(s, 0).operation = GL_TEXTURE_2D;
         makeTexture2D(1, 2, 2, kQuadTexels);
         unit(s, 1).operation = GL_DEPENDENT_AR_TEXTURE_2D_NV;
         show(s, GL_TEXTURE1);
     },
     kRow1Col0, kDrawn},
    // (G, B) = (0.902, 0.098): row 0, column 1.
    {"dependent_gb",
     [](FragmentState& s, QuadInputs&) {
         makeTexture2D(0, 1, 1, {{204, 230, 25, 51}});
         unit(s, 0).operation = GL_TEXTURE_2D;
         makeTexture2D(1, 2, 2, kQuadTexels);
         unit(s, 1).operation = GL_DEPENDENT_GB_TEXTURE_2D_NV;
         show(s, GL_TEXTURE1);
     },
     kRow0Col1, kDrawn},
    // Unmapped (1, 0, 1): rectangle texel coordinates (dotP, dotC) =
    // (1.5, 0.5): row 0, column 1.
    {"dot_product_texture_rectangle",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 2);
         makeTextureRect(2, 2, 2, kQuadTexels);
         unit(s, 2).operation = GL_DOT_PRODUCT_TEXTURE_RECTANGLE_NV;
         in.texcoords[1] = {1.5f, 0, 0, 1};
         in.texcoords[2] = {0, 0, 0.5f, 1};
         show(s, GL_TEXTURE2);
     },
     kRow0Col1, kDrawn},
    // Expanded (1, -1, 1): dotP = (0.25, 0, 0).N = 0.25, dotC =
    // (0, -0.5, 0.25).N = 0.75: (0.25, 0.75) is row 1, column 0.
    {"dot_product_texture_2d_expanded",
     [](FragmentState& s, QuadInputs& in) {
         normalInUnit0(s);
         dotProduct(s, 1, GL_EXPAND_NORMAL_NV);
         dotProduct(s, 2, GL_EXPAND_NORMAL_NV);
         makeTexture2D(2, 2, 2, kQuadTexels);
         unit(s, 2).operation = GL_DOT_PRODUCT_TEXTURE_2D_NV;
         in.texcoords[1] = {0.25f, 0, 0, 1};
         in.texcoords[2] = {0, -0.5f, 0.25f, 1};
         show(s, GL_TEXTURE2);
     },
     kRow1Col0, kDrawn},
    // Unmapped (1, 0, 1): dotC = 0.25: (0.25, 0.25) is row 0, column 0.
    {"dot_product_texture_2d_unmapped",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 2);
         makeTexture2D(2, 2, 2, kQuadTexels);
         unit(s, 2).operation = GL_DOT_PRODUCT_TEXTURE_2D_NV;
         in.texcoords[1] = {0.25f, 0, 0, 1};
         in.texcoords[2] = {0, -0.5f, 0.25f, 1};
         show(s, GL_TEXTURE2);
     },
     kRow0Col0, kDrawn},
    // Signed texel (127, -127, 0)/127 = (1, -1, 0) read as it is:
    // dotP = (0.25, 0, 0).N = 0.25, dotC = (0, -0.75, 0).N = 0.75.
    {"dot_product_signed_input",
     [](FragmentState& s, QuadInputs& in) {
         makeSignedTexture2D(0, 1, 1, {{127, -127, 0, 127}});
         unit(s, 0).operation = GL_TEXTURE_2D;
         unit(s, 0).textureFormat = GL_SIGNED_RGBA8_NV;
         dotProduct(s, 1, GL_EXPAND_NORMAL_NV);
         dotProduct(s, 2, GL_EXPAND_NORMAL_NV);
         makeTexture2D(2, 2, 2, kQuadTexels);
         unit(s, 2).operation = GL_DOT_PRODUCT_TEXTURE_2D_NV;
         in.texcoords[1] = {0.25f, 0, 0, 1};
         in.texcoords[2] = {0, -0.75f, 0, 1};
         show(s, GL_TEXTURE2);
     },
     kRow1Col0, kDrawn},
    // Unsigned HILO (hi, lo) = (1, 0) in red and green: dot = s*hi + t*lo +
    // r. dotP = 0.25 + 0 + 0.5 = 0.75, dotC = 0 + 0 + 0.25: row 0, column 1
    // (without the r term dotP would be 0.25: column 0).
    {"dot_product_unsigned_hilo",
     [](FragmentState& s, QuadInputs& in) {
         makeTexture2D(0, 1, 1, {{255, 0, 0, 0}}, GL_RG8);
         unit(s, 0).operation = GL_TEXTURE_2D;
         unit(s, 0).textureFormat = GL_HILO16_NV;
         dotProduct(s, 1);
         dotProduct(s, 2);
         makeTexture2D(2, 2, 2, kQuadTexels);
         unit(s, 2).operation = GL_DOT_PRODUCT_TEXTURE_2D_NV;
         in.texcoords[1] = {0.25f, 0.9f, 0.5f, 1};
         in.texcoords[2] = {0, 0, 0.25f, 1};
         show(s, GL_TEXTURE2);
     },
     kRow0Col1, kDrawn},
    // Signed HILO (76/127, 0) = (0.598, 0): the third component is
    // sqrt(1 - 0.598^2) = 0.801. dotP = 0.8 * 0.801 = 0.641, dotC = 0.598:
    // row 1, column 1 (without the square root dotP would be 0: column 0).
    {"dot_product_signed_hilo",
     [](FragmentState& s, QuadInputs& in) {
         makeSignedTexture2D(0, 1, 1, {{76, 0, 0, 0}});
         unit(s, 0).operation = GL_TEXTURE_2D;
         unit(s, 0).textureFormat = GL_SIGNED_HILO16_NV;
         dotProduct(s, 1);
         dotProduct(s, 2);
         makeTexture2D(2, 2, 2, kQuadTexels);
         unit(s, 2).operation = GL_DOT_PRODUCT_TEXTURE_2D_NV;
         in.texcoords[1] = {0, 0, 0.8f, 1};
         in.texcoords[2] = {1, 0, 0, 1};
         show(s, GL_TEXTURE2);
     },
     kRow1Col1, kDrawn},
    // Unmapped (1, 0, 1): (dotPP, dotP, dotC) = (0.5, -0.9, 0): -Y.
    {"dot_product_texture_cube_map",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 3);
         makeCubeMap(3, kFaces);
         unit(s, 3).operation = GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV;
         in.texcoords[1] = {0.5f, 0, 0, 1};
         in.texcoords[2] = {0, 0, -0.9f, 1};
         in.texcoords[3] = {0, 0.3f, 0, 1};
         show(s, GL_TEXTURE3);
     },
     kMinusY, kDrawn},
    // (0.5, 1.5, 0.5) / q 2 = (0.25, 0.75, 0.25): texel s 0, t 1, r 0.
    {"texture_3d_divides_by_q",
     [](FragmentState& s, QuadInputs& in) {
         makeTexture3D(1, k3dTexels);
         unit(s, 1).operation = GL_TEXTURE_3D;
         in.texcoords[1] = {0.5f, 1.5f, 0.5f, 2};
         show(s, GL_TEXTURE1);
     },
     {60, 60, 60, 60},
     kDrawn},
    // Unmapped (1, 0, 1): (dotPP, dotP, dotC) = (0.75, 0.25, 0.75): texel
    // s 1, t 0, r 1.
    {"dot_product_texture_3d",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 3);
         makeTexture3D(3, k3dTexels);
         unit(s, 3).operation = GL_DOT_PRODUCT_TEXTURE_3D_NV;
         in.texcoords[1] = {0.75f, 0, 0, 1};
         in.texcoords[2] = {0, 0, 0.25f, 1};
         in.texcoords[3] = {0.5f, 0, 0.25f, 1};
         show(s, GL_TEXTURE3);
     },
     {150, 150, 150, 150},
     kDrawn},
    // N = (0, 0, 1), E = (q1, q2, q3) = (0, 2, 0.5): R = 2 (N.E)/(N.N) N - E
    // = (0, 0, 1) - (0, 2, 0.5) = (0, -2, 0.5): -Y (N alone would be +Z).
    {"dot_product_reflect_cube_map",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 3);
         makeCubeMap(3, kFaces);
         unit(s, 3).operation = GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV;
         in.texcoords[1] = {0, 0, 0, 0};
         in.texcoords[2] = {0, 0, 0, 2};
         in.texcoords[3] = {0.5f, 0, 0.5f, 0.5f};
         show(s, GL_TEXTURE3);
     },
     kMinusY, kDrawn},
    // The same N with the constant eye (0.5, 0, 1): R = 2 * (0, 0, 1) -
    // (0.5, 0, 1) = (-0.5, 0, 1): +Z (without the factor 2 it would be -X).
    {"dot_product_const_eye_reflect_cube_map",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 3);
         makeCubeMap(3, kFaces);
         unit(s, 3).operation = GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV;
         unit(s, 3).constEye = {0.5f, 0, 1};
         in.texcoords[1] = {0, 0, 0, 1};
         in.texcoords[2] = {0, 0, 0, 1};
         in.texcoords[3] = {0.5f, 0, 0.5f, 1};
         show(s, GL_TEXTURE3);
     },
     kPlusZ, kDrawn},
    // Diffuse in unit 2 looks up (dotP, dotC, dotN) = (0.5, -0.9, 0.2): -Y;
    // the reflect stage after it is what makes it consistent.
    {"dot_product_diffuse_cube_map",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 3);
         makeCubeMap(2, kFaces);
         makeCubeMap(3, kFaces);
         unit(s, 2).operation = GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV;
         unit(s, 3).operation = GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV;
         in.texcoords[1] = {0.5f, 0, 0, 1};
         in.texcoords[2] = {0, 0, -0.9f, 1};
         in.texcoords[3] = {0, 0, 0.2f, 1};
         show(s, GL_TEXTURE2);
     },
     kMinusY, kDrawn},
    // Without the reflect stage after it the diffuse stage is NONE.
    {"dot_product_diffuse_alone_is_none",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 2);
         makeCubeMap(2, kFaces);
         unit(s, 2).operation = GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV;
         in.texcoords[1] = {0.5f, 0, 0, 1};
         in.texcoords[2] = {0, 0, -0.9f, 1};
         show(s, GL_TEXTURE2);
     },
     kCleared, kDrawn},
    // depth = dotP / dotC = ((0.125, 0, 0).N) / ((0, 0, 0.5).N) = 0.25.
    {"dot_product_depth_replace",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 2);
         unit(s, 2).operation = GL_DOT_PRODUCT_DEPTH_REPLACE_NV;
         in.texcoords[1] = {0.125f, 0, 0, 1};
         in.texcoords[2] = {0, 0, 0.5f, 1};
         showMarker(s);
     },
     kMarker, 0.25},
    // 0.75 / 0.5 = 1.5 lies beyond the far depth 1: the fragment is rejected.
    {"dot_product_depth_replace_rejects_outside_range",
     [](FragmentState& s, QuadInputs& in) {
         dotChain(s, 2);
         unit(s, 2).operation = GL_DOT_PRODUCT_DEPTH_REPLACE_NV;
         in.texcoords[1] = {0.75f, 0, 0, 1};
         in.texcoords[2] = {0, 0, 0.5f, 1};
         showMarker(s);
     },
     kCleared, kDiscarded},
    // A dot-product texture stage after a plain texture stage is
    // inconsistent and works as NONE.
    {"inconsistent_stage_is_none",
     [](FragmentState& s, QuadInputs& in) {
         normalInUnit0(s);
         makeTexture2D(1, 2, 2, kQuadTexels);
         unit(s, 1).operation = GL_DOT_PRODUCT_TEXTURE_2D_NV;
         in.texcoords[1] = {0.25f, 0, 0, 1};
         show(s, GL_TEXTURE1);
     },
     kCleared, kDrawn},
    // An ALPHA texture reads (1, 1, 1, A) through a texture shader.
    {"alpha_texture_reads_white",
     [](FragmentState& s, QuadInputs&) {
         makeTexture2D(0, 1, 1, {{0, 0, 0, 102}}, GL_ALPHA8);
         unit(s, 0).operation = GL_TEXTURE_2D;
         unit(s, 0).textureFormat = GL_ALPHA8;
         show(s, GL_TEXTURE0);
     },
     {255, 255, 255, 102},
     kDrawn},
    // The shape fp20 programs take: a normal in unit 0, a dot product, a
    // dependent illumination fetch, a pass-through colour, two combiners.
    // Expanded N = (1, -1, 1): dotP = (0.25, 0, 0.5).N = 0.75, dotC =
    // (0, -0.75, 0).N = 0.75: TEXTURE2 = row 1, column 1 = (130, 140, 150,
    // 160)/255. TEXTURE3 = (0.5, 0.25, 1, 1).
    // Stage 0: SPARE0 = expand(TEXTURE3).expand(c0) = (0, -0.5, 1).(0, 0,
    // 0.5) = 0.5; alpha TEXTURE2 alpha = 160/255.
    // Stage 1: (SPARE0 * TEXTURE2 + primary 0.2) * 2 = TEXTURE2 + 0.4, i.e.
    // 130 + 102, 140 + 102, 150 + 102; alpha SPARE0 alpha * c1 alpha 0.5 =
    // 80/255. The final combiner passes SPARE0 (secondary 0).
    {"fp20_shaped_set_up",
     [](FragmentState& s, QuadInputs& in) {
         normalInUnit0(s);
         dotProduct(s, 1, GL_EXPAND_NORMAL_NV);
         dotProduct(s, 2, GL_EXPAND_NORMAL_NV);
         makeTexture2D(2, 2, 2, kQuadTexels);
         unit(s, 2).operation = GL_DOT_PRODUCT_TEXTURE_2D_NV;
         unit(s, 3).operation = GL_PASS_THROUGH_NV;
         in.texcoords[1] = {0.25f, 0, 0.5f, 1};
         in.texcoords[2] = {0, -0.75f, 0, 1};
         in.texcoords[3] = {0.5f, 0.25f, 1, 1};
         in.primary = {0.2f, 0.2f, 0.2f, 1};
         s.combiners.constantColor0 = {0.5f, 0.5f, 0.75f, 0.5f};
         s.combiners.constantColor1 = {0, 0, 0, 0.5f};
         auto& s0 = s.combiners.stages[0];
         setInputs(s0.rgb, reg(GL_TEXTURE3, GL_EXPAND_NORMAL_NV),
                   reg(GL_CONSTANT_COLOR0_NV, GL_EXPAND_NORMAL_NV), none(), none());
         s0.rgb.abDotProduct = true;
         s0.rgb.abOutput = GL_SPARE0_NV;
         s0.rgb.sumOutput = GL_DISCARD_NV;
         setInputs(s0.alpha, reg(GL_TEXTURE2, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA), one(GL_ALPHA),
                   none(GL_ALPHA), none(GL_ALPHA));
         auto& s1 = s.combiners.stages[1];
         setInputs(s1.rgb, reg(GL_SPARE0_NV), reg(GL_TEXTURE2), reg(GL_PRIMARY_COLOR_NV), one());
         s1.rgb.scale = GL_SCALE_BY_TWO_NV;
         setInputs(s1.alpha, reg(GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   reg(GL_CONSTANT_COLOR1_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA), none(GL_ALPHA),
                   none(GL_ALPHA));
         s.combiners.numGeneralCombiners = 2;
     },
     {232, 242, 252, 80},
     kDrawn},
    // Texture shaders off: unit 0's enabled 2D target, sampled with s/q, t/q.
    {"conventional_texture_2d",
     [](FragmentState& s, QuadInputs& in) {
         s.textureShader.enabled = false;
         makeTexture2D(0, 2, 2, kQuadTexels);
         unit(s, 0).enabledTarget = GL_TEXTURE_2D;
         in.texcoords[0] = {1.5f, 0.5f, 0, 2};
         show(s, GL_TEXTURE0);
     },
     kRow0Col1, kDrawn},
    // Texture shaders off: a cube map enabled on unit 1, direction
    // (0.2, -0.9, 0.3): -Y.
    {"conventional_cube_map",
     [](FragmentState& s, QuadInputs& in) {
         s.textureShader.enabled = false;
         makeCubeMap(1, kFaces);
         unit(s, 1).enabledTarget = GL_TEXTURE_CUBE_MAP;
         in.texcoords[1] = {0.2f, -0.9f, 0.3f, 1};
         show(s, GL_TEXTURE1);
     },
     kMinusY, kDrawn},
    // SPARE0 alpha starts as texture 0's alpha when unit 0 textures: the
    // general stage writes only RGB, G reads SPARE0 alpha = 120.
    {"spare0_alpha_starts_as_texture0_alpha",
     [](FragmentState& s, QuadInputs& in) {
         s.textureShader.enabled = false;
         makeTexture2D(0, 2, 2, kQuadTexels);
         unit(s, 0).enabledTarget = GL_TEXTURE_2D;
         in.texcoords[0] = {0.25f, 0.75f, 0, 1};
         s.combiners.stages[0].alpha.sumOutput = GL_DISCARD_NV;
         in.primary = {0.2f, 0.4f, 0.6f, 1};
     },
     {51, 102, 153, 120},
     kDrawn},
};

class TextureShaderOperation : public testing::TestWithParam<ShaderCase> {
  protected:
    void TearDown() override { deleteTextures(); }
};

TEST_P(TextureShaderOperation, DrawsTheHandWorkedTexel) {
    const ShaderCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(ensureContext(error)) << error;
    FragmentState s = combinersOn();
    s.textureShader.enabled = true;
    QuadInputs in;
    c.setup(s, in);
    const Pixel pixel = drawQuad(s, in, error);
    expectPixel(pixel, c.expected, error);
    EXPECT_NEAR(pixel.depth, c.depth, 1.0 / 4096);
}

INSTANTIATE_TEST_SUITE_P(Operations, TextureShaderOperation, testing::ValuesIn(kShaders), ByName());

}  // namespace
}  // namespace fragtest
