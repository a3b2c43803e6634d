// NV_register_combiners' section 3.8.12 and its Errors, NV_register_combiners2's
// additions, and NV_texture_shader's Tables 3.A to 3.D and its Errors, walked
// rule by rule through the layer's entry points: each row quotes the text's
// line and checks it with values worked out from the text. A rule the layer
// does not reproduce is a skipped row with the reason (the layer's README
// lists them). Table 3.E and the texture formats are FragmentRulesTests.cpp's
// tables; the combiner pictures with more stages are CombinerTests.cpp's.
// Every rule these texts state is required; none is only recommended.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace lgt {
namespace {

// Entry points fetched by name at run time through proc. The member initialisers run when a Calls
// object is built, so a new entry point needs only a member with its initialiser. The helpers
// below and the rows go through this one table.
struct Calls {
    PFNGLCOMBINERINPUTNVPROC input = proc<PFNGLCOMBINERINPUTNVPROC>("glCombinerInputNV");
    PFNGLCOMBINEROUTPUTNVPROC output = proc<PFNGLCOMBINEROUTPUTNVPROC>("glCombinerOutputNV");
    PFNGLFINALCOMBINERINPUTNVPROC finalInput =
        proc<PFNGLFINALCOMBINERINPUTNVPROC>("glFinalCombinerInputNV");
    PFNGLCOMBINERPARAMETERFVNVPROC parameterfv =
        proc<PFNGLCOMBINERPARAMETERFVNVPROC>("glCombinerParameterfvNV");
    PFNGLCOMBINERPARAMETERIVNVPROC parameteriv =
        proc<PFNGLCOMBINERPARAMETERIVNVPROC>("glCombinerParameterivNV");
    PFNGLCOMBINERPARAMETERINVPROC parameteri =
        proc<PFNGLCOMBINERPARAMETERINVPROC>("glCombinerParameteriNV");
    PFNGLCOMBINERSTAGEPARAMETERFVNVPROC stageParameter =
        proc<PFNGLCOMBINERSTAGEPARAMETERFVNVPROC>("glCombinerStageParameterfvNV");
    PFNGLGETCOMBINERSTAGEPARAMETERFVNVPROC getStageParameter =
        proc<PFNGLGETCOMBINERSTAGEPARAMETERFVNVPROC>("glGetCombinerStageParameterfvNV");
    PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC getInput =
        proc<PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC>("glGetCombinerInputParameterivNV");
    PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC getOutput =
        proc<PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC>("glGetCombinerOutputParameterivNV");
    PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC getFinalInput =
        proc<PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC>("glGetFinalCombinerInputParameterivNV");
    PFNGLACTIVETEXTUREPROC activeTexture = proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    PFNGLMULTITEXCOORD4FARBPROC multiTexCoord =
        proc<PFNGLMULTITEXCOORD4FARBPROC>("glMultiTexCoord4f");
    PFNGLSECONDARYCOLOR3FPROC secondaryColor =
        proc<PFNGLSECONDARYCOLOR3FPROC>("glSecondaryColor3f");
};

// The table is a function-local static, so the lookups wait for the first call of gl() instead of
// running at program start. SetUp asserts layerActive before anything reaches gl(). The pointers
// are then kept for the whole run, and rc_initial_state uses the same ones on its second context.
const Calls& gl() {
    static const Calls table;
    return table;
}

// The rows count through these with kA + v (A to D in a general stage, A to G in the final
// combiner), which works because the enumerants are consecutive.
constexpr GLenum kA = GL_VARIABLE_A_NV, kB = GL_VARIABLE_B_NV, kC = GL_VARIABLE_C_NV,
                 kD = GL_VARIABLE_D_NV, kE = GL_VARIABLE_E_NV, kF = GL_VARIABLE_F_NV,
                 kG = GL_VARIABLE_G_NV;
// The two mappings a final combiner input accepts. kInv on GL_ZERO is how the rows write the
// constant 1: 1 - 0.
constexpr GLenum kUI = GL_UNSIGNED_IDENTITY_NV, kInv = GL_UNSIGNED_INVERT_NV;

// The stage enumerants are consecutive, so stage(0) is GL_COMBINER0_NV and stage(7) the last one.
// The range is not checked here, and rc2_stage_parameter_names uses that: stage(8) gives a value
// just past the last stage.
GLenum stage(int s) {
    return static_cast<GLenum>(GL_COMBINER0_NV + s);
}
// Sets one input of a stage's RGB portion and leaves the others alone. After restartState B is 1
// and C and D are 0, so a row that sets only A gets A * 1 + 0 * 0 = A in SPARE0.
void rgbIn(int s, GLenum variable, GLenum reg, GLenum mapping = kUI, GLenum usage = GL_RGB) {
    gl().input(stage(s), GL_RGB, variable, reg, mapping, usage);
}
// The alpha portion's counterpart of rgbIn. Its inputs are separate state: changing A here does
// not change what the RGB portion of the same stage reads.
void alphaIn(int s, GLenum variable, GLenum reg, GLenum mapping = kUI, GLenum usage = GL_ALPHA) {
    gl().input(stage(s), GL_ALPHA, variable, reg, mapping, usage);
}
// One call replaces the portion's whole output state, so a scale, bias or mux left out goes back
// to none rather than keeping its former value. The dot product flags are fixed at GL_FALSE.
void rgbOut(int s, GLenum ab, GLenum cd, GLenum sum, GLenum scale = GL_NONE, GLenum bias = GL_NONE,
            bool mux = false) {
    gl().output(stage(s), GL_RGB, ab, cd, sum, scale, bias, GL_FALSE, GL_FALSE, mux);
}
// Scale, bias and both dot product flags are fixed here, so a row that needs one of them in the
// alpha portion calls gl().output itself, as rc_error_dot_product_in_alpha_portion does.
void alphaOut(int s, GLenum ab, GLenum cd, GLenum sum, bool mux = false) {
    gl().output(stage(s), GL_ALPHA, ab, cd, sum, GL_NONE, GL_NONE, GL_FALSE, GL_FALSE, mux);
}
// The usage comes before the mapping here, the other way round from glFinalCombinerInputNV,
// because rows change the usage more often; the call below swaps them back. Both are GLenum, so
// the compiler does not notice a mix-up.
void finalIn(GLenum variable, GLenum reg, GLenum usage = GL_RGB, GLenum mapping = kUI) {
    gl().finalInput(variable, reg, mapping, usage);
}
// Sets both global constants at once, so the one a row does not need is given zeros. The constants
// of a single stage are separate state, set through stageParameter.
void constants(std::array<float, 4> c0, std::array<float, 4> c1) {
    gl().parameterfv(GL_CONSTANT_COLOR0_NV, c0.data());
    gl().parameterfv(GL_CONSTANT_COLOR1_NV, c1.data());
}
void activeTexture(int unit) {
    gl().activeTexture(GL_TEXTURE0 + unit);
}
// GL_TEXTURE_SHADER_NV state belongs to the active unit, so the unit is selected first. Like the
// other helpers that take a unit, this ends with unit 0 active, and rows rely on that when they
// call glEnable(GL_TEXTURE_2D) or glTexImage2D directly. An error from glTexEnvi is left pending
// for the caller.
void operation(int unit, GLenum op) {
    activeTexture(unit);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, static_cast<GLint>(op));
    activeTexture(0);
}
// Chooses which unit's result the stage on `unit` reads. The value must name an earlier unit:
// previousInput(2, 1) is accepted, while previousInput(2, 2) and previousInput(2, 3) raise
// GL_INVALID_OPERATION, which is left for the caller to read.
void previousInput(int unit, int previous) {
    activeTexture(unit);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV,
              static_cast<GLint>(GL_TEXTURE0 + previous));
    activeTexture(0);
}
GLint consistent(int unit) {
    activeTexture(unit);
    // Starting from -1 means that a query that writes nothing matches neither GL_TRUE nor
    // GL_FALSE, so the row fails instead of passing by chance.
    GLint value = -1;
    glGetTexEnviv(GL_TEXTURE_SHADER_NV, GL_SHADER_CONSISTENT_NV, &value);
    activeTexture(0);
    return value;
}
// Reading an error also clears it, so a row must call this after each step it judges. An error
// that is not read makes FollowsTheRule fail at its end.
GLenum error() {
    return glGetError();
}

// A 1x1 (or 2x1 for 1D) texture on a unit, NEAREST, no mipmaps unless asked.
void texture(int unit, GLenum target, GLint internalFormat, int width, GLenum format,
             const unsigned char* texels, bool mipmapFilter = false) {
    activeTexture(unit);
    GLuint name = 0;
    // The name is not returned. The binding on the unit is how the row reaches the texture
    // afterwards, and restartState ends that by binding 0.
    glGenTextures(1, &name);
    glBindTexture(target, name);
    // The texel arrays are packed to the byte, for example the single byte of a 1x1 GL_ALPHA
    // image. After the upload the alignment goes back to 4, GL's initial value.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (target == GL_TEXTURE_1D) {
        glTexImage1D(target, 0, internalFormat, width, 0, format, GL_UNSIGNED_BYTE, texels);
    } else {
        glTexImage2D(target, 0, internalFormat, width, 1, 0, format, GL_UNSIGNED_BYTE, texels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A new texture starts with a mipmapping minification filter, under which an image with only
    // level 0 is incomplete unless it is 1x1. GL_NEAREST makes level 0 enough. Passing
    // mipmapFilter with a width of 2 brings the incomplete case back, which
    // ts_b_mipmap_incomplete_target needs.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                    mipmapFilter ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    activeTexture(0);
}

// A complete 1x1 cube map on a unit.
void cubeMap(int unit) {
    activeTexture(unit);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    const unsigned char texel[4] = {51, 102, 153, 255};
    // The face enumerants follow one another from POSITIVE_X. The six faces need the same size and
    // format, as one missing face would leave the map incomplete and its stage inconsistent for a
    // reason the row does not mean to test.
    for (int face = 0; face < 6; ++face) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texel);
    }
    // The initial filter would ask for mipmaps; with GL_NEAREST level 0 is enough whatever the
    // size of the faces.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    activeTexture(0);
}

