// NV_vertex_program (1.0 and 1.1) rule by rule, sections 2.14.1 to 2.14.6
// and the 1.1 additions, each case quoting the line of the extension text it
// checks and marked required or recommended as the text says. Values are read
// back as floats: the program's o[COL0] drawn flat-shaded into a float colour
// buffer with colour clamping off, so that -0.0, infinities and values past
// 1.0 arrive as the program wrote them. What the layer does not reproduce is
// a named, skipped case with its reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace lgt {
namespace {

using Vec4 = std::array<float, 4>;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNegZero = -0.0f;

struct Gl {
    PFNGLGENPROGRAMSNVPROC genPrograms = proc<PFNGLGENPROGRAMSNVPROC>("glGenProgramsNV");
    PFNGLDELETEPROGRAMSNVPROC deletePrograms =
        proc<PFNGLDELETEPROGRAMSNVPROC>("glDeleteProgramsNV");
    PFNGLLOADPROGRAMNVPROC loadProgram = proc<PFNGLLOADPROGRAMNVPROC>("glLoadProgramNV");
    PFNGLBINDPROGRAMNVPROC bindProgram = proc<PFNGLBINDPROGRAMNVPROC>("glBindProgramNV");
    PFNGLPROGRAMPARAMETER4FVNVPROC parameter =
        proc<PFNGLPROGRAMPARAMETER4FVNVPROC>("glProgramParameter4fvNV");
    PFNGLPROGRAMPARAMETER4FNVPROC parameter4f =
        proc<PFNGLPROGRAMPARAMETER4FNVPROC>("glProgramParameter4fNV");
    PFNGLPROGRAMPARAMETERS4FVNVPROC parameters =
        proc<PFNGLPROGRAMPARAMETERS4FVNVPROC>("glProgramParameters4fvNV");
    PFNGLPROGRAMPARAMETER4DVNVPROC parameter4dv =
        proc<PFNGLPROGRAMPARAMETER4DVNVPROC>("glProgramParameter4dvNV");
    PFNGLGETPROGRAMPARAMETERFVNVPROC getParameter =
        proc<PFNGLGETPROGRAMPARAMETERFVNVPROC>("glGetProgramParameterfvNV");
    PFNGLTRACKMATRIXNVPROC trackMatrix = proc<PFNGLTRACKMATRIXNVPROC>("glTrackMatrixNV");
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = proc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers =
        proc<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = proc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers =
        proc<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers =
        proc<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer =
        proc<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage =
        proc<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer =
        proc<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus =
        proc<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    PFNGLCLAMPCOLORPROC clampColor = proc<PFNGLCLAMPCOLORPROC>("glClampColor");
};

const Gl& gl() {
    static const Gl table;
    return table;
}

// Expected and read agree: a zero expected must have the expected sign, an
// infinity must be that infinity.
bool sameValue(float expected, float read, float tolerance) {
    if (expected == 0.0f) {
        return read == 0.0f && std::signbit(read) == std::signbit(expected);
    }
    if (std::isinf(expected)) {
        return read == expected;
    }
    return std::fabs(read - expected) <= tolerance * std::fmax(1.0f, std::fabs(expected));
}

std::string show(const Vec4& v) {
    std::string s = "(";
    for (int i = 0; i < 4; ++i) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s%g", i == 0 ? "" : ", ", static_cast<double>(v[i]));
        s += buffer;
    }
    return s + ")";
}

class NvVertexRules : public testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(layerActive(why)) << why;
        resetState();
        // A float colour buffer of its own, clamping off: the program's
        // values reach the buffer as written.
        gl().genFramebuffers(1, &framebuffer_);
        gl().genRenderbuffers(1, &colour_);
        gl().bindRenderbuffer(GL_RENDERBUFFER, colour_);
        gl().renderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, kSide, kSide);
        gl().bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     colour_);
        ASSERT_EQ(gl().checkFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSide, kSide);
        gl().clampColor(GL_CLAMP_VERTEX_COLOR, GL_FALSE);
        gl().clampColor(GL_CLAMP_FRAGMENT_COLOR, GL_FALSE);
        gl().clampColor(GL_CLAMP_READ_COLOR, GL_FALSE);
        glShadeModel(GL_FLAT);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        for (GLuint i = 0; i < 96; ++i) {
            gl().parameter4f(GL_VERTEX_PROGRAM_NV, i, 0, 0, 0, 0);
        }
    }
    void TearDown() override {
        glDisable(GL_VERTEX_PROGRAM_NV);
        for (GLuint id : programs_) {
            gl().deletePrograms(1, &id);
        }
        gl().clampColor(GL_CLAMP_VERTEX_COLOR, GL_TRUE);
        gl().clampColor(GL_CLAMP_FRAGMENT_COLOR, GL_FIXED_ONLY);
        gl().clampColor(GL_CLAMP_READ_COLOR, GL_FIXED_ONLY);
        glShadeModel(GL_SMOOTH);
        gl().bindFramebuffer(GL_FRAMEBUFFER, 0);
        gl().deleteFramebuffers(1, &framebuffer_);
        gl().deleteRenderbuffers(1, &colour_);
        resetState();
    }

    // Loads text under a new name; GL's error after the load.
    GLenum load(const std::string& text, GLuint& id) {
        gl().genPrograms(1, &id);
        programs_.push_back(id);
        gl().loadProgram(GL_VERTEX_PROGRAM_NV, id, static_cast<GLsizei>(text.size()),
                         reinterpret_cast<const GLubyte*>(text.data()));
        return glGetError();
    }

    // Draws a window-filling quad with the program bound, glColor as given;
    // the colour buffer's centre.
    Vec4 drawWith(GLuint id, const Vec4& colour = {0.2f, 0.4f, 0.6f, 0.8f}) {
        gl().bindProgram(GL_VERTEX_PROGRAM_NV, id);
        glEnable(GL_VERTEX_PROGRAM_NV);
        // A clear value no case expects.
        glClearColor(-7, -7, -7, -7);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glColor4fv(colour.data());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& xy : corners) {
            glVertex4f(xy[0], xy[1], 0.0f, 1.0f);
        }
        glEnd();
        glDisable(GL_VERTEX_PROGRAM_NV);
        Vec4 read{};
        glReadPixels(kSide / 2, kSide / 2, 1, 1, GL_RGBA, GL_FLOAT, read.data());
        return read;
    }

    static constexpr int kSide = 4;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    std::vector<GLuint> programs_;
};

enum class Level { Required, Recommended };

struct RuleCase {
    const char* name;
    Level level;
    const char* body;     // after "!!VP1.1\nMOV o[HPOS], v[OPOS];\n"
    std::vector<Vec4> c;  // c[0], c[1], ...
    Vec4 expected;        // o[COL0]
    float tolerance;      // relative, for the approximations the text allows
    // Why the layer does not give the text's result; the case is skipped.
    const char* notReproduced = nullptr;
};
TQS_NAMED_CASE(RuleCase)

class NvRule : public NvVertexRules, public testing::WithParamInterface<RuleCase> {};

TEST_P(NvRule, GivesTheTextsResult) {
    const RuleCase& c = GetParam();
    if (c.notReproduced != nullptr) {
        GTEST_SKIP() << "not reproduced: " << c.notReproduced;
    }
    GLuint id = 0;
    const std::string text = std::string("!!VP1.1\nMOV o[HPOS], v[OPOS];\n") + c.body + "\nEND\n";
    ASSERT_EQ(load(text, id), static_cast<GLenum>(GL_NO_ERROR)) << text;
    for (size_t i = 0; i < c.c.size(); ++i) {
        gl().parameter(GL_VERTEX_PROGRAM_NV, static_cast<GLuint>(i), c.c[i].data());
    }
    const Vec4 read = drawWith(id);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(sameValue(c.expected[i], read[i], c.tolerance))
            << (c.level == Level::Required ? "required" : "recommended") << ": component " << i
            << " expected " << show(c.expected) << ", read " << show(read);
    }
}

// Scale the quantities the text allows an error on need: RCP and RSQ 2^-22,
// EXP and LOG's approximation 2^-11 (relative here).
constexpr float kExact = 0.0f;
constexpr float kRcp = 1.0f / (1 << 21);
constexpr float kAppx = 1.0f / (1 << 10);

