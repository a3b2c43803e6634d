// What a picture cannot tell about the text: one program per state shape.
#include <gtest/gtest.h>

#include <random>

#include "tools/legacy-gl/fragment/FragmentProgram.h"

namespace {

using legacygl::FragmentState;

// Constants, the per-stage switch and the offset matrix must reach the program through its locals,
// so two states that differ only in these share one text.
TEST(FragmentProgramText, ValuesChangeOnlyTheLocals) {
    FragmentState a;
    a.combiners.enabled = true;
    FragmentState b = a;
    b.combiners.constantColor0 = {0.5f, 0.25f, 0.0f, 1.0f};
    b.combiners.perStageConstants = true;
    b.combiners.stages[0].constant1 = {0.1f, 0.2f, 0.3f, 0.4f};
    b.textureShader.units[1].offsetTextureMatrix = {2.0f, 0.0f, 0.0f, 2.0f};
    EXPECT_EQ(legacygl::translateFragmentProgram(a), legacygl::translateFragmentProgram(b));
    // Stage 0 constant 1 is local 1 once per-stage constants are on; the
    // final combiner keeps the global constant 0 at local 16.
    const legacygl::FragmentLocals locals = legacygl::fragmentProgramLocals(b);
    // The second index is the component: [1][2] is the blue of stage 0's constant1, 0.3, and
    // [16][1] is the green of constantColor0, 0.25.
    EXPECT_FLOAT_EQ(locals[1][2], 0.3f);
    EXPECT_FLOAT_EQ(locals[16][1], 0.25f);
    // Local 21 starts with the first element of unit 1's offset matrix, 2.0.
    EXPECT_FLOAT_EQ(locals[18 + 3][0], 2.0f);

    // The counterpart: an output scale is part of the text. Without this check, a translator that
    // returned the same text for each state would pass the comparison above.
    FragmentState c = a;
    c.combiners.stages[0].rgb.scale = GL_SCALE_BY_TWO_NV;
    EXPECT_NE(legacygl::translateFragmentProgram(a), legacygl::translateFragmentProgram(c));
}

TEST(FragmentProgramText, NothingWhileCombinersAreOff) {
    FragmentState s;
    s.textureShader.enabled = true;
    EXPECT_EQ(legacygl::translateFragmentProgram(s), "");
}

}  // namespace

namespace {

using legacygl::FragmentState;

// Random states over the values each field takes, to hold the shape key to
// the text: a change the key does not see must not change the text.
class StateMaker {
  public:
    // A fixed seed repeats the same walk on each run with the same standard library. The
    // distributions' algorithms are left to the library, so another one may walk differently.
    explicit StateMaker(unsigned seed) : random_(seed) {}

    // N is deduced from the array, so a table can grow without a change here. The distribution
    // includes its upper bound, hence N - 1.
    template <typename T, size_t N>
    T pick(const T (&values)[N]) {
        return values[std::uniform_int_distribution<size_t>(0, N - 1)(random_)];
    }
    bool coin() { return std::uniform_int_distribution<int>(0, 1)(random_) == 1; }
    // Reaches below 0 and above 1 on purpose of range: constants outside the colour range must
    // leave the text alone too.
    float value() { return std::uniform_real_distribution<float>(-1.0f, 2.0f)(random_); }

    // The last member depends on the portion: alpha portions read alpha or blue, RGB portions read
    // RGB or alpha. A braced list is evaluated from left to right, so the three random draws
    // happen in a fixed order.
    legacygl::CombinerInput input(bool alphaPortion) {
        return {pick(kRegisters), pick(kMappings),
                alphaPortion ? pick(kAlphaUsages) : pick(kRgbUsages)};
    }