using Coords = std::array<std::array<float, 4>, 4>;

// Primary P = (0.2, 0.4, 0.6, 0.8), secondary S = (0.4, 0.2, 0.0); texture
// coordinates per unit. The pixel at the centre.
Pixel draw(const Coords& coords = Coords{}) {
    // The clear value is zero in alpha too, so a pixel no fragment reached reads (0, 0, 0, 0).
    // Clearing on each call lets a row draw twice, with other state in between, and compare
    // independent results.
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Colours and texture coordinates are set once before the four vertices, so they are constant
    // over the quad. Interpolation then cannot alter them, and the centre pixel shows the combiner
    // arithmetic alone.
    glBegin(GL_QUADS);
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    gl().secondaryColor(0.4f, 0.2f, 0.0f);
    // The coordinates of the four units are sent on each draw, so none survive from an earlier
    // one. Entries a row leaves out of its braces are zero-initialised, q included; a stage that
    // divides by q or tests its sign needs the coordinates spelled out.
    for (int u = 0; u < 4; ++u) {
        gl().multiTexCoord(GL_TEXTURE0 + u, coords[u][0], coords[u][1], coords[u][2], coords[u][3]);
    }
    // These corners span the whole of clip space when the matrices are identity, so the centre
    // pixel is well inside the quad.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& xy : corners) {
        glVertex3f(xy[0], xy[1], 0.5f);
    }
    glEnd();
    return centre();
}

void expectRgba(const Pixel& p, std::array<int, 4> rgba) {
    // Expected values are bytes, the worked-out value times 255. The tolerance of 1 covers
    // rounding: 0.5 is 127.5 and may be stored as 127 or 128. An expected alpha of -1 means that
    // alpha is not compared, for rows whose rule concerns RGB only.
    EXPECT_NEAR(p.r, rgba[0], 1);
    EXPECT_NEAR(p.g, rgba[1], 1);
    EXPECT_NEAR(p.b, rgba[2], 1);
    if (rgba[3] >= 0) {
        EXPECT_NEAR(p.a, rgba[3], 1);
    }
}

// Tables NV_register_combiners.5 and .6, the initial general and final
// combiner inputs, and the outputs' initial values in New State.
void restartState() {
    // The eight general stages are reset whatever number is in use, because a row may have set up
    // a stage that then did not run, as rc_only_ngc_stages_run does with stage 1.
    for (int s = 0; s < 8; ++s) {
        for (GLenum portion : {GL_RGB, GL_ALPHA}) {
            const GLenum usage = portion == GL_RGB ? GL_RGB : GL_ALPHA;
            gl().input(stage(s), portion, kA, GL_PRIMARY_COLOR_NV, kUI, usage);
            // Zero inverted is 1. With A the primary colour and C and D zero, the sum is P * 1 + 0
            // * 0 = P, so an untouched stage 0 hands (0.2, 0.4, 0.6, 0.8) on in SPARE0. Many rows
            // count on this and set only the input they test.
            gl().input(stage(s), portion, kB, GL_ZERO, kInv, usage);
            gl().input(stage(s), portion, kC, GL_ZERO, kUI, usage);
            gl().input(stage(s), portion, kD, GL_ZERO, kUI, usage);
            gl().output(stage(s), portion, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE,
                        GL_NONE, GL_FALSE, GL_FALSE, GL_FALSE);
        }
        // Per-stage constants keep their values while GL_PER_STAGE_CONSTANTS_NV is off, so they
        // have to be cleared here or they would show up in a later row that enables them.
        const float zero[4] = {0, 0, 0, 0};
        gl().stageParameter(stage(s), GL_CONSTANT_COLOR0_NV, zero);
        gl().stageParameter(stage(s), GL_CONSTANT_COLOR1_NV, zero);
    }
    // The final combiner computes A * B + (1 - A) * C + D for RGB and takes alpha from G. These
    // inputs therefore blend SPARE0 plus the secondary colour with the fog colour by the fog
    // alpha.
    finalIn(kA, GL_FOG, GL_ALPHA);
    finalIn(kB, GL_SPARE0_PLUS_SECONDARY_COLOR_NV);
    finalIn(kC, GL_FOG);
    finalIn(kD, GL_ZERO);
    finalIn(kE, GL_ZERO);
    finalIn(kF, GL_ZERO);
    finalIn(kG, GL_SPARE0_NV, GL_ALPHA);
    gl().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 1);
    gl().parameteri(GL_COLOR_SUM_CLAMP_NV, GL_TRUE);
    constants({0, 0, 0, 0}, {0, 0, 0, 0});
    for (int unit = 0; unit < 4; ++unit) {
        operation(unit, GL_NONE);
        activeTexture(unit);
        // Binding 0 detaches the textures the last row made. Rows that want an inconsistent stage,
        // such as ts_b_texture_2d_needs_consistent_target, rely on finding no image on the unit
        // after this.
        glBindTexture(GL_TEXTURE_1D, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glDisable(GL_TEXTURE_2D);
        // Unit 0 has no earlier unit to read from, and naming GL_TEXTURE0 there would raise
        // GL_INVALID_OPERATION. On the higher units it puts the previous input back to unit 0,
        // which the rows with dependent stages assume.
        if (unit > 0) {
            glTexEnvi(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, GL_TEXTURE0);
        }
    }
    activeTexture(0);
    glDisable(GL_DEPTH_TEST);
}

// The final combiner showing one register: RGB from D, alpha from G.
void show(GLenum reg) {
    // With A, B and C zero, A * B + (1 - A) * C is 0 and only D is left. D is read with the
    // unsigned identity mapping, so a negative component shows as 0. The usage of G must be ALPHA,
    // because RGB is an error there.
    finalIn(kA, GL_ZERO);
    finalIn(kB, GL_ZERO);
    finalIn(kC, GL_ZERO);
    finalIn(kD, reg);
    finalIn(kG, reg, GL_ALPHA);
}

// A general stage 1 that shows SPARE0 mapped by `mapping`, halved and
// raised by one half, so that [-1, 1] lands on [0, 1]: (M(e) + 1) / 2.
void showSignedSpare0Through(GLenum mapping) {
    gl().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 2);
    // Expanding gives 2 * P - 1, for red 2 * 0.2 - 1 = -0.6. This yields both negative and
    // positive components for the mapping under test, which a plain colour could not.
    rgbIn(0, kA, GL_PRIMARY_COLOR_NV, GL_EXPAND_NORMAL_NV);  // (-0.6, -0.2, 0.2)
    rgbIn(1, kA, GL_SPARE0_NV, mapping);
    // B, C and D are 1, so the stage computes M(e) * 1 + 1 * 1. The scale is applied before the
    // result is held to [-1, 1]: for M(e) = 0.2 the sum 1.2 becomes 0.6, where clamping first
    // would have given 0.5.
    rgbIn(1, kB, GL_ZERO, kInv);
    rgbIn(1, kC, GL_ZERO, kInv);
    rgbIn(1, kD, GL_ZERO, kInv);
    rgbOut(1, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_SCALE_BY_ONE_HALF_NV);
    show(GL_SPARE0_NV);
    // G is zero inverted, so alpha is a constant 1 whatever the stages computed.
    finalIn(kG, GL_ZERO, GL_ALPHA, kInv);
}

// Reads the error after each operation, so one rejected value cannot hide the answer to the next.
// An accepted operation stays set on the unit, so after a list of accepted ones the last is in
// force. This tests what glTexEnv accepts, not whether the stage is consistent.
void expectErrors(std::initializer_list<GLenum> ops, int unit, GLenum expected) {
    for (GLenum op : ops) {
        operation(unit, op);
        EXPECT_EQ(error(), expected) << "unit " << unit << " operation 0x" << std::hex << op;
    }
}

// One row of the table. A row has either a check or a reason in notReproduced: where check is null
// the reason must be set, because FollowsTheRule calls check whenever there is no reason.
struct Rule {
    // The start of the name also selects the set-up: names beginning with "rc" run with texture
    // shaders off. A new row has to take the prefix that fits its text.
    const char* name;
    // The text's line the row follows (also in the function's comment).
    const char* text;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They work on
    // the current GL state and the constants above.
    void (*check)();
    // Why the layer does not reproduce the rule, or null.
    const char* notReproduced;
};
TQS_NAMED_CASE(Rule)

const unsigned char kAlphaTexel[4] = {153, 0, 0, 0};
// The same colour as the primary P in bytes: 0.2, 0.4, 0.6 and 0.8 times 255.
const unsigned char kRgbaTexel[4] = {51, 102, 153, 204};
// Read as a vector this is N = (1, 0, 0), so a dot product with it picks out the s coordinate:
// (0.7, 0.7, 0.7).N = 0.7.
const unsigned char kRedTexel[4] = {255, 0, 0, 255};

