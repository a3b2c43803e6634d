// Register combiners through the layer's entry points: set-ups made with the
// NV calls, drawn as one quad with constant inputs, against the values
// NV_register_combiners' formulas give, worked by hand; the calls the
// extension refuses, with its errors; and the state it defines at start.
#include <gtest/gtest.h>

#include <array>

#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace lgt {
namespace {

// The NV calls are fetched by name through proc as the members are initialised, so building one
// instance resolves the whole table. The set-ups, the refused calls and the state queries below go
// through these pointers, apart from the plain glEnable, glIsEnabled and glGet calls.
struct Combiners {
    PFNGLCOMBINERINPUTNVPROC input = proc<PFNGLCOMBINERINPUTNVPROC>("glCombinerInputNV");
    PFNGLCOMBINEROUTPUTNVPROC output = proc<PFNGLCOMBINEROUTPUTNVPROC>("glCombinerOutputNV");
    PFNGLFINALCOMBINERINPUTNVPROC finalInput =
        proc<PFNGLFINALCOMBINERINPUTNVPROC>("glFinalCombinerInputNV");
    PFNGLCOMBINERPARAMETERFVNVPROC parameterfv =
        proc<PFNGLCOMBINERPARAMETERFVNVPROC>("glCombinerParameterfvNV");
    PFNGLCOMBINERPARAMETERINVPROC parameteri =
        proc<PFNGLCOMBINERPARAMETERINVPROC>("glCombinerParameteriNV");
    PFNGLCOMBINERSTAGEPARAMETERFVNVPROC stageParameter =
        proc<PFNGLCOMBINERSTAGEPARAMETERFVNVPROC>("glCombinerStageParameterfvNV");
    PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC getInput =
        proc<PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC>("glGetCombinerInputParameterivNV");
    PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC getOutput =
        proc<PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC>("glGetCombinerOutputParameterivNV");
    PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC getFinalInput =
        proc<PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC>("glGetFinalCombinerInputParameterivNV");
};

// The table is built on the first call and not at program load, so the look-ups wait until a test
// has started. Later calls reuse the same pointers.
const Combiners& nv() {
    static const Combiners table;
    return table;
}

// The final combiner shares these variable enums, so kD also serves in finalIn; its E, F and G
// have no general counterpart.
constexpr GLenum kA = GL_VARIABLE_A_NV, kB = GL_VARIABLE_B_NV, kC = GL_VARIABLE_C_NV,
                 kD = GL_VARIABLE_D_NV;
// Unsigned identity reads max(0, x), so a negative register value becomes 0. Unsigned invert reads
// 1 minus the value clamped to 0..1, which is how ZERO turns into a one.
constexpr GLenum kUI = GL_UNSIGNED_IDENTITY_NV, kInv = GL_UNSIGNED_INVERT_NV;

// Sets one input of a stage's RGB portion and leaves its other inputs alone. The stage counts from
// 0 and is added to GL_COMBINER0_NV. A usage of GL_ALPHA spreads the register's alpha over the
// three channels; GL_BLUE is refused here.
void rgbIn(int stage, GLenum variable, GLenum reg, GLenum mapping = kUI, GLenum usage = GL_RGB) {
    nv().input(GL_COMBINER0_NV + stage, GL_RGB, variable, reg, mapping, usage);
}
// The alpha portion takes a single channel, so the usage is GL_ALPHA or GL_BLUE, and GL_RGB is
// refused.
void alphaIn(int stage, GLenum variable, GLenum reg, GLenum mapping = kUI,
             GLenum usage = GL_ALPHA) {
    nv().input(GL_COMBINER0_NV + stage, GL_ALPHA, variable, reg, mapping, usage);
}
// One call replaces the portion's whole output set-up: the three destinations, scale, bias and
// flags. A case that only wants a scale must therefore name GL_SPARE0_NV for the sum again, or the
// final combiner would have nothing new to show. With mux set, the sum destination receives either
// A*B or C*D.
void rgbOut(int stage, GLenum ab, GLenum cd, GLenum sum, GLenum scale = GL_NONE,
            GLenum bias = GL_NONE, bool abDot = false, bool cdDot = false, bool mux = false) {
    nv().output(GL_COMBINER0_NV + stage, GL_RGB, ab, cd, sum, scale, bias, abDot, cdDot, mux);
}
// The mapping is fixed to unsigned identity because the final combiner refuses the signed ones;
// the case final_expand_normal calls the entry point directly to prove it.
void finalIn(GLenum variable, GLenum reg, GLenum usage = GL_RGB) {
    nv().finalInput(variable, reg, kUI, usage);
}
// Sets both global constants at once, so a case that needs one passes zeros for the other and a
// later call replaces both. The fourth value is the alpha, which matters only where an input has
// alpha usage.
void constants(std::array<float, 4> c0, std::array<float, 4> c1) {
    nv().parameterfv(GL_CONSTANT_COLOR0_NV, c0.data());
    nv().parameterfv(GL_CONSTANT_COLOR1_NV, c1.data());
}
// B = ZERO inverted: one.
void times1(int stage, GLenum variable) {
    rgbIn(stage, variable, GL_ZERO, kInv);
}

// Every stage back to the extension's initial state, so the cases do not
// depend on their order within one process.
void restartCombiners() {
    for (int stage = 0; stage < 8; ++stage) {
        for (GLenum portion : {GL_RGB, GL_ALPHA}) {
            // The usage has to follow the portion: GL_RGB in the alpha portion raises
            // GL_INVALID_OPERATION and would leave the old input in place.
            const GLenum usage = portion == GL_RGB ? GL_RGB : GL_ALPHA;
            const GLenum s = GL_COMBINER0_NV + stage;
            nv().input(s, portion, kA, GL_PRIMARY_COLOR_NV, kUI, usage);
            nv().input(s, portion, kB, GL_ZERO, kInv, usage);
            nv().input(s, portion, kC, GL_ZERO, kUI, usage);
            nv().input(s, portion, kD, GL_ZERO, kUI, usage);
            // Each stage writes its sum to the same SPARE0. Once a second stage is switched on,
            // its default input is the primary colour again, so it overwrites stage 0's result
            // unless the case makes it read SPARE0.
            nv().output(s, portion, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE, GL_NONE,
                        GL_FALSE, GL_FALSE, GL_FALSE);
        }
    }
    // With one general combiner active, what is set on stage 1 has no effect on the picture until
    // a case raises this count to 2.
    nv().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 1);
    nv().parameteri(GL_COLOR_SUM_CLAMP_NV, GL_TRUE);
    // The final combiner's inputs are not part of this function; SetUp sets A, B, C, D and G after
    // calling it.
    constants({0, 0, 0, 0}, {0, 0, 0, 0});
}

