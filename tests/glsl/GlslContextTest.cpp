// Following the host's rendering contexts: contexts that share objects use
// one program set, a context that shares with none gets a set of its own (at
// most eight, then the one drawn longest ago is given back), a switch of
// context is checked by the marker, and a program is deleted only in the
// context it was linked in, never once another context drew with it. Observed, as a host would,
// through the fake's objects and calls.
#include <filesystem>
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/NamedCase.h"

namespace glsltest {
namespace {

using fakegl::state;

platform::ContextHandle context(int n) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(0x1000 * n));
}
const platform::ContextHandle kFirst = context(1);
const platform::ContextHandle kSecond = context(5);
const platform::ContextHandle kThird = context(6);

// Puts a context in a share group of its own (group n).
void unshared(platform::ContextHandle c, int group) {
    state().shareGroups[c] = group;
}

bool isDeleted(GLhandleARB program) {
    return state().programs.at(program).deleted;
}

class ContextTest : public GlslTest {
  protected:
    void SetUp() override {
        GlslTest::SetUp();
        writeTestPrograms(allStandardUniforms());
        state().currentContext = kFirst;
        shader = std::make_unique<TestShaderObject>();
        shader->textureService = &textures;
        ASSERT_TRUE(shader->initialize(dir->root().c_str()));
        first = shader->owner.set(0).program(0);
    }
    bool beginIn(platform::ContextHandle c, bool perspective = true) {
        state().currentContext = c;
        const std::vector<float> view = viewMatrix(0, 0, 1);
        const bool ok = shader->begin(0xFFFFFF, nullptr, view.data(), 0, perspective, nullptr, 0);
        used = state().currentProgram;
        shader->end();
        return ok;
    }

    // Another object in place of the fixture's, initialized in the first
    // context with `service`; what its initialize answered.
    bool replaceShader(TextureService& service) {
        state().currentContext = kFirst;
        shader = std::make_unique<TestShaderObject>();
        shader->textureService = &service;
        return shader->initialize(dir->root().c_str());
    }

    std::unique_ptr<TestShaderObject> shader;
    GLhandleARB first = 0;  // initialize's perspective program
    GLhandleARB used = 0;   // the program the last begin made current
};

TEST_F(ContextTest, SharedViewersUseTheFirstSetAndBuildNothing) {
    const size_t requests = textures.requests.size();
    for (int round = 0; round < 3; ++round) {
        for (int n = 1; n <= 9; ++n) {
            ASSERT_TRUE(beginIn(context(n))) << "viewer " << n << " round " << round;
            EXPECT_EQ(used, first) << "viewer " << n;
        }
    }
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 2) << "initialize's pair only";
    EXPECT_EQ(fakegl::countOf("glShaderSourceARB"), 4 + 2) << "initialize's sources and marks";
    EXPECT_EQ(textures.requests.size(), requests) << "no map asked for again";
    EXPECT_EQ(fakegl::liveProgramCount(), 2);
    EXPECT_EQ(shader->owner.setCount(), 1);
    EXPECT_TRUE(state().pendingErrors.empty());
}

// After every viewer was met once, a switch to another known viewer costs
// one marker check (a handle the driver gave out again after a context died
// is then met as new), and a begin in the same viewer again makes the very
// calls of the same-context path.
TEST_F(ContextTest, ASwitchAmongKnownViewersChecksTheMarkerOnce) {
    for (int n : {1, 2, 3, 4}) {
        ASSERT_TRUE(beginIn(context(n)));
    }
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(context(4)));
    const std::vector<std::string> sameViewer = fakegl::callNames();
    std::vector<std::string> switched = {"glGetObjectParameterivARB", "glGetAttachedObjectsARB",
                                         "glGetShaderSourceARB", "glGetError"};
    switched.insert(switched.end(), sameViewer.begin(), sameViewer.end());
    for (int n : {1, 2, 3, 4}) {
        fakegl::clearCalls();
        ASSERT_TRUE(beginIn(context(n)));
        EXPECT_EQ(fakegl::callNames(), switched) << "viewer " << n;
        fakegl::clearCalls();
        ASSERT_TRUE(beginIn(context(n)));
        EXPECT_EQ(fakegl::callNames(), sameViewer) << "viewer " << n << " again";
    }
}