const RuleCase kRules[] = {
    // 2.14.1.10.17 "Note that because 0.0 times anything must be 0.0,
    // taking any base to the power of 0.0 will yield 1.0."
    {"LIT_power_0_on_base_0_is_1",
     Level::Required,
     "LIT o[COL0], c[0];",
     {{0.5f, 0.0f, 9, 0.0f}},
     {1, 0.5f, 1, 1},
     kAppx},
    {"LIT_power_0_on_base_0_5_is_1",
     Level::Required,
     "LIT o[COL0], c[0];",
     {{0.5f, 0.5f, 9, 0.0f}},
     {1, 0.5f, 1, 1},
     kAppx},
    // "if (t.w < -(128.0-epsilon)) t.w = -(128.0-epsilon);" 0.5^128 would
    // be 2^-128; clamped, 0.5^(128 - 1/256) = 2^-127.996 still underflows
    // to 0 in the register file (denorms flushed), so check the upper clamp
    // on base 2^(1/128): 2^((128 - 1/256) / 128) = 1.99995 (not 2).
    {"LIT_power_clamped_below_128",
     Level::Required,
     "LIT o[COL0], c[0];",
     {{1, 1.0054299011128027f, 9, 300.0f}},
     {1, 1, 1.99995770f, 1},
     kAppx},
    // "if (t.y < 0.0) t.y = 0.0;" power 2 on a clamped base: 0
    {"LIT_negative_base_clamped_to_0",
     Level::Required,
     "LIT o[COL0], c[0];",
     {{0.5f, -0.5f, 9, 2.0f}},
     {1, 0.5f, 0, 1},
     kAppx},
    // "destination.z = (t.x > 0.0) ? EXP(t.w*LOG(t.y)) : 0.0;" a power 0
    // facing away: still 0
    {"LIT_facing_away_power_0_is_0",
     Level::Required,
     "LIT o[COL0], c[0];",
     {{-0.5f, 0.0f, 9, 0.0f}},
     {1, 0, 0, 1},
     kAppx},
    // 2.14.1.10.15 "EXP(-Inf) or if the exponential result underflows gives
    // [0.0, 0.0, 0.0, 1.0]"
    {"EXP_of_minus_infinity",
     Level::Required,
     "EXP o[COL0], c[0].x;",
     {{-kInf, 0, 0, 0}},
     {0, 0, 0, 1},
     kExact},
    {"EXP_underflow",
     Level::Required,
     "EXP o[COL0], c[0].x;",
     {{-200.5f, 0, 0, 0}},
     {0, 0, 0, 1},
     kExact},
    // "EXP(+Inf) or if the exponential result overflows gives [+Inf, 0.0,
    // +Inf, 1.0]"
    {"EXP_of_plus_infinity",
     Level::Required,
     "EXP o[COL0], c[0].x;",
     {{kInf, 0, 0, 0}},
     {kInf, 0, kInf, 1},
     kExact},
    {"EXP_overflow",
     Level::Required,
     "EXP o[COL0], c[0].x;",
     {{200.5f, 0, 0, 0}},
     {kInf, 0, kInf, 1},
     kExact},
    // "q.x = 2^floor(t.x); q.y = t.x - floor(t.x);" 2^-3, 0.75, 2^-2.25
    {"EXP_in_range",
     Level::Required,
     "EXP o[COL0], -c[0].x;",
     {{2.25f, 0, 0, 0}},
     {0.125f, 0.75f, 0.21022410381f, 1},
     kAppx},
    // 2.14.1.10.16 "LOG(0.0) gives [-Inf, 1.0, -Inf, 1.0]"
    {"LOG_of_zero",
     Level::Required,
     "LOG o[COL0], c[0].x;",
     {{0, 0, 0, 0}},
     {-kInf, 1, -kInf, 1},
     kExact},
    {"LOG_of_minus_zero",
     Level::Required,
     "LOG o[COL0], c[0].x;",
     {{kNegZero, 0, 0, 0}},
     {-kInf, 1, -kInf, 1},
     kExact},
    // "both LOG(+Inf) and LOG(-Inf) give [+Inf, 1.0, +Inf, 1.0]"
    {"LOG_of_plus_infinity",
     Level::Required,
     "LOG o[COL0], c[0].x;",
     {{kInf, 0, 0, 0}},
     {kInf, 1, kInf, 1},
     kExact},
    {"LOG_of_minus_infinity",
     Level::Required,
     "LOG o[COL0], c[0].x;",
     {{-kInf, 0, 0, 0}},
     {kInf, 1, kInf, 1},
     kExact},
    // "Exponent(1.0) equals 0.0"; |-0.375| = 1.5 * 2^-2
    {"LOG_exponent_and_mantissa",
     Level::Required,
     "LOG o[COL0], c[0].x;",
     {{-0.375f, 0, 0, 0}},
     {-2, 1.5f, -1.4150375f, 1},
     kAppx},
    // 2.14.1.11 "For the purpose of comparisons performed by the SGE and
    // SLT instructions, -0.0 is less than +0.0": -0.0 loaded as a parameter
    {"SLT_minus_zero_parameter_below_plus_zero",
     Level::Required,
     "MOV R0, c[0]; SLT o[COL0], R0, c[1];",
     {{kNegZero, 0.0f, kNegZero, 0.0f}, {0.0f, kNegZero, kNegZero, 0.0f}},
     {1, 0, 0, 0},
     kExact},
    {"SGE_minus_zero_parameter_below_plus_zero",
     Level::Required,
     "MOV R0, c[0]; SGE o[COL0], R0, c[1];",
     {{kNegZero, 0.0f, kNegZero, 0.0f}, {0.0f, kNegZero, kNegZero, 0.0f}},
     {0, 1, 1, 1},
     kExact},
    // ... and -0.0 made by negating a source: -c[0] of +0.0
    {"SLT_negated_zero_below_zero",
     Level::Required,
     "SLT o[COL0], -c[0], c[0];",
     {{0, 0, 0, 0}},
     {1, 1, 1, 1},
     kExact},
    {"SGE_zero_not_below_negated_zero",
     Level::Required,
     "SGE o[COL0], c[0], -c[0];",
     {{0, 0, 0, 0}},
     {1, 1, 1, 1},
     kExact},
    {"SGE_negated_zero_below_zero",
     Level::Required,
     "SGE o[COL0], -c[0], c[0];",
     {{0, 0, 0, 0}},
     {0, 0, 0, 0},
     kExact},
    // the ordinary order stays: -1 < -0.0, 0 < 1
    {"SLT_ordinary_values",
     Level::Required,
     "MOV R0, c[0]; SLT o[COL0], R0, c[1];",
     {{-1, 0, 2, 1}, {kNegZero, 1, 1, 1}},
     {1, 1, 0, 0},
     kExact},
    // 2.14.1.11 "Note that (positive or negative) 0.0 times anything is
    // (positive) 0.0." A -0.0 product would give RCP -Inf.
    {"MUL_negated_zero_times_positive_is_plus_zero",
     Level::Required,
     "MOV R1, c[1]; MUL R0, -c[0], R1; RCP o[COL0], R0.x;",
     {{0, 0, 0, 0}, {2, 2, 2, 2}},
     {kInf, kInf, kInf, kInf},
     kExact},
    // ... with -0.0 loaded as a parameter
    {"MUL_minus_zero_parameter_times_positive_is_plus_zero",
     Level::Required,
     "MOV R1, c[1]; MUL R0, c[0], R1; RCP o[COL0], R0.x;",
     {{kNegZero, kNegZero, kNegZero, kNegZero}, {2, 2, 2, 2}},
     {kInf, kInf, kInf, kInf},
     kExact},
    {"MUL_zero_times_negative_is_plus_zero",
     Level::Required,
     "MOV R1, c[1]; MUL R0, c[0], R1; SLT o[COL0], R0, c[2];",
     {{0, 0, 0, 0}, {-2, -2, -2, -2}, {0, 0, 0, 0}},
     {0, 0, 0, 0},
     kExact},
    {"MAD_minus_zero_product_plus_minus_zero_is_plus_zero",
     Level::Required,
     "MOV R1, c[1]; MAD R0, c[0], R1, -c[0]; RCP o[COL0], R0.x;",
     {{0, 0, 0, 0}, {-3, -3, -3, -3}},
     {kInf, kInf, kInf, kInf},
     kExact},
    {"DP3_of_negative_zeros_is_plus_zero",
     Level::Required,
     "MOV R1, c[1]; DP3 R0, -c[0], R1; RCP o[COL0], R0.x;",
     {{0, 0, 0, 0}, {1, 1, 1, 1}},
     {kInf, kInf, kInf, kInf},
     kExact},
    {"DP4_of_negative_zeros_is_plus_zero",
     Level::Required,
     "MOV R1, c[1]; DP4 R0, -c[0], R1; RCP o[COL0], R0.x;",
     {{0, 0, 0, 0}, {1, 1, 1, 1}},
     {kInf, kInf, kInf, kInf},
     kExact},
    {"DPH_of_negative_zeros_is_plus_zero",
     Level::Required,
     "MOV R1, -c[0]; DPH R0, R1, -c[0]; RCP o[COL0], R0.x;",
     {{0, 0, 0, 0}},
     {kInf, kInf, kInf, kInf},
     kExact},
    // DST's y is a product; its z and w are copies and keep their sign
    {"DST_product_is_plus_zero_copies_keep_sign",
     Level::Required,
     "MOV R1, -c[0]; DST R0, R1, c[1]; RCP o[COL0].x, R0.y; RCP o[COL0].y, R0.z;"
     " MOV o[COL0].zw, R0;",
     {{0, 0, 0, 0}, {0, 5, 0, 0.25f}},
     {kInf, -kInf, kNegZero, 0.25f},
     kExact},
    // "0.0 * x = 0.0 for all x (including +Inf, -Inf, +NaN, and -NaN)":
    // "Including +Inf, -Inf, +NaN, and -NaN ... is recommended but not
    // required."
    {"MUL_zero_times_infinity_is_zero",
     Level::Recommended,
     "MOV R1, c[1]; MUL o[COL0], c[0], R1;",
     {{0, 0, 0, 0}, {kInf, -kInf, kInf, -kInf}},
     {0, 0, 0, 0},
     kExact,
     "recommended only; ARB's MUL gives IEEE's NaN, and a select around every product (ARB "
     "vertex programs have no CMP) would cost each MUL, MAD and DP a further eight "
     "instructions"},
    // 2.14.1.10.19 RCC "where Positive(x) is true for +0 and other positive
    // values and false for -0 and other negative values": 1/-Inf = -0.0
    // clamps to the negative limit 0x9F800000
    {"RCC_of_minus_infinity_clamps_negative",
     Level::Required,
     "RCC o[COL0], c[0].x;",
     {{-kInf, 0, 0, 0}},
     {-5.42101086e-20f, -5.42101086e-20f, -5.42101086e-20f, -5.42101086e-20f},
     kExact},
    {"RCC_of_plus_infinity_clamps_positive",
     Level::Required,
     "RCC o[COL0], c[0].x;",
     {{kInf, 0, 0, 0}},
     {5.42101086e-20f, 5.42101086e-20f, 5.42101086e-20f, 5.42101086e-20f},
     kExact},
    // "the reciprocal of negative zero gives [-Inf ...]" then "-1.84467e+019"
    {"RCC_of_minus_zero_clamps_to_minus_2_64",
     Level::Required,
     "RCC o[COL0], -c[0].x;",
     {{0, 0, 0, 0}},
     {-1.8446744e19f, -1.8446744e19f, -1.8446744e19f, -1.8446744e19f},
     kExact},
    // "The reciprocal of exactly 1.0 must be exactly 1.0."
    {"RCC_of_one_is_one",
     Level::Required,
     "RCC o[COL0], c[0].x;",
     {{1, 0, 0, 0}},
     {1, 1, 1, 1},
     kExact},
    {"RCP_of_one_is_one",
     Level::Required,
     "RCP o[COL0], c[0].x;",
     {{1, 0, 0, 0}},
     {1, 1, 1, 1},
     kExact},
    // 2.14.1.10.6 "the reciprocal of negative infinity gives [-0.0 ...];
    // the reciprocal of negative zero gives [-Inf ...]"
    {"RCP_special_values",
     Level::Required,
     "RCP o[COL0].x, c[0].x; RCP o[COL0].y, c[0].y; RCP o[COL0].z, -c[0].z;"
     " RCP o[COL0].w, c[0].w;",
     {{-kInf, kInf, 0, 0}},
     {kNegZero, 0, -kInf, kInf},
     kExact},
    // 2.14.1.10.7 "RSQ(0.0) gives [+Inf ...]; and both RSQ(+Inf) and
    // RSQ(-Inf) give [0.0 ...]"
    {"RSQ_special_values",
     Level::Required,
     "RSQ o[COL0].x, c[0].x; RSQ o[COL0].y, c[0].y; RSQ o[COL0].z, c[0].z;"
     " RSQ o[COL0].w, c[0].w;",
     {{0, kInf, -kInf, 4}},
     {kInf, 0, 0, 0.5f},
     kRcp},
    // 2.14.1.9 "Relative addressing reads outside of the 0 to 95 inclusive
    // range always read the value (0,0,0,0)." c[95] and c[0] hold 5.
    {"relative_read_past_95_is_zero",
     Level::Required,
     "ARL A0.x, c[1].x; MOV o[COL0], c[A0.x + 10];",
     {{5, 5, 5, 5}, {90, 0, 0, 0}},
     {0, 0, 0, 0},
     kExact},
    // The same in a program that uses RCC (whose constants a translation
    // may keep next to the parameters): c[86 + 10]
    {"relative_read_of_96_next_to_RCC_is_zero",
     Level::Required,
     "RCC R2, c[0].x; ARL A0.x, c[1].x; MOV o[COL0], c[A0.x + 10];",
     {{5, 5, 5, 5}, {86, 0, 0, 0}},
     {0, 0, 0, 0},
     kExact},
    {"relative_read_below_0_is_zero",
     Level::Required,
     "ARL A0.x, c[1].x; MOV o[COL0], c[A0.x - 3];",
     {{5, 5, 5, 5}, {2.5f, 0, 0, 0}},
     {0, 0, 0, 0},
     kExact},
    // 2.14.1.3 "The Address Register is a single 4-component vector signed
    // 32-bit integer register": floor(2^32 + 1) does not wrap to 1
    {"relative_read_far_past_the_integer_range_is_zero",
     Level::Required,
     "ARL A0.x, c[1].x; MOV o[COL0], c[A0.x - 1];",
     {{5, 5, 5, 5}, {4294967296.0f, 0, 0, 0}, {7, 7, 7, 7}},
     {0, 0, 0, 0},
     kExact},
    // 2.14.1.10.1 "truncated towards negative infinity": floor(-0.5) + 3 = 2
    {"relative_read_in_range",
     Level::Required,
     "ARL A0.x, c[1].x; MOV o[COL0], c[A0.x + 3];",
     {{5, 5, 5, 5}, {-0.5f, 0, 0, 0}, {0.25f, 0.5f, kNegZero, 8}},
     {0.25f, 0.5f, kNegZero, 8},
     kExact},
    // 2.14.1.3 "initialized to (0,0,0,0) at every vertex program invocation"
    {"address_register_starts_at_zero",
     Level::Required,
     "MOV o[COL0], c[A0.x + 2];",
     {{5, 5, 5, 5}, {0, 0, 0, 0}, {0.25f, 0.5f, 1, 2}},
     {0.25f, 0.5f, 1, 2},
     kExact},
    // 2.14.1.5 "Each register value is initialized to (0,0,0,1) at the
    // invocation of each vertex program": the float3 colour cgc writes
    {"result_alpha_starts_at_1",
     Level::Required,
     "MOV o[COL0].xyz, c[0];",
     {{0.25f, 0.5f, 0.75f, 0.125f}},
     {0.25f, 0.5f, 0.75f, 1},
     kExact},
    // ... and a colour the program does not write is (0, 0, 0, 1), not
    // glColor's (0.2, 0.4, 0.6, 0.8)
    {"unwritten_colour_is_0_0_0_1", Level::Required, "", {}, {0, 0, 0, 1}, kExact},
    // 2.14.1.11 "Denorms are not supported; if a denorm is input, it is
    // treated as 0.0": 2^-140 * 2^100 is 0, not 2^-40
    {"denormal_parameter_is_zero",
     Level::Required,
     "MOV R1, c[1]; MUL o[COL0], c[0], R1;",
     {{7.17464814e-43f, 7.17464814e-43f, 0, 0}, {1.2676506e30f, 1.2676506e30f, 1, 1}},
     {0, 0, 0, 0},
     kExact},
    // ... and one made by a product: 2^-70 * 2^-70 = 2^-140, times 2^100
    {"denormal_product_is_zero",
     Level::Required,
     "MUL R0, c[0], c[0]; MOV R1, c[1]; MUL o[COL0], R0, R1;",
     {{8.47032947e-22f, 8.47032947e-22f, 0, 0}, {1.2676506e30f, 1.2676506e30f, 1, 1}},
     {0, 0, 0, 0},
     kExact},
    // 1.1: "Should the optionalSign in a VP1.1 accept both "-" and "+"?
    // RESOLUTION: Yes. The "+" does not negate its operand"
    {"plus_sign_does_not_negate",
     Level::Required,
     "MOV R0, +c[0]; ADD o[COL0], +R0, -c[1];",
     {{0.5f, 1, 2, 4}, {0.25f, 0.25f, 0.25f, 0.25f}},
     {0.25f, 0.75f, 1.75f, 3.75f},
     kExact},
    // 2.14.1.10.21 ABS: "(t.x >= 0) ? t.x : -t.x", no negation applied
    {"ABS",
     Level::Required,
     "ABS o[COL0], -c[0];",
     {{-0.5f, 0.5f, -2, 3}},
     {0.5f, 0.5f, 2, 3},
     kExact},
    // 2.14.1.10.18 DPH "where the W component of the first source vector is
    // assumed to be 1.0"
    {"DPH",
     Level::Required,
     "MOV R0, c[0]; DPH o[COL0], R0, c[1];",
     {{1, 2, 3, 100}, {0.5f, 0.25f, 0.125f, 2}},
     {3.375f, 3.375f, 3.375f, 3.375f},
     kExact},
};

