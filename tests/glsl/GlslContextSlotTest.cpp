// Following the host's rendering contexts with the two slots.
#include <filesystem>
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/NamedCase.h"

namespace glsltest {
namespace {

using fakegl::state;

// Made-up handles that are only stored and compared here, never dereferenced. The fixture
// initializes the object in kFirst, which fills slot 0. A begin in another context builds or
// reuses slot 1, and a third context takes slot 1 over from the second. The tests switch contexts
// through beginIn and then read the slots, the fake's programs and its recorded calls.
const platform::ContextHandle kFirst = reinterpret_cast<const void*>(0x1000);
const platform::ContextHandle kSecond = reinterpret_cast<const void*>(0x5000);
const platform::ContextHandle kThird = reinterpret_cast<const void*>(0x6000);

class ContextSlotTest : public GlslTest {
  protected:
    // The order matters: the sources must be on disk and kFirst must be current before initialize,
    // which builds slot 0 from that folder in the current context.
    void SetUp() override {
        GlslTest::SetUp();
        writeTestPrograms(allStandardUniforms());
        state().currentContext = kFirst;
        shader = std::make_unique<TestShaderObject>();
        shader->textureService = &textures;
        ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    }
    // Plays one draw of the host in the given context and returns what begin answered. It calls
    // end even after a failed begin, so no program is left current, and a test that wants to know
    // which program was used must look at the recorded calls.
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
    // Index 0 holds the perspective program and index 1 the orthographic one; a slot is built as a
    // pair.
    EXPECT_NE(shader->slots[1].programs[0].program, 0u);
    EXPECT_NE(shader->slots[1].programs[1].program, 0u);
    // Two slots with two programs each.
    EXPECT_EQ(fakegl::liveProgramCount(), 4);
    // Slot 1's own column of locations; the maps are shared.
    EXPECT_GE(shader->slots[1].programs[0].location(StdUniform::EyeDir), 0);
    EXPECT_GE(shader->slots[1].programs[1].location(StdUniform::EyeDir), 0);
    EXPECT_EQ(textures.requests.size(), 4u);
    // The program used was slot 1's.
    const auto uses = fakegl::callsTo("glUseProgramObjectARB");
    ASSERT_GE(uses.size(), 2u);
    // The last recorded use is the one made by end to unbind, so the program begin chose is the
    // one before it.
    EXPECT_EQ(uses[uses.size() - 2].args.at(0), shader->slots[1].programs[0].program);
}

TEST_F(ContextSlotTest, BackToTheFirstContextKeepsSlotZero) {
    const GLhandleARB slotZero = shader->slots[0].programs[0].program;
    ASSERT_TRUE(beginIn(kSecond));
    // From here on, a created program would mean that slot 0 was rebuilt on the way back.
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kFirst));
    EXPECT_EQ(shader->contextSlot, 0);
    EXPECT_EQ(shader->slots[0].programs[0].program, slotZero);
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0);
    // With the record cleared above, the first use is the one made by begin in the first context.
    EXPECT_EQ(fakegl::callsTo("glUseProgramObjectARB").at(0).args.at(0), slotZero);
}

TEST_F(ContextSlotTest, AlternatingViewportsReuseSlotOne) {
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB perspective = shader->slots[1].programs[0].program;
    const GLhandleARB ortho = shader->slots[1].programs[1].program;
    // Both slots are built by now, so the loop must add no program and no shader source to the
    // empty record.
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
    // Remembered before the third context arrives, because slot 1 is overwritten by its build.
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
    // One new pair, perspective and orthographic; slot 0 is not built along with it.
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 2);
}

bool isDeleted(GLhandleARB program) {
    // The fake keeps an entry for a deleted program and only marks it, so a name can still be
    // asked about after its deletion. A name the fake never knew makes at() throw.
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
    // Slot 0 belongs to the first context and must survive the change of owner in slot 1.
    EXPECT_FALSE(isDeleted(shader->slots[0].programs[0].program));
    EXPECT_TRUE(state().pendingErrors.empty());
}