// The check runs once per change of the current context, not once per
// object: a second object of the same sources, drawing after the first in
// each viewer, asks nothing.
TEST_F(ContextTest, TheSwitchCheckRunsOncePerSwitchNotPerObject) {
    TestShaderObject second;
    second.textureService = &textures;
    state().currentContext = kFirst;
    ASSERT_TRUE(second.initialize(dir->root().c_str()));
    const std::vector<float> view = viewMatrix(0, 0, 1);
    auto beginSecond = [&] {
        const bool ok = second.begin(0x808080, nullptr, view.data(), 0, 1, nullptr, 0);
        used = state().currentProgram;
        second.end();
        return ok;
    };
    for (int n : {2, 3}) {
        ASSERT_TRUE(beginIn(context(n)));
        ASSERT_TRUE(beginSecond());
    }
    for (int round = 0; round < 3; ++round) {
        for (int n : {2, 3}) {
            fakegl::clearCalls();
            ASSERT_TRUE(beginIn(context(n)));
            EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 1) << "viewer " << n;
            fakegl::clearCalls();
            ASSERT_TRUE(beginSecond());
            EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 0) << "viewer " << n;
            EXPECT_EQ(used, first) << "one program for both objects";
        }
    }
}

// A known handle whose context no longer shows our programs (the host
// destroyed it and the driver gave the handle to a new, unshared context
// holding programs of the host's under the same names): met as new, it gets
// a set of its own and never binds the host's program.
TEST_F(ContextTest, AReusedHandleIsMetAsNewAndBindsNothingOfTheHosts) {
    unshared(kSecond, 1);
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB ours = used;
    ASSERT_TRUE(beginIn(kFirst));
    // The same handle now names a context of another group, in which the
    // host made its own program under the name ours had.
    unshared(kSecond, 7);
    state().programs.at(ours) = fakegl::ProgramObj{};
    state().programs.at(ours).group = 7;
    state().programs.at(ours).linked = true;
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_NE(used, ours);
    EXPECT_EQ(state().programs.at(used).group, 7);
    EXPECT_FALSE(isDeleted(ours)) << "the host's program";
    EXPECT_TRUE(state().pendingErrors.empty());
}

TEST_F(ContextTest, AViewerMetForTheFirstTimeChecksTheMarkerOnce) {
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 1);
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 0) << "the same viewer again";
    ASSERT_TRUE(beginIn(kFirst));
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 2) << "one check per switch";
}

TEST_F(ContextTest, AnUnsharedViewerGetsASetOfItsOwn) {
    unshared(kSecond, 1);
    const size_t requests = textures.requests.size();
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_NE(used, first);
    EXPECT_EQ(state().programs.at(used).group, 1);
    EXPECT_EQ(fakegl::liveProgramCount(0), 2);
    EXPECT_EQ(fakegl::liveProgramCount(1), 2);
    // Its maps come from the service in its own context, each name checked.
    EXPECT_EQ(textures.requests.size(), 2 * requests);
    EXPECT_EQ(fakegl::countOf("glIsTexture"), 4);
    for (GLenum unit = GL_TEXTURE0; unit < GL_TEXTURE0 + 3; ++unit) {
        const GLuint bound = fakegl::boundTexture(unit, GL_TEXTURE_2D);
        EXPECT_EQ(state().textures.at(bound).group, 1) << "unit " << unit - GL_TEXTURE0;
    }
    // Back and forth builds nothing more.
    fakegl::clearCalls();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(beginIn(kFirst));
        EXPECT_EQ(used, first);
        ASSERT_TRUE(beginIn(kSecond));
        EXPECT_EQ(state().programs.at(used).group, 1);
    }
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0);
    EXPECT_TRUE(state().pendingErrors.empty());
}

