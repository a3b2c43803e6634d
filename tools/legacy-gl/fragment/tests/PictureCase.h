// Helpers the picture tables share: naming a case in the test list and in
// failure messages (as the project's case tables do), building combiner
// set-ups, and comparing a pixel with hand-worked values.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "tools/legacy-gl/fragment/FragmentState.h"
#include "tools/legacy-gl/fragment/tests/FragmentDraw.h"

namespace fragtest {

struct ByName {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return info.param.name;
    }
};

#define FRAGTEST_NAMED_CASE(Case)                                                    \
    [[maybe_unused]] inline void PrintTo(const Case& namedCase, std::ostream* out) { \
        *out << namedCase.name;                                                      \
    }

inline legacygl::FragmentState combinersOn() {
    legacygl::FragmentState s;
    s.combiners.enabled = true;
    return s;
}

inline legacygl::CombinerInput reg(GLenum input, GLenum mapping = GL_UNSIGNED_IDENTITY_NV,
                                   GLenum usage = GL_RGB) {
    return {input, mapping, usage};
}
// ZERO mapped to the constants one and one half.
inline legacygl::CombinerInput one(GLenum usage = GL_RGB) {
    return {GL_ZERO, GL_UNSIGNED_INVERT_NV, usage};
}
inline legacygl::CombinerInput half(GLenum usage = GL_RGB) {
    return {GL_ZERO, GL_HALF_BIAS_NEGATE_NV, usage};
}
inline legacygl::CombinerInput none(GLenum usage = GL_RGB) {
    return {GL_ZERO, GL_UNSIGNED_IDENTITY_NV, usage};
}

inline void setInputs(legacygl::CombinerPortion& p, legacygl::CombinerInput a,
                      legacygl::CombinerInput b, legacygl::CombinerInput c,
                      legacygl::CombinerInput d) {
    p.variables = {a, b, c, d};
}

// Makes `stage` the last one and has it write SPARE0/2 + 1/2 to SPARE0 in
// both portions, so a signed register value v shows as (v + 1) / 2.
inline void signedView(legacygl::FragmentState& s, int stage) {
    auto& st = s.combiners.stages[stage];
    setInputs(st.rgb, reg(GL_SPARE0_NV, GL_SIGNED_IDENTITY_NV), half(), one(), half());
    setInputs(st.alpha, reg(GL_SPARE0_NV, GL_SIGNED_IDENTITY_NV, GL_ALPHA), half(GL_ALPHA),
              one(GL_ALPHA), half(GL_ALPHA));
    s.combiners.numGeneralCombiners = stage + 1;
}

inline legacygl::FinalCombiner& fin(legacygl::FragmentState& s) {
    return s.combiners.finalCombiner;
}
inline void finalInputs(legacygl::FragmentState& s, legacygl::CombinerInput a,
                        legacygl::CombinerInput b, legacygl::CombinerInput c,
                        legacygl::CombinerInput d, legacygl::CombinerInput g) {
    auto& v = fin(s).variables;
    v[0] = a;
    v[1] = b;
    v[2] = c;
    v[3] = d;
    v[6] = g;
}

using Expected = std::array<double, 4>;  // 0 to 255, worked out by hand

// Within one level of the 8-bit framebuffer per channel.
inline void expectPixel(const Pixel& got, const Expected& want, const std::string& error) {
    ASSERT_EQ(error, "");
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(got.rgba[c], want[c], 1.0) << "channel "
                                               << "RGBA"[c];
    }
}

}  // namespace fragtest
