// NV vertex programs through the layer: each VP1.1 instruction against the
// value NV_vertex_program(1.1) defines for it, worked by hand; load errors
// and their positions; the queries the Cg runtime asks; matrix tracking; and
// programs the real cgc compiles for vp20 against the same source for arbvp1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/ReadBack.h"
#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace lgt {
namespace {

// Drives vertex programs through the NV entry points and judges them by GL's answers and by pixels
// read back. The drawing tests share one path: load a text under a new name, fill parameters or
// attributes, bind and enable the program, draw, then compare colours. Tables of cases feed the
// parameterised tests, so a new instruction, load error or attribute call is one more row. The
// entry points sit in one table shared by the tests, and the fixture resets GL state around each
// test. The last group compiles one Cg source for two profiles, reads the register layout out of
// the compiler's comment lines, and compares two pictures of the same grid.
struct Nv {
    PFNGLGENPROGRAMSNVPROC genPrograms = proc<PFNGLGENPROGRAMSNVPROC>("glGenProgramsNV");
    PFNGLLOADPROGRAMNVPROC loadProgram = proc<PFNGLLOADPROGRAMNVPROC>("glLoadProgramNV");
    PFNGLBINDPROGRAMNVPROC bindProgram = proc<PFNGLBINDPROGRAMNVPROC>("glBindProgramNV");
    PFNGLPROGRAMPARAMETER4FVNVPROC parameter =
        proc<PFNGLPROGRAMPARAMETER4FVNVPROC>("glProgramParameter4fvNV");
    PFNGLGETPROGRAMIVNVPROC getProgramiv = proc<PFNGLGETPROGRAMIVNVPROC>("glGetProgramivNV");
    PFNGLISPROGRAMNVPROC isProgram = proc<PFNGLISPROGRAMNVPROC>("glIsProgramNV");
    PFNGLTRACKMATRIXNVPROC trackMatrix = proc<PFNGLTRACKMATRIXNVPROC>("glTrackMatrixNV");
    PFNGLGETTRACKMATRIXIVNVPROC getTrackMatrix =
        proc<PFNGLGETTRACKMATRIXIVNVPROC>("glGetTrackMatrixivNV");
};

// The table is built on the first call, not at program start. The tests reach it from their
// bodies, after SetUp has checked that the layer is active, and later calls return the same
// pointers.
const Nv& nv() {
    static const Nv table;
    return table;
}

// Base of the suites below. Programs are bound, enabled and given parameters in a context that
// outlives a single test, so each test has to start and end with reset state.
class NvVertexProgram : public testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        // A fatal failure here leaves SetUp at once, and googletest then skips the test body.
        // TearDown still runs in that case, so resetState is called even when the layer was not
        // active.
        ASSERT_TRUE(layerActive(why)) << why;
        resetState();
    }
    void TearDown() override { resetState(); }

    // Loads text as a new NV program; GL's error after the load.
    GLenum load(const std::string& text, GLuint& id) {
        // The name is generated before the load and stays in id even if the load fails. The load
        // error tests rely on this: they ask afterwards whether that same name became a program.
        nv().genPrograms(1, &id);
        // The length is passed explicitly and leaves out the terminating zero, so error positions
        // and the program length query count the bytes of text alone.
        nv().loadProgram(GL_VERTEX_PROGRAM_NV, id, static_cast<GLsizei>(text.size()),
                         reinterpret_cast<const GLubyte*>(text.data()));
        // Reading the error also clears it, so a test that expects a failed load can go on to
        // check later calls. An error left pending by an earlier call would be reported here as
        // the load's, so callers must come in with none.
        return glGetError();
    }
};

// 2^64 and 2^-64, RCC's clamp limits (0x5F800000, 0x1F800000).
constexpr float kTwo64 = 18446744073709551616.0f;
// Powers of two are exact in float, and so is this quotient. Scaling a colour by one only moves
// its exponent: 0.2 * 2^-64 times a result clamped to 2^64 gives 0.2 back, byte 51. A result that
// was not clamped would be far off, as 1e30 * 0.2 * 2^-64 is about 1e10 and saturates to 255.
constexpr float kTwoMinus64 = 1.0f / kTwo64;

// One program body with its parameters and the colour it must draw. The body has to write o[COL0],
// because the picture is the only result the test looks at.
struct InstructionCase {
    const char* name;
    const char* body;  // statements after "MOV o[HPOS], v[OPOS];"
    // Values for c[0] to c[3]. Rows or components left out of a table entry are zero, by aggregate
    // initialisation, and are uploaded as zeros.
    std::array<std::array<float, 4>, 4> c;
    // Expected red, green and blue bytes. Alpha is not compared, so a case that wants to check a w
    // result must bring it into one of the three colours.
    std::array<int, 3> rgb;
};
TQS_NAMED_CASE(InstructionCase)