// A service that keeps one texture per path hands the unshared viewer names
// of the first context's group: no textures there, so they count as maps
// that failed, and that viewer draws as every viewer with a failed map does:
// its begin answers true with those units left unbound.
class PerPathService final : public FakeTextureService {
  public:
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        return cached(path, flags, target, false);
    }
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override {
        return cached(path, flags, target, true);
    }

  private:
    uint32_t cached(const char* path, uint32_t flags, uint32_t* target, bool cube) {
        auto known = names_.find(path);
        if (known != names_.end()) {
            *target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            return known->second;
        }
        const uint32_t name = cube ? FakeTextureService::loadTextureCube(path, flags, target)
                                   : FakeTextureService::loadTexture2D(path, flags, target);
        names_[path] = name;
        return name;
    }
    std::map<std::string, uint32_t> names_;
};

TEST_F(ContextTest, AMapNameThatIsNoTextureInAnUnsharedViewerIsLeftUnbound) {
    PerPathService service;
    service.acceptAll = true;
    ASSERT_TRUE(replaceShader(service));
    unshared(kSecond, 1);
    state().currentContext = kSecond;
    EXPECT_TRUE(shader->begin(0xFFFFFF, nullptr, viewMatrix(0, 0, 1).data(), 0, 1, nullptr, 0));
    EXPECT_EQ(state().programs.at(state().currentProgram).group, 1);
    // The cube map has one file, whose name the service keeps: it failed.
    // The 2D maps loaded from their second files, textures of that group.
    EXPECT_FALSE(shader->textureSlots()[3].loaded);
    EXPECT_EQ(fakegl::boundTexture(GL_TEXTURE3, GL_TEXTURE_CUBE_MAP), 0u);
    for (GLenum unit = GL_TEXTURE0; unit < GL_TEXTURE0 + 3; ++unit) {
        const GLuint bound = fakegl::boundTexture(unit, GL_TEXTURE_2D);
        ASSERT_NE(bound, 0u) << "unit " << unit - GL_TEXTURE0;
        EXPECT_EQ(state().textures.at(bound).group, 1) << "unit " << unit - GL_TEXTURE0;
    }
    shader->end();
    EXPECT_TRUE(beginIn(kFirst)) << "the first viewer keeps its maps";
    EXPECT_TRUE(state().pendingErrors.empty());
}

// Eight sets at most: a ninth unshared viewer gets the set whose latest
// begin is oldest (the first viewer's, drawn last at initialize), given back
// first: its pair waits for the first context, its maps are asked again. The
// first viewer, met as new when it returns, does the same to the next oldest.
TEST_F(ContextTest, ANinthUnsharedViewerTakesTheSetDrawnLongestAgo) {
    const size_t perSet = textures.requests.size();
    for (int n = 2; n <= 9; ++n) {
        unshared(context(n), n);
    }
    for (int n = 2; n <= 8; ++n) {
        ASSERT_TRUE(beginIn(context(n))) << "viewer " << n;
    }
    EXPECT_EQ(fakegl::liveProgramCount(), 16);
    const size_t requests = textures.requests.size();
    ASSERT_TRUE(beginIn(context(9)));
    EXPECT_EQ(state().programs.at(used).group, 9);
    EXPECT_EQ(textures.requests.size(), requests + perSet) << "its maps, asked again";
    EXPECT_FALSE(isDeleted(first)) << "linked in the first context, it waits for it";
    EXPECT_EQ(fakegl::liveProgramCount(), 18);
    EXPECT_EQ(shader->owner.pendingCount(), 2);
    EXPECT_EQ(shader->owner.setCount(), 8);

    ASSERT_TRUE(beginIn(kFirst));
    EXPECT_TRUE(isDeleted(first)) << "deleted in its own context";
    EXPECT_EQ(state().programs.at(used).group, 0);
    EXPECT_NE(used, first);
    // Viewer 2's pair now waits for viewer 2, which builds again in turn.
    EXPECT_EQ(fakegl::liveProgramCount(), 18);
    ASSERT_TRUE(beginIn(context(2)));
    EXPECT_EQ(state().programs.at(used).group, 2);
    EXPECT_EQ(shader->owner.setCount(), 8);
    EXPECT_TRUE(state().pendingErrors.empty());
}

