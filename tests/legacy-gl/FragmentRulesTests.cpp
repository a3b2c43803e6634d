// The fragment side of the NV texts at real draws: the colour sum of NV
// vertex-program mode, and the texture formats the texture shader stages
// read from the bound textures (Table 3.E's mapping by base format, signed
// typing, the formats the layer refuses and the consistency they imply).
// Each case quotes the line of the extension text it follows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/OffscreenContext.h"
#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace lgt {
namespace {

struct Calls {
    PFNGLGENPROGRAMSNVPROC genPrograms = proc<PFNGLGENPROGRAMSNVPROC>("glGenProgramsNV");
    PFNGLLOADPROGRAMNVPROC loadProgram = proc<PFNGLLOADPROGRAMNVPROC>("glLoadProgramNV");
    PFNGLBINDPROGRAMNVPROC bindProgram = proc<PFNGLBINDPROGRAMNVPROC>("glBindProgramNV");
    PFNGLPROGRAMPARAMETER4FVNVPROC parameter =
        proc<PFNGLPROGRAMPARAMETER4FVNVPROC>("glProgramParameter4fvNV");
    PFNGLGENPROGRAMSARBPROC genProgramsArb = proc<PFNGLGENPROGRAMSARBPROC>("glGenProgramsARB");
    PFNGLBINDPROGRAMARBPROC bindProgramArb = proc<PFNGLBINDPROGRAMARBPROC>("glBindProgramARB");
    PFNGLPROGRAMSTRINGARBPROC programStringArb =
        proc<PFNGLPROGRAMSTRINGARBPROC>("glProgramStringARB");
    PFNGLDELETEPROGRAMSARBPROC deletePrograms =
        proc<PFNGLDELETEPROGRAMSARBPROC>("glDeleteProgramsARB");
    PFNGLDELETEPROGRAMSNVPROC deleteProgramsNv =
        proc<PFNGLDELETEPROGRAMSNVPROC>("glDeleteProgramsNV");
    PFNGLFINALCOMBINERINPUTNVPROC finalInput =
        proc<PFNGLFINALCOMBINERINPUTNVPROC>("glFinalCombinerInputNV");
    PFNGLACTIVETEXTUREPROC activeTexture = proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    PFNGLMULTITEXCOORD4FARBPROC multiTexCoord =
        proc<PFNGLMULTITEXCOORD4FARBPROC>("glMultiTexCoord4f");
};

const Calls& gl() {
    static const Calls table;
    return table;
}

// --- the colour sum in vertex-program mode ---

struct ColorSumCase {
    const char* name;
    bool nvProgram;   // loaded by glLoadProgramNV, else an ARB program
    bool writesCol1;  // the program writes the secondary colour
    bool colorSumOn;  // GL_COLOR_SUM as the application left it
    std::array<int, 4> rgba;
};
TQS_NAMED_CASE(ColorSumCase)

// COL0 = (0.5, 0.25, 0, 0.5), COL1 = (0.25, 0.25, 0.5, 0.5). NV_vertex_program:
// "When vertex program mode is enabled, the color sum operation is always
// in operation." and "the alpha component of csec when program mode is
// enabled is always zero": (0.75, 0.5, 0.5, 0.5). A program that writes no
// secondary colour adds its initial value: "by not writing the secondary
// color vertex result registers, the program assures that zero is added",
// while the current secondary colour is (0.4, 0.2, 0) (which an unwritten
// output must not bring in). ARB_vertex_program keeps the enable: "If color
// sum is disabled, then c_pri is assigned to the post-texturing color."
const ColorSumCase kColorSums[] = {
    {"nv_program_sums_with_the_enable_off", true, true, false, {191, 128, 128, 128}},
    {"nv_program_sums_with_the_enable_on", true, true, true, {191, 128, 128, 128}},
    {"nv_program_without_col1_adds_nothing", true, false, true, {128, 64, 0, 128}},
    {"arb_program_keeps_the_enable_off", false, true, false, {128, 64, 0, 128}},
    {"arb_program_sums_with_the_enable_on", false, true, true, {191, 128, 128, 128}},
};

class ColorSum : public testing::TestWithParam<ColorSumCase> {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(layerActive(why)) << why;
        resetState();
    }
    void TearDown() override {
        gl().bindProgramArb(GL_VERTEX_PROGRAM_ARB, 0);
        if (program_ != 0) {
            (GetParam().nvProgram ? gl().deleteProgramsNv : gl().deletePrograms)(1, &program_);
        }
        resetState();
    }
    GLuint program_ = 0;
};