    // Changes one field the text may depend on.
    void changeShape(FragmentState& s) {
        // Stage, portion and unit are drawn before the case is chosen, whether or not that case
        // uses them. A case that picks from a table may pick the value already there, so a call
        // can leave the state as it was.
        auto& rc = s.combiners;
        const int stage =
            std::uniform_int_distribution<int>(0, legacygl::kMaxGeneralCombiners - 1)(random_);
        auto& portion = coin() ? rc.stages[stage].rgb : rc.stages[stage].alpha;
        auto& unit = s.textureShader.units[std::uniform_int_distribution<int>(0, 3)(random_)];
        // The bounds are inclusive and `default` stands for 15, the fog case. A new case needs a
        // wider range here, or it is never drawn.
        switch (std::uniform_int_distribution<int>(0, 15)(random_)) {
            case 0:
                rc.numGeneralCombiners = std::uniform_int_distribution<int>(1, 8)(random_);
                break;
            case 1:
                rc.colorSumClamp = !rc.colorSumClamp;
                break;
            case 2:
                // `portion` is a reference into the state, so comparing addresses tells whether
                // the coin chose the alpha half, and the input gets a component usage from the
                // matching table.
                portion.variables[std::uniform_int_distribution<int>(0, 3)(random_)] =
                    input(&portion == &rc.stages[stage].alpha);
                break;
            case 3:
                portion.abOutput = pick(kOutputs);
                break;
            case 4:
                portion.sumOutput = pick(kOutputs);
                break;
            case 5:
                portion.scale = pick(kScales);
                break;
            case 6:
                portion.bias = portion.bias == GL_NONE ? GL_BIAS_BY_NEGATIVE_ONE_HALF_NV : GL_NONE;
                break;
            case 7:
                portion.muxSum = !portion.muxSum;
                break;
            case 8:
                portion.abDotProduct = !portion.abDotProduct;
                break;
            case 9:
                // The final combiner's seven variables are not split into RGB and alpha portions
                // here, so a coin decides which usage table applies.
                rc.finalCombiner.variables[std::uniform_int_distribution<int>(0, 6)(random_)] =
                    input(coin());
                break;
            case 10:
                s.textureShader.enabled = !s.textureShader.enabled;
                break;
            case 11:
                unit.operation = pick(kOperations);
                break;
            case 12:
                unit.textureFormat = pick(kFormats);
                break;
            case 13:
                // The input is drawn without regard to the unit that reads it, so a unit may name
                // itself or a later one. The key has to follow the text for such inconsistent
                // setups as well.
                unit.previousTextureInput =
                    GL_TEXTURE0 + std::uniform_int_distribution<int>(0, 3)(random_);
                break;
            case 14:
                unit.cullModes[std::uniform_int_distribution<int>(0, 3)(random_)] =
                    coin() ? GL_LESS : GL_GEQUAL;
                break;
            default:
                s.fog = {coin(), pick(kFogModes)};
                break;
        }
    }

    // Changes only values the program reads as locals.
    void changeValues(FragmentState& s) {
        s.combiners.constantColor0 = {value(), value(), value(), value()};
        s.combiners.stages[3].constant1 = {value(), value(), value(), value()};
        // The switch counts as a value: it changes which constants are put into the locals, not
        // the instructions that read them.
        s.combiners.perStageConstants = coin();
        for (auto& unit : s.textureShader.units) {
            unit.offsetTextureMatrix = {value(), value(), value(), value()};
            unit.offsetTextureScale = value();
            unit.constEye = {value(), value(), value()};
        }
    }