// initialize again in another viewer of the group: the replaced pair was
// linked in the first context and waits for it; deleted there, after its
// marker was read back.
// The pair of the first viewer, which no other viewer drew with, replaced by
// an initialize in the second.
TEST_F(ContextTest, AReplacedPairIsDeletedOnlyInTheContextItWasLinkedIn) {
    const GLhandleARB firstOrtho = shader->owner.set(0).program(1);
    ASSERT_TRUE(beginIn(kFirst));
    state().currentContext = kSecond;
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    EXPECT_FALSE(isDeleted(first));
    EXPECT_FALSE(isDeleted(firstOrtho));
    EXPECT_EQ(fakegl::liveProgramCount(), 4) << "the new pair and the pending one";
    ASSERT_TRUE(beginIn(kSecond));
    ASSERT_TRUE(beginIn(kThird));
    EXPECT_FALSE(isDeleted(first)) << "deleted while another context was current";
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kFirst));
    EXPECT_TRUE(isDeleted(first));
    EXPECT_TRUE(isDeleted(firstOrtho));
    EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 2 + 1) << "two owners, one share check";
    EXPECT_EQ(fakegl::liveProgramCount(), 2);
    EXPECT_NE(used, first);
    EXPECT_TRUE(state().pendingErrors.empty());
}

// A program that another viewer of the group drew with is never deleted,
// in whichever context the pair is replaced: the driver may crash a later
// draw of the viewer that linked it. It is kept instead, and an initialize
// with the same sources takes it again.
TEST_F(ContextTest, AProgramAnotherViewerDrewWithIsKeptAndTakenAgain) {
    const GLhandleARB firstOrtho = shader->owner.set(0).program(1);
    ASSERT_TRUE(beginIn(kFirst, true));
    ASSERT_TRUE(beginIn(kSecond, false));                  // the orthographic one, elsewhere
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));  // still in kSecond
    // The perspective program, drawn only where it was linked, waits for
    // kFirst; the orthographic one was taken again.
    EXPECT_EQ(shader->owner.set(0).program(1), firstOrtho);
    EXPECT_NE(shader->owner.set(0).program(0), first);
    ASSERT_TRUE(beginIn(kFirst, true));
    ASSERT_TRUE(beginIn(kSecond, false));
    state().currentContext = kFirst;
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(beginIn(kFirst, round % 2 == 0));
        ASSERT_TRUE(beginIn(kSecond, round % 2 != 0));
    }
    EXPECT_TRUE(isDeleted(first)) << "drawn only in the viewer that linked it";
    EXPECT_FALSE(isDeleted(firstOrtho));
    EXPECT_EQ(shader->owner.set(0).program(1), firstOrtho);
    // The second build's perspective program (linked in kSecond, drawn in
    // kFirst) was taken again too: the pair in use is all that lives.
    EXPECT_EQ(fakegl::liveProgramCount(), 2);
    EXPECT_EQ(shader->owner.forgotten(), 0u);
    EXPECT_TRUE(state().pendingErrors.empty());
}