// One picture case. setUp runs after the fixture's reset and so holds only what differs from the
// starting set-up; it is a plain function pointer, so the lambdas cannot capture. rgb is the
// expected centre pixel in bytes, 0 to 255.
struct CombinerCase {
    const char* name;
    void (*setUp)();
    std::array<int, 3> rgb;
};
TQS_NAMED_CASE(CombinerCase)

// Primary P = (0.2, 0.4, 0.6, 0.8), secondary S = (0.4, 0.2, 0.0). Stage 0
// starts as the extension's initial state (sum = A*B + C*D = P*1 + 0*0 into
// SPARE0), the final combiner as D = SPARE0, A = B = C = 0. Bytes are value
// * 255 rounded; the check allows 1.
const CombinerCase kCombinerCases[] = {
    {"initial_stage_passes_primary", [] {}, {51, 102, 153}},
    // 1 - P = (0.8, 0.6, 0.4)
    {"unsigned_invert", [] { rgbIn(0, kA, GL_PRIMARY_COLOR_NV, kInv); }, {204, 153, 102}},
    // 2 * (0.6, 0.8, 1.0) - 1 = (0.2, 0.6, 1.0)
    {"expand_normal",
     [] {
         constants({0, 0, 0, 0}, {0.6f, 0.8f, 1.0f, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR1_NV, GL_EXPAND_NORMAL_NV);
     },
     {51, 153, 255}},
    // -2P + 1 = (0.6, 0.2, -0.2); the final combiner reads max(0, x)
    {"expand_negate", [] { rgbIn(0, kA, GL_PRIMARY_COLOR_NV, GL_EXPAND_NEGATE_NV); }, {153, 51, 0}},
    // (0.7, 0.9, 0.5) - 0.5
    {"half_bias_normal",
     [] {
         // Blue sits at 0.5, the zero point of this mapping, and has to come out as exactly 0.
         constants({0.7f, 0.9f, 0.5f, 0}, {0, 0, 0, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV, GL_HALF_BIAS_NORMAL_NV);
     },
     {51, 102, 0}},
    // -(0.3, 0.1, 0.5) + 0.5
    {"half_bias_negate",
     [] {
         constants({0.3f, 0.1f, 0.5f, 0}, {0, 0, 0, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV, GL_HALF_BIAS_NEGATE_NV);
     },
     {51, 102, 0}},
    // Stage 0: SPARE0 = 2P - 1 = (-0.6, -0.2, 0.2), kept signed. Stage 1:
    // SPARE0 negated = (0.6, 0.2, -0.2)
    {"signed_negate_of_a_negative_spare",
     [] {
         // Two stages are needed because the final combiner reads max(0, x) and would show a
         // negative SPARE0 as 0. The second stage flips the sign first: red goes 0.2 to -0.6 to
         // 0.6, byte 153, while blue goes 0.6 to 0.2 to -0.2 and is shown as 0.
         nv().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 2);
         rgbIn(0, kA, GL_PRIMARY_COLOR_NV, GL_EXPAND_NORMAL_NV);
         rgbIn(1, kA, GL_SPARE0_NV, GL_SIGNED_NEGATE_NV);
         times1(1, kB);
     },
     {153, 51, 0}},
    // Stage 1: SPARE0 signed + 1 * 1 = (0.4, 0.8, 1.2 -> 1); unsigned
    // identity would give (0, 0, 0.2) + 1 = (1, 1, 1)
    {"signed_identity",
     [] {
         nv().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 2);
         rgbIn(0, kA, GL_PRIMARY_COLOR_NV, GL_EXPAND_NORMAL_NV);
         rgbIn(1, kA, GL_SPARE0_NV, GL_SIGNED_IDENTITY_NV);
         times1(1, kB);
         // C*D = 1 lifts the negative values into the visible range. Without it a signed and an
         // unsigned read of -0.6 would both end as 0 on the screen, and the case could not tell
         // them apart.
         times1(1, kC);
         times1(1, kD);
     },
     {102, 204, 255}},
    // alpha 0.4 replicated to RGB
    {"alpha_usage_in_the_rgb_portion",
     [] {
         // The constant's RGB of 0.2 would give 51, so reading the colour in place of the alpha
         // shows up as a wrong byte.
         constants({0.2f, 0.2f, 0.2f, 0.4f}, {0, 0, 0, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV, kUI, GL_ALPHA);
     },
     {102, 102, 102}},
    // SPARE0 alpha = blue of (0, 0, 0.6) * 1; the final D reads that alpha
    {"blue_usage_in_the_alpha_portion",
     [] {
         // The constant's alpha is 0 and its blue 0.6, so a stage that took alpha by mistake would
         // draw black.
         constants({0, 0, 0, 0}, {0, 0, 0.6f, 0});
         alphaIn(0, kA, GL_CONSTANT_COLOR1_NV, kUI, GL_BLUE);
         finalIn(kD, GL_SPARE0_NV, GL_ALPHA);
     },
     {153, 153, 153}},
    // 2P = (0.4, 0.8, 1.2 -> 1)
    {"scale_by_two",
     [] { rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_SCALE_BY_TWO_NV); },
     {102, 204, 255}},
    // 4P = (0.8, 1.6 -> 1, 2.4 -> 1)
    {"scale_by_four",
     [] { rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_SCALE_BY_FOUR_NV); },
     {204, 255, 255}},
    // (0.4, 0.8, 0) / 2
    {"scale_by_one_half",
     [] {
         constants({0.4f, 0.8f, 0.0f, 0}, {0, 0, 0, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV);
         rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_SCALE_BY_ONE_HALF_NV);
     },
     {51, 102, 0}},
    // ((0.6, 0.7, 0.8) - 0.5) * 2: the bias comes first
    {"bias_then_scale_by_two",
     [] {
         // The order is visible in red: bias first gives (0.6 - 0.5) * 2 = 0.2, while scale first
         // would give 0.6 * 2 - 0.5 = 0.7.
         constants({0.6f, 0.7f, 0.8f, 0}, {0, 0, 0, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV);
         rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_SCALE_BY_TWO_NV,
                GL_BIAS_BY_NEGATIVE_ONE_HALF_NV);
     },
     {51, 102, 153}},
    // expand (1, 0.5, 0.5) = (1, 0, 0), expand (0.8, 0.5, 0.5) = (0.6, 0, 0):
    // dot 0.6 on every channel
    {"ab_dot_product",
     [] {
         constants({1.0f, 0.5f, 0.5f, 0}, {0.8f, 0.5f, 0.5f, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV, GL_EXPAND_NORMAL_NV);
         rgbIn(0, kB, GL_CONSTANT_COLOR1_NV, GL_EXPAND_NORMAL_NV);
         // The dot product leaves by the AB destination with the sum discarded; the next case
         // takes both products out through the sum.
         rgbOut(0, GL_SPARE0_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_NONE, GL_NONE, true);
     },
     {153, 153, 153}},
    // 0.6 + (0.6, 0, 0).(0.6, 0, 0) = 0.96
    {"sum_of_two_dot_products",
     [] {
         constants({1.0f, 0.5f, 0.5f, 0}, {0.8f, 0.5f, 0.5f, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV, GL_EXPAND_NORMAL_NV);
         rgbIn(0, kB, GL_CONSTANT_COLOR1_NV, GL_EXPAND_NORMAL_NV);
         rgbIn(0, kC, GL_CONSTANT_COLOR1_NV, GL_EXPAND_NORMAL_NV);
         rgbIn(0, kD, GL_CONSTANT_COLOR1_NV, GL_EXPAND_NORMAL_NV);
         rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE, GL_NONE, true, true);
     },
     {245, 245, 245}},
    // SPARE0 alpha 0.4 < 0.5 after stage 0: stage 1's mux gives A*B = P
    {"mux_below_one_half_picks_ab",
     [] {
         // Stage 0 exists only to put 0.4 into SPARE0's alpha. Stage 1's own alpha portion still
         // has its default and writes the primary alpha, 0.8, to the same register, so the mux
         // must decide on the value from before the stage. Deciding on 0.8 would pick C*D and give
         // (153, 204, 255).
         nv().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 2);
         constants({0, 0, 0, 0.4f}, {0.6f, 0.8f, 1.0f, 0});
         alphaIn(0, kA, GL_CONSTANT_COLOR0_NV);
         rgbIn(1, kC, GL_CONSTANT_COLOR1_NV);
         times1(1, kD);
         rgbOut(1, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE, GL_NONE, false, false,
                true);
     },
     {51, 102, 153}},
    // SPARE0 alpha 0.6 >= 0.5: C*D = (0.6, 0.8, 1.0)
    {"mux_from_one_half_picks_cd",
     [] {
         nv().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 2);
         // The alpha is the one difference from the case above; 0.4 and 0.6 lie on either side of
         // the 0.5 threshold.
         constants({0, 0, 0, 0.6f}, {0.6f, 0.8f, 1.0f, 0});
         alphaIn(0, kA, GL_CONSTANT_COLOR0_NV);
         rgbIn(1, kC, GL_CONSTANT_COLOR1_NV);
         times1(1, kD);
         rgbOut(1, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE, GL_NONE, false, false,
                true);
     },
     {153, 204, 255}},
    // A*B = P into SPARE1, C*D = (0.6, 0.8, 1.0) into SPARE0; the final
    // combiner shows SPARE1
    {"spare1_holds_the_ab_product",
     [] {
         constants({0, 0, 0, 0}, {0.6f, 0.8f, 1.0f, 0});
         rgbIn(0, kC, GL_CONSTANT_COLOR1_NV);
         times1(0, kD);
         // Both products are kept at once in different registers. Showing SPARE0 in place of
         // SPARE1 would give (153, 204, 255), so swapped destinations are caught.
         rgbOut(0, GL_SPARE1_NV, GL_SPARE0_NV, GL_DISCARD_NV);
         finalIn(kD, GL_SPARE1_NV);
     },
     {51, 102, 153}},
    // A*B + (1 - A)*C with A = 0.6, B = (1, 0, 0.5), C = P:
    // (0.6 + 0.08, 0 + 0.16, 0.3 + 0.24) = (0.68, 0.16, 0.54)
    {"final_lerp",
     [] {
         constants({0.6f, 0.6f, 0.6f, 0}, {1.0f, 0.0f, 0.5f, 0});
         finalIn(GL_VARIABLE_A_NV, GL_CONSTANT_COLOR0_NV);
         finalIn(GL_VARIABLE_B_NV, GL_CONSTANT_COLOR1_NV);
         finalIn(GL_VARIABLE_C_NV, GL_PRIMARY_COLOR_NV);
         // D is added on top of the blend, and the fixture leaves it on SPARE0, which holds P.
         // Zero shows the blend alone; otherwise red would be 0.68 + 0.2 = 0.88.
         finalIn(kD, GL_ZERO);
     },
     {173, 41, 138}},
    // E*F = P * (1, 0.5, 1)
    {"final_e_times_f",
     [] {
         constants({0, 0, 0, 0}, {1.0f, 0.5f, 1.0f, 0});
         finalIn(GL_VARIABLE_E_NV, GL_PRIMARY_COLOR_NV);
         finalIn(GL_VARIABLE_F_NV, GL_CONSTANT_COLOR1_NV);
         // E and F have no effect on the colour until another variable reads their product, here
         // D. Green is 0.4 * 0.5 = 0.2, byte 51.
         finalIn(kD, GL_E_TIMES_F_NV);
     },
     {51, 51, 153}},
    // SPARE0 + S = (0.2 + 0.4, 0.4 + 0.2, 0.6 + 0)
    {"spare0_plus_secondary",
     [] { finalIn(kD, GL_SPARE0_PLUS_SECONDARY_COLOR_NV); },
     {153, 153, 153}},
    // 0.4 * clamp((0.8, 0.8, 0.8) + S) = 0.4 * (1, 1, 0.8)
    {"color_sum_clamped",
     [] {
         constants({0.4f, 0.4f, 0.4f, 0}, {0.8f, 0.8f, 0.8f, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR1_NV);
         finalIn(GL_VARIABLE_A_NV, GL_CONSTANT_COLOR0_NV);
         // The sum register is read through B because A refuses it. With C and D at zero the
         // colour is A*B alone; blue is 0.4 * 0.8 = 0.32, byte 82.
         finalIn(GL_VARIABLE_B_NV, GL_SPARE0_PLUS_SECONDARY_COLOR_NV);
         finalIn(kD, GL_ZERO);
     },
     {102, 102, 82}},
    // the clamp off: 0.4 * (1.2, 1.0, 0.8) = (0.48, 0.4, 0.32)
    {"color_sum_unclamped",
     [] {
         // Red is the channel that tells the two cases apart: its sum of 1.2 gives 122 unclamped
         // and 102 clamped. Green sums to 1.0 and blue to 0.8, which the clamp does not change.
         nv().parameteri(GL_COLOR_SUM_CLAMP_NV, GL_FALSE);
         constants({0.4f, 0.4f, 0.4f, 0}, {0.8f, 0.8f, 0.8f, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR1_NV);
         finalIn(GL_VARIABLE_A_NV, GL_CONSTANT_COLOR0_NV);
         finalIn(GL_VARIABLE_B_NV, GL_SPARE0_PLUS_SECONDARY_COLOR_NV);
         finalIn(kD, GL_ZERO);
     },
     {122, 102, 82}},
    // Stage 0's own constant (0.2, 0.4, 0.6) over the global 0.8
    {"per_stage_constant",
     [] {
         const float own[4] = {0.2f, 0.4f, 0.6f, 0};
         nv().stageParameter(GL_COMBINER0_NV, GL_CONSTANT_COLOR0_NV, own);
         // The global constant is set after the stage's own, so the case also shows that the
         // global call does not overwrite the per-stage value.
         constants({0.8f, 0.8f, 0.8f, 0}, {0, 0, 0, 0});
         glEnable(GL_PER_STAGE_CONSTANTS_NV);
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV);
     },
     {51, 102, 153}},
    {"global_constant_without_per_stage",
     [] {
         // The same constants as above but without the enable: the stage's own value is stored and
         // ignored, so the global 0.8 gives 204. This needs GL_PER_STAGE_CONSTANTS_NV to be off
         // when the case starts.
         const float own[4] = {0.2f, 0.4f, 0.6f, 0};
         nv().stageParameter(GL_COMBINER0_NV, GL_CONSTANT_COLOR0_NV, own);
         constants({0.8f, 0.8f, 0.8f, 0}, {0, 0, 0, 0});
         rgbIn(0, kA, GL_CONSTANT_COLOR0_NV);
     },
     {204, 204, 204}},
    // The final combiner always reads the global constants.
    {"final_combiner_reads_the_global_constant",
     [] {
         const float own[4] = {0.2f, 0.4f, 0.6f, 0};
         nv().stageParameter(GL_COMBINER0_NV, GL_CONSTANT_COLOR0_NV, own);
         constants({0.8f, 0.8f, 0.8f, 0}, {0, 0, 0, 0});
         glEnable(GL_PER_STAGE_CONSTANTS_NV);
         finalIn(kD, GL_CONSTANT_COLOR0_NV);
     },
     {204, 204, 204}},
    // TEXTURE0 holds the texel of unit 0's enabled 2D texture
    {"texture0_register",
     [] {
         GLuint texture = 0;
         glGenTextures(1, &texture);
         glBindTexture(GL_TEXTURE_2D, texture);
         const unsigned char texel[4] = {51, 102, 153, 255};
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
         // Only level 0 is defined, and the default minifying filter uses mipmaps, which would
         // leave the texture incomplete. The magnifying filter does not matter, as a single texel
         // has the same colour throughout.
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         glEnable(GL_TEXTURE_2D);
         rgbIn(0, kA, GL_TEXTURE0_ARB);
     },
     {51, 102, 153}},
    // FOG's RGB is the fog colour
    {"fog_register",
     [] {
         // Fog itself is not enabled here: the register carries the fog colour as set, and the
         // final combiner's D reads it directly.
         const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
         glFogfv(GL_FOG_COLOR, colour);
         finalIn(kD, GL_FOG);
     },
     {51, 102, 153}},
};

