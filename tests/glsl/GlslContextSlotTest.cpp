// Following the host's rendering contexts with the two slots.
#include <filesystem>
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"

namespace glsltest {
namespace {

using fakegl::state;

const platform::ContextHandle kFirst = reinterpret_cast<const void*>(0x1000);
const platform::ContextHandle kSecond = reinterpret_cast<const void*>(0x5000);
const platform::ContextHandle kThird = reinterpret_cast<const void*>(0x6000);

class ContextSlotTest : public GlslTest {
  protected:
    void SetUp() override {
        GlslTest::SetUp();
        writeTestPrograms(allStandardUniforms());
        state().currentContext = kFirst;
        shader = std::make_unique<TestShaderObject>();
        shader->textureService = &textures;
        ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    }
    bool beginIn(platform::ContextHandle context) {
        state().currentContext = context;
        const std::vector<float> view = viewMatrix(0, 0, 1);
        const bool ok = shader->begin(0xFFFFFF, nullptr, view.data(), 0, true, nullptr, 0);
        shader->end();
        return ok;
    }

    std::unique_ptr<TestShaderObject> shader;
};

TEST_F(ContextSlotTest, SecondContextBuildsSlotOne) {
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(shader->contextSlot, 1);
    EXPECT_EQ(shader->slots[1].context, kSecond);
    EXPECT_NE(shader->slots[1].programs[0].program, 0u);
    EXPECT_NE(shader->slots[1].programs[1].program, 0u);
    EXPECT_EQ(fakegl::liveProgramCount(), 4);
    // Slot 1's own column of locations; the maps are shared.
    EXPECT_GE(shader->slots[1].programs[0].location(StdUniform::EyeDir), 0);
    EXPECT_GE(shader->slots[1].programs[1].location(StdUniform::EyeDir), 0);
    EXPECT_EQ(textures.requests.size(), 4u);
    // The program used was slot 1's.
    const auto uses = fakegl::callsTo("glUseProgramObjectARB");
    ASSERT_GE(uses.size(), 2u);
    EXPECT_EQ(uses[uses.size() - 2].args.at(0), shader->slots[1].programs[0].program);
}

TEST_F(ContextSlotTest, BackToTheFirstContextKeepsSlotZero) {
    const GLhandleARB slotZero = shader->slots[0].programs[0].program;
    ASSERT_TRUE(beginIn(kSecond));
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kFirst));
    EXPECT_EQ(shader->contextSlot, 0);
    EXPECT_EQ(shader->slots[0].programs[0].program, slotZero);
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0);
    EXPECT_EQ(fakegl::callsTo("glUseProgramObjectARB").at(0).args.at(0), slotZero);
}

TEST_F(ContextSlotTest, AlternatingViewportsReuseSlotOne) {
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB perspective = shader->slots[1].programs[0].program;
    const GLhandleARB ortho = shader->slots[1].programs[1].program;
    fakegl::clearCalls();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(beginIn(kFirst));
        EXPECT_EQ(shader->contextSlot, 0);
        ASSERT_TRUE(beginIn(kSecond));
        EXPECT_EQ(shader->contextSlot, 1);
        EXPECT_EQ(state().currentProgram, 0u);  // end unbound it
        EXPECT_EQ(fakegl::callsTo("glUseProgramObjectARB").end()[-2].args.at(0), perspective);
    }
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0);
    EXPECT_EQ(fakegl::countOf("glShaderSourceARB"), 0);
    EXPECT_EQ(shader->slots[1].programs[0].program, perspective);
    EXPECT_EQ(shader->slots[1].programs[1].program, ortho);
    EXPECT_EQ(fakegl::liveProgramCount(), 4);
}

TEST_F(ContextSlotTest, ThirdContextTakesSlotOneOver) {
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB secondsProgram = shader->slots[1].programs[0].program;
    ASSERT_TRUE(beginIn(kThird));
    EXPECT_EQ(shader->contextSlot, 1);
    EXPECT_EQ(shader->slots[1].context, kThird);
    EXPECT_NE(shader->slots[1].programs[0].program, secondsProgram);
    // The contexts share their objects, so the second context's pair, which
    // shows this object's marker, is deleted from the third.
    EXPECT_EQ(fakegl::liveProgramCount(), 4);
    // The second context no longer owns a slot and is built again.
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(shader->slots[1].context, kSecond);
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 2);
}