// Re-applied with other sources, a program another viewer drew with stays
// alive, idle, and comes back when the first sources do: alternating two
// folders keeps two pairs, however often.
TEST_F(ContextTest, AlternatingTwoFoldersKeepsTwoPairs) {
    DataDir other;
    writePair(other, FileNames::vertex, FileNames::fragment, allStandardUniforms());
    writePair(other, FileNames::orthoVertex, FileNames::orthoFragment, allStandardUniforms());
    other.writeSource(FileNames::vertex,
                      sourceText(FileNames::vertex, allStandardUniforms(), "// the other folder"));
    other.writeSource(FileNames::orthoVertex,
                      sourceText(FileNames::orthoVertex, allStandardUniforms(), "// other ortho"));
    const int creates = fakegl::countOf("glCreateProgramObjectARB");
    for (int round = 0; round < 10; ++round) {
        for (int n : {1, 2, 3, 4}) {
            ASSERT_TRUE(beginIn(context(n), n % 2 == 0));
            ASSERT_TRUE(beginIn(context(n), n % 2 != 0));
        }
        state().currentContext = context(1 + round % 4);
        ASSERT_TRUE(shader->initialize((round % 2 == 0 ? other : *dir).root().c_str()));
    }
    EXPECT_EQ(fakegl::liveProgramCount(), 4);
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB") - creates, 2) << "the other pair, once";
    EXPECT_EQ(shader->owner.forgotten(), 0u);
    EXPECT_TRUE(state().pendingErrors.empty());
}

TEST_F(ContextTest, InitializingAgainInItsOwnContextDeletesAtOnce) {
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(shader->initialize(dir->root().c_str()));
        EXPECT_EQ(fakegl::liveProgramCount(), 2) << "round " << round;
    }
    EXPECT_TRUE(isDeleted(first));
}

// Five viewers each initialize once and never draw again: four pairs wait
// (eight names, the bound), the fifth replaced pair is forgotten.
TEST_F(ContextTest, PastTheBoundAReplacedNameIsForgotten) {
    for (int n = 2; n <= 6; ++n) {
        state().currentContext = context(n);
        ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    }
    EXPECT_EQ(fakegl::liveProgramCount(), 2 + 8 + 2);
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(beginIn(context(n))) << "viewer " << n;
    }
    // Pending pairs of viewers 1-4 are gone; viewer 5's pair was forgotten.
    EXPECT_EQ(fakegl::liveProgramCount(), 2 + 2);
    EXPECT_TRUE(state().pendingErrors.empty());
}

TEST_F(ContextTest, APendingNameTheHostDeletedMeanwhileRaisesNothing) {
    state().currentContext = kSecond;
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    state().programs.at(first).deleted = true;
    ASSERT_TRUE(beginIn(kFirst));
    EXPECT_TRUE(state().pendingErrors.empty());
}

// The host's context went away with the program and the driver handed the
// same name to a program of the host's: it shows no marker, so it is never
// deleted, neither at once nor pending.
TEST_F(ContextTest, ANameThatDoesNotShowTheMarkerIsNeverDeleted) {
    unshared(kSecond, 1);
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB name = used;
    state().programs.at(name) = fakegl::ProgramObj{};
    state().programs.at(name).group = 1;
    state().programs.at(name).linked = true;
    state().currentContext = kSecond;
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    EXPECT_FALSE(isDeleted(name));
    ASSERT_TRUE(beginIn(kFirst));
    EXPECT_FALSE(isDeleted(name));
    EXPECT_TRUE(state().pendingErrors.empty());
}

struct NewViewerFailureCase {
    const char* name;
    void (*setup)(const DataDir&);
    bool sharing;  // the second viewer shares objects with the first
};
TQS_NAMED_CASE(NewViewerFailureCase)

void pendingError(const DataDir&) {
    state().pendingErrors = {GL_INVALID_OPERATION};
}
void genericFormat(const DataDir&) {
    state().pixelFormatFlags =
        platform::kPfdDrawToWindow | platform::kPfdSupportOpenGl | platform::kPfdGenericFormat;
}
void sourcesGone(const DataDir& dir) {
    std::filesystem::remove(dir.shaderPath(FileNames::vertex));
}

class NewViewerFailure : public ContextTest,
                         public ::testing::WithParamInterface<NewViewerFailureCase> {};