INSTANTIATE_TEST_SUITE_P(Rules, NvRule, testing::ValuesIn(kRules), tqs::test::CaseName());

// --- 2.14.5 Tracking Matrices ---

// The four rows of a tracked parameter block, as the NV query reads them.
std::array<Vec4, 4> trackedRows(GLuint address) {
    std::array<Vec4, 4> rows{};
    for (GLuint i = 0; i < 4; ++i) {
        gl().getParameter(GL_VERTEX_PROGRAM_NV, address + i, GL_PROGRAM_PARAMETER_NV,
                          rows[i].data());
    }
    return rows;
}

struct TrackCase {
    const char* name;
    GLenum matrix;
    GLenum transform;
    void (*change)();  // the matrix change, made after glTrackMatrixNV
    std::array<Vec4, 4> rows;
};
TQS_NAMED_CASE(TrackCase)

void activeTexture(GLenum unit) {
    static const auto fn = proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    fn(unit);
}

// "Whenever the matrix changes, the transformed version of the matrix is
// updated in the specified range of program parameter registers." and
// "Matrices are tracked row-wise meaning that the top row of the
// transformed matrix is loaded into the program parameter address": read
// back with no draw in between.
const TrackCase kTracks[] = {
    {"modelview_translated",
     GL_MODELVIEW,
     GL_IDENTITY_NV,
     [] { glTranslatef(3, 5, 7); },
     {{{1, 0, 0, 3}, {0, 1, 0, 5}, {0, 0, 1, 7}, {0, 0, 0, 1}}}},
    {"modelview_translated_transpose",
     GL_MODELVIEW,
     GL_TRANSPOSE_NV,
     [] { glTranslatef(3, 5, 7); },
     {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 5, 7, 1}}}},
    {"modelview_scaled_inverse",
     GL_MODELVIEW,
     GL_INVERSE_NV,
     [] { glScalef(2, 4, 8); },
     {{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {0, 0, 0, 1}}}},
    // P M: projection scaled by 2 in x after modelview moved by 3 in x
    {"modelview_projection",
     GL_MODELVIEW_PROJECTION_NV,
     GL_IDENTITY_NV,
     [] {
         glTranslatef(3, 0, 0);
         glMatrixMode(GL_PROJECTION);
         glScalef(2, 1, 1);
         glMatrixMode(GL_MODELVIEW);
     },
     {{{2, 0, 0, 6}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
    // "If TEXTUREi_ARB is specified for matrix, the <i>th texture matrix is
    // tracked." Unit 1's matrix, unit 0 active.
    {"texture_unit_1",
     GL_TEXTURE1,
     GL_IDENTITY_NV,
     [] {
         activeTexture(GL_TEXTURE1);
         glMatrixMode(GL_TEXTURE);
         glScalef(3, 3, 3);
         glMatrixMode(GL_MODELVIEW);
         activeTexture(GL_TEXTURE0);
     },
     {{{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}}}},
};

class NvTrack : public NvVertexRules, public testing::WithParamInterface<TrackCase> {
  protected:
    void TearDown() override {
        for (GLuint address = 0; address < 96; address += 4) {
            gl().trackMatrix(GL_VERTEX_PROGRAM_NV, address, GL_NONE, GL_IDENTITY_NV);
        }
        activeTexture(GL_TEXTURE1);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        activeTexture(GL_TEXTURE0);
        NvVertexRules::TearDown();
    }
};

TEST_P(NvTrack, AQueryReadsTheMatrixAsItIsNow) {
    const TrackCase& c = GetParam();
    gl().trackMatrix(GL_VERTEX_PROGRAM_NV, 8, c.matrix, c.transform);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    c.change();
    const std::array<Vec4, 4> rows = trackedRows(8);
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(rows[r][i], c.rows[r][i], 1e-6f) << "row " << r << " " << show(rows[r]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tracking, NvTrack, testing::ValuesIn(kTracks), tqs::test::CaseName());

// "The INVALID_OPERATION error is generated if a ProgramParameterNV command
// is used to update a program parameter register currently tracking a
// matrix." Each form, and the block's value stays the matrix's.
TEST_F(NvVertexRules, SettingATrackedParameterIsAnInvalidOperation) {
    gl().trackMatrix(GL_VERTEX_PROGRAM_NV, 4, GL_MODELVIEW, GL_IDENTITY_NV);
    const float v[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    const double dv[4] = {9, 9, 9, 9};
    struct Call {
        const char* name;
        void (*call)(const float*, const double*);
    };
    const Call calls[] = {
        {"4f", [](const float*,
                  const double*) { gl().parameter4f(GL_VERTEX_PROGRAM_NV, 5, 9, 9, 9, 9); }},
        {"4fv", [](const float* f, const double*) { gl().parameter(GL_VERTEX_PROGRAM_NV, 7, f); }},
        {"4dv",
         [](const float*, const double* d) { gl().parameter4dv(GL_VERTEX_PROGRAM_NV, 4, d); }},
        // c[3] is free, c[4] is not: nothing of the two is written
        {"s4fv",
         [](const float* f, const double*) { gl().parameters(GL_VERTEX_PROGRAM_NV, 3, 2, f); }},
    };
    for (const Call& call : calls) {
        call.call(v, dv);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION)) << call.name;
    }
    const std::array<Vec4, 4> rows = trackedRows(4);
    EXPECT_EQ(rows[0], (Vec4{1, 0, 0, 0}));
    EXPECT_EQ(rows[3], (Vec4{0, 0, 0, 1}));
    Vec4 free{};
    gl().getParameter(GL_VERTEX_PROGRAM_NV, 3, GL_PROGRAM_PARAMETER_NV, free.data());
    EXPECT_EQ(free, (Vec4{0, 0, 0, 0}));
    // A parameter outside every tracked block still takes its value.
    gl().parameter4f(GL_VERTEX_PROGRAM_NV, 8, 1, 2, 3, 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl().trackMatrix(GL_VERTEX_PROGRAM_NV, 4, GL_NONE, GL_IDENTITY_NV);
}

// "When tracking is disabled the previously tracked program parameter
// registers retain the state of their last tracked values", and become
// writable again.
TEST_F(NvVertexRules, UntrackedParametersKeepTheLastTrackedValues) {
    gl().trackMatrix(GL_VERTEX_PROGRAM_NV, 12, GL_MODELVIEW, GL_IDENTITY_NV);
    glTranslatef(3, 0, 0);
    gl().trackMatrix(GL_VERTEX_PROGRAM_NV, 12, GL_NONE, GL_IDENTITY_NV);
    glLoadIdentity();
    EXPECT_EQ(trackedRows(12)[0], (Vec4{1, 0, 0, 3}));
    gl().parameter4f(GL_VERTEX_PROGRAM_NV, 12, 1, 2, 3, 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(trackedRows(12)[0], (Vec4{1, 2, 3, 4}));
}

// --- 2.14.1.7, the program grammar and load rules, and the 1.1 grammar ---

// n instructions after the header (and the option when invariant).
std::string withInstructions(int n, bool invariant) {
    std::string text = invariant ? "!!VP1.1\nOPTION NV_position_invariant;\n" : "!!VP1.1\n";
    for (int i = 0; i < n; ++i) {
        text += invariant || i > 0 ? "MOV o[COL0], v[COL0];\n" : "MOV o[HPOS], v[OPOS];\n";
    }
    return text + "END\n";
}

// The offset of the first byte of instruction `index` (0-based) there.
int instructionOffset(const std::string& text, int index) {
    size_t at = text.find('\n') + 1;
    if (text.compare(at, 6, "OPTION") == 0) {
        at = text.find('\n', at) + 1;
    }
    for (int i = 0; i < index; ++i) {
        at = text.find('\n', at) + 1;
    }
    return static_cast<int>(at);
}

struct LoadRuleCase {
    const char* name;
    std::string text;
    // -1: loads; otherwise GL_PROGRAM_ERROR_POSITION_NV after the refusal
    int position;
};
TQS_NAMED_CASE(LoadRuleCase)

// 128 comparisons of four components, on every temporary: the longest
// translation an NV program can have still loads.
std::string comparisons128() {
    std::string text = "!!VP1.1\nSLT o[HPOS], v[OPOS], c[0];\n";
    for (int i = 1; i < 128; ++i) {
        text +=
            "SLT R" + std::to_string(i % 12) + ", R" + std::to_string((i + 1) % 12) + ", c[1];\n";
    }
    return text + "END\n";
}

const std::string kLimit128 = withInstructions(129, false);
const std::string kLimit124 = withInstructions(125, true);
const std::string kNoPosition = "!!VP1.1\nMOV o[COL0], c[0];\nEND\n# no HPOS\n";

const LoadRuleCase kLoadRules[] = {
    // "A vertex program fails to load if it contains more than 128
    // instructions." The position: the first byte of the 129th.
    {"limit_128_instructions", withInstructions(128, false), -1},
    {"instruction_129", kLimit128, instructionOffset(kLimit128, 128)},
    {"limit_128_comparisons", comparisons128(), -1},
    // 1.1: "A position-invariant vertex program fails to load if it
    // contains more than 124 instructions."
    {"invariant_limit_124_instructions", withInstructions(124, true), -1},
    {"invariant_instruction_125", kLimit124, instructionOffset(kLimit124, 124)},
    // "If the program fails to load because of a semantic restriction that
    // cannot be determined until the program is fully scanned, the error
    // position will be len, the length of the program."
    {"no_position_write_at_len", kNoPosition, static_cast<int>(kNoPosition.size())},
    // 1.1: "<optionalSign> ::= "-" | "+" | """ in VP1.1 only: the source at
    // 8 + "MOV o[HPOS], " = 21
    {"plus_sign_in_version_1_0", "!!VP1.0\nMOV o[HPOS], +v[OPOS];\nEND", 21},
    {"plus_sign_in_version_1_1", "!!VP1.1\nMOV o[HPOS], +v[OPOS];\nEND", -1},
    // 1.1: the invariant "<vertexResultRegName> rule is replaced with the
    // following rule (that does not provide "HPOS")": the operand at 8 + 30
    // + "MOV " = 42
    {"invariant_writes_position",
     "!!VP1.1\nOPTION NV_position_invariant;\nMOV o[HPOS], v[OPOS];\nEND", 42},
    // 1.1: "<relProgParamReg> ::= "c" "[" <addrReg> "]"" for invariant
    // programs: no offset. 38 + "ARL A0.x, c[0].x;\n" (18) + "MOV o[COL0], "
    // = 69
    {"invariant_relative_offset",
     "!!VP1.1\nOPTION NV_position_invariant;\nARL A0.x, c[0].x;\nMOV o[COL0], c[A0.x + 1];\nEND",
     69},
    {"invariant_relative_without_offset",
     "!!VP1.1\nOPTION NV_position_invariant;\nARL A0.x, c[0].x;\nMOV o[COL0], c[A0.x];\nEND", -1},
    // "<optionSequence> ::= <optionSequence> <option> | """
    {"option_twice",
     "!!VP1.1\nOPTION NV_position_invariant;\nOPTION NV_position_invariant;\nMOV o[COL0], "
     "v[COL0];\nEND",
     -1},
    {"option_in_version_1_0", "!!VP1.0\nOPTION NV_position_invariant;\nEND", 8},
    // "<progParamPosOffset> ::= decimal integer from 0 to 63 inclusive",
    // "<progParamNegOffset> ::= decimal integer from 0 to 64 inclusive"
    {"relative_offsets_at_their_limits",
     "!!VP1.0\nMOV o[HPOS], v[OPOS];\nARL A0.x, c[0].x;\nMOV R0, c[A0.x + 63];\nMOV R1, "
     "c[A0.x - 64];\nEND",
     -1},
    // 30 + "ARL A0.x, c[0].x;\n" (18) + "MOV R0, " = 56
    {"relative_offset_64",
     "!!VP1.0\nMOV o[HPOS], v[OPOS];\nARL A0.x, c[0].x;\nMOV R0, c[A0.x + 64];\nEND", 56},
    // "<progParamRegNum> ::= decimal integer from 0 to 95 inclusive"
    {"parameter_96", "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV R0, c[96];\nEND", 38},
    // "The grammar requires that the destination register mask components
    // must be listed in "xyzw" order."
    {"mask_out_of_order", "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV R0.yx, c[0];\nEND", 34},
    // "A vertex program fails to load if any instruction sources more than
    // one unique vertex attribute register." At the instruction, 30.
    {"two_attributes", "!!VP1.0\nMOV o[HPOS], v[OPOS];\nADD R0, v[COL0], v[NRML];\nEND", 30},
    // the same attribute twice is one unique register
    {"one_attribute_twice", "!!VP1.0\nMOV o[HPOS], v[OPOS];\nADD R0, v[3], v[COL0];\nEND", -1},
    // "<BINop-instruction> ::= <BINop> <maskedDstReg> "," <swizzleSrcReg>
    // "," <swizzleSrcReg>": the second source is missing at the ';', 42
    {"too_few_operands", "!!VP1.0\nMOV o[HPOS], v[OPOS];\nADD R0, c[0];\nEND", 42},
    // one too many: the extra operand at 30 + "MOV R0, c[0], " = 44
    {"too_many_operands", "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV R0, c[0], c[0];\nEND", 44},
    // "A program is invalid if it contains any undefined tokens or
    // characters." The '@' at 30.
    {"undefined_character", "!!VP1.0\nMOV o[HPOS], v[OPOS];\n@\nEND", 30},
    // "Comments begin with the character "#" and are terminated by a
    // newline, a carriage return, or the end of the program array."
    {"comment_ended_by_carriage_return", "!!VP1.0 # header\rMOV o[HPOS], v[OPOS];\rEND # end", -1},
};

class NvLoadRule : public NvVertexRules, public testing::WithParamInterface<LoadRuleCase> {};

TEST_P(NvLoadRule, LoadsOrRefusesAtThePositionOfTheText) {
    const LoadRuleCase& c = GetParam();
    GLuint id = 0;
    const GLenum err = load(c.text, id);
    GLint position = 0;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_NV, &position);
    EXPECT_EQ(position, c.position) << c.text;
    EXPECT_EQ(err, static_cast<GLenum>(c.position == -1 ? GL_NO_ERROR : GL_INVALID_OPERATION));
}

INSTANTIATE_TEST_SUITE_P(Grammar, NvLoadRule, testing::ValuesIn(kLoadRules), tqs::test::CaseName());

// --- the entry points' rules, 2.14.1.1 to 2.14.1.8, 2.14.3 ---

struct ApiCase {
    const char* name;
    GLenum (*run)();  // the error the calls leave, or GL_NO_ERROR
    GLenum expected;
};
TQS_NAMED_CASE(ApiCase)

template <typename Fn>
Fn nvProc(const char* name) {
    return proc<Fn>(name);
}

const ApiCase kApiRules[] = {
    // 2.14.1.1 "The error INVALID_VALUE is generated if index is greater
    // than 15."
    {"attribute_16",
     [] {
         nvProc<PFNGLVERTEXATTRIB4FNVPROC>("glVertexAttrib4fNV")(16, 0, 0, 0, 1);
         return glGetError();
     },
     GL_INVALID_VALUE},
    // "Updating vertex attribute zero outside of a Begin/End pair is
    // ignored without generating any error"
    {"attribute_0_outside_begin_end",
     [] {
         nvProc<PFNGLVERTEXATTRIB4FNVPROC>("glVertexAttrib4fNV")(0, 0, 0, 0, 1);
         return glGetError();
     },
     GL_NO_ERROR},
    // 2.14.1.2 "The error INVALID_VALUE is generated if any
    // ProgramParameterNV has an index is greater than 95."
    {"parameter_96",
     [] {
         gl().parameter4f(GL_VERTEX_PROGRAM_NV, 96, 0, 0, 0, 0);
         return glGetError();
     },
     GL_INVALID_VALUE},
    {"parameters_past_95",
     [] {
         const float v[8] = {};
         gl().parameters(GL_VERTEX_PROGRAM_NV, 95, 2, v);
         return glGetError();
     },
     GL_INVALID_VALUE},
    // 2.14.1.7 "The error INVALID_VALUE occurs if a program is loaded with
    // an id of zero."
    {"load_id_0",
     [] {
         const char text[] = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nEND";
         gl().loadProgram(GL_VERTEX_PROGRAM_NV, 0, sizeof text - 1,
                          reinterpret_cast<const GLubyte*>(text));
         return glGetError();
     },
     GL_INVALID_VALUE},
    // 2.14.1.8 "Binding to a nonexistent program id does not generate an
    // error."
    {"bind_nonexistent",
     [] {
         gl().bindProgram(GL_VERTEX_PROGRAM_NV, 4321);
         const GLenum err = glGetError();
         gl().bindProgram(GL_VERTEX_PROGRAM_NV, 0);
         return err;
     },
     GL_NO_ERROR},
    // "The INVALID_OPERATION error is generated when both vertex program
    // mode is enabled and Begin is called ... if the current vertex program
    // is nonexistent"
    {"begin_with_nonexistent_program",
     [] {
         gl().bindProgram(GL_VERTEX_PROGRAM_NV, 4322);
         glEnable(GL_VERTEX_PROGRAM_NV);
         glBegin(GL_POINTS);
         glVertex2f(0, 0);
         glEnd();
         const GLenum err = glGetError();
         glDisable(GL_VERTEX_PROGRAM_NV);
         gl().bindProgram(GL_VERTEX_PROGRAM_NV, 0);
         return err;
     },
     GL_INVALID_OPERATION},
    // "The error INVALID_VALUE is generated if n is negative."
    {"gen_negative",
     [] {
         GLuint ids[1] = {};
         gl().genPrograms(-1, ids);
         return glGetError();
     },
     GL_INVALID_VALUE},
    // "If any of the names in ids are nonexistent or zero, FALSE is
    // returned, the error INVALID_VALUE is generated"
    {"resident_of_nonexistent",
     [] {
         const GLuint ids[1] = {4323};
         GLboolean residences[1] = {};
         const GLboolean all =
             nvProc<PFNGLAREPROGRAMSRESIDENTNVPROC>("glAreProgramsResidentNV")(1, ids, residences);
         const GLenum err = glGetError();
         return all == GL_FALSE ? err : static_cast<GLenum>(GL_NO_ERROR);
     },
     GL_INVALID_VALUE},
    // 2.14.3 "The INVALID_OPERATION error is generated if type is
    // UNSIGNED_BYTE and size is not 4."
    {"unsigned_byte_array_of_3",
     [] {
         static const GLubyte bytes[12] = {};
         nvProc<PFNGLVERTEXATTRIBPOINTERNVPROC>("glVertexAttribPointerNV")(3, 3, GL_UNSIGNED_BYTE,
                                                                           0, bytes);
         return glGetError();
     },
     GL_INVALID_OPERATION},
    // "The INVALID_VALUE error is generated if index is greater than 15.
    // The INVALID_VALUE error is generated if stride is negative."
    {"array_16",
     [] {
         static const float values[4] = {};
         nvProc<PFNGLVERTEXATTRIBPOINTERNVPROC>("glVertexAttribPointerNV")(16, 4, GL_FLOAT, 0,
                                                                           values);
         return glGetError();
     },
     GL_INVALID_VALUE},
    {"array_negative_stride",
     [] {
         static const float values[4] = {};
         nvProc<PFNGLVERTEXATTRIBPOINTERNVPROC>("glVertexAttribPointerNV")(1, 4, GL_FLOAT, -4,
                                                                           values);
         return glGetError();
     },
     GL_INVALID_VALUE},
    // 2.14.1.8 "If a program that is currently bound is deleted, it is as
    // though BindProgramNV has been executed with the same target as the
    // deleted program and program zero."
    {"delete_bound_program",
     [] {
         GLuint id = 0;
         gl().genPrograms(1, &id);
         const char text[] = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nEND";
         gl().loadProgram(GL_VERTEX_PROGRAM_NV, id, sizeof text - 1,
                          reinterpret_cast<const GLubyte*>(text));
         gl().bindProgram(GL_VERTEX_PROGRAM_NV, id);
         gl().deletePrograms(1, &id);
         GLint binding = -1;
         glGetIntegerv(GL_VERTEX_PROGRAM_BINDING_NV, &binding);
         const GLenum err = glGetError();
         return binding == 0 ? err : static_cast<GLenum>(GL_INVALID_INDEX);
     },
     GL_NO_ERROR},
    // 2.14.6 "The initial state of the 24 sets of matrix tracking state is
    // NONE for the tracked matrix and IDENTITY_NV for the transformation"
    {"initial_tracking_transform",
     [] {
         GLint transform = 0;
         proc<PFNGLGETTRACKMATRIXIVNVPROC>("glGetTrackMatrixivNV")(
             GL_VERTEX_PROGRAM_NV, 92, GL_TRACK_MATRIX_TRANSFORM_NV, &transform);
         const GLenum err = glGetError();
         return transform == GL_IDENTITY_NV ? err : static_cast<GLenum>(GL_INVALID_INDEX);
     },
     GL_NO_ERROR},
    // 2.14.5 "The INVALID_VALUE error is generated if address is not a
    // multiple of four."
    {"track_address_6",
     [] {
         gl().trackMatrix(GL_VERTEX_PROGRAM_NV, 6, GL_MODELVIEW, GL_IDENTITY_NV);
         return glGetError();
     },
     GL_INVALID_VALUE},
};

class NvApiRule : public NvVertexRules, public testing::WithParamInterface<ApiCase> {};

TEST_P(NvApiRule, RaisesTheTextsError) {
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Api, NvApiRule, testing::ValuesIn(kApiRules), tqs::test::CaseName());

// 2.14.1.5 "If it is a polygon and two-sided color mode is enabled, then the
// selection is based on the sign of the ... polygon's signed area": a
// clockwise quad shows o[BFC0], a counter-clockwise one o[COL0].
TEST_F(NvVertexRules, TwoSidedColourModeShowsTheBackColourOnBackFaces) {
    GLuint id = 0;
    ASSERT_EQ(
        load("!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], c[0];\nMOV o[BFC0], c[1];\nEND", id),
        static_cast<GLenum>(GL_NO_ERROR));
    gl().parameter4f(GL_VERTEX_PROGRAM_NV, 0, 0.25f, 0.5f, 0.75f, 1);
    gl().parameter4f(GL_VERTEX_PROGRAM_NV, 1, 2, 3, 4, 5);
    glEnable(GL_VERTEX_PROGRAM_TWO_SIDE_NV);
    gl().bindProgram(GL_VERTEX_PROGRAM_NV, id);
    glEnable(GL_VERTEX_PROGRAM_NV);
    for (bool clockwise : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const auto& xy = corners[clockwise ? 3 - i : i];
            glVertex2f(xy[0], xy[1]);
        }
        glEnd();
        Vec4 read{};
        glReadPixels(kSide / 2, kSide / 2, 1, 1, GL_RGBA, GL_FLOAT, read.data());
        EXPECT_EQ(read, clockwise ? (Vec4{2, 3, 4, 5}) : (Vec4{0.25f, 0.5f, 0.75f, 1}))
            << (clockwise ? "clockwise" : "counter-clockwise");
    }
    glDisable(GL_VERTEX_PROGRAM_NV);
    glDisable(GL_VERTEX_PROGRAM_TWO_SIDE_NV);
}

// 2.14.1.5 "The selected primary and secondary colors for each primitive
// are clamped to the range [0,1]": with vertex colour clamping as GL starts.
TEST_F(NvVertexRules, ColoursAreClampedToZeroOne) {
    GLuint id = 0;
    ASSERT_EQ(load("!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], c[0];\nEND", id),
              static_cast<GLenum>(GL_NO_ERROR));
    gl().parameter4f(GL_VERTEX_PROGRAM_NV, 0, -1, 0.5f, 2, 9);
    gl().clampColor(GL_CLAMP_VERTEX_COLOR, GL_TRUE);
    EXPECT_EQ(drawWith(id), (Vec4{0, 0.5f, 1, 1}));
}

// 2.14.1.7 "A successfully loaded program replaces the program previously
// assigned to the name specified by id." and 2.14.1.8 "If a program id is
// successfully loaded with a new vertex program and id is also the
// currently bound vertex program, the new program is considered the
// currently bound vertex program."
TEST_F(NvVertexRules, ALoadReplacesTheProgramOfItsName) {
    GLuint id = 0;
    ASSERT_EQ(load("!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], c[0];\nEND", id),
              static_cast<GLenum>(GL_NO_ERROR));
    gl().parameter4f(GL_VERTEX_PROGRAM_NV, 0, 0.25f, 0.25f, 0.25f, 0.25f);
    gl().parameter4f(GL_VERTEX_PROGRAM_NV, 1, 0.75f, 0.75f, 0.75f, 0.75f);
    EXPECT_EQ(drawWith(id), (Vec4{0.25f, 0.25f, 0.25f, 0.25f}));
    gl().bindProgram(GL_VERTEX_PROGRAM_NV, id);
    const std::string again = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], c[1];\nEND";
    gl().loadProgram(GL_VERTEX_PROGRAM_NV, id, static_cast<GLsizei>(again.size()),
                     reinterpret_cast<const GLubyte*>(again.data()));
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint binding = 0;
    glGetIntegerv(GL_VERTEX_PROGRAM_BINDING_NV, &binding);
    EXPECT_EQ(binding, static_cast<GLint>(id));
    EXPECT_EQ(drawWith(id), (Vec4{0.75f, 0.75f, 0.75f, 0.75f}));
}

// --- 2.14.6's attribute state through glGetVertexAttrib*NV ---

struct CurrentAttributeCase {
    const char* name;
    GLuint index;
    void (*set)();
    Vec4 expected;
};
TQS_NAMED_CASE(CurrentAttributeCase)

// "obtain the vertex attribute state named by pname for the vertex
// attribute numbered index", the conventional parameters by Table X.2's
// component mapping (normal x,y,z,1; secondary colour r,g,b,1; fog
// coordinate fc,0,0,1).
const CurrentAttributeCase kCurrentAttributes[] = {
    {"generic_1",
     1,
     [] { nvProc<PFNGLVERTEXATTRIB4FNVPROC>("glVertexAttrib4fNV")(1, 0.5f, 1, 2, 4); },
     {0.5f, 1, 2, 4}},
    {"normal_2", 2, [] { glNormal3f(0.25f, 0.5f, 0.75f); }, {0.25f, 0.5f, 0.75f, 1}},
    {"colour_3", 3, [] { glColor4f(0.25f, 0.5f, 0.75f, 0.125f); }, {0.25f, 0.5f, 0.75f, 0.125f}},
    {"secondary_colour_4",
     4,
     [] { nvProc<PFNGLVERTEXATTRIB4FNVPROC>("glVertexAttrib4fNV")(4, 0.25f, 0.5f, 0.75f, 0.125f); },
     {0.25f, 0.5f, 0.75f, 1}},
    {"fog_coordinate_5",
     5,
     [] { nvProc<PFNGLVERTEXATTRIB1FNVPROC>("glVertexAttrib1fNV")(5, 3); },
     {3, 0, 0, 1}},
    // texture coordinate 1 while unit 0 is active
    {"texcoord_1_as_9",
     9,
     [] { nvProc<PFNGLVERTEXATTRIB4FNVPROC>("glVertexAttrib4fNV")(9, 1, 2, 3, 4); },
     {1, 2, 3, 4}},
};

class NvCurrentAttribute : public NvVertexRules,
                           public testing::WithParamInterface<CurrentAttributeCase> {};

TEST_P(NvCurrentAttribute, ReadsTheValueLastSet) {
    const CurrentAttributeCase& c = GetParam();
    c.set();
    Vec4 read{-1, -1, -1, -1};
    nvProc<PFNGLGETVERTEXATTRIBFVNVPROC>("glGetVertexAttribfvNV")(c.index, GL_CURRENT_ATTRIB_NV,
                                                                  read.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(read, c.expected) << show(read);
    double d[4] = {-1, -1, -1, -1};
    nvProc<PFNGLGETVERTEXATTRIBDVNVPROC>("glGetVertexAttribdvNV")(c.index, GL_CURRENT_ATTRIB_NV, d);
    EXPECT_EQ(d[3], static_cast<double>(c.expected[3]));
}

INSTANTIATE_TEST_SUITE_P(Attributes, NvCurrentAttribute, testing::ValuesIn(kCurrentAttributes),
                         tqs::test::CaseName());

// The array state of an attribute array, and the errors: "The
// INVALID_VALUE error is generated if index is greater than 15, or if index
// is zero and pname is CURRENT_ATTRIB_NV."
TEST_F(NvVertexRules, ArrayStateAndItsErrorsReadBack) {
    static const GLubyte bytes[32] = {};
    static const float floats[16] = {};
    auto pointer = nvProc<PFNGLVERTEXATTRIBPOINTERNVPROC>("glVertexAttribPointerNV");
    auto geti = nvProc<PFNGLGETVERTEXATTRIBIVNVPROC>("glGetVertexAttribivNV");
    auto getPointer = nvProc<PFNGLGETVERTEXATTRIBPOINTERVNVPROC>("glGetVertexAttribPointervNV");
    pointer(3, 4, GL_UNSIGNED_BYTE, 8, bytes);
    pointer(10, 2, GL_FLOAT, 12, floats);
    pointer(6, 3, GL_FLOAT, 16, floats);
    struct Expect {
        GLuint index;
        GLenum pname;
        GLint value;
    };
    const Expect expects[] = {
        {3, GL_ATTRIB_ARRAY_SIZE_NV, 4},
        {3, GL_ATTRIB_ARRAY_STRIDE_NV, 8},
        {3, GL_ATTRIB_ARRAY_TYPE_NV, GL_UNSIGNED_BYTE},
        {10, GL_ATTRIB_ARRAY_SIZE_NV, 2},
        {10, GL_ATTRIB_ARRAY_STRIDE_NV, 12},
        {10, GL_ATTRIB_ARRAY_TYPE_NV, GL_FLOAT},
        {6, GL_ATTRIB_ARRAY_SIZE_NV, 3},
        {6, GL_ATTRIB_ARRAY_STRIDE_NV, 16},
    };
    for (const Expect& e : expects) {
        GLint value = -1;
        geti(e.index, e.pname, &value);
        EXPECT_EQ(value, e.value) << e.index << " 0x" << std::hex << e.pname;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    void* read = nullptr;
    getPointer(3, GL_ATTRIB_ARRAY_POINTER_NV, &read);
    EXPECT_EQ(read, static_cast<const void*>(bytes));
    getPointer(10, GL_ATTRIB_ARRAY_POINTER_NV, &read);
    EXPECT_EQ(read, static_cast<const void*>(floats));
    getPointer(6, GL_ATTRIB_ARRAY_POINTER_NV, &read);
    EXPECT_EQ(read, static_cast<const void*>(floats));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    float v[4] = {};
    nvProc<PFNGLGETVERTEXATTRIBFVNVPROC>("glGetVertexAttribfvNV")(0, GL_CURRENT_ATTRIB_NV, v);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE)) << "current value of 0";
    GLint value = 0;
    geti(16, GL_ATTRIB_ARRAY_SIZE_NV, &value);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE)) << "index 16";
    getPointer(16, GL_ATTRIB_ARRAY_POINTER_NV, &read);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE)) << "pointer of 16";
    pointer(3, 4, GL_FLOAT, 0, nullptr);
    pointer(10, 4, GL_FLOAT, 0, nullptr);
    pointer(6, 4, GL_FLOAT, 0, nullptr);
}