// Gives each test the same start: general stages at their initial state, combiners enabled, and a
// final combiner that simply shows SPARE0. The tests then change only the part they are about.
class CombinerTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        // A fatal failure in SetUp keeps the test body from running, so no combiner entry point is
        // called when the layer is not active.
        ASSERT_TRUE(layerActive(why)) << why;
        resetState();
        restartCombiners();
        glEnable(GL_REGISTER_COMBINERS_NV);
        // The extension starts the final combiner with a fog blend. With A, B and C at zero, A*B +
        // (1 - A)*C + D comes down to D, so the pixel is SPARE0 with no fog or secondary colour
        // mixed in.
        finalIn(GL_VARIABLE_A_NV, GL_ZERO);
        finalIn(GL_VARIABLE_B_NV, GL_ZERO);
        finalIn(GL_VARIABLE_C_NV, GL_ZERO);
        finalIn(kD, GL_SPARE0_NV);
        // G supplies the fragment's alpha and takes a single channel, so the helper's default
        // GL_RGB usage would be refused here.
        finalIn(GL_VARIABLE_G_NV, GL_SPARE0_NV, GL_ALPHA);
    }
    void TearDown() override { resetState(); }

    // Draws one quad with corners at -1 and 1, with the same colours and texture coordinate at
    // each corner. Nothing varies across it, so one pixel at the centre is enough to judge a case.
    static void draw() {
        // Clearing to zero keeps the pixels of an earlier case from passing for this one's result.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        // The current colours and the texture coordinate are latched by each glVertex2f, so they
        // have to be set before the corners.
        glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
        static const auto secondaryColor3f = proc<PFNGLSECONDARYCOLOR3FPROC>("glSecondaryColor3f");
        secondaryColor3f(0.4f, 0.2f, 0.0f);
        // The centre of the texture; only the TEXTURE0 case has a use for it.
        glTexCoord2f(0.5f, 0.5f);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& xy : corners) {
            glVertex2f(xy[0], xy[1]);
        }
        glEnd();
    }
};

// CombinerTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class CombinerSetUp : public CombinerTest, public testing::WithParamInterface<CombinerCase> {};

// The fixture has already reset the state when the case's setUp runs. The picture is then drawn
// once and its centre pixel compared channel by channel.
TEST_P(CombinerSetUp, DrawsTheExtensionsValue) {
    GetParam().setUp();
    // A refused call leaves the earlier state in place, and the picture would then test a
    // different set-up from the one written in the table. This stops before drawing in that case.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    draw();
    const Pixel p = centre();
    EXPECT_NEAR(p.r, GetParam().rgb[0], 1);
    EXPECT_NEAR(p.g, GetParam().rgb[1], 1);
    EXPECT_NEAR(p.b, GetParam().rgb[2], 1);
    // The layer's program is bound for the draw only.
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
}

INSTANTIATE_TEST_SUITE_P(Combiners, CombinerSetUp, testing::ValuesIn(kCombinerCases),
                         tqs::test::CaseName());

// One call and the error it must raise. GL_NO_ERROR marks a call that looks doubtful but has to be
// accepted, such as discarding all three outputs.
struct RefusedCase {
    const char* name;
    void (*call)();
    GLenum error;
};
TQS_NAMED_CASE(RefusedCase)

const RefusedCase kRefused[] = {
    {"stage_beyond_the_eighth",
     [] { nv().input(GL_COMBINER0_NV + 8, GL_RGB, kA, GL_ZERO, kUI, GL_RGB); }, GL_INVALID_ENUM},
    {"blue_usage_in_the_rgb_portion", [] { rgbIn(0, kA, GL_PRIMARY_COLOR_NV, kUI, GL_BLUE); },
     GL_INVALID_OPERATION},
    {"rgb_usage_in_the_alpha_portion", [] { alphaIn(0, kA, GL_PRIMARY_COLOR_NV, kUI, GL_RGB); },
     GL_INVALID_OPERATION},
    {"fog_alpha_in_a_general_combiner", [] { rgbIn(0, kA, GL_FOG, kUI, GL_ALPHA); },
     GL_INVALID_OPERATION},
    {"e_times_f_in_a_general_combiner", [] { rgbIn(0, kA, GL_E_TIMES_F_NV); }, GL_INVALID_ENUM},
    {"dot_product_in_the_alpha_portion",
     [] {
         // Called directly because rgbOut only reaches the RGB portion.
         nv().output(GL_COMBINER0_NV, GL_ALPHA, GL_SPARE0_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_NONE,
                     GL_NONE, GL_TRUE, GL_FALSE, GL_FALSE);
     },
     GL_INVALID_VALUE},
    {"scale_by_four_with_bias",
     [] {
         // The bias is what makes this fail: scaling by four alone is drawn in scale_by_four, and
         // the same bias with a scale of two in bias_then_scale_by_two.
         rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_SCALE_BY_FOUR_NV,
                GL_BIAS_BY_NEGATIVE_ONE_HALF_NV);
     },
     GL_INVALID_OPERATION},
    {"one_register_written_twice", [] { rgbOut(0, GL_SPARE0_NV, GL_DISCARD_NV, GL_SPARE0_NV); },
     GL_INVALID_OPERATION},
    {"several_discards_are_fine", [] { rgbOut(0, GL_DISCARD_NV, GL_DISCARD_NV, GL_DISCARD_NV); },
     GL_NO_ERROR},
    {"final_g_with_rgb_usage", [] { finalIn(GL_VARIABLE_G_NV, GL_SPARE0_NV, GL_RGB); },
     GL_INVALID_OPERATION},
    {"final_a_with_blue_usage", [] { finalIn(GL_VARIABLE_A_NV, GL_SPARE0_NV, GL_BLUE); },
     GL_INVALID_OPERATION},
    {"final_e_reading_e_times_f", [] { finalIn(GL_VARIABLE_E_NV, GL_E_TIMES_F_NV); },
     GL_INVALID_OPERATION},
    {"final_a_reading_spare0_plus_secondary",
     [] { finalIn(GL_VARIABLE_A_NV, GL_SPARE0_PLUS_SECONDARY_COLOR_NV); }, GL_INVALID_OPERATION},
    {"final_alpha_of_e_times_f", [] { finalIn(kD, GL_E_TIMES_F_NV, GL_ALPHA); },
     GL_INVALID_OPERATION},
    {"final_expand_normal", [] { nv().finalInput(kD, GL_SPARE0_NV, GL_EXPAND_NORMAL_NV, GL_RGB); },
     GL_INVALID_ENUM},
    {"no_general_combiner", [] { nv().parameteri(GL_NUM_GENERAL_COMBINERS_NV, 0); },
     GL_INVALID_VALUE},
};