TEST_P(NewViewerFailure, AnswersFalseBindsNothingAndTheFirstViewerStillDraws) {
    const NewViewerFailureCase& c = GetParam();
    if (!c.sharing) {
        unshared(kSecond, 1);
    }
    c.setup(*dir);
    fakegl::clearCalls();
    EXPECT_FALSE(beginIn(kSecond));
    EXPECT_EQ(fakegl::countOf("glUseProgramObjectARB"), 0);
    EXPECT_TRUE(state().pendingErrors.empty());
    EXPECT_EQ(fakegl::liveProgramCount(1), 0);
    state().pixelFormatFlags = fakegl::State{}.pixelFormatFlags;
    EXPECT_TRUE(beginIn(kFirst));
    EXPECT_EQ(used, first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewViewerFailure,
    ::testing::Values(NewViewerFailureCase{"SharedPendingError", pendingError, true},
                      NewViewerFailureCase{"SharedGenericPixelFormat", genericFormat, true},
                      NewViewerFailureCase{"UnsharedPendingError", pendingError, false},
                      NewViewerFailureCase{"UnsharedGenericPixelFormat", genericFormat, false},
                      NewViewerFailureCase{"UnsharedBuildFails", sourcesGone, false}),
    tqs::test::CaseName());

TEST_F(ContextTest, AFailedUnsharedSetIsBuiltAgainInTheSameSet) {
    unshared(kSecond, 1);
    std::filesystem::remove(dir->shaderPath(FileNames::vertex));
    ASSERT_FALSE(beginIn(kSecond));
    ASSERT_FALSE(beginIn(kSecond));
    writePair(*dir, FileNames::vertex, FileNames::fragment, allStandardUniforms());
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(state().programs.at(used).group, 1);
    EXPECT_EQ(shader->owner.setCount(), 2) << "the retries took no further set";
}

TEST_F(ContextTest, InitializeAgainRebuildsAnUnsharedViewerFromTheNewFolder) {
    unshared(kSecond, 1);
    ASSERT_TRUE(beginIn(kSecond));
    const GLhandleARB old = used;
    DataDir other;
    writePair(other, FileNames::vertex, FileNames::fragment, allStandardUniforms());
    writePair(other, FileNames::orthoVertex, FileNames::orthoFragment, allStandardUniforms());
    other.writeSource(FileNames::vertex,
                      sourceText(FileNames::vertex, allStandardUniforms(), "// the new folder"));
    state().currentContext = kFirst;
    ASSERT_TRUE(shader->initialize(other.root().c_str()));
    EXPECT_FALSE(isDeleted(old)) << "it waits for its own context";
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 2);
    EXPECT_NE(used, old);
    EXPECT_TRUE(isDeleted(old));
    EXPECT_NE(state().programs.at(used).attachedSources.find("// the new folder"),
              std::string::npos);
    EXPECT_EQ(fakegl::liveProgramCount(1), 2);
    // A shared viewer takes the new first set without a build.
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kThird));
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0);
    EXPECT_EQ(used, shader->owner.set(0).program(0));
}

// A map the service refuses: every viewer answers begin true with that unit
// unbound; a viewer met for the first time asks the service once, later
// begins never; the next initialize asks again and loads it.
TEST_F(ContextTest, AFailedMapAnswersAlikeInEveryViewerWithoutAStorm) {
    textures.acceptAll = false;
    const size_t before = textures.requests.size();
    ASSERT_FALSE(replaceShader(textures));
    const size_t perAttempt = textures.requests.size() - before;
    ASSERT_GT(perAttempt, 0u);
    fakegl::clearCalls();
    EXPECT_TRUE(beginIn(kFirst)) << "the viewer that ran initialize";
    EXPECT_EQ(textures.requests.size(), before + perAttempt);
    EXPECT_EQ(fakegl::countOf("glBindTexture"), 0) << "the failed map's unit left unbound";
    EXPECT_TRUE(beginIn(kSecond));
    EXPECT_EQ(textures.requests.size(), before + 2 * perAttempt) << "asked once, when met";
    EXPECT_EQ(used, shader->owner.set(0).program(0));
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_TRUE(beginIn(frame % 2 == 0 ? kFirst : kSecond)) << "frame " << frame;
    }
    EXPECT_EQ(textures.requests.size(), before + 2 * perAttempt) << "no service storm";
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0) << "no program pair per draw";
    EXPECT_EQ(fakegl::countOf("glBindTexture"), 0);
    textures.acceptAll = true;
    state().currentContext = kSecond;
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kFirst));
    EXPECT_EQ(fakegl::countOf("glBindTexture"), 4) << "loaded at initialize";
    EXPECT_EQ(fakegl::liveProgramCount(), 2) << "one pair";
}