TEST_F(ContextSlotTest, CyclingThroughThreeViewersKeepsTheProgramCountFlat) {
    // In each round the second and third contexts push each other out of slot 1. If replaced pairs
    // were kept, the count would be 6 after the first round and grow by 4 in every later one.
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(beginIn(kFirst));
        ASSERT_TRUE(beginIn(kSecond));
        ASSERT_TRUE(beginIn(kThird));
        // Slot 0 and slot 1: each pair that slot 1 replaced is gone.
        EXPECT_EQ(fakegl::liveProgramCount(), 4) << "round " << round;
    }
}

TEST_F(ContextSlotTest, InitializingAgainAndAgainKeepsOnePair) {
    // Only slot 0 is in use here, so the count stays at one pair if each initialize removes the
    // pair it replaces.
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
    // Runs after the fixture has initialized the object, so slot 0 is already built and the
    // failure meets the begin in the second context.
    void (*setup)(const DataDir&);
    // Whether slot 1 holds the second context's handle after the failure. A pending error or a
    // generic pixel format stops begin before the handle is stored; a failed build comes after
    // that.
    bool contextRecorded;
};

TQS_NAMED_CASE(SlotFailureCase)

void pendingError(const DataDir&) {
    state().pendingErrors = {GL_INVALID_OPERATION};
}
void genericFormat(const DataDir&) {
    // Both drawing flags are set, so the generic bit alone is the reason for the refusal.
    state().pixelFormatFlags =
        platform::kPfdDrawToWindow | platform::kPfdSupportOpenGl | platform::kPfdGenericFormat;
}
void sourcesGone(const DataDir& dir) {
    // Removes a single source file, which is enough to make the build of the whole slot fail;
    // programs that are already linked do not need it.
    std::filesystem::remove(dir.shaderPath(FileNames::vertex));
}

// The fixture already derives from the test base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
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
    // Covers begin and end together: after a failed begin, end must not make an unbinding call
    // either.
    EXPECT_EQ(fakegl::countOf("glUseProgramObjectARB"), 0);
    // In the PendingError case this also shows that the error left by the host was taken off the
    // queue.
    EXPECT_TRUE(state().pendingErrors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotOneFailure,
                         ::testing::Values(SlotFailureCase{"PendingError", pendingError, false},
                                           SlotFailureCase{"GenericPixelFormat", genericFormat,
                                                           false},
                                           SlotFailureCase{"BuildFails", sourcesGone, true}),
                         tqs::test::CaseName());

TEST_F(ContextSlotTest, FailedSlotOneIsBuiltAgainNextTime) {
    std::filesystem::remove(dir->shaderPath(FileNames::vertex));
    ASSERT_FALSE(beginIn(kSecond));
    // Puts the missing source back, so the next begin in the same context can succeed without
    // another initialize.
    writePair(*dir, FileNames::vertex, FileNames::fragment, allStandardUniforms());
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(shader->contextSlot, 1);
    EXPECT_NE(shader->slots[1].programs[0].program, 0u);
}

TEST_F(ContextSlotTest, InitializeAgainRebuildsTheSecondViewerFromTheNewFolder) {
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB oldPerspective = shader->slots[1].programs[0].program;
    DataDir other;
    writePair(other, FileNames::vertex, FileNames::fragment, allStandardUniforms());
    writePair(other, FileNames::orthoVertex, FileNames::orthoFragment, allStandardUniforms());
    // Overwrites the vertex source written just above with one that carries a recognisable
    // comment, which is searched for in the rebuilt program at the end.
    other.writeSource(FileNames::vertex,
                      sourceText(FileNames::vertex, allStandardUniforms(), "// the new folder"));
    // The second initialize must run in the first context to replace slot 0; slot 1 is rebuilt
    // only when its own context begins again.
    state().currentContext = kFirst;
    ASSERT_TRUE(shader->initialize(other.root().c_str()));
    EXPECT_FALSE(isDeleted(oldPerspective)) << "slot 1 waits for its own begin";
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 2);
    const GLhandleARB rebuilt = shader->slots[1].programs[0].program;
    EXPECT_NE(rebuilt, oldPerspective);
    EXPECT_TRUE(isDeleted(oldPerspective));
    // Built from the new folder's sources.
    EXPECT_NE(state().programs.at(rebuilt).attachedSources.find("// the new folder"),
              std::string::npos);
    EXPECT_EQ(shader->shaderDir, other.root() + "/gl2");
    // The new pair of slot 0 and the rebuilt pair of slot 1; both pairs from the old folder are
    // gone.
    EXPECT_EQ(fakegl::liveProgramCount(), 4);
}