// Expected bytes: value * 255, rounded (tolerance 1 below).
// An NV instruction reads at most one program parameter, so the programs
// move the first one into a temporary.
const InstructionCase kInstructions[] = {
    // -c0.wzyx = (-0.8, -0.6, -0.4, -0.2); + (1, 1, 1, 1) = (0.2, 0.4, 0.6)
    {"MOV_negated_swizzle",
     "MOV R0, -c[0].wzyx; ADD o[COL0], R0, c[1];",
     {{{0.2f, 0.4f, 0.6f, 0.8f}, {1, 1, 1, 1}}},
     {51, 102, 153}},
    // (0.5, 0.8, 1.0) * (0.4, 0.5, 0.6) = (0.2, 0.4, 0.6)
    {"MUL",
     "MOV R0, c[0]; MUL o[COL0], R0, c[1];",
     {{{0.5f, 0.8f, 1.0f, 1}, {0.4f, 0.5f, 0.6f, 1}}},
     {51, 102, 153}},
    // (0.2, 0.4, 0.2) + (0.2, 0.2, 0.6) = (0.4, 0.6, 0.8)
    {"ADD",
     "MOV R0, c[0]; ADD o[COL0], R0, c[1];",
     {{{0.2f, 0.4f, 0.2f, 1}, {0.2f, 0.2f, 0.6f, 0}}},
     {102, 153, 204}},
    // 0.5 * (0.4, 0.8, 1.2) + 0.2 = (0.4, 0.6, 0.8)
    {"MAD",
     "MOV R0, c[0]; MOV R1, c[1]; MAD o[COL0], R0, R1, c[2];",
     {{{0.5f, 0.5f, 0.5f, 1}, {0.4f, 0.8f, 1.2f, 1}, {0.2f, 0.2f, 0.2f, 0}}},
     {102, 153, 204}},
    // 0.5 * (0.2 + 0.4 + 0.6) = 0.6; the w of 9 * 9 must not count
    {"DP3",
     "MOV R0, c[0]; DP3 o[COL0], R0, c[1];",
     {{{0.2f, 0.4f, 0.6f, 9}, {0.5f, 0.5f, 0.5f, 9}}},
     {153, 153, 153}},
    // 0.6 + 0.5 * -0.8 = 0.2
    {"DP4",
     "MOV R0, c[0]; DP4 o[COL0], R0, c[1];",
     {{{0.2f, 0.4f, 0.6f, 0.5f}, {0.5f, 0.5f, 0.5f, -0.8f}}},
     {51, 51, 51}},
    // 0.6 + 1 * -0.4 = 0.2: the first w is taken as 1
    {"DPH",
     "MOV R0, c[0]; DPH o[COL0], R0, c[1];",
     {{{0.2f, 0.4f, 0.6f, 9}, {0.5f, 0.5f, 0.5f, -0.4f}}},
     {51, 51, 51}},
    // (1, 0.16 * 2.5, 0.16, 2.5): 255, 102, 40.8
    {"DST",
     "MOV R0, c[0]; DST o[COL0], R0, c[1];",
     {{{9, 0.16f, 0.16f, 9}, {9, 2.5f, 9, 2.5f}}},
     {255, 102, 41}},
    {"MIN",
     "MOV R0, c[0]; MIN o[COL0], R0, c[1];",
     {{{0.2f, 0.8f, 0.4f, 1}, {0.6f, 0.4f, 0.4f, 1}}},
     {51, 102, 102}},
    {"MAX",
     "MOV R0, c[0]; MAX o[COL0], R0, c[1];",
     {{{0.2f, 0.8f, 0.4f, 1}, {0.6f, 0.4f, 0.4f, 1}}},
     {153, 204, 102}},
    // 0.2 < 0.4, 0.6 < 0.4 no, 0.4 < 0.4 no
    {"SLT",
     "MOV R0, c[0]; SLT o[COL0], R0, c[1];",
     {{{0.2f, 0.6f, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}}},
     {255, 0, 0}},
    {"SGE",
     "MOV R0, c[0]; SGE o[COL0], R0, c[1];",
     {{{0.2f, 0.6f, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}}},
     {0, 255, 255}},
    // 1/5 = 0.2 replicated, times (1, 2, 3)
    {"RCP",
     "RCP R0, c[0].x; MUL o[COL0], R0, c[1];",
     {{{5, 9, 9, 9}, {1, 2, 3, 1}}},
     {51, 102, 153}},
    // 1/sqrt(|-25|) = 0.2
    {"RSQ_of_absolute_value",
     "RSQ R0, c[0].y; MUL o[COL0], R0, c[1];",
     {{{9, -25, 9, 9}, {1, 2, 3, 1}}},
     {51, 102, 153}},
    // x = -1.2: (2^floor = 0.25, x - floor = 0.8, 2^-1.2 = 0.435275): 63.75, 204, 110.99
    {"EXP", "EXP o[COL0], c[0].x;", {{{-1.2f, 9, 9, 9}}}, {64, 204, 111}},
    // |-10|: (exponent 3, mantissa 1.25, log2 10 = 3.321928) * (0.2, 0.6, 0.2)
    // = (0.6, 0.75, 0.664386): 153, 191.25, 169.42
    {"LOG_of_absolute_value",
     "LOG R0, c[0].x; MUL o[COL0], R0, c[1];",
     {{{-10, 9, 9, 9}, {0.2f, 0.6f, 0.2f, 1}}},
     {153, 191, 169}},
    // (1, 0.6, 0.5^2 = 0.25, 1): 255, 153, 63.75
    {"LIT_lit", "LIT o[COL0], c[0];", {{{0.6f, 0.5f, 9, 2}}}, {255, 153, 64}},
    // diffuse <= 0: (1, 0, 0, 1)
    {"LIT_facing_away", "LIT o[COL0], c[0];", {{{-0.4f, 0.5f, 9, 2}}}, {255, 0, 0}},
    // floor(1.7) = 1: c[1 + 1] = c[2]
    {"ARL_positive_offset",
     "ARL A0.x, c[0].x; MOV o[COL0], c[A0.x + 1];",
     {{{1.7f, 0, 0, 0}, {1, 1, 1, 1}, {0.2f, 0.4f, 0.6f, 1}, {0, 0, 0, 0}}},
     {51, 102, 153}},
    // floor(3.2) = 3: c[3 - 1] = c[2]
    {"ARL_negative_offset",
     "ARL A0.x, c[0].x; MOV o[COL0], c[A0.x - 1];",
     {{{3.2f, 0, 0, 0}, {1, 1, 1, 1}, {0.2f, 0.4f, 0.6f, 1}, {0, 0, 0, 0}}},
     {51, 102, 153}},
    // floor(-0.5) = -1: c[-1 + 3] = c[2]
    {"ARL_floors_negative",
     "ARL A0.x, c[0].x; MOV o[COL0], c[A0.x + 3];",
     {{{-0.5f, 0, 0, 0}, {1, 1, 1, 1}, {0.2f, 0.4f, 0.6f, 1}, {0, 0, 0, 0}}},
     {51, 102, 153}},
    // 1/1e-30 clamps to 2^64; times 2^-64 * (0.2, 0.4, 0.6)
    {"RCC_clamps_large",
     "RCC R0.x, c[0].x; MUL o[COL0], R0.x, c[1];",
     {{{1e-30f, 0, 0, 0}, {0.2f * kTwoMinus64, 0.4f * kTwoMinus64, 0.6f * kTwoMinus64, 0}}},
     {51, 102, 153}},
    // 1/-1e30 clamps to -2^-64; times -2^64 * (0.2, 0.4, 0.6)
    {"RCC_clamps_small_negative",
     "RCC R0.x, c[0].x; MUL o[COL0], R0.x, c[1];",
     {{{-1e30f, 0, 0, 0}, {-0.2f * kTwo64, -0.4f * kTwo64, -0.6f * kTwo64, 0}}},
     {51, 102, 153}},
    // 1/0.25 = 4, inside the limits; times (0.05, 0.1, 0.15)
    {"RCC_unclamped",
     "RCC R0.x, c[0].x; MUL o[COL0], R0.x, c[1];",
     {{{0.25f, 0, 0, 0}, {0.05f, 0.1f, 0.15f, 0}}},
     {51, 102, 153}},
    {"ABS", "ABS o[COL0], c[0];", {{{-0.2f, 0.4f, -0.6f, 1}}}, {51, 102, 153}},
    // (0.6, 0.6, 0.6) - (0.4, 0.2, 0.0)
    {"SUB",
     "MOV R0, c[0]; SUB o[COL0], R0, c[1];",
     {{{0.6f, 0.6f, 0.6f, 1}, {0.4f, 0.2f, 0.0f, 0}}},
     {51, 102, 153}},
    // Write masks: y and z of c[1] over x of c[0]
    {"write_masks",
     "MOV o[COL0].x, c[0]; MOV o[COL0].yz, c[1];",
     {{{0.2f, 9, 9, 1}, {9, 0.4f, 0.6f, 1}}},
     {51, 102, 153}},
    // Vertex attributes: glColor (0.2, 0.4, 0.6), glNormal (0.6, 0.4, 0.2),
    // glTexCoord (0.4, 0.8, 0.2): colour * 1 + normal.zyx * 0 ...
    {"attribute_color", "MOV o[COL0], v[COL0];", {}, {51, 102, 153}},
    {"attribute_normal_by_number", "MOV o[COL0], v[2];", {}, {153, 102, 51}},
    {"attribute_texcoord0", "MOV o[COL0], v[TEX0];", {}, {102, 204, 51}},
    // Temporaries start at zero: R3 never written
    {"temporaries_start_at_zero",
     "ADD o[COL0], R3, c[0];",
     {{{0.2f, 0.4f, 0.6f, 1}}},
     {51, 102, 153}},
};