// Each check starts from restartState with the register combiners enabled, so it sets only what
// differs from the initial state. A row that provokes an error must read it with error() before it
// ends.
const Rule kRules[] = {
    // ---------------- NV_register_combiners, 3.8.12 ----------------
    {"rc_at_least_two_general_stages",
     "Implementations must support at least two general combiner stages.",
     [] {
         GLint max = 0;
         glGetIntegerv(GL_MAX_GENERAL_COMBINERS_NV, &max);
         EXPECT_GE(max, 2);
     },
     nullptr},
    {"rc_initial_state",
     "The general combiner per-stage state is initialized as described in table "
     "NV_register_combiners.5. / The final combiner stage state is initialized as described in "
     "table NV_register_combiners.6.",
     [] {
         // A context of its own: the layer's state starts there.
         std::string why;
         // The context the suite shares has already been changed by SetUp, so initial values can
         // only be read from a new one. Until makeCurrent is called at the end, the GL calls below
         // go to this context.
         auto fresh = host::OffscreenContext::create(kSize, kSize, nullptr, why);
         ASSERT_TRUE(fresh && fresh->makeCurrent()) << why;
         // Expected inputs for variables A to D in that order, as input, mapping and usage. The
         // same inputs and mappings hold for both portions; the usage is compared with the
         // portion, RGB or ALPHA.
         const std::array<std::array<GLint, 3>, 4> rgb{{{GL_PRIMARY_COLOR_NV, kUI, GL_RGB},
                                                        {GL_ZERO, kInv, GL_RGB},
                                                        {GL_ZERO, kUI, GL_RGB},
                                                        {GL_ZERO, kUI, GL_RGB}}};
         for (int s = 0; s < 8; ++s) {
             for (GLenum portion : {GL_RGB, GL_ALPHA}) {
                 for (int v = 0; v < 4; ++v) {
                     GLint in = 0, mapping = 0, usage = 0;
                     const GLenum variable = kA + v;
                     gl().getInput(stage(s), portion, variable, GL_COMBINER_INPUT_NV, &in);
                     gl().getInput(stage(s), portion, variable, GL_COMBINER_MAPPING_NV, &mapping);
                     gl().getInput(stage(s), portion, variable, GL_COMBINER_COMPONENT_USAGE_NV,
                                   &usage);
                     EXPECT_EQ(in, rgb[v][0]) << s << " " << v;
                     EXPECT_EQ(mapping, rgb[v][1]) << s << " " << v;
                     EXPECT_EQ(usage, portion == GL_RGB ? GL_RGB : GL_ALPHA) << s << " " << v;
                 }
                 // The scale starts at -1 because GL_NONE is 0: starting from 0, a query that
                 // wrote nothing would look like the right answer.
                 GLint sum = 0, scale = -1, ab = 0;
                 gl().getOutput(stage(s), portion, GL_COMBINER_SUM_OUTPUT_NV, &sum);
                 gl().getOutput(stage(s), portion, GL_COMBINER_SCALE_NV, &scale);
                 gl().getOutput(stage(s), portion, GL_COMBINER_AB_OUTPUT_NV, &ab);
                 EXPECT_EQ(sum, GL_SPARE0_NV);
                 EXPECT_EQ(scale, GL_NONE);
                 EXPECT_EQ(ab, GL_DISCARD_NV);
             }
         }
         // Expected input and usage for variables A to G in that order, so the index matches kA +
         // v below. The mapping is the same for the seven and is compared separately.
         const std::array<std::array<GLint, 2>, 7> finals{
             {{GL_FOG, GL_ALPHA},
              {GL_SPARE0_PLUS_SECONDARY_COLOR_NV, GL_RGB},
              {GL_FOG, GL_RGB},
              {GL_ZERO, GL_RGB},
              {GL_ZERO, GL_RGB},
              {GL_ZERO, GL_RGB},
              {GL_SPARE0_NV, GL_ALPHA}}};
         for (int v = 0; v < 7; ++v) {
             GLint in = 0, usage = 0, mapping = 0;
             gl().getFinalInput(kA + v, GL_COMBINER_INPUT_NV, &in);
             gl().getFinalInput(kA + v, GL_COMBINER_COMPONENT_USAGE_NV, &usage);
             gl().getFinalInput(kA + v, GL_COMBINER_MAPPING_NV, &mapping);
             EXPECT_EQ(in, finals[v][0]) << v;
             EXPECT_EQ(usage, finals[v][1]) << v;
             EXPECT_EQ(mapping, static_cast<GLint>(kUI)) << v;
         }
         GLint ngc = 0;
         GLboolean csc = GL_FALSE;
         // Starting from -1 keeps an unanswered query from looking like black. The test of the sum
         // below is enough because constants are held to [0, 1]: with no negative component, a sum
         // of 0 means four zeros.
         GLfloat c0[4] = {-1, -1, -1, -1};
         glGetIntegerv(GL_NUM_GENERAL_COMBINERS_NV, &ngc);
         glGetBooleanv(GL_COLOR_SUM_CLAMP_NV, &csc);
         glGetFloatv(GL_CONSTANT_COLOR0_NV, c0);
         EXPECT_EQ(ngc, 1);
         EXPECT_EQ(csc, GL_TRUE);
         EXPECT_EQ(c0[0] + c0[1] + c0[2] + c0[3], 0.0f);
         EXPECT_EQ(glIsEnabled(GL_REGISTER_COMBINERS_NV), GL_FALSE);
         EXPECT_EQ(glIsEnabled(GL_PER_STAGE_CONSTANTS_NV), GL_FALSE);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_NO_ERROR));
         // The shared context has to be current again before `fresh` is destroyed at the end of
         // the lambda, and before TearDown resets state, which must reach the shared context.
         ASSERT_TRUE(context().makeCurrent());
     },
     nullptr},
    // Stage 0: SPARE0 = 4 * expand(P) = (-2.4, -0.8, 0.8), held as (-1, -0.8,
    // 0.8); stage 1 negates it: (1, 0.8, -0.8), shown as (1, 0.8, 0).
    {"rc_registers_hold_minus_one_to_one",
     "Each combiner register set contains <n> RGBA vectors with components ranging from -1.0 "
     "to 1.0",
     [] {
         gl().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 2);
         rgbIn(0, kA, GL_PRIMARY_COLOR_NV, GL_EXPAND_NORMAL_NV);
         rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_SCALE_BY_FOUR_NV);
         rgbIn(1, kA, GL_SPARE0_NV, GL_SIGNED_NEGATE_NV);
         show(GL_SPARE0_NV);
         expectRgba(draw(), {255, 204, 0, -1});
     },
     nullptr},
    {"rc_spare0_alpha_starts_as_texture0_alpha",
     "The initial value of the alpha portion of register SPARE0_NV is the alpha component of "
     "texture 0 if texturing is enabled for texture 0",
     [] {
         // Texel alpha 0.4 (P's is 0.8). Stage 0's alpha portion passes
         // SPARE0's alpha on: A = SPARE0, B = 1; its RGB portion writes P.
         const unsigned char texel[4] = {255, 255, 255, 102};
         texture(0, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, texel);
         // This enables unit 0, which texture() left active. Texture shaders are off in the rc
         // rows, so the conventional enable decides whether the unit is textured.
         glEnable(GL_TEXTURE_2D);
         // Only A of the alpha portion changes, so the portion computes SPARE0's starting alpha *
         // 1. The result is 102 if the register starts with the texel's alpha; the primary
         // colour's alpha would have given 204.
         alphaIn(0, kA, GL_SPARE0_NV);
         show(GL_SPARE0_NV);
         expectRgba(draw({{{0.5f, 0.5f, 0, 1}}}), {51, 102, 153, 102});
     },
     nullptr},
    {"rc_texture_register_of_alpha_texture", "[Table NV_register_combiners.2] ALPHA 0, 0, 0 At",
     [] {
         texture(0, GL_TEXTURE_2D, GL_ALPHA8, 1, GL_ALPHA, kAlphaTexel);
         glEnable(GL_TEXTURE_2D);
         show(GL_TEXTURE0_ARB);
         expectRgba(draw(), {0, 0, 0, 153});
     },
     nullptr},
    {"rc_texture_register_of_hilo_dsdt",
     "[Table NV_register_combiners.2] HILO_NV 0, 0, 0, 0 ... DSDT_MAG_INTENSITY_NV 0, 0, 0, It",
     nullptr, "HILO and DSDT texture formats are not offered (glTexImage* refuses them)"},
    {"rc_constant_colors_clamped",
     "The floating-point color values are then clamped to the range [0,1].",
     [] {
         const float c[4] = {1.5f, -0.5f, 0.5f, 2.0f};
         gl().parameterfv(GL_CONSTANT_COLOR0_NV, c);
         GLfloat back[4] = {};
         glGetFloatv(GL_CONSTANT_COLOR0_NV, back);
         // 0, 0.25, 0.5 and 1 are exact in binary floating point, so this row and
         // rc2_stage_constants_clamped can compare without a tolerance.
         EXPECT_EQ(back[0], 1.0f);
         EXPECT_EQ(back[1], 0.0f);
         EXPECT_EQ(back[2], 0.5f);
         EXPECT_EQ(back[3], 1.0f);
     },
     nullptr},
    // Table 2.6's signed conversion (2c + 1) / (2^32 - 1): INT_MAX is 1.0,
    // -INT_MAX about -1.0, clamped to 0, and 0 is 1 / (2^32 - 1).
    {"rc_integer_constants_as_signed_integers",
     "Color parameters specified with CombinerParameter*NV are converted to floating-point "
     "values (if specified as integers) as indicated by Table 2.6 for signed integers.",
     [] {
         const GLint c[4] = {INT_MAX, 0, -INT_MAX, INT_MAX};
         gl().parameteriv(GL_CONSTANT_COLOR1_NV, c);
         GLfloat back[4] = {-1, -1, -1, -1};
         glGetFloatv(GL_CONSTANT_COLOR1_NV, back);
         EXPECT_NEAR(back[0], 1.0f, 1e-6);
         // The tolerance has to be far below the value itself: 1 / (2^32 - 1) is about 2.3e-10,
         // and with 1e-6 a plain 0 would pass as well.
         EXPECT_NEAR(back[1], 1.0 / 4294967295.0, 1e-12);
         EXPECT_EQ(back[2], 0.0f);
         EXPECT_NEAR(back[3], 1.0f, 1e-6);
     },
     nullptr},
    {"rc_ngc_out_of_range",
     "Setting ngc to a value less than one or greater than the value of "
     "MAX_GENERAL_COMBINERS_NV generates an INVALID_VALUE error.",
     [] {
         GLint max = 0;
         glGetIntegerv(GL_MAX_GENERAL_COMBINERS_NV, &max);
         // The largest legal value is set first and must be accepted. The two rejected calls must
         // then leave it alone, which the query at the end confirms: it still reads max, neither
         // max + 1 nor 0.
         gl().parameteri(GL_NUM_GENERAL_COMBINERS_NV, max);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_NO_ERROR));
         gl().parameteri(GL_NUM_GENERAL_COMBINERS_NV, max + 1);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_VALUE));
         gl().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 0);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_VALUE));
         GLint ngc = 0;
         glGetIntegerv(GL_NUM_GENERAL_COMBINERS_NV, &ngc);
         EXPECT_EQ(ngc, max);
     },
     nullptr},
    // Table NV_register_combiners.4 on e = expand(P) = (-0.6, -0.2, 0.2),
    // shown as (M(e) + 1) / 2.
    {"rc_mapping_unsigned_identity", "UNSIGNED_IDENTITY_NV max(0.0, e)",
     [] {
         showSignedSpare0Through(GL_UNSIGNED_IDENTITY_NV);
         expectRgba(draw(), {128, 128, 153, -1});  // (0, 0, 0.2)
     },
     nullptr},
    {"rc_mapping_unsigned_invert", "UNSIGNED_INVERT_NV 1.0 - min(max(e, 0.0), 1.0)",
     [] {
         showSignedSpare0Through(GL_UNSIGNED_INVERT_NV);
         // Blue, worked through: e = 0.2 maps to 1 - 0.2 = 0.8, shown as (0.8 + 1) / 2 = 0.9,
         // which is 229.5. Red and green are negative, count as 0 and map to 1.
         expectRgba(draw(), {255, 255, 230, -1});  // (1, 1, 0.8)
     },
     nullptr},
    {"rc_mapping_expand_normal", "EXPAND_NORMAL_NV 2.0 * max(0.0, e) - 1.0",
     [] {
         showSignedSpare0Through(GL_EXPAND_NORMAL_NV);
         expectRgba(draw(), {0, 0, 51, -1});  // (-1, -1, -0.6)
     },
     nullptr},
    {"rc_mapping_expand_negate", "EXPAND_NEGATE_NV -2.0 * max(0.0, e) + 1.0",
     [] {
         showSignedSpare0Through(GL_EXPAND_NEGATE_NV);
         expectRgba(draw(), {255, 255, 204, -1});  // (1, 1, 0.6)
     },
     nullptr},
    {"rc_mapping_half_bias_normal", "HALF_BIAS_NORMAL_NV max(0.0, e) - 0.5",
     [] {
         showSignedSpare0Through(GL_HALF_BIAS_NORMAL_NV);
         // Blue: 0.2 - 0.5 = -0.3, shown as 0.35, or 89. Red and green are cut to 0 before the
         // bias, so both give -0.5, shown as 0.25, or 64.
         expectRgba(draw(), {64, 64, 89, -1});  // (-0.5, -0.5, -0.3)
     },
     nullptr},
    {"rc_mapping_half_bias_negate", "HALF_BIAS_NEGATE_NV -max(0.0, e) + 0.5",
     [] {
         showSignedSpare0Through(GL_HALF_BIAS_NEGATE_NV);
         expectRgba(draw(), {191, 191, 166, -1});  // (0.5, 0.5, 0.3)
     },
     nullptr},
    {"rc_mapping_signed_identity", "SIGNED_IDENTITY_NV e",
     [] {
         showSignedSpare0Through(GL_SIGNED_IDENTITY_NV);
         // The identity keeps the negative components, so the display step undoes the expansion
         // and P itself comes back: (-0.6 + 1) / 2 = 0.2, or 51.
         expectRgba(draw(), {51, 102, 153, -1});
     },
     nullptr},
    {"rc_mapping_signed_negate", "SIGNED_NEGATE_NV -e",
     [] {
         showSignedSpare0Through(GL_SIGNED_NEGATE_NV);
         expectRgba(draw(), {204, 153, 102, -1});  // (0.6, 0.2, -0.2)
     },
     nullptr},
    // Stage 0 writes SPARE0's alpha (P's 0.8, or 1 - 0.8); stage 1 muxes
    // AB = ccc0 = 0.2 against CD = ccc1 = 0.6.
    {"rc_mux_takes_ab_below_one_half",
     "This operation evaluates to the left-hand operand if the alpha component of the "
     "combiner's SPARE0_NV register is less than 0.5; otherwise, the operation evaluates to the "
     "right-hand operand.",
     [] {
         gl().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 2);
         constants({0.2f, 0.2f, 0.2f, 0}, {0.6f, 0.6f, 0.6f, 0});
         // Inverting the primary alpha gives 1 - 0.8 = 0.2, below one half, so AB wins. The choice
         // is made in stage 1 because the mux looks at the SPARE0 alpha that stage 0 has written;
         // hence two stages.
         alphaIn(0, kA, GL_PRIMARY_COLOR_NV, kInv);
         rgbIn(1, kA, GL_CONSTANT_COLOR0_NV);
         rgbIn(1, kC, GL_CONSTANT_COLOR1_NV);
         // D defaults to 0, which would make CD zero. With D = 1, CD is the constant itself; B is
         // already 1 from restartState.
         rgbIn(1, kD, GL_ZERO, kInv);
         rgbOut(1, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE, GL_NONE, true);
         show(GL_SPARE0_NV);
         expectRgba(draw(), {51, 51, 51, -1});
     },
     nullptr},
    {"rc_mux_takes_cd_from_one_half",
     "otherwise, the operation evaluates to the right-hand operand.",
     [] {
         gl().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 2);
         constants({0.2f, 0.2f, 0.2f, 0}, {0.6f, 0.6f, 0.6f, 0});
         // The alpha portion of stage 0 is left as restartState set it and passes the primary
         // alpha on. As 0.8 is not below one half, the mux takes CD and 0.6 * 255 = 153 shows.
         rgbIn(1, kA, GL_CONSTANT_COLOR0_NV);
         rgbIn(1, kC, GL_CONSTANT_COLOR1_NV);
         rgbIn(1, kD, GL_ZERO, kInv);
         rgbOut(1, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE, GL_NONE, true);
         show(GL_SPARE0_NV);
         expectRgba(draw(), {153, 153, 153, -1});
     },
     nullptr},
    // Stage 1 would write 1 to SPARE0; with ngc = 1 it does not run.
    {"rc_only_ngc_stages_run",
     "the number of general combiner stages each fragment is transformed by is determined by "
     "the value of NUM_GENERAL_COMBINERS_NV.",
     [] {
         // A becomes 1 and B is 1 already, so this stage would turn SPARE0 white. restartState
         // left the count at one stage, so the primary colour must come through unchanged.
         rgbIn(1, kA, GL_ZERO, kInv);
         show(GL_SPARE0_NV);
         expectRgba(draw(), {51, 102, 153, 204});
     },
     nullptr},
    // A = 0.25, B = 0.8, C = P, D = S: 0.2 + 0.75 P + S = (0.75, 0.7, 0.65).
    {"rc_final_combiner_output", "fcoc = [ min(ab[r] + iac[r] + D[r], 1.0), ... G ]",
     [] {
         constants({0.25f, 0.25f, 0.25f, 0.3f}, {0.8f, 0.8f, 0.8f, 0});
         finalIn(kA, GL_CONSTANT_COLOR0_NV);
         finalIn(kB, GL_CONSTANT_COLOR1_NV);
         finalIn(kC, GL_PRIMARY_COLOR_NV);
         finalIn(kD, GL_SECONDARY_COLOR_NV);
         // Alpha does not take part in the blend: it is G alone, 0.3 * 255 = 76.5. The RGB sum for
         // red is 0.25 * 0.8 + 0.75 * 0.2 + 0.4 = 0.75, or 191.
         finalIn(kG, GL_CONSTANT_COLOR0_NV, GL_ALPHA);
         expectRgba(draw(), {191, 179, 166, 77});
     },
     nullptr},
    // E = P, F = 0.5: (0.1, 0.2, 0.3).
    {"rc_e_times_f",
     "The value of E_TIMES_F_NV is the product of the value of variable E times the value of "
     "variable F.",
     [] {
         constants({0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0});
         finalIn(kA, GL_ZERO);
         finalIn(kB, GL_ZERO);
         finalIn(kC, GL_ZERO);
         // With A, B and C zero, only D is left, and D reads the product of E and F. For red that
         // is 0.2 * 0.5 = 0.1, or 26 after rounding.
         finalIn(kD, GL_E_TIMES_F_NV);
         finalIn(kG, GL_ZERO, GL_ALPHA, kInv);
         finalIn(kE, GL_PRIMARY_COLOR_NV);
         finalIn(kF, GL_CONSTANT_COLOR0_NV);
         expectRgba(draw(), {26, 51, 77, 255});
     },
     nullptr},
    // SPARE0 = min(4P, 1) = (0.8, 1, 1); + S = (1.2, 1.2, 1.0). B takes it
    // unclamped (max(0, e)), A = 0.5: (0.6, 0.6, 0.5); clamped first, 0.5.
    {"rc_color_sum_clamp_off",
     "If csc, the color sum clamp, is non-FALSE, the value of SPARE0_PLUS_SECONDARY_COLOR_NV is "
     "first clamped to the range [0,1].",
     [] {
         constants({0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0});
         rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_SCALE_BY_FOUR_NV);
         finalIn(kA, GL_CONSTANT_COLOR0_NV);
         finalIn(kB, GL_SPARE0_PLUS_SECONDARY_COLOR_NV);
         finalIn(kC, GL_ZERO);
         gl().parameteri(GL_COLOR_SUM_CLAMP_NV, GL_TRUE);
         expectRgba(draw(), {128, 128, 128, -1});
         // Only red and green may change when the clamp goes off, from 0.5 to 0.6. Blue stays at
         // 128, because the secondary colour has no blue and the sum there is exactly 1 either
         // way.
         gl().parameteri(GL_COLOR_SUM_CLAMP_NV, GL_FALSE);
         expectRgba(draw(), {153, 153, 128, -1});
     },
     nullptr},
    // A = fog alpha = 1 without fog: A*B = B = 0.25, (1 - A) C = 0.
    {"rc_fog_alpha_is_one_without_fog", "the alpha component of the fog register is one.",
     [] {
         constants({0.25f, 0.25f, 0.25f, 0}, {0, 0, 0, 0});
         glDisable(GL_FOG);
         finalIn(kA, GL_FOG, GL_ALPHA);
         finalIn(kB, GL_CONSTANT_COLOR0_NV);
         finalIn(kC, GL_PRIMARY_COLOR_NV);
         finalIn(kD, GL_ZERO);
         expectRgba(draw(), {64, 64, 64, -1});
     },
     nullptr},
    {"rc_outputs_name_writable_registers",
     "The parameters <abOutput>, <cdOutput>, and <sumOutput> must be either DISCARD_NV or one of "
     "the register names from table NV_register_combiners.1 that has an output status of "
     "read/write.",
     [] {
         // These registers can be read but not written, so naming one as an output is an
         // INVALID_ENUM. The loop after it is the counterpart with registers that can be written,
         // the texture registers among them.
         for (GLenum reg : {GL_ZERO, GL_CONSTANT_COLOR0_NV, GL_CONSTANT_COLOR1_NV, GL_FOG}) {
             rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, reg);
             EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_ENUM)) << std::hex << reg;
         }
         for (GLenum reg : {GL_PRIMARY_COLOR_NV, GL_SECONDARY_COLOR_NV, GL_SPARE1_NV,
                            GL_TEXTURE0_ARB, GL_TEXTURE3_ARB}) {
             rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, reg);
             EXPECT_EQ(error(), static_cast<GLenum>(GL_NO_ERROR)) << std::hex << reg;
         }
     },
     nullptr},
    {"rc_fixed_point_precision",
     "Each combiner register set contains <n> RGBA vectors with components ranging from -1.0 "
     "to 1.0",
     nullptr, "all arithmetic is floating point, not the hardware's 9-bit signed fixed point"},
    {"rc_state_in_attribute_groups", "[New State] REGISTER_COMBINERS_NV ... texture/enable",
     nullptr,
     "glPushAttrib/glPopAttrib do not save or restore the NV state, which the layer keeps "
     "itself"},
    {"rc_calls_in_display_lists", "[GLX Protocol / display lists] the NV calls compile into lists",
     nullptr,
     "NV calls are executed at once, never recorded in a display list; glCallList draws with "
     "the state at the call"},

    // ---------------- NV_register_combiners, Errors ----------------
    {"rc_error_rgb_usage_in_alpha_portion",
     "INVALID_OPERATION is generated when CombinerInputNV is called with a <componentUsage> "
     "parameter of RGB and a <portion> parameter of ALPHA.",
     [] {
         // The usage is passed by hand because alphaIn's default, GL_ALPHA, is legal here.
         alphaIn(0, kA, GL_PRIMARY_COLOR_NV, kUI, GL_RGB);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
     },
     nullptr},
    {"rc_error_blue_usage_in_rgb_portion",
     "INVALID_OPERATION is generated when CombinerInputNV is called with a <componentUsage> "
     "parameter of BLUE and a <portion> parameter of RGB.",
     [] {
         rgbIn(0, kA, GL_PRIMARY_COLOR_NV, kUI, GL_BLUE);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
     },
     nullptr},
    {"rc_error_fog_alpha_in_general_stage",
     "INVALID_OPERATION is generated When CombinerInputNV is called with a <componentUsage> "
     "parameter of ALPHA and an <input> parameter of FOG.",
     [] {
         // Both portions refuse it. The same pair, FOG with ALPHA usage, is legal in the final
         // combiner, where restartState puts it on variable A.
         rgbIn(0, kA, GL_FOG, kUI, GL_ALPHA);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
         alphaIn(0, kA, GL_FOG, kUI, GL_ALPHA);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
     },
     nullptr},
    {"rc_error_dot_product_in_alpha_portion",
     "INVALID_VALUE is generated when CombinerOutputNV is called with a <portion> parameter of "
     "ALPHA, but a non-FALSE value for either of the parameters <abDotProduct> or "
     "<cdDotProduct>.",
     [] {
         // Called directly because alphaOut fixes the dot product flags at GL_FALSE. The GL_TRUE
         // is <cdDotProduct>; the last argument is the mux flag, which is allowed in the alpha
         // portion.
         gl().output(stage(0), GL_ALPHA, GL_SPARE0_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_NONE,
                     GL_NONE, GL_FALSE, GL_TRUE, GL_FALSE);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_VALUE));
     },
     nullptr},
    {"rc_error_scale_with_bias",
     "INVALID_OPERATION is generated when CombinerOutputNV is called with a <scale> of either "
     "SCALE_BY_ONE_HALF_NV or SCALE_BY_FOUR_NV and a <bias> of BIAS_BY_NEGATIVE_ONE_HALF_NV.",
     [] {
         for (GLenum scale : {GL_SCALE_BY_ONE_HALF_NV, GL_SCALE_BY_FOUR_NV}) {
             rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, scale,
                    GL_BIAS_BY_NEGATIVE_ONE_HALF_NV);
             EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION)) << std::hex << scale;
         }
         // The counterpart: scaling by two may be combined with the bias, so the error above comes
         // from the pairing with those two scales and not from the bias itself.
         rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_SCALE_BY_TWO_NV,
                GL_BIAS_BY_NEGATIVE_ONE_HALF_NV);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_NO_ERROR));
     },
     nullptr},
    {"rc_error_outputs_not_unique",
     "INVALID_OPERATION is generated when CombinerOutputNV is called such that <abOutput>, "
     "<cdOutput>, and <sumOutput> do not all name unique register names (though multiple "
     "outputs to DISCARD_NV are legal).",
     [] {
         // The clash is tried once between AB and CD in the RGB portion and once between CD and
         // the sum in the alpha portion. DISCARD_NV may repeat, as restartState does for AB and
         // CD.
         rgbOut(0, GL_SPARE1_NV, GL_SPARE1_NV, GL_DISCARD_NV);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
         alphaOut(0, GL_DISCARD_NV, GL_SPARE0_NV, GL_SPARE0_NV);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
     },
     nullptr},
    {"rc_error_final_efg_pseudo_registers",
     "INVALID_OPERATION is generated when FinalCombinerInputNV is called where <variable> is one "
     "of VARIABLE_E_NV, VARIABLE_F_NV, or VARIABLE_G_NV and <input> is E_TIMES_F_NV or "
     "SPARE0_PLUS_SECONDARY_COLOR_NV.",
     [] {
         for (GLenum variable : {kE, kF, kG}) {
             for (GLenum input : {GL_E_TIMES_F_NV, GL_SPARE0_PLUS_SECONDARY_COLOR_NV}) {
                 // G gets ALPHA because RGB usage on G is an INVALID_OPERATION of its own, tested
                 // in rc_error_final_g_rgb_usage.
                 finalIn(variable, input, variable == kG ? GL_ALPHA : GL_RGB);
                 EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION))
                     << std::hex << variable << " " << input;
             }
         }
     },
     nullptr},
    {"rc_error_final_a_spare0_plus_secondary",
     "INVALID_OPERATION is generated when FinalCombinerInputNV is called where <variable> is "
     "VARIABLE_A_NV and <input> is SPARE0_PLUS_SECONDARY_COLOR_NV.",
     [] {
         // The default RGB usage is kept, so the separate rule against ALPHA usage of this
         // register cannot be what raises the error.
         finalIn(kA, GL_SPARE0_PLUS_SECONDARY_COLOR_NV);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
     },
     nullptr},
    {"rc_error_final_g_rgb_usage",
     "INVALID_OPERATION is generated when FinalCombinerInputNV is called with VARIABLE_G_NV for "
     "<variable> and RGB for <componentUsage>.",
     [] {
         finalIn(kG, GL_PRIMARY_COLOR_NV, GL_RGB);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
     },
     nullptr},
    {"rc_error_final_blue_usage_off_g",
     "INVALID_OPERATION is generated when FinalCombinerInputNV is called with a value other "
     "than VARIABLE_G_NV for <variable> and BLUE for <componentUsage>.",
     [] {
         for (GLenum variable : {kA, kB, kC, kD, kE, kF}) {
             finalIn(variable, GL_PRIMARY_COLOR_NV, GL_BLUE);
             EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION)) << std::hex << variable;
         }
         // The counterpart: G feeds the output alpha, a single value, and may take it from a
         // register's blue component.
         finalIn(kG, GL_PRIMARY_COLOR_NV, GL_BLUE);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_NO_ERROR));
     },
     nullptr},
    {"rc_error_final_pseudo_register_alpha",
     "INVALID_OPERATION is generated when FinalCombinerInputNV is called where the <input> "
     "parameter is either E_TIMES_F_NV or SPARE0_PLUS_SECONDARY_COLOR_NV and the "
     "<componentUsage> parameter is ALPHA.",
     [] {
         for (GLenum input : {GL_E_TIMES_F_NV, GL_SPARE0_PLUS_SECONDARY_COLOR_NV}) {
             // B accepts both of these registers with RGB usage, so ALPHA is the only thing wrong
             // with the call.
             finalIn(kB, input, GL_ALPHA);
             EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION)) << std::hex << input;
         }
     },
     nullptr},
    {"rc_error_final_mapping",
     "The mapping may be either UNSIGNED_IDENTITY_NV or UNSIGNED_INVERT_NV",
     [] {
         // GL_SIGNED_IDENTITY_NV is a legal mapping for a general stage, as
         // rc_mapping_signed_identity shows, but not for the final combiner, so the error is
         // INVALID_ENUM.
         finalIn(kD, GL_PRIMARY_COLOR_NV, GL_RGB, GL_SIGNED_IDENTITY_NV);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_ENUM));
     },
     nullptr},

    // ---------------- NV_register_combiners2 ----------------
    // Global ccc0 = 0.2, stage 0's own = 0.6, final D = SPARE0 and A*B =
    // ccc0 * 1 from the final combiner's global constant.
    {"rc2_per_stage_constants",
     "When per-stage constants are enabled, ccc0 and ccc1 depend on the combiner stage that "
     "inputs the COLOR_CONSTANT0_NV and COLOR_CONSTANT1_NV registers.",
     [] {
         constants({0.2f, 0.2f, 0.2f, 0}, {0, 0, 0, 0});
         const float own[4] = {0.6f, 0.6f, 0.6f, 0};
         // The stage's own constant is set while per-stage constants are off. The first draw must
         // still show the global 0.2, or 51; the enable alone then switches to 0.6, or 153,
         // without the value being set again.
         gl().stageParameter(stage(0), GL_CONSTANT_COLOR0_NV, own);
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV);
         show(GL_SPARE0_NV);
         expectRgba(draw(), {51, 51, 51, -1});
         glEnable(GL_PER_STAGE_CONSTANTS_NV);
         expectRgba(draw(), {153, 153, 153, -1});
         // restartState does not touch this enable, so the row turns it off itself.
         glDisable(GL_PER_STAGE_CONSTANTS_NV);
     },
     nullptr},
    {"rc2_final_combiner_reads_global_constants",
     "The final combiner maps ccc0 and ccc1 to the values gccc0 and gccc1 (the same as if "
     "per-stage constants are disabled).",
     [] {
         constants({0.2f, 0.2f, 0.2f, 0}, {0, 0, 0, 0});
         const float own[4] = {0.6f, 0.6f, 0.6f, 0};
         gl().stageParameter(stage(0), GL_CONSTANT_COLOR0_NV, own);
         glEnable(GL_PER_STAGE_CONSTANTS_NV);
         // D reads the constant in the final combiner, after the general stages. The result must
         // be the global 51; 153 would mean that stage 0's own constant had been used.
         show(GL_CONSTANT_COLOR0_NV);
         expectRgba(draw(), {51, 51, 51, -1});
         glDisable(GL_PER_STAGE_CONSTANTS_NV);
     },
     nullptr},
    {"rc2_stage_constants_clamped",
     "The floating-point color values are clamped to the range [0,1] when specified.",
     [] {
         const float c[4] = {1.5f, -0.5f, 0.25f, 3.0f};
         // Stage 3 does not run while only one general stage is in use. Its constants are stored
         // and clamped all the same, and can be read back.
         gl().stageParameter(stage(3), GL_CONSTANT_COLOR1_NV, c);
         GLfloat back[4] = {-1, -1, -1, -1};
         gl().getStageParameter(stage(3), GL_CONSTANT_COLOR1_NV, back);
         EXPECT_EQ(back[0], 1.0f);
         EXPECT_EQ(back[1], 0.0f);
         EXPECT_EQ(back[2], 0.25f);
         EXPECT_EQ(back[3], 1.0f);
     },
     nullptr},
    {"rc2_stage_parameter_names",
     "<pname> must be either CONSTANT_COLOR0_NV or CONSTANT_COLOR1_NV.",
     [] {
         const float c[4] = {0.5f, 0.5f, 0.5f, 0.5f};
         // This name is legal for glCombinerParameteriNV but not for a per-stage call. The second
         // call has a legal name and a stage number one too high.
         gl().stageParameter(stage(0), GL_NUM_GENERAL_COMBINERS_NV, c);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_ENUM));
         gl().stageParameter(stage(8), GL_CONSTANT_COLOR0_NV, c);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_ENUM));
     },
     nullptr},

    // ---------------- NV_texture_shader, Table 3.A ----------------
    // Unit 0's signed RGBA texel feeds a dependent fetch on unit 1.
    {"ts_a_dependent_needs_unsigned_rgba",
     "DEPENDENT_AR_TEXTURE_2D_NV shader result type must all be unsigned RGBA",
     [] {
         const signed char texel[4] = {64, 64, 64, 64};
         // Built by hand because texture() uploads unsigned bytes only. The minification filter is
         // set for the same reason as there: with level 0 alone the texture must count as
         // complete.
         activeTexture(0);
         GLuint name = 0;
         glGenTextures(1, &name);
         glBindTexture(GL_TEXTURE_2D, name);
         glTexImage2D(GL_TEXTURE_2D, 0, GL_SIGNED_RGBA8_NV, 1, 1, 0, GL_RGBA, GL_BYTE, texel);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         operation(0, GL_TEXTURE_2D);
         texture(1, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         operation(1, GL_DEPENDENT_AR_TEXTURE_2D_NV);
         // Unit 0 is consistent in itself, so what fails on unit 1 is the signed type of the
         // result it reads. restartState left its previous input at unit 0.
         EXPECT_EQ(consistent(0), GL_TRUE);
         EXPECT_EQ(consistent(1), GL_FALSE);
         // Only the texture on unit 0 changes; neither operation is set again. The consistency of
         // unit 1 must therefore follow the current bindings and not a result kept from when its
         // operation was set.
         texture(0, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         EXPECT_EQ(consistent(1), GL_TRUE);
     },
     nullptr},
    // A DOT_PRODUCT_NV stage's result is a float: no stage reads it as its
    // previous input.
    {"ts_a_dot_product_result_is_no_previous_input",
     "DOT_PRODUCT_NV shader result type must be one of signed HILO, unsigned HILO, all signed "
     "RGBA, or all unsigned RGBA",
     [] {
         operation(0, GL_PASS_THROUGH_NV);
         operation(1, GL_DOT_PRODUCT_NV);
         // Unit 2 has a complete texture, so the previous input is the only thing that can make it
         // inconsistent. Moving that from unit 1, a dot product, to unit 0, a pass-through with a
         // colour result, is enough to mend it.
         texture(2, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         previousInput(2, 1);
         operation(2, GL_DEPENDENT_GB_TEXTURE_2D_NV);
         EXPECT_EQ(consistent(1), GL_TRUE);
         EXPECT_EQ(consistent(2), GL_FALSE);
         previousInput(2, 0);
         EXPECT_EQ(consistent(2), GL_TRUE);
     },
     nullptr},
    {"ts_a_dot_product_texture_needs_dot_product_before",
     "DOT_PRODUCT_TEXTURE_2D_NV ... shader operation must be DOT_PRODUCT_NV",
     [] {
         operation(0, GL_PASS_THROUGH_NV);
         // Unit 1 is valid as a pass-through, but a DOT_PRODUCT_TEXTURE_2D_NV stage needs the
         // first half of its coordinates from a dot product on the unit before. Changing unit 1
         // alone makes unit 2 consistent.
         operation(1, GL_PASS_THROUGH_NV);
         texture(2, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         operation(2, GL_DOT_PRODUCT_TEXTURE_2D_NV);
         EXPECT_EQ(consistent(2), GL_FALSE);
         operation(1, GL_DOT_PRODUCT_NV);
         EXPECT_EQ(consistent(2), GL_TRUE);
     },
     nullptr},
    {"ts_a_inconsistent_dependency_spreads",
     "if any one of the texture shader stages that a particular texture shader stage depends on "
     "is inconsistent, then the dependent texture shader stage is also considered inconsistent.",
     [] {
         operation(0, GL_TEXTURE_2D);  // no texture: inconsistent
         operation(1, GL_DOT_PRODUCT_NV);
         // Unit 2 meets its own conditions: it has a complete texture and follows a dot product.
         // Its inconsistency comes down the chain, from unit 0 to unit 1 and on to unit 2.
         texture(2, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         operation(2, GL_DOT_PRODUCT_TEXTURE_2D_NV);
         EXPECT_EQ(consistent(0), GL_FALSE);
         EXPECT_EQ(consistent(1), GL_FALSE);
         EXPECT_EQ(consistent(2), GL_FALSE);
     },
     nullptr},
    {"ts_a_diffuse_needs_reflect_after",
     "DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV ... shader operation must be "
     "DOT_PRODUCT_REFLECT_CUBE_MAP_NV or DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV",
     [] {
         texture(0, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         operation(0, GL_TEXTURE_2D);
         operation(1, GL_DOT_PRODUCT_NV);
         cubeMap(2);
         operation(2, GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV);
         // Both cube maps are in place before the first query, so a missing map is not what makes
         // unit 2 fail. Its consistency also depends on the unit after it: setting the operation
         // on unit 3 changes the answer for unit 2.
         cubeMap(3);
         operation(3, GL_NONE);
         EXPECT_EQ(consistent(2), GL_FALSE);
         operation(3, GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV);
         EXPECT_EQ(consistent(2), GL_TRUE);
         EXPECT_EQ(consistent(3), GL_TRUE);
     },
     nullptr},
    {"ts_a_reflect_previous_not_unit_i_minus_1",
     "DOT_PRODUCT_REFLECT_CUBE_MAP_NV ... previous texture input must not be unit i-1",
     [] {
         texture(0, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         operation(0, GL_TEXTURE_2D);
         operation(1, GL_DOT_PRODUCT_NV);
         operation(2, GL_DOT_PRODUCT_NV);
         cubeMap(3);
         operation(3, GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV);
         // The previous input is still unit 0 from restartState, which is allowed. Pointing it at
         // unit 2, the unit just before, is the single change that breaks the stage.
         EXPECT_EQ(consistent(3), GL_TRUE);
         previousInput(3, 2);
         EXPECT_EQ(consistent(3), GL_FALSE);
     },
     nullptr},
    {"ts_a_offset_needs_dsdt_previous",
     "OFFSET_TEXTURE_2D_NV base internal texture format must be one of DSDT_NV, DSDT_MAG_NV, "
     "or DSDT_MAG_INTENSITY_NV",
     [] {
         texture(0, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         operation(0, GL_TEXTURE_2D);
         // Both units have complete textures, so the only fault is that unit 0 gives RGBA where
         // the offset stage wants DSDT data.
         texture(1, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         operation(1, GL_OFFSET_TEXTURE_2D_NV);
         EXPECT_EQ(consistent(1), GL_FALSE);
     },
     nullptr},
    {"ts_a_offset_consistent_with_dsdt",
     "[Table 3.A] a DSDT previous stage makes OFFSET_TEXTURE_2D_NV consistent", nullptr,
     "DSDT texture formats are not offered, so an offset stage is never consistent"},

    // ---------------- NV_texture_shader, Table 3.B ----------------
    {"ts_b_texture_2d_needs_consistent_target", "TEXTURE_2D 2D target must be consistent",
     [] {
         operation(0, GL_TEXTURE_2D);
         EXPECT_EQ(consistent(0), GL_FALSE);
         show(GL_TEXTURE0_ARB);
         expectRgba(draw({{{0.5f, 0.5f, 0, 1}}}), {0, 0, 0, 0});
     },
     nullptr},
    // 2x1 with a mipmap filter needs level 1 (1x1) to be complete.
    {"ts_b_mipmap_incomplete_target", "TEXTURE_2D 2D target must be consistent",
     [] {
         texture(0, GL_TEXTURE_2D, GL_RGBA8, 2, GL_RGBA, kRgbaTexel, true);
         operation(0, GL_TEXTURE_2D);
         EXPECT_EQ(consistent(0), GL_FALSE);
         show(GL_TEXTURE0_ARB);
         expectRgba(draw({{{0.25f, 0.5f, 0, 1}}}), {0, 0, 0, 0});
         // Level 1 is added to the texture still bound on unit 0, which completes its mipmap
         // chain. The stage becomes consistent without its operation or filter being set again.
         activeTexture(0);
         glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kRgbaTexel);
         EXPECT_EQ(consistent(0), GL_TRUE);
     },
     nullptr},
    {"ts_b_offset_scale_needs_unsigned_rgba_target",
     "OFFSET_TEXTURE_2D_SCALE_NV 2D target must be consistent and 2D texture target type must "
     "be unsigned RGBA",
     nullptr,
     "needs a consistent DSDT_MAG previous stage, which the layer cannot make (no DSDT formats)"},

    // ---------------- NV_texture_shader, Table 3.C ----------------
    // A 2-texel 1D texture; s/q = 0.375/0.5 = 0.75 reads texel 1 (red).
    {"ts_c_texture_1d_is_projective", "TEXTURE_1D s,q",
     [] {
         const unsigned char texels[8] = {0, 0, 255, 255, 255, 0, 0, 255};
         texture(0, GL_TEXTURE_1D, GL_RGBA8, 2, GL_RGBA, texels);
         operation(0, GL_TEXTURE_1D);
         show(GL_TEXTURE0_ARB);
         // The division by q decides the texel: 0.75 * 2 = 1.5 falls in texel 1, red, while s
         // alone would give 0.375 * 2 = 0.75 and texel 0, blue.
         expectRgba(draw({{{0.375f, 0, 0, 0.5f}}}), {255, 0, 0, 255});
     },
     nullptr},
    {"ts_c_cull_fragment_uses_strq", "CULL_FRAGMENT_NV s,t,r,q ... uses cull modes y",
     [] {
         operation(0, GL_CULL_FRAGMENT_NV);
         show(GL_PRIMARY_COLOR_NV);
         // q < 0 under GEQUAL: culled, the cleared black stays.
         expectRgba(draw({{{0.1f, 0.1f, 0.1f, -0.1f}}}), {0, 0, 0, 0});
         // Only the sign of q differs from the draw above, so q alone decided the culling. draw()
         // clears first, so this pixel owes nothing to the earlier one.
         expectRgba(draw({{{0.1f, 0.1f, 0.1f, 0.1f}}}), {51, 102, 153, 204});
     },
     nullptr},

    // ---------------- NV_texture_shader, Table 3.D ----------------
    {"ts_d_none_gives_zero", "NONE unsigned RGBA invalid (0,0,0,0)",
     [] {
         texture(0, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRgbaTexel);
         activeTexture(0);
         // Conventional texturing is enabled with a texture bound, so without the shader stage the
         // register would hold the texel. The operation NONE must take precedence and leave zero.
         glEnable(GL_TEXTURE_2D);
         operation(0, GL_NONE);
         show(GL_TEXTURE0_ARB);
         expectRgba(draw({{{0.5f, 0.5f, 0, 1}}}), {0, 0, 0, 0});
     },
     nullptr},
    {"ts_d_cull_fragment_gives_zero", "CULL_FRAGMENT_NV unsigned RGBA invalid (0,0,0,0)",
     [] {
         operation(0, GL_CULL_FRAGMENT_NV);
         show(GL_TEXTURE0_ARB);
         finalIn(kC, GL_ZERO, GL_RGB, kInv);  // white where culling did not act
         // The texture register is used as the blend factor: A = 0 gives (1 - 0) * 1 = 1, white,
         // and D adds 0. White also proves that the fragment was drawn, as a culled one would
         // leave the black clear colour. Alpha comes from the register through G and is 0.
         finalIn(kA, GL_TEXTURE0_ARB);
         expectRgba(draw({{{0.5f, 0.5f, 0.5f, 0.5f}}}), {255, 255, 255, 0});
     },
     nullptr},
    {"ts_d_dot_product_gives_zero", "DOT_PRODUCT_NV float dot product (0,0,0,0)",
     [] {
         texture(0, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRedTexel);
         operation(0, GL_TEXTURE_2D);
         // The dot product itself is 0.7 here, from N = (1, 0, 0). It is meant for the next stages
         // and does not appear in the unit's colour register, which stays zero.
         operation(1, GL_DOT_PRODUCT_NV);
         show(GL_TEXTURE1_ARB);
         expectRgba(draw({{{0.5f, 0.5f, 0, 1}, {0.7f, 0.7f, 0.7f, 1}}}), {0, 0, 0, 0});
     },
     nullptr},
    // Unit 0's texel is N = (1, 0, 0): z = (zs, 9, 9).N, w = (1, 9, 9).N = 1;
    // the fragment's depth z/w is 0.25 (passes LESS against a cleared 0.5)
    // or 0.75 (fails), whatever the quad's own depth.
    {"ts_d_depth_replace",
     "DOT_PRODUCT_DEPTH_REPLACE_NV unsigned RGBA invalid (0,0,0,0) ... replaces the fragment's "
     "depth",
     [] {
         texture(0, GL_TEXTURE_2D, GL_RGBA8, 1, GL_RGBA, kRedTexel);
         operation(0, GL_TEXTURE_2D);
         // The first dot product supplies z and unit 2's own supplies w; the replace operation is
         // valid because unit 1 before it is a DOT_PRODUCT_NV stage.
         operation(1, GL_DOT_PRODUCT_NV);
         operation(2, GL_DOT_PRODUCT_DEPTH_REPLACE_NV);
         show(GL_PRIMARY_COLOR_NV);
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LESS);
         for (const auto& [zs, shown] : {std::pair{0.25f, true}, std::pair{0.75f, false}}) {
             // Drawn by hand because draw() clears the depth to 1.0, against which both 0.25 and
             // 0.75 would pass.
             glClearColor(0, 0, 0, 0);
             glClearDepth(0.5);
             glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
             glBegin(GL_QUADS);
             glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
             gl().multiTexCoord(GL_TEXTURE0, 0.5f, 0.5f, 0, 1);
             // The nines are multiplied by N's zeros. They would spoil the result at once if the
             // wrong texel or the wrong components were used.
             gl().multiTexCoord(GL_TEXTURE1, zs, 9, 9, 1);
             gl().multiTexCoord(GL_TEXTURE2, 1, 9, 9, 1);
             const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
             for (const auto& xy : corners) {
                 // The quad's own depth is chosen to give the opposite outcome: z = 0.9 is window
                 // depth 0.95 and would fail against 0.5, and -0.9 is 0.05 and would pass. If the
                 // depth were not replaced, both passes would come out reversed.
                 glVertex3f(xy[0], xy[1], shown ? 0.9f : -0.9f);
             }
             glEnd();
             const Pixel p = centre();
             EXPECT_EQ(p.r, shown ? 51 : 0) << zs;
         }
         glDepthFunc(GL_LESS);
         glDisable(GL_DEPTH_TEST);
     },
     nullptr},
    {"ts_d_hilo_and_dsdt_results",
     "TEXTURE_2D ... if 2D target texture type is RGBA, filtered 2D target texel, else (0,0,0,0)",
     nullptr, "HILO and DSDT texture formats are not offered"},

    // ---------------- NV_texture_shader, Errors ----------------
    {"ts_error_hilo_dsdt_pixel_formats",
     "INVALID_ENUM is generated if one of HILO_NV, DSDT_NV, DSDT_MAG_NV, or DSDT_MAG_VIBRANCE_NV "
     "is used as the format for DrawPixels, ReadPixels, ... (the two of the list the layer "
     "answers; the imaging subset's calls are the driver's)",
     [] {
         unsigned char buffer[16] = {};
         for (GLenum format : {GL_HILO_NV, GL_DSDT_NV, GL_DSDT_MAG_NV, GL_DSDT_MAG_VIB_NV}) {
             // The error is read after each call, so a failure names the format and tells the read
             // from the draw.
             glReadPixels(0, 0, 1, 1, format, GL_UNSIGNED_BYTE, buffer);
             EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_ENUM)) << std::hex << format;
             glDrawPixels(1, 1, format, GL_UNSIGNED_BYTE, buffer);
             EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_ENUM)) << std::hex << format;
         }
     },
     nullptr},
    {"ts_error_s8_s8_pixel_types",
     "INVALID_ENUM is generated if either UNSIGNED_INT_S8_S8_8_8_NV or "
     "UNSIGNED_INT_8_8_S8_S8_REV is used as the type for DrawPixels, ReadPixels, ...",
     [] {
         unsigned char buffer[16] = {};
         for (GLenum type : {GL_UNSIGNED_INT_S8_S8_8_8_NV, GL_UNSIGNED_INT_8_8_S8_S8_REV_NV}) {
             glReadPixels(0, 0, 1, 1, GL_RGBA, type, buffer);
             EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_ENUM)) << std::hex << type;
         }
     },
     nullptr},
    {"ts_error_teximage_hilo_dsdt_format_pairs",
     "INVALID_OPERATION is generated when TexImage1D or TexImage2D are called and the format is "
     "HILO_NV and the internalformat is not one of HILO_NV, ...",
     nullptr,
     "HILO and DSDT are not offered: every such image is GL_INVALID_ENUM, also the mismatched "
     "pairs"},
    {"ts_error_copy_and_sub_images_of_hilo_dsdt",
     "INVALID_OPERATION is generated when CopyTexImage2D ... is called and the internal format "
     "of the texture array ... is one of HILO_NV, ...",
     nullptr,
     "no HILO or DSDT texture can exist: CopyTexImage* of those formats is GL_INVALID_ENUM, "
     "TexSubImage*/GetTexImage of them have no image to act on"},
    {"ts_error_packed_signed_types",
     "INVALID_OPERATION is generated if a packed pixel format type listed in table 3.8 is used "
     "... but the format parameter does not match",
     nullptr,
     "the packed types UNSIGNED_INT_S8_S8_8_8_NV and UNSIGNED_INT_8_8_S8_S8_REV_NV are not "
     "offered (they only pack DSDT data)"},
    {"ts_error_previous_input_not_earlier",
     "INVALID_OPERATION is generated when TexEnv is called and the PREVIOUS_TEXTURE_INPUT_NV "
     "parameter for texture unit i is assigned the value TEXTUREi_ARB where f i is greater than "
     "or equal to the current active texture unit.",
     [] {
         // The three calls cover the unit itself, a later unit and an earlier one; only the
         // earlier one is legal.
         previousInput(2, 2);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
         previousInput(2, 3);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_INVALID_OPERATION));
         previousInput(2, 1);
         EXPECT_EQ(error(), static_cast<GLenum>(GL_NO_ERROR));
     },
     nullptr},
    {"ts_error_unit0_operations",
     "INVALID_OPERATION is generated when TexEnv is called and the SHADER_OPERATION_NV "
     "parameter for texture unit 0 is assigned one of OFFSET_TEXTURE_2D_NV, ...",
     [] {
         // These operations use the result of an earlier unit, and unit 0 has none, so glTexEnv
         // refuses them at once instead of accepting them and reporting an inconsistent stage.
         expectErrors(
             {GL_OFFSET_TEXTURE_2D_NV, GL_OFFSET_TEXTURE_2D_SCALE_NV,
              GL_OFFSET_TEXTURE_RECTANGLE_NV, GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV,
              GL_DEPENDENT_AR_TEXTURE_2D_NV, GL_DEPENDENT_GB_TEXTURE_2D_NV, GL_DOT_PRODUCT_NV,
              GL_DOT_PRODUCT_DEPTH_REPLACE_NV, GL_DOT_PRODUCT_TEXTURE_2D_NV,
              GL_DOT_PRODUCT_TEXTURE_RECTANGLE_NV, GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV,
              GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV, GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV,
              GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV},
             0, GL_INVALID_OPERATION);
         // The counterpart with operations that stand on their own. GL_CULL_FRAGMENT_NV comes last
         // because the query below expects the last accepted one to be in force.
         expectErrors({GL_TEXTURE_2D, GL_PASS_THROUGH_NV, GL_CULL_FRAGMENT_NV}, 0, GL_NO_ERROR);
         activeTexture(0);
         GLint op = -1;
         glGetTexEnviv(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, &op);
         EXPECT_EQ(op, GL_CULL_FRAGMENT_NV);
     },
     nullptr},
    {"ts_error_unit1_operations",
     "INVALID_OPERATION is generated when TexEnv is called and the SHADER_OPERATION_NV "
     "parameter for texture unit 1 is assigned one of DOT_PRODUCT_DEPTH_REPLACE_NV, ...",
     [] {
         // These need a DOT_PRODUCT_NV stage on the unit before. For unit 1 that would be unit 0,
         // which cannot hold one, so unit 2 is the first place for them.
         expectErrors({GL_DOT_PRODUCT_DEPTH_REPLACE_NV, GL_DOT_PRODUCT_TEXTURE_2D_NV,
                       GL_DOT_PRODUCT_TEXTURE_RECTANGLE_NV, GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV,
                       GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV, GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV,
                       GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV},
                      1, GL_INVALID_OPERATION);
         // Accepted although no texture is bound: glTexEnv judges the operation against the unit
         // number, while missing textures or unsuitable inputs show up later through
         // GL_SHADER_CONSISTENT_NV.
         expectErrors({GL_OFFSET_TEXTURE_2D_NV, GL_DEPENDENT_AR_TEXTURE_2D_NV, GL_DOT_PRODUCT_NV},
                      1, GL_NO_ERROR);
     },
     nullptr},
    {"ts_error_unit2_operations",
     "INVALID_OPERATION is generated when TexEnv is called and the SHADER_OPERATION_NV "
     "parameter for texture unit 2 is assigned one of DOT_PRODUCT_TEXTURE_CUBE_MAP_NV, "
     "DOT_PRODUCT_REFLECT_CUBE_MAP_NV, or DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV.",
     [] {
         // These take a three-component vector from three dot products, the last their own. Two
         // stages must come before them, on units 1 and 2 at the earliest, so unit 3 is the first
         // that fits.
         expectErrors({GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV, GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV,
                       GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV},
                      2, GL_INVALID_OPERATION);
         // The diffuse operation is legal on unit 2 although it reads a cube map, because it
         // stands in the middle of the three dot products, with a reflect stage to follow on unit
         // 3.
         expectErrors({GL_DOT_PRODUCT_TEXTURE_2D_NV, GL_DOT_PRODUCT_DEPTH_REPLACE_NV,
                       GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV},
                      2, GL_NO_ERROR);
     },
     nullptr},
    {"ts_error_last_unit_operations",
     "INVALID_OPERATION is generated when TexEnv is called and the SHADER_OPERATION_NV "
     "parameter for texture unit n-1 (where n is the number of supported texture units) is "
     "assigned either DOT_PRODUCT_NV or DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV.",
     [] {
         // Both operations need a further stage after them, and with four units nothing follows
         // unit 3.
         expectErrors({GL_DOT_PRODUCT_NV, GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV}, 3,
                      GL_INVALID_OPERATION);
         // The operations that end a chain are the counterpart: refused on unit 2 above, they are
         // accepted on the last unit.
         expectErrors({GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV, GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV}, 3,
                      GL_NO_ERROR);
     },
     nullptr},
    {"ts_shader_stages_on_every_texture_unit",
     "[texture shaders apply to] each texture unit, up to MAX_TEXTURE_UNITS_ARB", nullptr,
     "four texture-shader units are offered (fp20's four); glTexEnv of GL_TEXTURE_SHADER_NV on "
     "a higher unit is GL_INVALID_OPERATION, and n-1 above is unit 3"},
};

