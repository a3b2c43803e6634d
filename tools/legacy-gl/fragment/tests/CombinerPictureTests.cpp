// Register-combiner set-ups drawn as one quad with constant inputs; every
// expected pixel is worked out by hand from NV_register_combiners(2):
// mappings (table NV_register_combiners.4), general combiner outputs
// clamp((x + bias) * scale, -1, 1), the mux on SPARE0 alpha < 0.5, and the
// final combiner min(A*B + (1-A)*C + D, 1) with G as alpha.
#include <gtest/gtest.h>

#include "tools/legacy-gl/fragment/tests/PictureCase.h"

namespace fragtest {
namespace {

using legacygl::FragmentState;

// --- Input mappings, on a positive and on a negative register value ------

struct MappingCase {
    const char* name;
    GLenum mapping;
    // Channels are on a 0..255 scale and left unrounded: signed identity keeps 0.2, the view turns
    // it into (0.2 + 1) / 2 = 0.6, and 0.6 * 255 = 153.
    Expected ofPositive;  // of c0 = (0.2, 0.4, 0.8, 0.6), seen as (v + 1) / 2
    // A mapped value of -0.2 is seen as 0.4, or 102. The six mappings that first clamp the
    // register at zero give the same number in all four channels here; the two signed ones keep
    // the channels apart.
    Expected ofNegative;  // of -c0, held in SPARE1 by the stage before
};
FRAGTEST_NAMED_CASE(MappingCase)

const MappingCase kMappings[] = {
    // max(0, e) = e -> (0.6, 0.7, 0.9, 0.8); of -e: 0 -> 0.5.
    {"unsigned_identity",
     GL_UNSIGNED_IDENTITY_NV,
     {153, 178.5, 229.5, 204},
     {127.5, 127.5, 127.5, 127.5}},
    // 1 - e = (0.8, 0.6, 0.2, 0.4) -> (0.9, 0.8, 0.6, 0.7); of -e: 1 - 0 = 1.
    {"unsigned_invert", GL_UNSIGNED_INVERT_NV, {229.5, 204, 153, 178.5}, {255, 255, 255, 255}},
    // 2e - 1 = (-0.6, -0.2, 0.6, 0.2) -> (0.2, 0.4, 0.8, 0.6); of -e: -1 -> 0.
    {"expand_normal", GL_EXPAND_NORMAL_NV, {51, 102, 204, 153}, {0, 0, 0, 0}},
    // -2e + 1 = (0.6, 0.2, -0.6, -0.2) -> (0.8, 0.6, 0.2, 0.4); of -e: 1.
    {"expand_negate", GL_EXPAND_NEGATE_NV, {204, 153, 51, 102}, {255, 255, 255, 255}},
    // e - 0.5 = (-0.3, -0.1, 0.3, 0.1) -> (0.35, 0.45, 0.65, 0.55); of -e: -0.5 -> 0.25.
    {"half_bias_normal",
     GL_HALF_BIAS_NORMAL_NV,
     {89.25, 114.75, 165.75, 140.25},
     {63.75, 63.75, 63.75, 63.75}},
    // 0.5 - e = (0.3, 0.1, -0.3, -0.1) -> (0.65, 0.55, 0.35, 0.45); of -e: 0.5 -> 0.75.
    {"half_bias_negate",
     GL_HALF_BIAS_NEGATE_NV,
     {165.75, 140.25, 89.25, 114.75},
     {191.25, 191.25, 191.25, 191.25}},
    // e; of -e: (-0.2, -0.4, -0.8, -0.6) -> (0.4, 0.3, 0.1, 0.2).
    {"signed_identity", GL_SIGNED_IDENTITY_NV, {153, 178.5, 229.5, 204}, {102, 76.5, 25.5, 51}},
    // -e -> (0.4, 0.3, 0.1, 0.2); of -e: e -> (0.6, 0.7, 0.9, 0.8).
    {"signed_negate", GL_SIGNED_NEGATE_NV, {102, 76.5, 25.5, 51}, {153, 178.5, 229.5, 204}},
};

// Holds no state: GoogleTest builds a fresh fixture for each table row, so one row cannot affect
// the next.
class CombinerMapping : public testing::TestWithParam<MappingCase> {};

// Draws each mapping twice. Constants are held in [0, 1], so a negative operand cannot be loaded
// directly; the second draw makes one in a general combiner, whose outputs may go down to -1, and
// therefore needs one stage more than the first.
TEST_P(CombinerMapping, MapsEachComponentOfBothPortions) {
    const MappingCase& c = GetParam();
    std::string error;

    // Stage 0: SPARE0 = map(c0) * 1; stage 1 shows it.
    FragmentState positive = combinersOn();
    // Four different values, two below one half and two above, so swapped channels show up and the
    // expand and half-bias mappings give results of both signs.
    positive.combiners.constantColor0 = {0.2f, 0.4f, 0.8f, 0.6f};
    // With B = one and C = D = zero the sum A*B + C*D is just the mapped A, and it reaches SPARE0
    // because sumOutput keeps its initial value.
    setInputs(positive.combiners.stages[0].rgb, reg(GL_CONSTANT_COLOR0_NV, c.mapping), one(),
              none(), none());
    // The alpha portion has inputs of its own, so the mapping has to be set here as well;
    // otherwise the fourth channel would not test it.
    setInputs(positive.combiners.stages[0].alpha, reg(GL_CONSTANT_COLOR0_NV, c.mapping, GL_ALPHA),
              one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
    // The final combiner's unsigned mappings would turn negative results into 0, hence the shift
    // to (v + 1) / 2 in a further stage. The index has to follow the last stage that writes
    // SPARE0. No combiner count is set in this test, so it relies on this call to make the viewing
    // stage active.
    signedView(positive, 1);
    expectPixel(drawQuad(positive, QuadInputs{}, error), c.ofPositive, error);

    // Stage 0: SPARE1 = -c0; stage 1: SPARE0 = map(SPARE1); stage 2 shows it.
    FragmentState negative = combinersOn();
    negative.combiners.constantColor0 = {0.2f, 0.4f, 0.8f, 0.6f};
    auto& s0 = negative.combiners.stages[0];
    // Signed negate passes the sign through without clamping, so 0.2 is stored as -0.2. An
    // unsigned mapping at this point could not produce a value below zero.
    setInputs(s0.rgb, reg(GL_CONSTANT_COLOR0_NV, GL_SIGNED_NEGATE_NV), one(), none(), none());
    setInputs(s0.alpha, reg(GL_CONSTANT_COLOR0_NV, GL_SIGNED_NEGATE_NV, GL_ALPHA), one(GL_ALPHA),
              none(GL_ALPHA), none(GL_ALPHA));
    // Both portions must be redirected. If one kept SPARE0, stage 1 would read a part of SPARE1
    // that nothing in this set-up has written.
    s0.rgb.sumOutput = s0.alpha.sumOutput = GL_SPARE1_NV;
    auto& s1 = negative.combiners.stages[1];
    // The mapping under test meets its negative operand here. For expand normal, -0.2 is first
    // clamped to 0, then 2 * 0 - 1 = -1, which the view shows as 0.
    setInputs(s1.rgb, reg(GL_SPARE1_NV, c.mapping), one(), none(), none());
    setInputs(s1.alpha, reg(GL_SPARE1_NV, c.mapping, GL_ALPHA), one(GL_ALPHA), none(GL_ALPHA),
              none(GL_ALPHA));
    // Stage 1 now holds the mapping, so the view moves to stage 2; placing it in stage 1 would
    // replace the inputs just set.
    signedView(negative, 2);
    expectPixel(drawQuad(negative, QuadInputs{}, error), c.ofNegative, error);
}

// The last argument generates the test names. GoogleTest requires them to be unique within the
// suite and made of letters, digits and underscores, which matters when a row is added.
INSTANTIATE_TEST_SUITE_P(Mappings, CombinerMapping, testing::ValuesIn(kMappings), ByName());

// --- Output scale and bias -----------------------------------------------

struct ScaleCase {
    const char* name;
    GLenum scale;
    // Added before the scale is applied, so its effect is doubled when combined with by-two.
    GLenum bias;
    // Given on the 0..255 scale after the signed view: a stage result of -0.3 becomes 0.35, or
    // 89.25.
    Expected expected;  // of c0 = (0.2, 0.4, 0.6, 0.8), seen as (v + 1) / 2
};
FRAGTEST_NAMED_CASE(ScaleCase)

const ScaleCase kScales[] = {
    // (0.2, 0.4, 0.6, 0.8) -> (0.6, 0.7, 0.8, 0.9)
    {"none", GL_NONE, GL_NONE, {153, 178.5, 204, 229.5}},
    // (0.4, 0.8, 1.2 -> 1, 1.6 -> 1) -> (0.7, 0.9, 1, 1)
    {"by_two", GL_SCALE_BY_TWO_NV, GL_NONE, {178.5, 229.5, 255, 255}},
    // (0.8, 1.6 -> 1, 1, 1) -> (0.9, 1, 1, 1)
    {"by_four", GL_SCALE_BY_FOUR_NV, GL_NONE, {229.5, 255, 255, 255}},
    // (0.1, 0.2, 0.3, 0.4) -> (0.55, 0.6, 0.65, 0.7)
    {"by_one_half", GL_SCALE_BY_ONE_HALF_NV, GL_NONE, {140.25, 153, 165.75, 178.5}},
    // (-0.3, -0.1, 0.1, 0.3) -> (0.35, 0.45, 0.55, 0.65)
    {"bias", GL_NONE, GL_BIAS_BY_NEGATIVE_ONE_HALF_NV, {89.25, 114.75, 140.25, 165.75}},
    // (c - 0.5) * 2 = (-0.6, -0.2, 0.2, 0.6) -> (0.2, 0.4, 0.6, 0.8)
    {"bias_then_by_two", GL_SCALE_BY_TWO_NV, GL_BIAS_BY_NEGATIVE_ONE_HALF_NV, {51, 102, 153, 204}},
};

// Stateless like the mapping fixture; the row is the sole difference between the instances.
class CombinerScale : public testing::TestWithParam<ScaleCase> {};

// The order is pinned by the row with both settings: for 0.2, (0.2 - 0.5) * 2 = -0.6 is seen as
// 51, whereas scaling first would give 0.2 * 2 - 0.5 = -0.1, seen as 114.75. The rows that scale
// up without bias pin the clamp at 1.
TEST_P(CombinerScale, BiasesThenScalesThenClamps) {
    const ScaleCase& c = GetParam();
    FragmentState s = combinersOn();
    // Chosen so that doubling leaves 0.2 and 0.4 below 1 but pushes 0.6 and 0.8 past it; one draw
    // then shows both scaled and clamped channels.
    s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0.8f};
    auto& st = s.combiners.stages[0];
    setInputs(st.rgb, reg(GL_CONSTANT_COLOR0_NV), one(), none(), none());
    setInputs(st.alpha, reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
              one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
    // Scale and bias are stored per portion. Setting them on RGB alone would leave the alpha
    // channel at its plain value and fail the fourth number of every row but the first.
    st.rgb.scale = st.alpha.scale = c.scale;
    st.rgb.bias = st.alpha.bias = c.bias;
    // The bias rows produce values below zero, such as -0.3, which would be lost without the
    // signed view. Stage 0 clamps as it writes SPARE0, so the view sees the clamped result.
    signedView(s, 1);
    std::string error;
    expectPixel(drawQuad(s, QuadInputs{}, error), c.expected, error);
}

INSTANTIATE_TEST_SUITE_P(Scales, CombinerScale, testing::ValuesIn(kScales), ByName());

// --- Set-ups of registers, products, dot products, mux, final combiner ---

struct SetupCase {
    const char* name;
    // A plain function pointer, which a lambda converts to only if it captures nothing; a row must
    // therefore keep its values in its own body. It edits the state and the quad inputs in place.
    void (*setup)(FragmentState&, QuadInputs&);
    // The final combiner's output on the 0..255 scale with no signed view in between, so 0.2 is 51
    // here, not 153.
    Expected expected;
};
FRAGTEST_NAMED_CASE(SetupCase)

using legacygl::CombinerPortion;
// Returns a reference, so assigning through it edits the state itself. The index is not checked
// and must lie in 0..7, the size of the stages array.
CombinerPortion& rgb(FragmentState& s, int stage) {
    return s.combiners.stages[stage].rgb;
}
// Counterpart for the alpha portion, with the same index range; a stage's two portions are
// configured independently.
CombinerPortion& alpha(FragmentState& s, int stage) {
    return s.combiners.stages[stage].alpha;
}
// Each row lists just its departures from the starting set-up. A portion left alone copies primary
// into SPARE0, and an untouched final combiner with fog off outputs SPARE0 plus secondary, with
// SPARE0's alpha. Many rows lean on this for the channels they are not testing.
const SetupCase kSetups[] = {
    // Initial state: SPARE0 = primary * 1; final: 1 * (SPARE0 + secondary 0).
    {"initial_state_passes_primary",
     [](FragmentState&, QuadInputs& in) {
         in.primary = {0.2f, 0.4f, 0.6f, 0.8f};
     },
     {51, 102, 153, 204}},
    // Initial final combiner: SPARE0 + secondary = (0.2+0.2, 0.4+0.2, 0.6+0.2), alpha 0.8.
    {"final_adds_secondary",
     [](FragmentState&, QuadInputs& in) {
         in.primary = {0.2f, 0.4f, 0.6f, 0.8f};
         // Three components suffice: the initial G reads SPARE0's alpha, so the colour sum does
         // not touch the output alpha.
         in.secondary = {0.2f, 0.2f, 0.2f};
     },
     {102, 153, 204, 204}},
    // RGB portion reading c0's alpha 0.6 in every channel; alpha stays primary 0.4.
    {"rgb_portion_alpha_usage",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.8f, 0.6f};
         // The alpha 0.6 differs from c0's red, green and blue, so reading the colour by mistake
         // would give 51, 102 and 204 instead of 153 throughout.
         setInputs(rgb(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA), one(),
                   none(), none());
         in.primary = {0, 0, 0, 0.4f};
     },
     {153, 153, 153, 102}},
    // Alpha portion reading c0's blue 0.8; RGB stays primary.
    {"alpha_portion_blue_usage",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.8f, 0.6f};
         // Blue 0.8 gives 204. Reading c0's alpha would give 153, and leaving the portion at its
         // initial inputs would give primary's 0.1, or 25.5.
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_BLUE),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         in.primary = {0.2f, 0.4f, 0.6f, 0.1f};
     },
     {51, 102, 153, 204}},
    // FOG's RGB is the fog colour, SECONDARY the secondary colour:
    // (0.2, 0, 0.4) + (0.2, 0.4, 0) = 0.4 in each channel; shown alone.
    {"fog_colour_and_secondary_registers",
     [](FragmentState& s, QuadInputs& in) {
         // B = D = one turns A*B + C*D into the plain sum of the two registers.
         setInputs(rgb(s, 0), reg(GL_FOG), one(), reg(GL_SECONDARY_COLOR_NV), one());
         // The arguments are A, B, C, D and G. With A, B and C zero the output is D alone. Keeping
         // the initial set-up would add secondary a second time and make red 0.4 + 0.2 = 0.6.
         finalInputs(s, none(), none(), none(), reg(GL_SPARE0_NV),
                     reg(GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
         in.fogColor = {0.2f, 0.0f, 0.4f, 1};
         in.secondary = {0.2f, 0.4f, 0.0f};
         in.primary = {0, 0, 0, 1};
     },
     {102, 102, 102, 255}},
    // c0*c1 + p*c1 = (0.1+0.2, 0.2+0.2, 0.3+0.2); alpha 0.8*0.5 + 0.4*0.5 = 0.6.
    {"products_summed",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0.8f};
         s.combiners.constantColor1 = {0.5f, 0.5f, 0.5f, 0.5f};
         // The two products share c1 as a factor: red is 0.2 * 0.5 + 0.4 * 0.5 = 0.3, or 76.5.
         setInputs(rgb(s, 0), reg(GL_CONSTANT_COLOR0_NV), reg(GL_CONSTANT_COLOR1_NV),
                   reg(GL_PRIMARY_COLOR_NV), reg(GL_CONSTANT_COLOR1_NV));
         const GLenum a = GL_ALPHA;
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, a),
                   reg(GL_CONSTANT_COLOR1_NV, GL_UNSIGNED_IDENTITY_NV, a),
                   reg(GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, a),
                   reg(GL_CONSTANT_COLOR1_NV, GL_UNSIGNED_IDENTITY_NV, a));
         in.primary = {0.4f, 0.4f, 0.4f, 0.4f};
     },
     {76.5, 102, 127.5, 153}},
    // AB dot product: 0.2*0.5 + 0.4*0.25 + 0.6*0.5 = 0.5 in each channel.
    {"ab_dot_product",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0};
         // Unequal weights make the terms 0.1, 0.1 and 0.3, so a dropped blue term or a plain
         // per-channel product would change the result.
         s.combiners.constantColor1 = {0.5f, 0.25f, 0.5f, 0};
         setInputs(rgb(s, 0), reg(GL_CONSTANT_COLOR0_NV), reg(GL_CONSTANT_COLOR1_NV), none(),
                   none());
         rgb(s, 0).abDotProduct = true;
         rgb(s, 0).abOutput = GL_SPARE0_NV;
         // The extension demands a discarded sum whenever a dot product is on. It also frees
         // SPARE0, the sum's initial target, so that abOutput is its sole RGB writer.
         rgb(s, 0).sumOutput = GL_DISCARD_NV;
         in.primary = {0, 0, 0, 0.8f};
     },
     {127.5, 127.5, 127.5, 204}},
    // CD dot product: 0.2*1 + 0.4*0.5 + 0.6*0 = 0.4.
    {"cd_dot_product",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0};
         s.combiners.constantColor1 = {1.0f, 0.5f, 0.0f, 0};
         // A and B are zero and abOutput stays discarded, so the result can come from the CD side
         // alone.
         setInputs(rgb(s, 0), none(), none(), reg(GL_CONSTANT_COLOR0_NV),
                   reg(GL_CONSTANT_COLOR1_NV));
         rgb(s, 0).cdDotProduct = true;
         rgb(s, 0).cdOutput = GL_SPARE0_NV;
         // Needed for the same reason as with the AB dot product: the sum is not available beside
         // a dot product, and it starts out aimed at SPARE0.
         rgb(s, 0).sumOutput = GL_DISCARD_NV;
         in.primary = {0, 0, 0, 0.8f};
     },
     {102, 102, 102, 204}},
    // SPARE0 alpha 0.4 < 0.5: the mux takes AB = c0.
    {"mux_below_one_half_takes_ab",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0.4f};
         s.combiners.constantColor1 = {0.8f, 0.6f, 0.4f, 0.0f};
         // The mux tests SPARE0's alpha as it stands on entry to its stage, so the selector has to
         // be written one stage earlier.
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         setInputs(rgb(s, 1), reg(GL_CONSTANT_COLOR0_NV), one(), reg(GL_CONSTANT_COLOR1_NV), one());
         // AB is c0 and CD is c1, each multiplied by one. Without the mux, red would be their sum,
         // 0.2 + 0.8 = 1.
         rgb(s, 1).muxSum = true;
         // Copies the selector forward so that it appears as the output alpha, 0.4 or 102. The
         // initial alpha inputs would overwrite it with primary's alpha.
         setInputs(alpha(s, 1), reg(GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA), one(GL_ALPHA),
                   none(GL_ALPHA), none(GL_ALPHA));
         // Without this the mux stage stays inactive and the output is stage 0's SPARE0.
         s.combiners.numGeneralCombiners = 2;
     },
     {51, 102, 153, 102}},
    // SPARE0 alpha exactly 0.5 is not below one half: CD = c1.
    {"mux_at_one_half_takes_cd",
     [](FragmentState& s, QuadInputs&) {
         // 0.5 is exact in binary floating point, so the boundary is hit without rounding. A
         // comparison that included one half would pick c0 and give red 51 instead of 204.
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0.5f};
         s.combiners.constantColor1 = {0.8f, 0.6f, 0.4f, 0.0f};
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         setInputs(rgb(s, 1), reg(GL_CONSTANT_COLOR0_NV), one(), reg(GL_CONSTANT_COLOR1_NV), one());
         rgb(s, 1).muxSum = true;
         setInputs(alpha(s, 1), reg(GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA), one(GL_ALPHA),
                   none(GL_ALPHA), none(GL_ALPHA));
         s.combiners.numGeneralCombiners = 2;
     },
     {204, 153, 102, 127.5}},
    // Alpha mux with SPARE0 alpha 0.6: CD = primary alpha 0.9 (AB would be 0.2).
    {"alpha_mux_takes_cd",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0, 0, 0, 0.6f};
         s.combiners.constantColor1 = {0, 0, 0, 0.2f};
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         // Stage 0's RGB portion is untouched and has put primary's colour in SPARE0; this carries
         // it through stage 1.
         setInputs(rgb(s, 1), reg(GL_SPARE0_NV), one(), none(), none());
         setInputs(alpha(s, 1), reg(GL_CONSTANT_COLOR1_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), reg(GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA));
         // The unmuxed sum would be 0.2 + 0.9 = 1.1, clamped to 1 and seen as 255, so 229.5 shows
         // that one side was picked.
         alpha(s, 1).muxSum = true;
         s.combiners.numGeneralCombiners = 2;
         in.primary = {0.2f, 0.4f, 0.6f, 0.9f};
     },
     {51, 102, 153, 229.5}},
    // Both portions of stage 1 read the registers as stage 0 left them: RGB
    // takes SPARE0 alpha 0.6 while the alpha portion replaces it with 0.2.
    {"portions_read_before_either_writes",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.constantColor0 = {0, 0, 0, 0.6f};
         s.combiners.constantColor1 = {0, 0, 0, 0.2f};
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         // Were the alpha portion's write visible here, RGB would read 0.2 and come out as 51
         // rather than 153.
         setInputs(rgb(s, 1), reg(GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA), one(), none(),
                   none());
         setInputs(alpha(s, 1), reg(GL_CONSTANT_COLOR1_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         s.combiners.numGeneralCombiners = 2;
     },
     {153, 153, 153, 51}},
    // AB -> TEXTURE1, CD -> PRIMARY; stage 1 sums them: c0 + c1 =
    // (0.2+0.4, 0.2+0.2, 0.4+0.2); alpha: TEXTURE1 alpha 0.6.
    {"outputs_to_texture_and_primary_registers",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0.2f, 0.2f, 0.4f, 0.6f};
         s.combiners.constantColor1 = {0.4f, 0.2f, 0.2f, 0.0f};
         setInputs(rgb(s, 0), reg(GL_CONSTANT_COLOR0_NV), one(), reg(GL_CONSTANT_COLOR1_NV), one());
         // The two products go to separate registers, which shows that texture and primary
         // registers can be written as well as read, and that AB and CD are not swapped into a sum
         // too early.
         rgb(s, 0).abOutput = GL_TEXTURE1;
         rgb(s, 0).cdOutput = GL_PRIMARY_COLOR_NV;
         rgb(s, 0).sumOutput = GL_DISCARD_NV;
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         // RGB and alpha of TEXTURE1 are written by different portions; the alpha portion must
         // name the register too for stage 1 to find 0.6 there.
         alpha(s, 0).abOutput = GL_TEXTURE1;
         alpha(s, 0).sumOutput = GL_DISCARD_NV;
         setInputs(rgb(s, 1), reg(GL_TEXTURE1), one(), reg(GL_PRIMARY_COLOR_NV), one());
         setInputs(alpha(s, 1), reg(GL_TEXTURE1, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA), one(GL_ALPHA),
                   none(GL_ALPHA), none(GL_ALPHA));
         s.combiners.numGeneralCombiners = 2;
         // A deliberately wrong value: if CD failed to replace primary's colour, stage 1's red
         // would be 0.2 + 0.9, clamped to 1, instead of 0.6.
         in.primary = {0.9f, 0.9f, 0.9f, 0.9f};
     },
     {153, 102, 153, 153}},
    // 0.8 * 4 = 3.2 clamps to 1 in SPARE0; stage 1 halves it: 0.5 (1.6 unclamped).
    {"general_output_clamps_at_one",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.constantColor0 = {0.8f, 0.8f, 0.8f, 0.8f};
         setInputs(rgb(s, 0), reg(GL_CONSTANT_COLOR0_NV), one(), none(), none());
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         rgb(s, 0).scale = alpha(s, 0).scale = GL_SCALE_BY_FOUR_NV;
         // Signed identity in stage 1 adds no clamp of its own, so an unclamped 3.2 would be
         // halved to 1.6, clamped on output and seen as 255 instead of 127.5.
         setInputs(rgb(s, 1), reg(GL_SPARE0_NV, GL_SIGNED_IDENTITY_NV), half(), none(), none());
         setInputs(alpha(s, 1), reg(GL_SPARE0_NV, GL_SIGNED_IDENTITY_NV, GL_ALPHA), half(GL_ALPHA),
                   none(GL_ALPHA), none(GL_ALPHA));
         s.combiners.numGeneralCombiners = 2;
     },
     {127.5, 127.5, 127.5, 127.5}},
    // -1 * 2 clamps to -1; stage 1: -SPARE0 * 0.5 = 0.5 (1 unclamped).
    {"general_output_clamps_at_minus_one",
     [](FragmentState& s, QuadInputs&) {
         // Expand normal of ZERO is 2 * 0 - 1 = -1, a way to get minus one without a constant,
         // which could not hold it.
         setInputs(rgb(s, 0), reg(GL_ZERO, GL_EXPAND_NORMAL_NV), one(), none(), none());
         setInputs(alpha(s, 0), reg(GL_ZERO, GL_EXPAND_NORMAL_NV, GL_ALPHA), one(GL_ALPHA),
                   none(GL_ALPHA), none(GL_ALPHA));
         rgb(s, 0).scale = alpha(s, 0).scale = GL_SCALE_BY_TWO_NV;
         // Negation brings the result back above zero, where the final combiner can show it. An
         // unclamped -2 would become 2 * 0.5 = 1, or 255.
         setInputs(rgb(s, 1), reg(GL_SPARE0_NV, GL_SIGNED_NEGATE_NV), half(), none(), none());
         setInputs(alpha(s, 1), reg(GL_SPARE0_NV, GL_SIGNED_NEGATE_NV, GL_ALPHA), half(GL_ALPHA),
                   none(GL_ALPHA), none(GL_ALPHA));
         s.combiners.numGeneralCombiners = 2;
     },
     {127.5, 127.5, 127.5, 127.5}},
    // A constant of 1.5 is held as 1: 1 * 0.5 (0.75 unclamped).
    {"constant_colour_clamped_to_one",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.constantColor0 = {1.5f, 1.5f, 1.5f, 1.5f};
         // Halving in the same stage keeps the output clamp out of play: an unclamped constant
         // would give 0.75, or 191.25, which is still below 1.
         setInputs(rgb(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_SIGNED_IDENTITY_NV), half(), none(),
                   none());
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_SIGNED_IDENTITY_NV, GL_ALPHA),
                   half(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
     },
     {127.5, 127.5, 127.5, 127.5}},
    // Stage 1 is set but only one combiner is active: primary passes.
    {"inactive_stage_ignored",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {1, 1, 1, 1};
         // Would turn the colour white if it ran. The combiner count is left alone on purpose,
         // since raising it would defeat the row.
         setInputs(rgb(s, 1), reg(GL_CONSTANT_COLOR0_NV), one(), none(), none());
         in.primary = {0.2f, 0.4f, 0.6f, 0.8f};
     },
     {51, 102, 153, 204}},
    // Per-stage c0 (0.4, alpha 0.6) in stage 0; the final combiner adds the
    // global c0 0.2: 0.4 + 0.2 = 0.6, alpha G = SPARE0 alpha 0.6.
    {"per_stage_constants",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.perStageConstants = true;
         s.combiners.constantColor0 = {0.2f, 0.2f, 0.2f, 0.2f};
         s.combiners.stages[0].constant0 = {0.4f, 0.4f, 0.4f, 0.6f};
         setInputs(rgb(s, 0), reg(GL_CONSTANT_COLOR0_NV), one(), none(), none());
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         // The final combiner has no stage of its own, so D reads the global c0 even while
         // per-stage constants are on. Taking stage 0's value instead would give 0.4 + 0.4 = 0.8,
         // or 204.
         finalInputs(s, none(), none(), reg(GL_SPARE0_NV), reg(GL_CONSTANT_COLOR0_NV),
                     reg(GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
     },
     {153, 153, 153, 153}},
    // The same with per-stage constants off: 0.2 + 0.2 = 0.4, alpha 0.2.
    {"global_constants_in_stages",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.constantColor0 = {0.2f, 0.2f, 0.2f, 0.2f};
         // Filled in although per-stage constants are off, so that wrongly reading it shows: alpha
         // would be 153 instead of 51.
         s.combiners.stages[0].constant0 = {0.4f, 0.4f, 0.4f, 0.6f};
         setInputs(rgb(s, 0), reg(GL_CONSTANT_COLOR0_NV), one(), none(), none());
         setInputs(alpha(s, 0), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                   one(GL_ALPHA), none(GL_ALPHA), none(GL_ALPHA));
         finalInputs(s, none(), none(), reg(GL_SPARE0_NV), reg(GL_CONSTANT_COLOR0_NV),
                     reg(GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
     },
     {102, 102, 102, 51}},
    // A*B + (1-A)*C with A = (0.2, 0.4, 0.6), B = (1, 0.8, 0.6), C = 0.5:
    // (0.2 + 0.4, 0.32 + 0.3, 0.36 + 0.2); G = c1 alpha 0.4.
    {"final_lerp",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0};
         s.combiners.constantColor1 = {1.0f, 0.8f, 0.6f, 0.4f};
         // The final combiner reads the constants and primary directly, so the general stage's
         // result plays no part. Green is 0.4 * 0.8 + 0.6 * 0.5 = 0.62, or 158.1.
         finalInputs(s, reg(GL_CONSTANT_COLOR0_NV), reg(GL_CONSTANT_COLOR1_NV),
                     reg(GL_PRIMARY_COLOR_NV), none(),
                     reg(GL_CONSTANT_COLOR1_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
         in.primary = {0.5f, 0.5f, 0.5f, 1};
     },
     {153, 158.1, 142.8, 102}},
    // C + D = (0.4, 0.8, 1.2) saturates at 1; G = c0 alpha 0.8.
    {"final_sum_saturates",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0.8f};
         s.combiners.constantColor1 = {0.2f, 0.4f, 0.6f, 0};
         // With A zero, (1 - A) * C passes C whole and D is added to it. Blue alone passes 1, so
         // the other channels show that the sum itself is right.
         finalInputs(s, none(), none(), reg(GL_CONSTANT_COLOR0_NV), reg(GL_CONSTANT_COLOR1_NV),
                     reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
     },
     {102, 204, 255, 204}},
    // E*F = (0.2, 0.4, 0.6) * 0.5; G = c1 alpha 1.
    {"final_e_times_f",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0};
         s.combiners.constantColor1 = {0.5f, 0.5f, 0.5f, 1};
         finalInputs(s, none(), none(), reg(GL_E_TIMES_F_NV), none(),
                     reg(GL_CONSTANT_COLOR1_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
         // E and F are not among finalInputs' arguments, so they are written by index. Their
         // product arrives through C: 0.2 * 0.5 = 0.1, or 25.5.
         fin(s).variables[4] = reg(GL_CONSTANT_COLOR0_NV);
         fin(s).variables[5] = reg(GL_CONSTANT_COLOR1_NV);
     },
     {25.5, 51, 76.5, 255}},
    // 1 - c0 in C and G: (0.8, 0.6, 0.4), alpha 1 - 0.8.
    {"final_unsigned_invert",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.6f, 0.8f};
         // The inversion is applied separately to colour and alpha: red is 1 - 0.2 = 0.8, or 204,
         // and G is 1 - 0.8 = 0.2, or 51.
         finalInputs(s, none(), none(), reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_INVERT_NV), none(),
                     reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_INVERT_NV, GL_ALPHA));
     },
     {204, 153, 102, 51}},
    // D reads c0's alpha 0.6 in every channel.
    {"final_alpha_usage",
     [](FragmentState& s, QuadInputs&) {
         s.combiners.constantColor0 = {0.2f, 0.4f, 0.8f, 0.6f};
         finalInputs(s, none(), none(), none(),
                     reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA),
                     reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
     },
     {153, 153, 153, 153}},
    // G takes c0's blue 0.6.
    {"final_g_blue_usage",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0, 0, 0.6f, 0.2f};
         // Index 6 is G. The other variables keep the initial set-up, so RGB still shows primary;
         // reading c0's alpha instead of its blue would give 51.
         fin(s).variables[6] = reg(GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_BLUE);
         in.primary = {0.2f, 0.4f, 0.6f, 0.8f};
     },
     {51, 102, 153, 153}},
    // A = 0.5 times SPARE0 + secondary = (1.2 -> 1, 0.6, 0.3).
    {"color_sum_clamped",
     [](FragmentState& s, QuadInputs& in) {
         s.combiners.constantColor0 = {0.5f, 0.5f, 0.5f, 0.5f};
         // C and D are zero, leaving A*B. The factor 0.5 keeps even the unclamped 1.2 within
         // range, so the clamp on the sum can be told apart from the one on the output.
         finalInputs(s, reg(GL_CONSTANT_COLOR0_NV), reg(GL_SPARE0_PLUS_SECONDARY_COLOR_NV), none(),
                     none(), reg(GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
         in.primary = {0.6f, 0.4f, 0.2f, 1};
         in.secondary = {0.6f, 0.2f, 0.1f};
     },
     {127.5, 76.5, 38.25, 255}},
    // The same unclamped: 0.5 * 1.2 = 0.6.
    {"color_sum_unclamped",
     [](FragmentState& s, QuadInputs& in) {
         // Just red changes against the clamped row, because the other two sums, 0.6 and 0.3,
         // never reach the clamp.
         s.combiners.colorSumClamp = false;
         s.combiners.constantColor0 = {0.5f, 0.5f, 0.5f, 0.5f};
         finalInputs(s, reg(GL_CONSTANT_COLOR0_NV), reg(GL_SPARE0_PLUS_SECONDARY_COLOR_NV), none(),
                     none(), reg(GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA));
         in.primary = {0.6f, 0.4f, 0.2f, 1};
         in.secondary = {0.6f, 0.2f, 0.1f};
     },
     {153, 76.5, 38.25, 255}},
    // Fog off: the FOG alpha is 1, so the fog colour does not show.
    {"fog_disabled_factor_one",
     [](FragmentState&, QuadInputs& in) {
         in.primary = {0.8f, 0.4f, 0.0f, 1};
         in.fogColor = {0, 0, 1, 1};
         // A non-zero coordinate makes the row meaningful: if the initial exponential mode were
         // applied at density 1, the factor would be about 0.61 and blue would appear.
         in.fogCoord = 0.5f;
     },
     {204, 102, 0, 255}},
    // Linear fog, start 0, end 2, coordinate 0.5: f = (2 - 0.5) / 2 = 0.75;
    // 0.75 * (0.8, 0.4, 0) + 0.25 * (0, 0, 1).
    {"fog_linear",
     [](FragmentState& s, QuadInputs& in) {
         s.fog = {true, GL_LINEAR};
         in.primary = {0.8f, 0.4f, 0.0f, 1};
         in.fogColor = {0, 0, 1, 1};
         // An end of 2 makes the division by end - start count: without it the factor would be 1.5
         // instead of 0.75.
         in.fogEnd = 2.0f;
         in.fogCoord = 0.5f;
     },
     {153, 76.5, 63.75, 255}},
    // Exponential fog, density 1, coordinate ln 2: f = 0.5.
    {"fog_exp",
     [](FragmentState& s, QuadInputs& in) {
         s.fog = {true, GL_EXP};
         in.primary = {0.8f, 0.4f, 0.0f, 1};
         in.fogColor = {0, 0, 1, 1};
         // e^-0.693147 is 0.5, so red is 0.5 * 0.8 = 0.4, or 102. The squared mode would give
         // about 0.62 at this coordinate.
         in.fogCoord = 0.693147f;
     },
     {102, 51, 127.5, 255}},
    // Squared exponential, density 1, coordinate sqrt(ln 2): f = 0.5.
    {"fog_exp2",
     [](FragmentState& s, QuadInputs& in) {
         s.fog = {true, GL_EXP2};
         in.primary = {0.8f, 0.4f, 0.0f, 1};
         in.fogColor = {0, 0, 1, 1};
         // The square of 0.832555 is about 0.693147, which brings the factor back to 0.5; the
         // unsquared mode would give about 0.43, so the two modes cannot be confused.
         in.fogCoord = 0.832555f;
     },
     {102, 51, 127.5, 255}},
};

class CombinerSetup : public testing::TestWithParam<SetupCase> {};

// Runs a row end to end: start from the common set-up, let the row modify it, draw once and
// compare one pixel.
TEST_P(CombinerSetup, DrawsTheHandWorkedColour) {
    const SetupCase& c = GetParam();
    FragmentState s = combinersOn();
    QuadInputs in;
    // Must come after combinersOn and before the draw, so that the row's changes are laid over the
    // starting state and reach the quad.
    c.setup(s, in);
    std::string error;
    expectPixel(drawQuad(s, in, error), c.expected, error);
}

INSTANTIATE_TEST_SUITE_P(Setups, CombinerSetup, testing::ValuesIn(kSetups), ByName());

}  // namespace
}  // namespace fragtest