class NvInstruction : public NvVertexProgram,
                      public testing::WithParamInterface<InstructionCase> {};

// Puts the case's body between a fixed position move and END, so each case draws the same quad and
// differs only in colour. The body starts at byte 30, after 8 bytes of header and 22 of the
// position move, which helps when reading a reported error position.
TEST_P(NvInstruction, DrawsTheValueTheExtensionDefines) {
    const InstructionCase& c = GetParam();
    GLuint id = 0;
    const std::string text = std::string("!!VP1.1\nMOV o[HPOS], v[OPOS];\n") + c.body + "\nEND\n";
    ASSERT_EQ(load(text, id), static_cast<GLenum>(GL_NO_ERROR)) << text;
    // Starts at 0 so that the -1 expected below has to come from GL: after a successful load the
    // error position reads -1.
    GLint position = 0;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_NV, &position);
    EXPECT_EQ(position, -1);
    // All four parameters are written even when the body reads fewer. Program parameters are
    // context state and not part of the program, so a value from an earlier case could otherwise
    // stay in a register this one reads.
    for (GLuint i = 0; i < 4; ++i) {
        nv().parameter(GL_VERTEX_PROGRAM_NV, i, c.c[i].data());
    }
    nv().bindProgram(GL_VERTEX_PROGRAM_NV, id);
    glEnable(GL_VERTEX_PROGRAM_NV);
    drawQuad();
    const Pixel p = centre();
    // One step of tolerance takes in rounding: in the DST case 0.16 * 255 = 40.8 is expected as
    // 41, and a driver that truncates to 40 still passes.
    EXPECT_NEAR(p.r, c.rgb[0], 1);
    EXPECT_NEAR(p.g, c.rgb[1], 1);
    EXPECT_NEAR(p.b, c.rgb[2], 1);
}

INSTANTIATE_TEST_SUITE_P(VP11, NvInstruction, testing::ValuesIn(kInstructions),
                         tqs::test::CaseName());

// A program text and the byte offset, counted from 0, at which its load must fail. The offsets
// depend on the exact text, line breaks included, so editing a text means counting again.
struct LoadErrorCase {
    const char* name;
    const char* text;
    GLint position;  // -1: loads
};
TQS_NAMED_CASE(LoadErrorCase)