TEST_P(ColorSum, FollowsTheProgramKind) {
    const ColorSumCase& c = GetParam();
    const auto secondary = proc<PFNGLSECONDARYCOLOR3FPROC>("glSecondaryColor3f");
    secondary(0.4f, 0.2f, 0.0f);
    if (c.nvProgram) {
        // The secondary colour named as an attribute as well, which is not a
        // write of the result.
        const std::string text =
            std::string("!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], c[0];\nMOV R0, v[COL1];\n") +
            (c.writesCol1 ? "MOV o[ COL1 ], c[1];\n" : "") + "END";
        gl().genPrograms(1, &program_);
        gl().loadProgram(GL_VERTEX_PROGRAM_NV, program_, static_cast<GLsizei>(text.size()),
                         reinterpret_cast<const GLubyte*>(text.data()));
        gl().bindProgram(GL_VERTEX_PROGRAM_NV, program_);
    } else {
        const std::string text =
            "!!ARBvp1.0\nMOV result.position, vertex.position;\n"
            "MOV result.color, program.env[0];\nMOV result.color.secondary, program.env[1];\nEND";
        gl().genProgramsArb(1, &program_);
        gl().bindProgramArb(GL_VERTEX_PROGRAM_ARB, program_);
        gl().programStringArb(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                              static_cast<GLsizei>(text.size()), text.data());
    }
    const float col0[4] = {0.5f, 0.25f, 0.0f, 0.5f};
    const float col1[4] = {0.25f, 0.25f, 0.5f, 0.5f};
    gl().parameter(GL_VERTEX_PROGRAM_NV, 0, col0);
    gl().parameter(GL_VERTEX_PROGRAM_NV, 1, col1);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glEnable(GL_VERTEX_PROGRAM_ARB);
    if (c.colorSumOn) {
        glEnable(GL_COLOR_SUM);
    }
    drawQuad();
    glDisable(GL_VERTEX_PROGRAM_ARB);
    secondary(0.0f, 0.0f, 0.0f);
    const Pixel p = centre();
    EXPECT_NEAR(p.r, c.rgba[0], 1);
    EXPECT_NEAR(p.g, c.rgba[1], 1);
    EXPECT_NEAR(p.b, c.rgba[2], 1);
    EXPECT_NEAR(p.a, c.rgba[3], 1);
    // The application's enable is as it left it.
    EXPECT_EQ(glIsEnabled(GL_COLOR_SUM), c.colorSumOn ? GL_TRUE : GL_FALSE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(VertexProgramMode, ColorSum, testing::ValuesIn(kColorSums),
                         tqs::test::CaseName());

// --- texture formats under texture shaders ---

void activeTexture(int unit) {
    gl().activeTexture(GL_TEXTURE0 + unit);
}

void operation(int unit, GLenum op) {
    activeTexture(unit);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, static_cast<GLint>(op));
    activeTexture(0);
}

GLuint texture2d(int unit, GLint internalFormat, int size, GLenum format, GLenum type,
                 const void* texels) {
    activeTexture(unit);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size, size, 0, format, type, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    activeTexture(0);
    return name;
}

// 2x2 RGBA8 texels, NEAREST: (0.75, 0.25) reads (204, 153, 102, 255).
constexpr unsigned char kQuad[16] = {51,  102, 153, 255, 204, 153, 102, 255,
                                     255, 0,   51,  255, 0,   255, 102, 255};

GLint consistent(int unit) {
    activeTexture(unit);
    GLint value = -1;
    glGetTexEnviv(GL_TEXTURE_SHADER_NV, GL_SHADER_CONSISTENT_NV, &value);
    activeTexture(0);
    return value;
}

class TextureFormats : public testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(layerActive(why)) << why;
        resetState();
        for (int unit = 0; unit < 4; ++unit) {
            operation(unit, GL_NONE);
            activeTexture(unit);
            glTexEnvi(GL_TEXTURE_SHADER_NV, GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV,
                      GL_UNSIGNED_IDENTITY_NV);
            if (unit > 0) {
                glTexEnvi(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, GL_TEXTURE0);
            }
        }
        activeTexture(0);
        glEnable(GL_REGISTER_COMBINERS_NV);
        glEnable(GL_TEXTURE_SHADER_NV);
        for (GLenum v : {GL_VARIABLE_A_NV, GL_VARIABLE_B_NV, GL_VARIABLE_C_NV}) {
            gl().finalInput(v, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
        }
    }
    void TearDown() override {
        for (int unit = 0; unit < 4; ++unit) {
            operation(unit, GL_NONE);
            activeTexture(unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        activeTexture(0);
        if (!textures_.empty()) {
            glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        }
        gl().finalInput(GL_VARIABLE_G_NV, GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
        resetState();
    }

    // TEXTUREunit's RGB in the final combiner's D, its alpha in G.
    static Pixel show(int unit, const std::array<std::array<float, 4>, 4>& coords) {
        const GLenum reg = static_cast<GLenum>(GL_TEXTURE0_ARB + unit);
        gl().finalInput(GL_VARIABLE_D_NV, reg, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
        gl().finalInput(GL_VARIABLE_G_NV, reg, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glColor4f(0.2f, 0.4f, 0.6f, 1.0f);
        for (int u = 0; u < 4; ++u) {
            gl().multiTexCoord(GL_TEXTURE0 + u, coords[u][0], coords[u][1], coords[u][2],
                               coords[u][3]);
        }
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& xy : corners) {
            glVertex2f(xy[0], xy[1]);
        }
        glEnd();
        return centre();
    }

    std::vector<GLuint> textures_;
};

struct BaseFormatCase {
    const char* name;
    GLint internalFormat;
    GLenum format;
    std::array<unsigned char, 4> texel;  // as many components as format has
    std::array<int, 4> rgba;
};
TQS_NAMED_CASE(BaseFormatCase)

// Table 3.E, "How base internal formats components are mapped to RGBA
// values for texture shaders": ALPHA gives (1, 1, 1, At) ("note that the
// mapping for ALPHA is different from the mapping in Table 3.23"),
// LUMINANCE (Lt, Lt, Lt, 1), INTENSITY (It, It, It, It), LUMINANCE_ALPHA
// (Lt, Lt, Lt, At), RGB (Rt, Gt, Bt, 1), RGBA (Rt, Gt, Bt, At). The texel
// reaches TEXTURE0 through a TEXTURE_2D stage (Table 3.D: "if 2D target
// texture type is RGBA, filtered 2D target texel").
const BaseFormatCase kBaseFormats[] = {
    {"alpha", GL_ALPHA8, GL_ALPHA, {153, 0, 0, 0}, {255, 255, 255, 153}},
    {"alpha_unsized", GL_ALPHA, GL_ALPHA, {153, 0, 0, 0}, {255, 255, 255, 153}},
    {"luminance", GL_LUMINANCE8, GL_LUMINANCE, {102, 0, 0, 0}, {102, 102, 102, 255}},
    {"intensity", GL_INTENSITY8, GL_LUMINANCE, {102, 0, 0, 0}, {102, 102, 102, 102}},
    {"luminance_alpha",
     GL_LUMINANCE8_ALPHA8,
     GL_LUMINANCE_ALPHA,
     {102, 51, 0, 0},
     {102, 102, 102, 51}},
    {"rgb", GL_RGB8, GL_RGB, {51, 102, 153, 0}, {51, 102, 153, 255}},
    {"rgba", GL_RGBA8, GL_RGBA, {51, 102, 153, 204}, {51, 102, 153, 204}},
};

class BaseFormat : public TextureFormats, public testing::WithParamInterface<BaseFormatCase> {};

TEST_P(BaseFormat, MapsAsTableThreeE) {
    const BaseFormatCase& c = GetParam();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    textures_.push_back(
        texture2d(0, c.internalFormat, 1, c.format, GL_UNSIGNED_BYTE, c.texel.data()));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    operation(0, GL_TEXTURE_2D);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(consistent(0), GL_TRUE);
    const Pixel p = show(0, {{{0.5f, 0.5f, 0, 1}}});
    EXPECT_NEAR(p.r, c.rgba[0], 1);
    EXPECT_NEAR(p.g, c.rgba[1], 1);
    EXPECT_NEAR(p.b, c.rgba[2], 1);
    EXPECT_NEAR(p.a, c.rgba[3], 1);
}

INSTANTIATE_TEST_SUITE_P(TextureShaders, BaseFormat, testing::ValuesIn(kBaseFormats),
                         tqs::test::CaseName());

// A signed RGBA texture's result is signed: "If the previous texture input
// texture object specifies an RGBA texture with a signed RGBA base internal
// format, the dot product is computed with the stage's (s, t, r) and the
// previous texel's (r, g, b)", and the unsigned dot product mapping applies
// to unsigned RGBA only. Unit 0's texel (-1, 0, 0) (byte -127), with
// EXPAND_NORMAL set on units 1 and 2 (which a signed texel ignores): unit 1
// s = (-0.75, 9, 9).(-1, 0, 0) = 0.75, unit 2 t = (-0.25, 9, 9).N = 0.25,
// unit 2's texture at (0.75, 0.25). Expanded as unsigned the texel would
// give N = (-3, -1, -1).
TEST_F(TextureFormats, SignedTextureFeedsTheDotProductUnexpanded) {
    const signed char texel[4] = {-127, 0, 0, 127};
    textures_.push_back(texture2d(0, GL_SIGNED_RGBA8_NV, 1, GL_RGBA, GL_BYTE, texel));
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "signed RGBA refused";
    operation(0, GL_TEXTURE_2D);
    for (int unit : {1, 2}) {
        activeTexture(unit);
        glTexEnvi(GL_TEXTURE_SHADER_NV, GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV,
                  GL_EXPAND_NORMAL_NV);
    }
    activeTexture(0);
    operation(1, GL_DOT_PRODUCT_NV);
    textures_.push_back(texture2d(2, GL_RGBA8, 2, GL_RGBA, GL_UNSIGNED_BYTE, kQuad));
    operation(2, GL_DOT_PRODUCT_TEXTURE_2D_NV);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(consistent(2), GL_TRUE);
    const Pixel p = show(2, {{{0.5f, 0.5f, 0, 1}, {-0.75f, 9, 9, 1}, {-0.25f, 9, 9, 1}}});
    EXPECT_NEAR(p.r, 204, 1);
    EXPECT_NEAR(p.g, 153, 1);
    EXPECT_NEAR(p.b, 102, 1);
}

struct RefusedFormatCase {
    const char* name;
    GLint internalFormat;
    GLenum format;
    GLenum type;
};
TQS_NAMED_CASE(RefusedFormatCase)

// The layer does not offer HILO, DSDT or the mixed signed format: each
// image is refused with GL_INVALID_ENUM (as an enum the GL does not know)
// and leaves the texture without one.
const RefusedFormatCase kRefusedFormats[] = {
    {"hilo16", GL_HILO16_NV, GL_HILO_NV, GL_UNSIGNED_SHORT},
    {"signed_hilo16", GL_SIGNED_HILO16_NV, GL_HILO_NV, GL_SHORT},
    {"dsdt8", GL_DSDT8_NV, GL_DSDT_NV, GL_BYTE},
    {"dsdt8_mag8", GL_DSDT8_MAG8_NV, GL_DSDT_MAG_NV, GL_BYTE},
    {"dsdt8_mag8_intensity8", GL_DSDT8_MAG8_INTENSITY8_NV, GL_DSDT_MAG_VIB_NV, GL_BYTE},
    {"rgba_from_dsdt_data", GL_RGBA8, GL_DSDT_NV, GL_BYTE},
    {"signed_rgb_unsigned_alpha", GL_SIGNED_RGB8_UNSIGNED_ALPHA8_NV, GL_RGBA, GL_BYTE},
};

class RefusedFormat : public TextureFormats,
                      public testing::WithParamInterface<RefusedFormatCase> {};

TEST_P(RefusedFormat, IsInvalidEnumAndMakesNoImage) {
    const RefusedFormatCase& c = GetParam();
    const unsigned char texels[16] = {};
    textures_.push_back(texture2d(0, c.internalFormat, 1, c.format, c.type, texels));
    activeTexture(0);
    // The image call's error comes first; the texture parameters are fine.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint width = -1;
    glBindTexture(GL_TEXTURE_2D, textures_.back());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
}

INSTANTIATE_TEST_SUITE_P(TextureShaders, RefusedFormat, testing::ValuesIn(kRefusedFormats),
                         tqs::test::CaseName());

struct OffsetCase {
    const char* name;
    GLint internalFormat;  // unit 0's texture, read by the offset stage
    GLenum format;
    GLenum type;
};
TQS_NAMED_CASE(OffsetCase)

// Table 3.A, OFFSET_TEXTURE_2D_NV: "shader result type must be DS/DT".
// "If any one of the dependencies listed above is not met, the texture
// shader stage is considered inconsistent" ... "the inconsistent stage
// operates as if the stage's operation is NONE", and NONE "always
// generates the texture unit RGBA result (0,0,0,0)". With DSDT refused, no
// previous stage can meet it: a complete RGBA or signed texture, or the
// refused DSDT one (no image, so unit 0 itself is inconsistent).
const OffsetCase kOffsets[] = {
    {"previous_rgba", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {"previous_signed_rgba", GL_SIGNED_RGBA8_NV, GL_RGBA, GL_BYTE},
    {"previous_dsdt_refused", GL_DSDT8_NV, GL_DSDT_NV, GL_BYTE},
};

class OffsetStage : public TextureFormats, public testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetStage, IsInconsistentAndDrawsAsNone) {
    const OffsetCase& c = GetParam();
    const unsigned char texel[4] = {64, 64, 64, 255};
    textures_.push_back(texture2d(0, c.internalFormat, 1, c.format, c.type, texel));
    operation(0, GL_TEXTURE_2D);
    textures_.push_back(texture2d(1, GL_RGBA8, 2, GL_RGBA, GL_UNSIGNED_BYTE, kQuad));
    for (GLenum op : {GL_OFFSET_TEXTURE_2D_NV, GL_OFFSET_TEXTURE_2D_SCALE_NV}) {
        operation(1, op);
        while (glGetError() != GL_NO_ERROR) {
        }
        EXPECT_EQ(consistent(1), GL_FALSE) << std::hex << op;
        const Pixel p = show(1, {{{0.5f, 0.5f, 0, 1}, {0.75f, 0.25f, 0, 1}}});
        EXPECT_EQ(p.r, 0) << std::hex << op;
        EXPECT_EQ(p.g, 0) << std::hex << op;
        EXPECT_EQ(p.b, 0) << std::hex << op;
        EXPECT_EQ(p.a, 0) << std::hex << op;
    }
}

INSTANTIATE_TEST_SUITE_P(TextureShaders, OffsetStage, testing::ValuesIn(kOffsets),
                         tqs::test::CaseName());

// --- program names ---

// NV_vertex_program: "LoadProgramNV ... <id> ... any positive integer", and
// ARB programs share the name space ("BindProgramARB ... creates a program
// object" for an unused name). After draws with register combiners the
// application still finds every small name free: it loads NV programs under
// 1 to 16 and binds ARB ones under 17 to 32 without an error, and the
// combiners draw again.
TEST(ProgramNames, CombinerDrawsLeaveTheApplicationsNamesFree) {
    std::string why;
    ASSERT_TRUE(layerActive(why)) << why;
    // A context of its own: no program of an earlier test holds a name.
    std::string error;
    auto own = host::OffscreenContext::create(kSize, kSize, nullptr, error);
    ASSERT_TRUE(own) << error;
    glViewport(0, 0, kSize, kSize);
    glEnable(GL_REGISTER_COMBINERS_NV);
    gl().finalInput(GL_VARIABLE_A_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    gl().finalInput(GL_VARIABLE_B_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    gl().finalInput(GL_VARIABLE_C_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    gl().finalInput(GL_VARIABLE_D_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    drawQuad();
    const Pixel first = centre();
    EXPECT_NEAR(first.r, 51, 1);
    const auto isProgram = proc<PFNGLISPROGRAMARBPROC>("glIsProgramARB");
    for (GLuint name = 1; name <= 32; ++name) {
        EXPECT_EQ(isProgram(name), GL_FALSE) << name;
    }
    const std::string text = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], v[COL0];\nEND";
    for (GLuint name = 1; name <= 16; ++name) {
        gl().loadProgram(GL_VERTEX_PROGRAM_NV, name, static_cast<GLsizei>(text.size()),
                         reinterpret_cast<const GLubyte*>(text.data()));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << name;
    }
    for (GLuint name = 17; name <= 32; ++name) {
        gl().bindProgramArb(GL_VERTEX_PROGRAM_ARB, name);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << name;
    }
    gl().bindProgramArb(GL_VERTEX_PROGRAM_ARB, 0);
    gl().bindProgram(GL_VERTEX_PROGRAM_NV, 3);
    glEnable(GL_VERTEX_PROGRAM_ARB);
    drawQuad();
    glDisable(GL_VERTEX_PROGRAM_ARB);
    const Pixel again = centre();
    EXPECT_NEAR(again.r, 51, 1);
    EXPECT_NEAR(again.g, 102, 1);
    EXPECT_NEAR(again.b, 153, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl().bindProgramArb(GL_VERTEX_PROGRAM_ARB, 0);
    for (GLuint name = 1; name <= 32; ++name) {
        (name <= 16 ? gl().deleteProgramsNv : gl().deletePrograms)(1, &name);
    }
    own.reset();
    context();
}

}  // namespace
}  // namespace lgt
