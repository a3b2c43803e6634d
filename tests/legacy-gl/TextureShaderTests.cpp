// Texture shaders through the layer's entry points: operations set with
// glTexEnvi(GL_TEXTURE_SHADER_NV, ...) on small textures, shown through the
// final combiner, against the texel or value NV_texture_shader says each
// operation yields; and the consistency queries.
#include <gtest/gtest.h>

#include <array>

#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace lgt {
namespace {

// Returns the entry point itself, so callers write finalInput()(variable, input, mapping, usage).
// The lookup happens once, at the first call, and the pointer is kept for the process.
PFNGLFINALCOMBINERINPUTNVPROC finalInput() {
    static const auto fn = proc<PFNGLFINALCOMBINERINPUTNVPROC>("glFinalCombinerInputNV");
    return fn;
}

void activeTexture(int unit) {
    static const auto fn = proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    fn(GL_TEXTURE0 + unit);
}

void multiTexCoord(int unit, float s, float t, float r, float q) {
    static const auto fn = proc<PFNGLMULTITEXCOORD4FARBPROC>("glMultiTexCoord4f");
    fn(GL_TEXTURE0 + unit, s, t, r, q);
}

// 2x2 texels, NEAREST: (s, t) = (0.25, 0.25) t00, (0.75, 0.25) t10,
// (0.25, 0.75) t01, (0.75, 0.75) t11.
constexpr unsigned char kQuad[16] = {51,  102, 153, 255, 204, 153, 102, 255,
                                     255, 0,   51,  255, 0,   255, 102, 255};

// Makes a texture and leaves it bound on the given unit, then selects unit 0 again. Both sizes
// used here, 1 and 2, give rows of 4 and 8 bytes, which fit GL's default unpack alignment of 4.
GLuint texture2d(int unit, int size, const unsigned char* texels) {
    activeTexture(unit);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Needed for more than exact texels: GL's default minifying filter reads mipmaps, and with
    // level 0 alone the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    activeTexture(0);
    return name;
}

// Texture shader state belongs to the active unit, so the unit is selected first. Going back to
// unit 0 lets a caller follow with a plain glTexEnv call that acts on unit 0.
void operation(int unit, GLenum op) {
    activeTexture(unit);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, static_cast<GLint>(op));
    activeTexture(0);
}

// Names the unit whose result this stage reads. It must be lower than the stage's own unit, or GL
// refuses the value and keeps the old one.
void previousInput(int unit, int previous) {
    activeTexture(unit);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV,
              static_cast<GLint>(GL_TEXTURE0 + previous));
    activeTexture(0);
}

struct Coord {
    float s, t, r, q;
};

// One drawing and the colour expected at the centre. setUp runs after the fixture has put all four
// units back to GL_NONE, so a case sets just the stages it uses.
struct ShaderCase {
    const char* name;
    void (*setUp)();
    int shownUnit;  // the final combiner shows TEXTURE<shownUnit>, or -1 for the primary colour
    // Texture coordinates by unit. Units a case does not list are zero in all four components, q
    // included.
    std::array<Coord, 4> coords;
    std::array<int, 3> rgb;
};
TQS_NAMED_CASE(ShaderCase)