const LoadErrorCase kLoadErrors[] = {
    {"good", "!!VP1.1\nMOV o[HPOS], v[OPOS];\nEND", -1},
    {"good_version_1_0", "!!VP1.0\nMOV o[HPOS], v[OPOS];\nEND", -1},
    // "!!VP1.0\n" is 8 bytes, "MOV o[HPOS], v[OPOS];\n" 22: SUB at 30
    {"sub_in_version_1_0", "!!VP1.0\nMOV o[HPOS], v[OPOS];\nSUB o[COL0], c[0], c[1];\nEND", 30},
    // two program parameters in one instruction: ADD at 8 + 22 = 30
    {"two_parameters", "!!VP1.1\nMOV o[HPOS], v[OPOS];\nADD o[COL0], c[0], c[1];\nEND", 30},
    // R12 does not exist: the operand at 30 + "MOV o[COL0], " = 43
    {"no_such_temporary", "!!VP1.1\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], R12;\nEND", 43},
    // a vector swizzle of three components: the operand at 43
    {"three_component_swizzle", "!!VP1.1\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], c[0].xyz;\nEND", 43},
    // the header is wrong: position 0
    {"not_a_vertex_program", "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND", 0},
    // an option after the first instruction: at 8 + 22 = 30
    {"option_after_an_instruction",
     "!!VP1.1\nMOV o[HPOS], v[OPOS];\nOPTION NV_position_invariant;\nEND", 30},
};

class NvLoadError : public NvVertexProgram, public testing::WithParamInterface<LoadErrorCase> {};

// One number decides three checks. With position -1 the load must give no error and make the name
// a program; with any other value it must raise GL_INVALID_OPERATION and leave the generated name
// without a program.
TEST_P(NvLoadError, RaisesInvalidOperationAtTheStatement) {
    const LoadErrorCase& c = GetParam();
    GLuint id = 0;
    const GLenum err = load(c.text, id);
    GLint position = 0;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_NV, &position);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(err, static_cast<GLenum>(c.position == -1 ? GL_NO_ERROR : GL_INVALID_OPERATION));
    // Both sides are reduced to bool, so the line reads as: the name is a program exactly when a
    // clean load was expected.
    EXPECT_EQ(nv().isProgram(id) == GL_TRUE, c.position == -1);
}

INSTANTIATE_TEST_SUITE_P(Load, NvLoadError, testing::ValuesIn(kLoadErrors), tqs::test::CaseName());

// The missing write belongs to no single statement, so the test asks only that some error position
// is set and does not fix which one.
TEST_F(NvVertexProgram, AProgramThatDoesNotWritePositionDoesNotLoad) {
    GLuint id = 0;
    EXPECT_EQ(load("!!VP1.1\nMOV o[COL0], c[0];\nEND", id),
              static_cast<GLenum>(GL_INVALID_OPERATION));
    GLint position = 0;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_NV, &position);
    EXPECT_NE(position, -1);
}

// The program writes no o[HPOS] and still loads, because the option hands the position to the
// fixed-function transform. This is the counterpart of the test above, where the same omission
// without the option is an error.
TEST_F(NvVertexProgram, PositionInvariantProgramsUseTheFixedTransform) {
    GLuint id = 0;
    ASSERT_EQ(load("!!VP1.1\nOPTION NV_position_invariant;\nMOV o[COL0], c[0];\nEND", id),
              static_cast<GLenum>(GL_NO_ERROR));
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    nv().parameter(GL_VERTEX_PROGRAM_NV, 0, colour);
    nv().bindProgram(GL_VERTEX_PROGRAM_NV, id);
    glEnable(GL_VERTEX_PROGRAM_NV);
    // The fixed transform halves the quad: a corner pixel stays black.
    glMatrixMode(GL_MODELVIEW);
    // Applied after the program is bound and enabled, so the draw has to pick up the current
    // matrix. The quad shrinks to -0.5 to 0.5 on both axes: the centre keeps green 0.4 * 255 =
    // 102, while a position passed through unscaled would colour the corner pixel too.
    glScalef(0.5f, 0.5f, 1.0f);
    drawQuad();
    const Pixel inside = centre();
    EXPECT_NEAR(inside.g, 102, 1);
    EXPECT_EQ(pixelAt(2, 2).g, 0);
}

TEST_F(NvVertexProgram, AnswersTheQueriesTheCgRuntimeAsks) {
    GLuint id = 0;
    const std::string text = "!!VP1.1\nMOV o[HPOS], v[OPOS];\nEND";
    ASSERT_EQ(load(text, id), static_cast<GLenum>(GL_NO_ERROR));
    nv().bindProgram(GL_VERTEX_PROGRAM_NV, id);
    GLint binding = 0;
    glGetIntegerv(GL_VERTEX_PROGRAM_BINDING_NV, &binding);
    EXPECT_EQ(binding, static_cast<GLint>(id));
    GLint value = 0;
    nv().getProgramiv(id, GL_PROGRAM_LENGTH_NV, &value);
    // The length is that of the text as loaded, without a terminating zero.
    EXPECT_EQ(value, static_cast<GLint>(text.size()));
    nv().getProgramiv(id, GL_PROGRAM_TARGET_NV, &value);
    EXPECT_EQ(value, GL_VERTEX_PROGRAM_NV);
    // No matrix is tracked unless asked: GL_NONE at every address.
    for (GLuint address = 0; address < 96; address += 4) {
        // GL_NONE is 0, so starting from -1 makes a query that writes nothing fail. The addresses
        // run 0, 4, up to 92, one for each group of four registers a matrix would fill.
        GLint tracked = -1;
        nv().getTrackMatrix(GL_VERTEX_PROGRAM_NV, address, GL_TRACK_MATRIX_NV, &tracked);
        EXPECT_EQ(tracked, GL_NONE) << address;
    }
    // Checked before the deliberate bad query below, so an error from the valid queries is not
    // mistaken for the one expected there.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // An address that is not a multiple of 4 is an error.
    GLint ignored = 0;
    nv().getTrackMatrix(GL_VERTEX_PROGRAM_NV, 2, GL_TRACK_MATRIX_NV, &ignored);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
}