bool isDeleted(GLhandleARB program) {
    return state().programs.at(program).deleted;
}

TEST_F(ContextSlotTest, AReplacedPairIsDeletedWhenItShowsTheMarkerOfItsBuild) {
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB secondsPerspective = shader->slots[1].programs[0].program;
    const GLhandleARB secondsOrtho = shader->slots[1].programs[1].program;
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kThird));
    EXPECT_TRUE(isDeleted(secondsPerspective));
    EXPECT_TRUE(isDeleted(secondsOrtho));
    // Ownership was read back from the program before each delete.
    EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 2);
    EXPECT_GE(fakegl::countOf("glGetShaderSourceARB"), 2);
    EXPECT_FALSE(isDeleted(shader->slots[1].programs[0].program));
    EXPECT_FALSE(isDeleted(shader->slots[0].programs[0].program));
    EXPECT_TRUE(state().pendingErrors.empty());
}

TEST_F(ContextSlotTest, CyclingThroughThreeViewersKeepsTheProgramCountFlat) {
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(beginIn(kFirst));
        ASSERT_TRUE(beginIn(kSecond));
        ASSERT_TRUE(beginIn(kThird));
        // Slot 0 and slot 1: each pair that slot 1 replaced is gone.
        EXPECT_EQ(fakegl::liveProgramCount(), 4) << "round " << round;
    }
}

TEST_F(ContextSlotTest, InitializingAgainAndAgainKeepsOnePair) {
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(shader->initialize(dir->root().c_str()));
        EXPECT_EQ(fakegl::liveProgramCount(), 2) << "round " << round;
    }
}

TEST_F(ContextSlotTest, ARetiredNameTheHostDeletedDoesNotFailTheBuild) {
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB secondsPerspective = shader->slots[1].programs[0].program;
    ASSERT_TRUE(beginIn(kThird));
    // The second viewer's context went away and took the program with it.
    state().programs.at(secondsPerspective).deleted = true;
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_NE(shader->slots[1].programs[0].program, 0u);
    EXPECT_TRUE(state().pendingErrors.empty());
}

struct SlotFailureCase {
    const char* name;
    void (*setup)(const DataDir&);
    bool contextRecorded;
};

void PrintTo(const SlotFailureCase& c, std::ostream* out) {
    *out << c.name;
}

void pendingError(const DataDir&) {
    state().pendingErrors = {GL_INVALID_OPERATION};
}
void genericFormat(const DataDir&) {
    state().pixelFormatFlags = 0x04 | 0x20 | 0x40;
}
void sourcesGone(const DataDir& dir) {
    std::filesystem::remove(dir.shaderPath(FileNames::vertex));
}

class SlotOneFailure : public ContextSlotTest,
                       public ::testing::WithParamInterface<SlotFailureCase> {};

TEST_P(SlotOneFailure, FallsBackToSlotZeroAndBindsNothing) {
    const SlotFailureCase& c = GetParam();
    c.setup(*dir);
    fakegl::clearCalls();
    EXPECT_FALSE(beginIn(kSecond));
    EXPECT_EQ(shader->contextSlot, 0);
    EXPECT_EQ(shader->slots[1].context, c.contextRecorded ? kSecond : nullptr);
    EXPECT_EQ(shader->slots[1].programs[0].program, 0u);
    EXPECT_EQ(fakegl::countOf("glUseProgramObjectARB"), 0);
    EXPECT_TRUE(state().pendingErrors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotOneFailure,
    ::testing::Values(SlotFailureCase{"PendingError", pendingError, false},
                      SlotFailureCase{"GenericPixelFormat", genericFormat, false},
                      SlotFailureCase{"BuildFails", sourcesGone, true}),
    [](const ::testing::TestParamInfo<SlotFailureCase>& info) { return info.param.name; });

TEST_F(ContextSlotTest, FailedSlotOneIsBuiltAgainNextTime) {
    std::filesystem::remove(dir->shaderPath(FileNames::vertex));
    ASSERT_FALSE(beginIn(kSecond));
    writePair(*dir, FileNames::vertex, FileNames::fragment, allStandardUniforms());
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(shader->contextSlot, 1);
    EXPECT_NE(shader->slots[1].programs[0].program, 0u);
}

}  // namespace
}  // namespace glsltest