// Gives each row the same starting state on the shared context and puts it back afterwards, so
// rows can be run alone or in another order.
class FragmentText : public testing::TestWithParam<Rule> {
  protected:
    void SetUp() override {
        std::string why;
        // This check comes first because the resets call the NV entry points. If it fails, SetUp
        // returns before any of them is reached.
        ASSERT_TRUE(layerActive(why)) << why;
        resetState();
        restartState();
        // Both features are on by default for a row; FollowsTheRule switches texture shaders off
        // again for the rc rows.
        glEnable(GL_REGISTER_COMBINERS_NV);
        glEnable(GL_TEXTURE_SHADER_NV);
        // The resets may leave errors pending, and glGetError returns one at a time, so they are
        // read until none is left. Otherwise a row's first error() could return something it did
        // not cause.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion or a skip, so a row that stopped halfway
        // does not pass its state on.
        restartState();
        resetState();
    }
};

// Runs one row: it records the quoted text, skips a rule that is not reproduced, sets the
// texture-shader enable by the name's prefix, calls the check and finally insists that no error is
// pending.
TEST_P(FragmentText, FollowsTheRule) {
    const Rule& rule = GetParam();
    RecordProperty("text", rule.text);
    if (rule.notReproduced != nullptr) {
        // GTEST_SKIP returns from the test here, so the null check of such a row is never called.
        GTEST_SKIP() << "not reproduced: " << rule.notReproduced;
    }
    // Texture-shader rows enable them; combiner rows on conventional
    // texturing turn them off first.
    if (std::string(rule.name).rfind("rc", 0) == 0) {
        // While texture shaders are enabled, the shader operations take the place of
        // glEnable(GL_TEXTURE_2D) and the like. The rc rows never set an operation, so their
        // textures would read as zero.
        glDisable(GL_TEXTURE_SHADER_NV);
    }
    rule.check();
    // A row that expects an error has already read it, so anything found here came from a call
    // that should have been accepted. Rows that make no error checks of their own are covered by
    // this too.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "an error left over";
}

// Makes one test of each row in kRules, so a new rule needs only a new row there.
INSTANTIATE_TEST_SUITE_P(NvFragmentTexts, FragmentText, testing::ValuesIn(kRules),
                         tqs::test::CaseName());

}  // namespace
}  // namespace lgt