// The program computes its position only from c[4] to c[7], which the test never uploads itself.
// Each DP4 multiplies one row of the tracked matrix by the vertex, so the quad lands in the right
// place only if tracking fills those registers in row order.
TEST_F(NvVertexProgram, TrackedMatricesReachTheirParameters) {
    GLuint id = 0;
    ASSERT_EQ(load("!!VP1.1\n"
                   "DP4 o[HPOS].x, c[4], v[OPOS];\nDP4 o[HPOS].y, c[5], v[OPOS];\n"
                   "DP4 o[HPOS].z, c[6], v[OPOS];\nDP4 o[HPOS].w, c[7], v[OPOS];\n"
                   "MOV o[COL0], v[COL0];\nEND",
                   id),
              static_cast<GLenum>(GL_NO_ERROR));
    // Tracking starts at address 4 and covers four registers. It is set before the matrices
    // change, so the draw must see their later values and not those of this moment.
    nv().trackMatrix(GL_VERTEX_PROGRAM_NV, 4, GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV);
    nv().bindProgram(GL_VERTEX_PROGRAM_NV, id);
    glEnable(GL_VERTEX_PROGRAM_NV);
    // Modelview scales by 0.5, projection moves right by 0.5: the quad
    // covers x in [-0.5 + 0.5, 0.5 + 0.5] = [0, 1], the right half.
    glMatrixMode(GL_PROJECTION);
    glTranslatef(0.5f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glScalef(0.5f, 0.5f, 1.0f);
    drawQuad();
    // At three quarters of the width x is 0.5 in clip space, inside [0, 1], and shows the quad's
    // blue, 0.6 * 255 = 153. At one quarter x is -0.5, outside it. Half the height is inside the
    // scaled quad in both cases.
    EXPECT_NEAR(pixelAt(kSize * 3 / 4, kSize / 2).b, 153, 1);
    EXPECT_EQ(pixelAt(kSize / 4, kSize / 2).b, 0);
    GLint tracked = 0;
    nv().getTrackMatrix(GL_VERTEX_PROGRAM_NV, 4, GL_TRACK_MATRIX_NV, &tracked);
    EXPECT_EQ(tracked, GL_MODELVIEW_PROJECTION_NV);
    // Tracking belongs to the context and not to the program. It is switched off here because the
    // query test expects GL_NONE at every address.
    nv().trackMatrix(GL_VERTEX_PROGRAM_NV, 4, GL_NONE, GL_IDENTITY_NV);
}

// --- NV attribute calls: each reaches the register its index names ---

template <typename Fn>
Fn nvProc(const char* name) {
    return proc<Fn>(name);
}

// Pairs an attribute call with a program that shows the register it should reach. The index passed
// in send and the register named in body must mean the same attribute, such as 3 and COL0 or 9 and
// TEX1.
struct AttributeCase {
    const char* name;
    const char* body;  // reads the attribute into o[COL0]
    // A plain function pointer, so the lambdas in the table can capture nothing and each looks up
    // its own entry point. It runs between glBegin and glEnd, where only calls that set vertex
    // data are allowed.
    void (*send)();    // sets the attribute's current value
    std::array<int, 3> rgb;
};
TQS_NAMED_CASE(AttributeCase)

const AttributeCase kAttributes[] = {
    {"colour_as_attribute_3",
     "MOV o[COL0], v[COL0];",
     [] { nvProc<PFNGLVERTEXATTRIB4FNVPROC>("glVertexAttrib4fNV")(3, 0.2f, 0.4f, 0.6f, 1); },
     {51, 102, 153}},
    // unsigned bytes are normalised: 51 / 255 = 0.2
    {"generic_1_from_unsigned_bytes",
     "MOV o[COL0], v[1];",
     [] { nvProc<PFNGLVERTEXATTRIB4UBNVPROC>("glVertexAttrib4ubNV")(1, 51, 102, 153, 255); },
     {51, 102, 153}},
    {"normal_as_attribute_2",
     "MOV o[COL0], v[NRML];",
     [] { nvProc<PFNGLVERTEXATTRIB3FNVPROC>("glVertexAttrib3fNV")(2, 0.6f, 0.4f, 0.2f); },
     {153, 102, 51}},
    // two components: z = 0, w = 1
    {"texcoord_1_as_attribute_9",
     "MOV o[COL0], v[TEX1];",
     [] { nvProc<PFNGLVERTEXATTRIB2FNVPROC>("glVertexAttrib2fNV")(9, 0.2f, 0.4f); },
     {51, 102, 0}},
    // one short, not normalised: (1, 0, 0, 1)
    {"generic_6_from_one_short",
     "MOV o[COL0], v[6];",
     [] { nvProc<PFNGLVERTEXATTRIB1SNVPROC>("glVertexAttrib1sNV")(6, 1); },
     {255, 0, 0}},
    // attributes 3 and 4 in one call: (0.2, 0.2, 0.2) + (0, 0.2, 0.4)
    {"plural_form_sets_consecutive_attributes",
     "MOV R0, v[3]; ADD o[COL0], R0, v[4];",
     [] {
         // The first four floats go to attribute 3 and the next four to attribute 4, and their sum
         // is (0.2, 0.4, 0.6). The body moves v[3] into R0 first because an instruction can read
         // only one vertex attribute register.
         const float v[8] = {0.2f, 0.2f, 0.2f, 1, 0, 0.2f, 0.4f, 0};
         nvProc<PFNGLVERTEXATTRIBS4FVNVPROC>("glVertexAttribs4fvNV")(3, 2, v);
     },
     {51, 102, 153}},
};

class NvAttribute : public NvVertexProgram, public testing::WithParamInterface<AttributeCase> {};

TEST_P(NvAttribute, ReachesTheRegisterItsIndexNames) {
    GLuint id = 0;
    const std::string text =
        std::string("!!VP1.1\nMOV o[HPOS], v[OPOS];\n") + GetParam().body + "\nEND\n";
    ASSERT_EQ(load(text, id), static_cast<GLenum>(GL_NO_ERROR)) << text;
    nv().bindProgram(GL_VERTEX_PROGRAM_NV, id);
    glEnable(GL_VERTEX_PROGRAM_NV);
    // This test sends its own vertices in place of drawQuad, whose colour and normal would
    // overwrite attributes 3 and 2, so it also clears the window itself.
    glClear(GL_COLOR_BUFFER_BIT);
    auto vertex = nvProc<PFNGLVERTEXATTRIB2FNVPROC>("glVertexAttrib2fNV");
    glBegin(GL_QUADS);
    // Sent once, before the first vertex. The value stays current, so all four corners carry it
    // and the quad has one flat colour.
    GetParam().send();
    // attribute 0 provokes each vertex, as glVertex does
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& xy : corners) {
        vertex(0, xy[0], xy[1]);
    }
    glEnd();
    // Errors raised by the calls inside the pair are collected here, since glGetError itself is
    // not allowed between glBegin and glEnd.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Pixel p = centre();
    EXPECT_NEAR(p.r, GetParam().rgb[0], 1);
    EXPECT_NEAR(p.g, GetParam().rgb[1], 1);
    EXPECT_NEAR(p.b, GetParam().rgb[2], 1);
}

