// GL_SHADER_CONSISTENT_NV of one stage, for the rules a picture would only
// show as a blank register: the inter-stage and previous-input
// requirements of NV_texture_shader's tables 3.A and 3.B.
#include <gtest/gtest.h>

#include "tools/legacy-gl/fragment/FragmentProgram.h"
#include "tools/legacy-gl/fragment/tests/PictureCase.h"

namespace fragtest {
namespace {

using legacygl::FragmentState;

struct ConsistencyCase {
    const char* name;
    void (*setup)(FragmentState&);
    int unit;
    bool consistent;
};
FRAGTEST_NAMED_CASE(ConsistencyCase)

void op(FragmentState& s, int i, GLenum operation, GLenum format = GL_RGBA8) {
    s.textureShader.units[i].operation = operation;
    s.textureShader.units[i].textureFormat = format;
}

const ConsistencyCase kCases[] = {
    {"initial_none", [](FragmentState&) {}, 0, true},
    {"incomplete_texture",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         s.textureShader.units[0].textureConsistent = false;
     },
     0, false},
    // Unit 0 has no earlier unit to read.
    {"dot_product_in_unit_0", [](FragmentState& s) { op(s, 0, GL_DOT_PRODUCT_NV); }, 0, false},
    {"dot_product_after_texture",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         op(s, 1, GL_DOT_PRODUCT_NV);
     },
     1, true},
    // The previous input's result must not be invalid (NONE) ...
    {"dot_product_after_none", [](FragmentState& s) { op(s, 1, GL_DOT_PRODUCT_NV); }, 1, false},
    // ... nor a dot product ...
    {"previous_input_a_dot_product",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         op(s, 1, GL_DOT_PRODUCT_NV);
         op(s, 2, GL_DOT_PRODUCT_NV);
         s.textureShader.units[2].previousTextureInput = GL_TEXTURE1;
     },
     2, false},
    // ... nor of mixed signedness.
    {"dot_product_of_mixed_signedness",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D, GL_SIGNED_RGB8_UNSIGNED_ALPHA8_NV);
         op(s, 1, GL_DOT_PRODUCT_NV);
     },
     1, false},
    {"offset_reads_dsdt",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D, GL_DSDT8_NV);
         op(s, 1, GL_OFFSET_TEXTURE_2D_NV);
     },
     1, true},
    {"offset_reads_rgba",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         op(s, 1, GL_OFFSET_TEXTURE_2D_NV);
     },
     1, false},
    // The scaled offset needs a magnitude in its previous input.
    {"offset_scale_without_magnitude",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D, GL_DSDT8_NV);
         op(s, 1, GL_OFFSET_TEXTURE_2D_SCALE_NV);
     },
     1, false},
    // Dependent reads need unsigned RGBA.
    {"dependent_on_signed",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D, GL_SIGNED_RGBA8_NV);
         op(s, 1, GL_DEPENDENT_AR_TEXTURE_2D_NV);
     },
     1, false},
    // A stage reading an inconsistent stage is inconsistent.
    {"previous_input_inconsistent",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         s.textureShader.units[0].textureConsistent = false;
         op(s, 1, GL_DEPENDENT_GB_TEXTURE_2D_NV);
     },
     1, false},
    {"cube_map_needs_two_dot_products",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         op(s, 1, GL_TEXTURE_2D);
         op(s, 2, GL_DOT_PRODUCT_NV);
         op(s, 3, GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV);
     },
     3, false},
    // Reflect may not take its previous input from unit i-1 or i-2.
    {"reflect_reading_unit_i_minus_2",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         op(s, 1, GL_DOT_PRODUCT_NV);
         op(s, 2, GL_DOT_PRODUCT_NV);
         op(s, 3, GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV);
         s.textureShader.units[3].previousTextureInput = GL_TEXTURE1;
     },
     3, false},
    // Diffuse and reflect make each other consistent.
    {"diffuse_before_reflect",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         op(s, 1, GL_DOT_PRODUCT_NV);
         op(s, 2, GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV);
         op(s, 3, GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV);
     },
     2, true},
    {"reflect_after_diffuse",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         op(s, 1, GL_DOT_PRODUCT_NV);
         op(s, 2, GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV);
         op(s, 3, GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV);
     },
     3, true},
    // An incomplete cube map in the reflect stage takes the diffuse stage
    // down with it.
    {"diffuse_before_broken_reflect",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         op(s, 1, GL_DOT_PRODUCT_NV);
         op(s, 2, GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV);
         op(s, 3, GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV);
         s.textureShader.units[3].textureConsistent = false;
     },
     2, false},
    // Only one stage replaces depth: a second, after a consistent first, is not.
    {"second_depth_replace",
     [](FragmentState& s) {
         op(s, 0, GL_TEXTURE_2D);
         op(s, 1, GL_DOT_PRODUCT_NV);
         op(s, 2, GL_DOT_PRODUCT_DEPTH_REPLACE_NV);
         op(s, 3, GL_DOT_PRODUCT_DEPTH_REPLACE_NV);
     },
     3, false},
    {"texture_3d", [](FragmentState& s) { op(s, 0, GL_TEXTURE_3D); }, 0, true},
    // An operation this layer does not translate counts as inconsistent.
    {"untranslated_operation",
     [](FragmentState& s) { op(s, 0, GL_OFFSET_PROJECTIVE_TEXTURE_2D_NV); }, 0, false},
};

class StageConsistency : public testing::TestWithParam<ConsistencyCase> {};

TEST_P(StageConsistency, FollowsTheDependencyTables) {
    const ConsistencyCase& c = GetParam();
    FragmentState s;
    s.textureShader.enabled = true;
    c.setup(s);
    EXPECT_EQ(legacygl::shaderStageConsistent(s, c.unit), c.consistent);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageConsistency, testing::ValuesIn(kCases), ByName());

}  // namespace
}  // namespace fragtest