TEST_F(ContextTest, AnErrorAtTheEndOfAnUnsharedBuildIsCheckedAgainNotReused) {
    unshared(kSecond, 1);
    fakegl::clearCalls();
    // The last of the build's 2 x 20 lookups.
    state().errorInjections.push_back({"glGetUniformLocationARB", 40, GL_INVALID_OPERATION});
    EXPECT_FALSE(beginIn(kSecond));
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(fakegl::countOf("glLinkProgramARB"), 0);
    EXPECT_EQ(state().programs.at(used).group, 1);
}

// ---- the texture service calling back into the object ----------------------

// Calls initialize and begin on the object from inside its first load, and
// records what they answered and whether they made any OpenGL call.
class ReentrantService final : public FakeTextureService {
  public:
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        if (object != nullptr && !called) {
            called = true;
            const size_t before = state().calls.size();
            const GLhandleARB current = state().currentProgram;
            const std::vector<float> view = viewMatrix(0, 0, 1);
            initializeAnswer = object->initialize(directory.c_str());
            beginAnswer = object->begin(0xFFFFFF, nullptr, view.data(), 0, 1, nullptr, 0);
            callsMade = state().calls.size() - before;
            programChanged = state().currentProgram != current;
        }
        return FakeTextureService::loadTexture2D(path, flags, target);
    }

    ShaderObject* object = nullptr;
    std::string directory;
    bool called = false;
    bool initializeAnswer = true;
    bool beginAnswer = true;
    size_t callsMade = 0;
    bool programChanged = false;
};

struct ReentryCase {
    const char* name;
    bool fromBegin;  // the load is made by the build of an unshared viewer's begin
};
TQS_NAMED_CASE(ReentryCase)

class ReentryTest : public GlslTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(ReentryTest, ACallFromTheServiceAnswersFalseAndTouchesNothing) {
    const ReentryCase& c = GetParam();
    writeTexEnvPrograms("Bump", allStandardUniforms());
    ReentrantService service;
    service.acceptAll = true;
    service.directory = dir->root();
    GlslTexEnvShader object(3);
    object.setMaterialName("PlasticMT11040");
    object.setProgramName("Bump");
    object.textureService = &service;
    state().currentContext = kFirst;
    if (c.fromBegin) {
        ASSERT_TRUE(object.initialize(dir->root().c_str()));
        unshared(kSecond, 1);
        state().currentContext = kSecond;
    }
    service.object = &object;
    const std::vector<float> view = viewMatrix(0, 0, 1);
    const bool outer = c.fromBegin ? object.begin(0xFFFFFF, nullptr, view.data(), 0, 1, nullptr, 0)
                                   : object.initialize(dir->root().c_str());
    ASSERT_TRUE(service.called);
    EXPECT_FALSE(service.initializeAnswer);
    EXPECT_FALSE(service.beginAnswer);
    EXPECT_EQ(service.callsMade, 0u);
    EXPECT_FALSE(service.programChanged);
    // The outer build went on undisturbed and draws.
    EXPECT_TRUE(outer);
    object.end();
    EXPECT_TRUE(object.begin(0xFFFFFF, nullptr, view.data(), 0, 1, nullptr, 0));
    object.end();
    EXPECT_EQ(fakegl::liveProgramCount(), c.fromBegin ? 4 : 2);
    EXPECT_TRUE(state().pendingErrors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReentryTest,
                         ::testing::Values(ReentryCase{"FromInitialize", false},
                                           ReentryCase{"FromAnUnsharedViewersBegin", true}),
                         tqs::test::CaseName());

}  // namespace
}  // namespace glsltest