  private:
    // The last two entries belong to the final combiner in NV_register_combiners, yet input() may
    // also put them into general stages. The arrays are bound by reference in pick(), which needs
    // the implicitly inline constexpr members of C++17.
    static constexpr GLenum kRegisters[] = {GL_ZERO,
                                            GL_CONSTANT_COLOR0_NV,
                                            GL_CONSTANT_COLOR1_NV,
                                            GL_FOG,
                                            GL_PRIMARY_COLOR_NV,
                                            GL_SECONDARY_COLOR_NV,
                                            GL_SPARE0_NV,
                                            GL_SPARE1_NV,
                                            GL_TEXTURE0,
                                            GL_TEXTURE1,
                                            GL_TEXTURE2,
                                            GL_TEXTURE3,
                                            GL_E_TIMES_F_NV,
                                            GL_SPARE0_PLUS_SECONDARY_COLOR_NV};
    static constexpr GLenum kMappings[] = {GL_UNSIGNED_IDENTITY_NV, GL_UNSIGNED_INVERT_NV,
                                           GL_EXPAND_NORMAL_NV,     GL_EXPAND_NEGATE_NV,
                                           GL_HALF_BIAS_NORMAL_NV,  GL_HALF_BIAS_NEGATE_NV,
                                           GL_SIGNED_IDENTITY_NV,   GL_SIGNED_NEGATE_NV};
    static constexpr GLenum kRgbUsages[] = {GL_RGB, GL_ALPHA};
    static constexpr GLenum kAlphaUsages[] = {GL_ALPHA, GL_BLUE};
    static constexpr GLenum kOutputs[] = {GL_DISCARD_NV, GL_PRIMARY_COLOR_NV, GL_SECONDARY_COLOR_NV,
                                          GL_SPARE0_NV,  GL_SPARE1_NV,        GL_TEXTURE0,
                                          GL_TEXTURE3};
    static constexpr GLenum kScales[] = {GL_NONE, GL_SCALE_BY_TWO_NV, GL_SCALE_BY_FOUR_NV,
                                         GL_SCALE_BY_ONE_HALF_NV};
    // Several of these depend on neighbouring units, such as the diffuse and reflect cube maps, so
    // changing one unit's operation can also alter whether another stage is consistent.
    static constexpr GLenum kOperations[] = {GL_NONE,
                                             GL_TEXTURE_2D,
                                             GL_TEXTURE_CUBE_MAP,
                                             GL_PASS_THROUGH_NV,
                                             GL_CULL_FRAGMENT_NV,
                                             GL_OFFSET_TEXTURE_2D_SCALE_NV,
                                             GL_DEPENDENT_AR_TEXTURE_2D_NV,
                                             GL_DOT_PRODUCT_NV,
                                             GL_DOT_PRODUCT_TEXTURE_2D_NV,
                                             GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV,
                                             GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV,
                                             GL_DOT_PRODUCT_DEPTH_REPLACE_NV};
    // Mixes unsigned, signed, HILO and DSDT formats, because a dependent stage accepts only some
    // of them from its previous input.
    static constexpr GLenum kFormats[] = {GL_RGBA8,     GL_ALPHA8,           GL_SIGNED_RGBA8_NV,
                                          GL_HILO16_NV, GL_SIGNED_HILO16_NV, GL_DSDT8_MAG8_NV};
    static constexpr GLenum kFogModes[] = {GL_LINEAR, GL_EXP, GL_EXP2};

    // One generator feeds all the draws, so adding or removing a single draw shifts everything
    // after it in the walk.
    std::mt19937 random_;
};

// Checks one direction only: a different text needs a different key. A key that differs while the
// text stays the same would cost a needless translation but is not an error here.
TEST(FragmentShapeKey, SeesEveryChangeOfTheText) {
    StateMaker maker(24);
    FragmentState state;
    state.combiners.enabled = true;
    int textChanges = 0;
    for (int i = 0; i < 3000; ++i) {
        // One field changes per step and the result becomes the next starting point, so the walk
        // drifts into combinations of many changed fields while each comparison still isolates a
        // single change.
        FragmentState next = state;
        maker.changeShape(next);
        const bool textChanged =
            legacygl::translateFragmentProgram(state) != legacygl::translateFragmentProgram(next);
        if (textChanged) {
            ++textChanges;
            ASSERT_NE(legacygl::fragmentShapeKey(state), legacygl::fragmentShapeKey(next))
                << "step " << i;
        }
        state = next;
    }
    // The walk is meant to change the text most of the time.
    EXPECT_GT(textChanges, 1000);
}

// The other half of the contract: values must affect neither the key nor the text. The shape keeps
// wandering in `state`, while the changed values go into a copy that is dropped each round, so
// each comparison is between two states of the same shape.
TEST(FragmentShapeKey, IgnoresValues) {
    StateMaker maker(11);
    FragmentState state;
    state.combiners.enabled = true;
    for (int i = 0; i < 200; ++i) {
        maker.changeShape(state);
        FragmentState other = state;
        maker.changeValues(other);
        ASSERT_EQ(legacygl::fragmentShapeKey(state), legacygl::fragmentShapeKey(other));
        ASSERT_EQ(legacygl::translateFragmentProgram(state),
                  legacygl::translateFragmentProgram(other));
    }
}

}  // namespace
