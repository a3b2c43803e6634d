// The thirteen parameter setters of both back ends, called by slot number as
// a host calls them: each stores its argument in its own field and leaves
// every other field, and blendFactor and isBlended answer from the stored
// factor.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>

#include "common/MaterialParameters.h"
#include "glsl/GlslTexEnvShader.h"
#include "plugin/Factory.h"
#include "tests/cg/CgTestObjects.h"
#include "tests/fakes/FakeGl.h"
#include "tests/support/NamedCase.h"
#include "tests/support/RawSlots.h"

namespace {

using common::MaterialParameters;
using rawslots::callSlot;
using rawslots::slotOfOperation;

// Every stored field, so that one comparison shows which moved.
auto fields(const MaterialParameters& p) {
    return std::make_tuple(p.useMaterialLighting, p.reservedFlag, p.useMaterialSpecular, p.specular,
                           p.shininess, p.ambientOffset, p.ambientFactor, p.diffuseFactor,
                           p.materialTransparency, p.transparency, p.blendDstFactor,
                           p.defaultSpecular, p.defaultShininess);
}

void byte(void* object, int operation, uint8_t value) {
    callSlot<void>(object, slotOfOperation(operation), value);
}
void number(void* object, int operation, float value) {
    callSlot<void>(object, slotOfOperation(operation), value);
}

// The operation numbers are those of the interface table (ShaderObject.h);
// `expect` is the one field the call must change from what `prepare` left.
struct SetterCase {
    const char* name;
    std::function<void(void*)> call;
    std::function<void(MaterialParameters&)> expect;
    std::function<void(void*)> prepare = [](void*) {};
};
TQS_NAMED_CASE(SetterCase)

const SetterCase kSetters[] = {
    // A bool argument counts by its low byte: 2 is on as 1 is.
    {"useMaterialLighting_on", [](void* o) { byte(o, 15, 2); },
     [](MaterialParameters& p) { p.useMaterialLighting = true; }},
    {"useMaterialLighting_off_again", [](void* o) { byte(o, 15, 0); },
     [](MaterialParameters& p) { p.useMaterialLighting = false; }, [](void* o) { byte(o, 15, 1); }},
    {"reservedFlag_on", [](void* o) { byte(o, 16, 0x80); },
     [](MaterialParameters& p) { p.reservedFlag = true; }},
    {"useMaterialSpecular_on", [](void* o) { byte(o, 17, 1); },
     [](MaterialParameters& p) { p.useMaterialSpecular = true; }},
    {"specular", [](void* o) { number(o, 18, 0.125f); },
     [](MaterialParameters& p) { p.specular = 0.125f; }},
    {"shininess", [](void* o) { number(o, 19, 0.375f); },
     [](MaterialParameters& p) { p.shininess = 0.375f; }},
    {"ambientOffset", [](void* o) { number(o, 20, -0.25f); },
     [](MaterialParameters& p) { p.ambientOffset = -0.25f; }},
    {"ambientFactor", [](void* o) { number(o, 21, 2.5f); },
     [](MaterialParameters& p) { p.ambientFactor = 2.5f; }},
    {"diffuseFactor", [](void* o) { number(o, 22, 0.625f); },
     [](MaterialParameters& p) { p.diffuseFactor = 0.625f; }},
    {"materialTransparency", [](void* o) { number(o, 23, 0.75f); },
     [](MaterialParameters& p) { p.materialTransparency = 0.75f; }},
    {"transparency", [](void* o) { number(o, 24, 0.875f); },
     [](MaterialParameters& p) { p.transparency = 0.875f; }},
    // Stored as given: GL_ONE (1) is no factor of the blend rule's two.
    {"blendFactor", [](void* o) { callSlot<void>(o, slotOfOperation(25), uint32_t{1}); },
     [](MaterialParameters& p) { p.blendDstFactor = 1; }},
    {"defaultSpecular", [](void* o) { number(o, 27, 3.0f); },
     [](MaterialParameters& p) { p.defaultSpecular = 3.0f; }},
    {"defaultShininess", [](void* o) { number(o, 28, 0.0625f); },
     [](MaterialParameters& p) { p.defaultShininess = 0.0625f; }},
};

// One object of each back end with its stored parameters.
struct BackEnd {
    const char* name;
    std::function<std::shared_ptr<void>(const MaterialParameters*&)> make;
};
TQS_NAMED_CASE(BackEnd)

const BackEnd kBackEnds[] = {
    {"glsl_from_the_factory",
     [](const MaterialParameters*& stored) {
         auto* object = static_cast<GlslTexEnvShader*>(createShaderObject(1, 1));
         stored = &object->parameters;
         return std::shared_ptr<void>(object,
                                      [](void* o) { delete static_cast<GlslTexEnvShader*>(o); });
     }},
    {"cg_object",
     [](const MaterialParameters*& stored) {
         auto* object = new cgtest::TestCgObject();
         stored = &object->parameters;
         return std::shared_ptr<void>(
             object, [](void* o) { delete static_cast<cgtest::TestCgObject*>(o); });
     }},
};

class ParameterSetterTest : public ::testing::TestWithParam<std::tuple<BackEnd, SetterCase>> {
  protected:
    void SetUp() override { fakegl::reset(); }
};

TEST_P(ParameterSetterTest, StoresItsArgumentInItsOwnFieldAlone) {
    const auto& [backEnd, setter] = GetParam();
    const MaterialParameters* stored = nullptr;
    std::shared_ptr<void> object = backEnd.make(stored);
    ASSERT_NE(stored, nullptr);
    setter.prepare(object.get());
    MaterialParameters expected = *stored;
    setter.expect(expected);
    ASSERT_NE(fields(expected), fields(*stored)) << "the case changes nothing";

    fakegl::reset();
    setter.call(object.get());
    EXPECT_EQ(fields(*stored), fields(expected));
    // A setter stores only: no OpenGL call.
    EXPECT_EQ(fakegl::state().calls.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ParameterSetterTest,
                         testing::Combine(testing::ValuesIn(kBackEnds),
                                          testing::ValuesIn(kSetters)),
                         tqs::test::CaseName());

class BlendFactorAnswerTest : public ::testing::TestWithParam<BackEnd> {};

// blendFactor (26) gives back what setBlendFactor (25) stored; isBlended (13)
// is true for any factor but 0, the two that leave the blend function alone
// included.
TEST_P(BlendFactorAnswerTest, FollowsTheStoredFactor) {
    const MaterialParameters* stored = nullptr;
    std::shared_ptr<void> object = GetParam().make(stored);
    ASSERT_NE(stored, nullptr);
    const struct {
        uint32_t factor;
        bool blended;
    } steps[] = {{0x0303u /* GL_ONE_MINUS_SRC_ALPHA */, true},
                 {0u, false},
                 {0x0301u /* GL_ONE_MINUS_SRC_COLOR */, true},
                 {1u /* GL_ONE */, true}};
    EXPECT_FALSE(callSlot<bool>(object.get(), slotOfOperation(13)));
    for (const auto& step : steps) {
        callSlot<void>(object.get(), slotOfOperation(25), step.factor);
        EXPECT_EQ(callSlot<uint32_t>(object.get(), slotOfOperation(26)), step.factor);
        EXPECT_EQ(callSlot<bool>(object.get(), slotOfOperation(13)), step.blended) << step.factor;
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, BlendFactorAnswerTest, testing::ValuesIn(kBackEnds),
                         tqs::test::CaseName());

}  // namespace