INSTANTIATE_TEST_SUITE_P(VP11, NvAttribute, testing::ValuesIn(kAttributes), tqs::test::CaseName());

// Array 0 supplies the positions and so drives the draw; array 3 supplies the colour. The program
// reads them by their conventional names, OPOS and COL0, which are the same registers as 0 and 3.
TEST_F(NvVertexProgram, AttributeArraysFeedTheAliasedRegisters) {
    GLuint id = 0;
    ASSERT_EQ(load("!!VP1.1\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], v[COL0];\nEND", id),
              static_cast<GLenum>(GL_NO_ERROR));
    nv().bindProgram(GL_VERTEX_PROGRAM_NV, id);
    glEnable(GL_VERTEX_PROGRAM_NV);
    auto pointer = nvProc<PFNGLVERTEXATTRIBPOINTERNVPROC>("glVertexAttribPointerNV");
    const float positions[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const unsigned char colours[16] = {51, 102, 153, 255, 51, 102, 153, 255,
                                       51, 102, 153, 255, 51, 102, 153, 255};
    // Stride 0 means tightly packed: 8 bytes for each position, 4 for each colour. GL keeps only
    // the addresses of these local arrays, so they must live until glDrawArrays has read them, and
    // the arrays are disabled before the function ends.
    pointer(0, 2, GL_FLOAT, 0, positions);
    pointer(3, 4, GL_UNSIGNED_BYTE, 0, colours);
    glEnableClientState(GL_VERTEX_ATTRIB_ARRAY0_NV);
    glEnableClientState(GL_VERTEX_ATTRIB_ARRAY3_NV);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ATTRIB_ARRAY3_NV));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY)) << "array 3 is the colour array";
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_VERTEX_ATTRIB_ARRAY0_NV);
    glDisableClientState(GL_VERTEX_ATTRIB_ARRAY3_NV);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ATTRIB_ARRAY3_NV));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Pixel p = centre();
    EXPECT_NEAR(p.r, 51, 1);
    EXPECT_NEAR(p.g, 102, 1);
    EXPECT_NEAR(p.b, 153, 1);
}

// --- the same Cg source through cgc for vp20 and for arbvp1 ---

std::string runCgc(const std::string& source, const char* profile) {
    const std::string dir = testing::TempDir();
    // Cases run in parallel processes: one file name per process.
    const std::string stem = dir + "/legacy-gl-vp-" + std::to_string(getpid());
    // Both profiles write the same source to this one input file in turn. The output name ends in
    // the profile, so the two results do not overwrite each other.
    const std::string in = stem + ".cg";
    const std::string out = stem + "." + profile;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the compiler opens it.
    std::ofstream(in) << source;
    const std::string command =
        std::string(LEGACY_GL_TEST_CGC) + " -q -profile " + profile + " " + in + " -o " + out;
    // A failed compile gives an empty string, which then fails the caller's check of the program
    // header.
    if (std::system(command.c_str()) != 0) {
        return "";
    }
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Where a uniform lives: its first register, how many registers follow on from it, and the name
// the compiler printed. A 4x4 matrix takes one register for each row.
struct Uniform {
    int index = 0;
    int rows = 1;
    std::string name;
};

// "#var float4x4 M :  : c[0], 4 : ..." gives M at c[0], four rows.
std::vector<Uniform> uniformsOf(const std::string& text) {
    std::vector<Uniform> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 5, "#var ") != 0) {
            continue;
        }
        // Only variables bound to constant registers carry this mark. Vertex inputs and outputs
        // are also listed on #var lines, but bound to other names, and are skipped.
        size_t at = line.find(": c[");
        if (at == std::string::npos) {
            continue;
        }
        Uniform u;
        std::istringstream words(line.substr(5));
        std::string type;
        words >> type >> u.name;
        // Skips the four characters of the mark and reads digits up to the closing bracket: ":
        // c[12]" gives 12.
        u.index = std::atoi(line.c_str() + at + 4);
        size_t comma = line.find("], ", at);
        // A row count is taken only if "], " comes before the next " : ", that is, within the
        // register field itself. For "c[0], 4 : " this reads 4. For "c[4] : " no count stands in
        // the field, and the uniform has one row.
        u.rows = comma != std::string::npos && comma < line.find(" : ", at + 2)
                     ? std::atoi(line.c_str() + comma + 3)
                     : 1;
        found.push_back(u);
    }
    return found;
}