// --- what the layer does not reproduce, each with its reason ---

struct NotReproducedCase {
    const char* name;
    const char* text;    // the text's line
    const char* reason;  // why the layer does not give it
};
TQS_NAMED_CASE(NotReproducedCase)

const NotReproducedCase kNotReproduced[] = {
    {"vertex_state_programs", "2.14.4 Vertex State Programs",
     "!!VSP1.0 loads and glExecuteProgramNV are refused with GL_INVALID_OPERATION: ARB has no "
     "program that writes program parameters"},
    {"evaluators", "5.1 evaluator maps of vertex attributes (glMapVertexAttrib*NV)",
     "not offered: Mesa's evaluators know the conventional attributes only"},
    {"display_lists", "NV calls compiled into display lists",
     "NV calls act at once; glCallList draws with the layer's state at the call"},
    {"raster_position",
     "2.14.2 \"When vertex programs are enabled, the raster position is "
     "determined by the current vertex program.\"",
     "glRasterPos goes to Mesa unchanged; the layer does not check what Mesa's raster position "
     "takes from an ARB program"},
    {"fog_not_written",
     "2.14.1.5 \"if both fog and vertex program mode are enabled, but the "
     "FOGC vertex result register is not written, the fog factor is overridden to 1.0\"",
     "the fog factor is the fragment stage's; without combiners it is Mesa's fixed-function "
     "fog on an undefined coordinate"},
    {"round_to_zero",
     "2.14.1.11 \"IEEE single precision floating-point math ... and the "
     "round-to-zero rounding mode\"",
     "ARB arithmetic on llvmpipe rounds to nearest; the last bit of a sum or product can differ"},
    {"nan_ordering", "2.14.1.11 \"-NaN is less than -Inf, and +NaN is greater than +Inf\"",
     "ARB comparisons with a NaN are false; NaN inputs are not the material's"},
    {"nan_results", "2.14.1.11 \"Computations involving +NaN or -NaN generate +NaN\"",
     "the sign of a NaN is the driver's"},
    {"zero_times_infinity",
     "2.14.1.11 \"0.0 * x = 0.0 for all x (including +Inf, -Inf, +NaN, "
     "and -NaN)\" (recommended)",
     "recommended only; ARB's MUL gives IEEE's NaN (see Rules/MUL_zero_times_infinity_is_zero)"},
    {"min_max_abs_of_zeros",
     "2.14.1.10.11, .12, .21: (t.x < u.x) ? t.x : u.x, "
     "(t.x >= u.x) ? t.x : u.x, (t.x >= 0) ? t.x : -t.x",
     "of a -0.0 and a +0.0, MIN, MAX and ABS give the zero the driver's instruction gives"},
    {"initial_array_state",
     "2.14.6 \"the integers representing values per element are each "
     "four\"",
     "an aliased array starts as its conventional array: a normal has 3 components, a "
     "secondary colour 3, a fog coordinate 1"},
    {"program_specified_point_size", "2.14.1.5 PSIZ with VERTEX_PROGRAM_POINT_SIZE_NV",
     "passed to Mesa's ARB program point size (same enable); the layer does not check it"},
    {"attribute_arrays_of_their_own",
     "2.14.3 \"The vertex attribute arrays are ignored when vertex program mode is disabled.\" "
     "and \"if a given vertex attribute array is disabled, but its corresponding aliased "
     "conventional per-vertex parameter's vertex array ... is enabled\"",
     "an NV array is the conventional array it aliases (one enable, one pointer): it also feeds "
     "fixed-function drawing, and enabling one enables the other"},
    {"clip_planes",
     "2.14.1.5 \"all client-defined clip planes are treated as if they are "
     "disabled when vertex program mode is enabled\"",
     "Mesa's ARB rules apply; the layer does not check them"},
};