class CombinerRefused : public CombinerTest, public testing::WithParamInterface<RefusedCase> {};

// Takes two registers as samples before the call, checks the error, then reads them again. Stage
// 0's RGB input A and the final D are chosen because many of the refused calls aim at one of them.
TEST_P(CombinerRefused, RaisesTheExtensionsErrorAndKeepsTheState) {
    GLint before[2] = {0, 0};
    nv().getInput(GL_COMBINER0_NV, GL_RGB, kA, GL_COMBINER_INPUT_NV, &before[0]);
    nv().getFinalInput(kD, GL_COMBINER_INPUT_NV, &before[1]);
    GetParam().call();
    EXPECT_EQ(glGetError(), GetParam().error);
    // An accepted call may change the state, so the comparison applies to refused ones only.
    if (GetParam().error != GL_NO_ERROR) {
        GLint after[2] = {0, 0};
        nv().getInput(GL_COMBINER0_NV, GL_RGB, kA, GL_COMBINER_INPUT_NV, &after[0]);
        nv().getFinalInput(kD, GL_COMBINER_INPUT_NV, &after[1]);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Combiners, CombinerRefused, testing::ValuesIn(kRefused),
                         tqs::test::CaseName());

// Every draw entry point the layer watches draws with the combiners.
struct DrawEntryCase {
    const char* name;
    void (*draw)();
};
TQS_NAMED_CASE(DrawEntryCase)

const float kQuadPositions[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
// The indices name the corners in array order, so the indexed draws make the same triangle fan as
// glDrawArrays.
const GLushort kQuadIndices[4] = {0, 1, 2, 3};

const DrawEntryCase kDrawEntries[] = {
    {"draw_arrays", [] { glDrawArrays(GL_TRIANGLE_FAN, 0, 4); }},
    {"draw_elements", [] { glDrawElements(GL_TRIANGLE_FAN, 4, GL_UNSIGNED_SHORT, kQuadIndices); }},
    {"draw_range_elements",
     [] {
         // 0 and 3 bound the index values used, and 4 is the number of indices.
         static const auto drawRange = proc<PFNGLDRAWRANGEELEMENTSPROC>("glDrawRangeElements");
         drawRange(GL_TRIANGLE_FAN, 0, 3, 4, GL_UNSIGNED_SHORT, kQuadIndices);
     }},
};

class CombinerDrawEntry : public CombinerTest, public testing::WithParamInterface<DrawEntryCase> {};

// Sets up the geometry once and leaves the draw call itself to the parameter, so the entries must
// all give the same pixel. If an entry point bypassed the combiners, the plain primary colour (51,
// 102, 153) would appear in place of its inverse.
TEST_P(CombinerDrawEntry, DrawsWithTheCombiners) {
    // 1 - P = (0.8, 0.6, 0.4)
    rgbIn(0, kA, GL_PRIMARY_COLOR_NV, kInv);
    // No colour array is enabled, so this current colour applies to all four vertices.
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The array is client memory that is read at the draw call, so it has to stay alive until
    // then; it is a constant at namespace scope.
    glVertexPointer(2, GL_FLOAT, 0, kQuadPositions);
    glClear(GL_COLOR_BUFFER_BIT);
    GetParam().draw();
    glDisableClientState(GL_VERTEX_ARRAY);
    const Pixel p = centre();
    EXPECT_NEAR(p.r, 204, 1);
    EXPECT_NEAR(p.g, 153, 1);
    EXPECT_NEAR(p.b, 102, 1);
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
}

INSTANTIATE_TEST_SUITE_P(Combiners, CombinerDrawEntry, testing::ValuesIn(kDrawEntries),
                         tqs::test::CaseName());

// A display list draws with the combiner state current at glCallList.
TEST_F(CombinerTest, CallListDrawsWithTheStateAtTheCall) {
    const GLuint list = glGenLists(1);
    // GL_COMPILE records without drawing, so the geometry and its colour go into the list before
    // the combiner input is changed.
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& xy : corners) {
        glVertex2f(xy[0], xy[1]);
    }
    glEnd();
    glEndList();
    // 1 - P = (0.8, 0.6, 0.4), set after the list was made
    rgbIn(0, kA, GL_PRIMARY_COLOR_NV, kInv);
    glClear(GL_COLOR_BUFFER_BIT);
    // Using the state from the time of recording would give P itself, (51, 102, 153), and not the
    // inverse.
    glCallList(list);
    const Pixel p = centre();
    EXPECT_NEAR(p.r, 204, 1);
    EXPECT_NEAR(p.g, 153, 1);
    EXPECT_NEAR(p.b, 102, 1);
    glDeleteLists(list, 1);
}

TEST(CombinerState, StartsAsTheExtensionDefines) {
    std::string why;
    ASSERT_TRUE(layerActive(why)) << why;
    // A context of its own: the state is per context, and other cases of
    // this process changed the shared one's.
    std::string error;
    auto fresh = host::OffscreenContext::create(kSize, kSize, nullptr, error);
    ASSERT_TRUE(fresh) << error;
    // State queries answer for the current context, so this has to come before the first of them.
    ASSERT_TRUE(fresh->makeCurrent());
    // Table NV_register_combiners.5 (B corrected to ZERO inverted) and the
    // final combiner's fog set-up.
    GLint v = 0;
    // Stage 3 stands for the stages that are not active at start, since only one is; their inputs
    // must hold the initial values too.
    nv().getInput(GL_COMBINER3_NV, GL_RGB, kA, GL_COMBINER_INPUT_NV, &v);
    EXPECT_EQ(v, GL_PRIMARY_COLOR_NV);
    nv().getInput(GL_COMBINER3_NV, GL_RGB, kB, GL_COMBINER_INPUT_NV, &v);
    EXPECT_EQ(v, GL_ZERO);
    nv().getInput(GL_COMBINER3_NV, GL_RGB, kB, GL_COMBINER_MAPPING_NV, &v);
    EXPECT_EQ(v, GL_UNSIGNED_INVERT_NV);
    nv().getInput(GL_COMBINER3_NV, GL_ALPHA, kA, GL_COMBINER_COMPONENT_USAGE_NV, &v);
    EXPECT_EQ(v, GL_ALPHA);
    nv().getOutput(GL_COMBINER3_NV, GL_RGB, GL_COMBINER_SUM_OUTPUT_NV, &v);
    EXPECT_EQ(v, GL_SPARE0_NV);
    nv().getOutput(GL_COMBINER3_NV, GL_RGB, GL_COMBINER_AB_OUTPUT_NV, &v);
    EXPECT_EQ(v, GL_DISCARD_NV);
    // A and B start as parts of the fog blend, which is why the fixture has to replace them before
    // a case can show SPARE0 by itself.
    nv().getFinalInput(GL_VARIABLE_A_NV, GL_COMBINER_INPUT_NV, &v);
    EXPECT_EQ(v, GL_FOG);
    nv().getFinalInput(GL_VARIABLE_B_NV, GL_COMBINER_INPUT_NV, &v);
    EXPECT_EQ(v, GL_SPARE0_PLUS_SECONDARY_COLOR_NV);
    nv().getFinalInput(GL_VARIABLE_G_NV, GL_COMBINER_COMPONENT_USAGE_NV, &v);
    EXPECT_EQ(v, GL_ALPHA);
    glGetIntegerv(GL_NUM_GENERAL_COMBINERS_NV, &v);
    EXPECT_EQ(v, 1);
    GLboolean clamp = GL_FALSE;
    glGetBooleanv(GL_COLOR_SUM_CLAMP_NV, &clamp);
    EXPECT_EQ(clamp, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_REGISTER_COMBINERS_NV));
    glGetIntegerv(GL_MAX_GENERAL_COMBINERS_NV, &v);
    // The mux and signed cases above switch on two stages, so a smaller limit would make them
    // impossible.
    EXPECT_GE(v, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    context();
}

}  // namespace
}  // namespace lgt