const ShaderCase kShaderCases[] = {
    {"texture_2d",
     [] {
         texture2d(0, 2, kQuad);
         operation(0, GL_TEXTURE_2D);
     },
     0,
     {{{0.75f, 0.25f, 0, 1}}},
     {204, 153, 102}},
    // the coordinates clamped to [0, 1] as a colour
    {"pass_through",
     [] { operation(0, GL_PASS_THROUGH_NV); },
     0,
     {{{0.2f, 0.4f, 0.6f, 1}}},
     {51, 102, 153}},
    {"pass_through_clamps",
     [] { operation(0, GL_PASS_THROUGH_NV); },
     0,
     {{{1.4f, -0.2f, 0.6f, 1}}},
     {255, 0, 153}},
    // GEQUAL keeps a coordinate >= 0: all kept, the primary colour shows
    {"cull_fragment_keeps",
     [] { operation(0, GL_CULL_FRAGMENT_NV); },
     -1,
     {{{0.2f, 0.2f, 0.2f, 0.2f}}},
     {51, 102, 153}},
    // s < 0 under GEQUAL: culled, the black background stays
    {"cull_fragment_culls",
     [] { operation(0, GL_CULL_FRAGMENT_NV); },
     -1,
     {{{-0.2f, 0.2f, 0.2f, 0.2f}}},
     {0, 0, 0}},
    // LESS on s keeps s < 0
    {"cull_mode_less",
     [] {
         operation(0, GL_CULL_FRAGMENT_NV);
         // One comparison each for s, t, r and q, in that order. operation() has left unit 0
         // active, so the modes land on the stage that culls.
         const GLint modes[4] = {GL_LESS, GL_GEQUAL, GL_GEQUAL, GL_GEQUAL};
         glTexEnviv(GL_TEXTURE_SHADER_NV, GL_CULL_MODES_NV, modes);
     },
     -1,
     {{{-0.2f, 0.2f, 0.2f, 0.2f}}},
     {51, 102, 153}},
    // unit 0's texel has alpha 191 (0.75) and red 64 (0.25): unit 1 fetches
    // at (a, r) = (0.75, 0.25), t10
    {"dependent_ar",
     [] {
         const unsigned char texel[4] = {64, 0, 0, 191};
         texture2d(0, 1, texel);
         operation(0, GL_TEXTURE_2D);
         texture2d(1, 2, kQuad);
         operation(1, GL_DEPENDENT_AR_TEXTURE_2D_NV);
         previousInput(1, 0);
     },
     1,
     {{{0.5f, 0.5f, 0, 1}, {0, 0, 0, 1}}},
     {204, 153, 102}},
    // green 64 (0.25), blue 191 (0.75): (g, b) = (0.25, 0.75), t01
    {"dependent_gb",
     [] {
         const unsigned char texel[4] = {0, 64, 191, 255};
         texture2d(0, 1, texel);
         operation(0, GL_TEXTURE_2D);
         texture2d(1, 2, kQuad);
         operation(1, GL_DEPENDENT_GB_TEXTURE_2D_NV);
         previousInput(1, 0);
     },
     1,
     {{{0.5f, 0.5f, 0, 1}, {0, 0, 0, 1}}},
     {255, 0, 51}},
    // unit 0's texel (255, 0, 0) read unsigned is N = (1, 0, 0); unit 1:
    // s = (0.75, 9, 9).N = 0.75; unit 2: t = (0.25, 9, 9).N = 0.25, fetched
    // from its texture at (0.75, 0.25), t10
    {"dot_product_texture_2d",
     [] {
         const unsigned char texel[4] = {255, 0, 0, 255};
         texture2d(0, 1, texel);
         operation(0, GL_TEXTURE_2D);
         operation(1, GL_DOT_PRODUCT_NV);
         previousInput(1, 0);
         texture2d(2, 2, kQuad);
         operation(2, GL_DOT_PRODUCT_TEXTURE_2D_NV);
         previousInput(2, 0);
     },
     2,
     {{{0.5f, 0.5f, 0, 1}, {0.75f, 9, 9, 1}, {0.25f, 9, 9, 1}}},
     {204, 153, 102}},
    // EXPAND_NORMAL: (255, 255, 0) is (1, 1, -1); unit 1: (0.25, 0.5, 0).N
    // = 0.75; unit 2: (0.5, 0, 0.25).N = 0.25: t10 again
    {"dot_product_expand_normal",
     [] {
         const unsigned char texel[4] = {255, 255, 0, 255};
         texture2d(0, 1, texel);
         operation(0, GL_TEXTURE_2D);
         for (int unit : {1, 2}) {
             activeTexture(unit);
             // The mapping is state of the unit that computes the dot product, not of unit 0 that
             // supplies the texel, so both units 1 and 2 need it. It takes a byte b to 2 * b / 255
             // - 1, so 0 becomes -1.
             glTexEnvi(GL_TEXTURE_SHADER_NV, GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV,
                       GL_EXPAND_NORMAL_NV);
             activeTexture(0);
             previousInput(unit, 0);
         }
         operation(1, GL_DOT_PRODUCT_NV);
         texture2d(2, 2, kQuad);
         operation(2, GL_DOT_PRODUCT_TEXTURE_2D_NV);
     },
     2,
     {{{0.5f, 0.5f, 0, 1}, {0.25f, 0.5f, 0, 1}, {0.5f, 0, 0.25f, 1}}},
     {204, 153, 102}},
    // A stage whose texture has no image is inconsistent and works as NONE:
    // its register is zero.
    {"inconsistent_stage_is_zero",
     [] { operation(0, GL_TEXTURE_2D); },
     0,
     {{{0.75f, 0.25f, 0, 1}}},
     {0, 0, 0}},
};

// Starts each test with texture shaders and register combiners on, every stage at GL_NONE and the
// final combiner reduced to its D input. The test picks the stages and what D shows, then draws.
class TextureShaderTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(layerActive(why)) << why;
        resetState();
        // resetState does not touch state kept per unit, and the context is shared, so what an
        // earlier case set on these units is undone here.
        for (int unit = 0; unit < 4; ++unit) {
            operation(unit, GL_NONE);
            activeTexture(unit);
            // Texture 0 never gets an image in these tests, as texture2d always makes a new name.
            // The cases that expect an inconsistent stage rely on that.
            glBindTexture(GL_TEXTURE_2D, 0);
            const GLint modes[4] = {GL_GEQUAL, GL_GEQUAL, GL_GEQUAL, GL_GEQUAL};
            glTexEnviv(GL_TEXTURE_SHADER_NV, GL_CULL_MODES_NV, modes);
            glTexEnvi(GL_TEXTURE_SHADER_NV, GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV,
                      GL_UNSIGNED_IDENTITY_NV);
        }
        activeTexture(0);
        glEnable(GL_REGISTER_COMBINERS_NV);
        glEnable(GL_TEXTURE_SHADER_NV);
        // The final combiner gives A * B + (1 - A) * C + D. With A, B and C at zero the result is
        // D alone, so the pixel is the register under test, unchanged.
        for (GLenum v : {GL_VARIABLE_A_NV, GL_VARIABLE_B_NV, GL_VARIABLE_C_NV}) {
            finalInput()(v, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
        }
    }
    void TearDown() override { resetState(); }

    static void draw(const std::array<Coord, 4>& coords) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glColor4f(0.2f, 0.4f, 0.6f, 1.0f);
        // All four units are set before the first vertex, since glVertex takes the current values.
        // No unit keeps coordinates from an earlier draw.
        for (int unit = 0; unit < 4; ++unit) {
            multiTexCoord(unit, coords[unit].s, coords[unit].t, coords[unit].r, coords[unit].q);
        }
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& xy : corners) {
            glVertex2f(xy[0], xy[1]);
        }
        glEnd();
    }
};