TEST_F(ContextSlotTest, ASlotOneWhoseMapFailedRetriesOnlyTheMap) {
    // The maps of slot 0 failed with initialize; slot 1 links, its map
    // still fails, then the map appears.
    textures.acceptAll = false;
    state().currentContext = kFirst;
    // The fixture's object already has its maps, so a new one is initialized while the service
    // refuses them.
    auto fresh = std::make_unique<TestShaderObject>();
    fresh->textureService = &textures;
    ASSERT_FALSE(fresh->initialize(dir->root().c_str()));
    shader = std::move(fresh);
    EXPECT_FALSE(beginIn(kSecond));
    // The programs linked although begin answered false, so the failure lies in the maps and the
    // pair can be kept for the next attempt.
    ASSERT_TRUE(shader->slots[1].linked);
    const GLhandleARB linked = shader->slots[1].programs[0].program;
    const size_t requests = textures.requests.size();
    fakegl::clearCalls();
    EXPECT_FALSE(beginIn(kSecond)) << "a slot whose build failed is not reused";
    EXPECT_GT(textures.requests.size(), requests) << "the map was tried again";
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0) << "no program pair per draw";
    textures.acceptAll = true;
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(shader->contextSlot, 1);
    // The same program as before the maps arrived: the retry completed the slot without linking
    // again.
    EXPECT_EQ(shader->slots[1].programs[0].program, linked);
    EXPECT_EQ(fakegl::countOf("glLinkProgramARB"), 0);
}

TEST_F(ContextSlotTest, AnErrorAtTheEndOfSlotOneIsCheckedAgainNotReused) {
    state().errorInjections.push_back({"glGetUniformLocationARB", 41, GL_INVALID_OPERATION});
    EXPECT_FALSE(beginIn(kSecond));
    ASSERT_TRUE(shader->slots[1].linked);
    // Linked and built are separate states: the pair exists, but the error keeps the slot from
    // counting as finished, so the next begin has to check it again.
    ASSERT_FALSE(shader->slots[1].built);
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(shader->contextSlot, 1);
    // The second attempt succeeds with the pair that was already linked.
    EXPECT_EQ(fakegl::countOf("glLinkProgramARB"), 0);
}

TEST_F(ContextSlotTest, ANameThatDoesNotShowTheMarkerIsNeverDeleted) {
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB name = shader->slots[1].programs[0].program;
    // The host's context went away with the program; the driver handed the
    // same name to one of the host's own programs.
    state().programs.at(name) = fakegl::ProgramObj{};
    // The fresh object is linked like a real program but has no attached source, so there is no
    // marker to read back from it.
    state().programs.at(name).linked = true;
    ASSERT_TRUE(beginIn(kThird));
    EXPECT_FALSE(isDeleted(name));
    // Nor later, when the context whose handle it was comes back.
    ASSERT_TRUE(beginIn(kSecond));
    // Slot 1 has changed owner twice by now, and neither change may delete the host's program.
    EXPECT_FALSE(isDeleted(name));
    EXPECT_TRUE(state().pendingErrors.empty());
}

}  // namespace
}  // namespace glsltest