class NvNotReproduced : public testing::TestWithParam<NotReproducedCase> {};

TEST_P(NvNotReproduced, IsNamedWithItsReason) {
    GTEST_SKIP() << GetParam().text << ": " << GetParam().reason;
}

INSTANTIATE_TEST_SUITE_P(NotReproduced, NvNotReproduced, testing::ValuesIn(kNotReproduced),
                         tqs::test::CaseName());

// --- programs cgc compiles for vp20 ---

// The vp20 text of source, "" when cgc fails.
std::string vp20Of(const std::string& source) {
    const std::string stem = testing::TempDir() + "/legacy-gl-rules-" + std::to_string(getpid());
    std::ofstream(stem + ".cg") << source;
    const std::string command =
        std::string(LEGACY_GL_TEST_CGC) + " -q -profile vp20 " + stem + ".cg -o " + stem + ".vp";
    if (std::system(command.c_str()) != 0) {
        return "";
    }
    std::ifstream file(stem + ".vp");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The parameter cgc gave the uniform: "#var float4 L :  : c[0] : 1 : 1".
int parameterOf(const std::string& text, const std::string& uniform) {
    const size_t line = text.find("#var float4 " + uniform + " ");
    const size_t at = line == std::string::npos ? line : text.find(": c[", line);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 4);
}