class TextureShaderOperation : public TextureShaderTest,
                               public testing::WithParamInterface<ShaderCase> {};

// Runs the case's setUp, routes the chosen register to the final combiner and compares the centre
// pixel. The coordinates are the same at all four corners, so which pixel inside the quad is read
// makes no difference.
TEST_P(TextureShaderOperation, GivesTheExtensionsResult) {
    const ShaderCase& c = GetParam();
    c.setUp();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A culling case has no texture result to look at, so it shows the primary colour: (0.2, 0.4,
    // 0.6) gives (51, 102, 153) if the fragment is kept, and the cleared black if not.
    const GLenum shown =
        c.shownUnit < 0 ? GL_PRIMARY_COLOR_NV : static_cast<GLenum>(GL_TEXTURE0_ARB + c.shownUnit);
    finalInput()(GL_VARIABLE_D_NV, shown, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    draw(c.coords);
    const Pixel p = centre();
    EXPECT_NEAR(p.r, c.rgb[0], 1);
    EXPECT_NEAR(p.g, c.rgb[1], 1);
    EXPECT_NEAR(p.b, c.rgb[2], 1);
}

INSTANTIATE_TEST_SUITE_P(TextureShaders, TextureShaderOperation, testing::ValuesIn(kShaderCases),
                         tqs::test::CaseName());

// Starts from -1, which is neither GL_TRUE nor GL_FALSE, so a query that writes nothing fails
// either comparison.
GLint consistent(int unit) {
    activeTexture(unit);
    GLint value = -1;
    glGetTexEnviv(GL_TEXTURE_SHADER_NV, GL_SHADER_CONSISTENT_NV, &value);
    activeTexture(0);
    return value;
}

TEST_F(TextureShaderTest, ConsistencyFollowsTexturesAndPreviousStages) {
    operation(0, GL_PASS_THROUGH_NV);
    EXPECT_EQ(consistent(0), GL_TRUE) << "needs no texture";
    operation(0, GL_TEXTURE_2D);
    EXPECT_EQ(consistent(0), GL_FALSE) << "no image bound";
    const unsigned char texel[4] = {64, 0, 0, 191};
    texture2d(0, 1, texel);
    EXPECT_EQ(consistent(0), GL_TRUE);
    // A dependent stage on a consistent unit 0, then on one that is NONE.
    texture2d(1, 2, kQuad);
    operation(1, GL_DEPENDENT_AR_TEXTURE_2D_NV);
    previousInput(1, 0);
    EXPECT_EQ(consistent(1), GL_TRUE);
    // Only unit 0 changes here, yet unit 1's answer must flip: consistency has to follow the stage
    // it depends on, not be fixed when unit 1 was set.
    operation(0, GL_NONE);
    EXPECT_EQ(consistent(1), GL_FALSE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureShaderTest, StateReadsBackAndBadValuesAreRefused) {
    // Unit 2 stays active for all the raw glTexEnv calls below. It allows both outcomes for the
    // previous input: GL_TEXTURE1 is earlier and accepted, GL_TEXTURE2 is the unit itself and
    // refused.
    activeTexture(2);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, GL_DOT_PRODUCT_TEXTURE_2D_NV);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, GL_TEXTURE1);
    GLint v = 0;
    glGetTexEnviv(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, &v);
    EXPECT_EQ(v, GL_DOT_PRODUCT_TEXTURE_2D_NV);
    glGetTexEnviv(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, &v);
    EXPECT_EQ(v, GL_TEXTURE1);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Not an operation: GL_INVALID_ENUM, the operation kept.
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, GL_BLEND);
    // Reading the error also clears it, so the check after the next bad value sees that call's
    // error and not this one.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    glGetTexEnviv(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, &v);
    EXPECT_EQ(v, GL_DOT_PRODUCT_TEXTURE_2D_NV);
    // The previous input must be an earlier unit.
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, GL_TEXTURE2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    glGetTexEnviv(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, &v);
    EXPECT_EQ(v, GL_TEXTURE1);
    activeTexture(0);
    // The conventional texture environment is still the driver's.
    GLint mode = 0;
    // GL_DECAL is not the default mode (that is GL_MODULATE), so reading it back shows that the
    // call took effect.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_DECAL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace lgt
