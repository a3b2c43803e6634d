// What a picture cannot tell about the text: one program per state shape.
#include <gtest/gtest.h>

#include "tools/legacy-gl/fragment/FragmentProgram.h"

namespace {

using legacygl::FragmentState;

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
    EXPECT_FLOAT_EQ(locals[1][2], 0.3f);
    EXPECT_FLOAT_EQ(locals[16][1], 0.25f);
    EXPECT_FLOAT_EQ(locals[18 + 3][0], 2.0f);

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