// cgc's lit() is LIT, and its float3 colour writes o[COL0].xyz:
// 2.14.1.10.17 "taking any base to the power of 0.0 will yield 1.0", and
// 2.14.1.5 "Each register value is initialized to (0,0,0,1)", so the alpha
// is 1. lit(0.5, 0, 0) = (1, 0.5, 1, 1); .yzw = (0.5, 1, 1).
TEST_F(NvVertexRules, CgcLitOfPowerZeroAndAFloat3ColourDrawTheTextsValues) {
    const std::string vp20 = vp20Of(
        "struct Out { float4 pos : POSITION; float3 col : COLOR0; };\n"
        "Out main(float4 p : POSITION, uniform float4 L) {\n"
        "  Out o; o.pos = p; o.col = lit(L.x, L.y, L.w).yzw; return o;\n"
        "}\n");
    ASSERT_EQ(vp20.compare(0, 7, "!!VP1.1"), 0) << vp20;
    ASSERT_NE(vp20.find("LIT"), std::string::npos) << vp20;
    ASSERT_NE(vp20.find("o[COL0].xyz"), std::string::npos) << vp20;
    const int L = parameterOf(vp20, "L");
    ASSERT_GE(L, 0) << vp20;
    GLuint id = 0;
    ASSERT_EQ(load(vp20, id), static_cast<GLenum>(GL_NO_ERROR)) << vp20;
    gl().parameter4f(GL_VERTEX_PROGRAM_NV, static_cast<GLuint>(L), 0.5f, 0.0f, 9.0f, 0.0f);
    const Vec4 read = drawWith(id);
    EXPECT_NEAR(read[0], 0.5f, 1e-6f);
    EXPECT_NEAR(read[1], 1.0f, 1e-6f) << "0 to the power 0";
    EXPECT_NEAR(read[2], 1.0f, 1e-6f);
    EXPECT_EQ(read[3], 1.0f) << "the alpha o[COL0] starts with";
}

}  // namespace
}  // namespace lgt