// vp20 leaves constants to the application: "#const c[9] = 1 0.5 0 8".
std::vector<std::pair<int, std::array<float, 4>>> constantsOf(const std::string& text) {
    std::vector<std::pair<int, std::array<float, 4>>> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 9, "#const c[") != 0) {
            continue;
        }
        // Starts at zero, so a line with fewer than four numbers leaves zeros in the remaining
        // components. The example line gives register 9 the values (1, 0.5, 0, 8).
        std::array<float, 4> v{0, 0, 0, 0};
        int index = std::atoi(line.c_str() + 9);
        std::istringstream values(line.substr(line.find('=') + 1));
        for (float& f : v) {
            values >> f;
        }
        found.emplace_back(index, v);
    }
    return found;
}

struct CgProgramCase {
    const char* name;
    const char* source;  // or null for the shipped program of that name
};
TQS_NAMED_CASE(CgProgramCase)

// Uniform values: every matrix a rotation and scale, L a unit light
// vector, the rest small vectors that differ by name and row.
std::array<float, 4> uniformRow(const Uniform& u, int row) {
    // Depends only on the name, the row and the number of rows, not on the register. The two
    // profiles may place a uniform at different registers, and this still gives both programs the
    // same values.
    const std::string& name = u.name;
    if (u.rows == 4) {
        const float m[4][4] = {{0.8f, -0.3f, 0.0f, 0.05f},
                               {0.3f, 0.8f, 0.0f, -0.1f},
                               {0.0f, 0.0f, 0.5f, 0.0f},
                               {0.0f, 0.0f, 0.0f, 1.0f}};
        return {m[row][0], m[row][1], m[row][2], m[row][3]};
    }
    if (name == "L") {
        // The first three components have length 1: 0.1296 + 0.2304 + 0.64 = 1. The w of 2 is an
        // index in the lighting source, where k[int(L.w)] then selects k[2].
        return {0.36f, 0.48f, 0.8f, 2.0f};
    }
    // k[i] and anything else
    const float base = 0.1f * static_cast<float>(name.size() % 5 + row);
    // For k[0] the name has 4 characters and the row is 0, so base is 0.4 and the result is (0.4,
    // 0.3, 0.6, 0.5).
    return {base, 0.3f, 1.0f - base, 0.5f};
}

// The two inline sources aim at different ground: the first uses a matrix, lit and an array
// indexed at run time, the second comparisons, reciprocals, frac and floor. The second also writes
// COLOR1, which shows only because the test enables the colour sum.
const CgProgramCase kCgPrograms[] = {
    {"lighting",
     "struct Out { float4 pos : POSITION; float4 col : COLOR0; };\n"
     "Out main(float4 p : POSITION, float3 n : NORMAL, float4 c : COLOR0,\n"
     "         uniform float4x4 M, uniform float4 L, uniform float4 k[4]) {\n"
     "  Out o; o.pos = mul(M, p);\n"
     "  float3 nn = normalize(n);\n"
     "  float d = dot(nn, L.xyz);\n"
     "  float4 l = lit(d, d * 0.5, 8);\n"
     "  o.col = l * c + k[int(L.w)] * 0.5 + max(d, 0) * min(L, c);\n"
     "  return o;\n"
     "}\n"},
    {"comparisons_and_reciprocals",
     "struct Out { float4 pos : POSITION; float4 col : COLOR0; float4 col1 : COLOR1; };\n"
     "Out main(float4 p : POSITION, float3 n : NORMAL, float4 c : COLOR0, uniform float4 L) {\n"
     "  Out o; o.pos = p;\n"
     "  float s = n.x * L.x + n.y;\n"
     "  o.col = float4(s < 0.3 ? 1 : 0.25, s >= 0.5 ? 0.2 : 0.7, 1 / (1 + abs(s)),\n"
     "                 rsqrt(1 + c.x * c.x));\n"
     "  o.col1 = float4(frac(s * 3), floor(s * 4) / 4, abs(n.z - L.z), 1);\n"
     "  return o;\n"
     "}\n"},
    // The material's own vertex programs: their colour outputs show.
    {"kv_Bumpv", nullptr},
    {"kv_ortho_Bumpv", nullptr},
};

// For a case without inline source, its name is also the file's name, so renaming such a case
// breaks the lookup. A file that cannot be opened gives an empty string, which the test rejects
// before compiling.
std::string sourceOf(const CgProgramCase& c) {
    if (c.source != nullptr) {
        return c.source;
    }
    std::ifstream file(std::string(LEGACY_GL_TEST_CG_SOURCE_DIR) + "/" + c.name + ".cg");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Texture coordinate 1, the shipped programs' tangent.
void multiTexCoord1(float s, float t, float r, float q) {
    // Looked up once and kept, since the grid calls this for each of its 8 * 8 * 4 = 256 vertices.
    static const auto fn = proc<PFNGLMULTITEXCOORD4FARBPROC>("glMultiTexCoord4f");
    fn(GL_TEXTURE1, s, t, r, q);
}

class CgVertexProgram : public NvVertexProgram, public testing::WithParamInterface<CgProgramCase> {
  protected:
    // A grid of quads over the window, each vertex with its own normal and
    // colour, so every pixel runs the program on different inputs.
    static void drawGrid() {
        // Clearing to black makes the second picture independent of the first and lets the test
        // count a pixel as drawn when its colour is not zero.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const int n = 8;
        glBegin(GL_QUADS);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
                for (const auto& ij : corners) {
                    // Inputs come from the grid point alone, so a corner shared by neighbouring
                    // quads has the same values in each. Dividing by 8 gives 0 to 1, and 2 * u - 1
                    // spreads that over the window from -1 to 1.
                    const float u = static_cast<float>(ij[0]) / n;
                    const float v = static_cast<float>(ij[1]) / n;
                    glColor4f(u, v, 1.0f - u * v, 1.0f);
                    glNormal3f(u - 0.5f, v - 0.5f, 0.6f);
                    glTexCoord2f(u, v);
                    multiTexCoord1(0.8f, 0.6f * v, 0.1f, 1.0f);
                    glVertex4f(2 * u - 1, 2 * v - 1, 0.0f, 1.0f);
                }
            }
        }
        glEnd();
    }
};

// The arbvp1 build acts as the reference: same source, same uniform values, same grid, so any
// difference comes from the path the NV program takes. Both texts are checked for their headers
// first, which also catches a failed compile.
TEST_P(CgVertexProgram, Vp20DrawsPixelForPixelWhatArbvp1Draws) {
    const std::string source = sourceOf(GetParam());
    ASSERT_FALSE(source.empty()) << GetParam().name;
    const std::string vp20 = runCgc(source, "vp20");
    const std::string arbvp1 = runCgc(source, "arbvp1");
    ASSERT_EQ(vp20.compare(0, 7, "!!VP1.1"), 0) << vp20;
    ASSERT_EQ(arbvp1.compare(0, 10, "!!ARBvp1.0"), 0) << arbvp1;
    // Adds the secondary colour to the primary one. Without it, COLOR1 would not reach the picture
    // and errors in it would go unseen. It stays on for both draws.
    glEnable(GL_COLOR_SUM);

    GLuint id = 0;
    ASSERT_EQ(load(vp20, id), static_cast<GLenum>(GL_NO_ERROR)) << vp20;
    for (const Uniform& u : uniformsOf(vp20)) {
        for (int r = 0; r < u.rows; ++r) {
            nv().parameter(GL_VERTEX_PROGRAM_NV, u.index + r, uniformRow(u, r).data());
        }
    }
    // These registers must be filled as well as the uniforms, or the program would compute with
    // whatever they held. The arbvp1 text carries its constants itself, so the second half has no
    // such step.
    for (const auto& [index, value] : constantsOf(vp20)) {
        nv().parameter(GL_VERTEX_PROGRAM_NV, index, value.data());
    }
    nv().bindProgram(GL_VERTEX_PROGRAM_NV, id);
    glEnable(GL_VERTEX_PROGRAM_NV);
    drawGrid();
    // Read back now, because the second drawGrid clears and redraws the same framebuffer.
    const image::Rgba8Image nvPicture = host::readFramebuffer(kSize, kSize);

    auto genPrograms = proc<PFNGLGENPROGRAMSARBPROC>("glGenProgramsARB");
    auto bindProgram = proc<PFNGLBINDPROGRAMARBPROC>("glBindProgramARB");
    auto programString = proc<PFNGLPROGRAMSTRINGARBPROC>("glProgramStringARB");
    auto local = proc<PFNGLPROGRAMLOCALPARAMETER4FVARBPROC>("glProgramLocalParameter4fvARB");
    GLuint arb = 0;
    genPrograms(1, &arb);
    // Replaces the NV program as the current vertex program. The ARB and NV targets are the same
    // enum value, so the glEnable above still holds for this draw.
    bindProgram(GL_VERTEX_PROGRAM_ARB, arb);
    programString(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                  static_cast<GLsizei>(arbvp1.size()), arbvp1.data());
    // Covers everything since the NV load, including its parameter uploads and first draw, and not
    // only the ARB program string.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << arbvp1;
    // arbvp1 keeps uniform c[i] in program.local[i].
    for (const Uniform& u : uniformsOf(arbvp1)) {
        for (int r = 0; r < u.rows; ++r) {
            local(GL_VERTEX_PROGRAM_ARB, u.index + r, uniformRow(u, r).data());
        }
    }
    drawGrid();
    const image::Rgba8Image arbPicture = host::readFramebuffer(kSize, kSize);

    // The loop indexes both pictures by the size of the first, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(nvPicture.pixels.size(), arbPicture.pixels.size());
    int differing = 0;
    int lit = 0;
    for (size_t i = 0; i < nvPicture.pixels.size(); i += 4) {
        // Pixels are four bytes and three are compared, so alpha is left out. Unlike the tests
        // against worked values, this one allows no tolerance: a single step of difference in one
        // channel counts.
        differing += std::memcmp(&nvPicture.pixels[i], &arbPicture.pixels[i], 3) != 0;
        lit += nvPicture.pixels[i] + nvPicture.pixels[i + 1] + nvPicture.pixels[i + 2] > 0;
    }
    EXPECT_EQ(differing, 0);
    // Both drew something: a blank picture would match too.
    EXPECT_GT(lit, kSize * kSize / 2);
}

INSTANTIATE_TEST_SUITE_P(Cgc, CgVertexProgram, testing::ValuesIn(kCgPrograms),
                         tqs::test::CaseName());

}  // namespace
}  // namespace lgt
