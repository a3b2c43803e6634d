// Following the host's rendering contexts: contexts that share objects use
// one program set, a context that shares with none gets a set of its own (at
// most eight sets), and a program is deleted only in the context it was
// linked in. Observed, as a host would, through the fake's objects and calls.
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
        first = shader->owner.set(0).programs[0].program;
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

// After every viewer was met once, a switch among them compares handles: a
// begin in another known viewer makes the very calls of a begin in the same
// one (no marker check, no error query of its own).
TEST_F(ContextTest, ASwitchAmongKnownViewersMakesNoQuery) {
    for (int n : {1, 2, 3, 4}) {
        ASSERT_TRUE(beginIn(context(n)));
    }
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(context(4)));
    const std::vector<std::string> sameViewer = fakegl::callNames();
    for (int n : {1, 2, 3, 4}) {
        fakegl::clearCalls();
        ASSERT_TRUE(beginIn(context(n)));
        EXPECT_EQ(fakegl::callNames(), sameViewer) << "viewer " << n;
    }
}

TEST_F(ContextTest, AViewerMetForTheFirstTimeChecksTheMarkerOnce) {
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 1);
    fakegl::clearCalls();
    ASSERT_TRUE(beginIn(kFirst));
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 0);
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
// of the first context's group: no textures there, so that viewer's begin
// answers false instead of drawing without its maps.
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

TEST_F(ContextTest, AMapNameThatIsNoTextureInAnUnsharedViewerFailsItsBegin) {
    PerPathService service;
    service.acceptAll = true;
    ASSERT_TRUE(replaceShader(service));
    unshared(kSecond, 1);
    EXPECT_FALSE(beginIn(kSecond));
    EXPECT_EQ(used, 0u);
    EXPECT_TRUE(beginIn(kFirst)) << "the first viewer keeps its maps";
}

TEST_F(ContextTest, EightSetsAtMostAndANinthUnsharedViewerAnswersFalse) {
    for (int n = 2; n <= 9; ++n) {
        unshared(context(n), n);
    }
    for (int n = 2; n <= 8; ++n) {
        ASSERT_TRUE(beginIn(context(n))) << "viewer " << n;
    }
    const int live = fakegl::liveProgramCount();
    EXPECT_EQ(live, 16);
    EXPECT_FALSE(beginIn(context(9)));
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(fakegl::liveProgramCount(), live);
    // Refused for good: its later begins ask the driver nothing.
    fakegl::clearCalls();
    EXPECT_FALSE(beginIn(context(9)));
    EXPECT_EQ(fakegl::countOf("glGetAttachedObjectsARB"), 0);
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0);
    // A shared viewer still finds the first set.
    EXPECT_TRUE(beginIn(context(10)));
    EXPECT_EQ(used, first);
    EXPECT_TRUE(state().pendingErrors.empty());
}

// initialize again in another viewer of the group: the replaced pair was
// linked in the first context and waits for it; deleted there, after its
// marker was read back.
// The pair of the first viewer, which no other viewer drew with, replaced by
// an initialize in the second.
TEST_F(ContextTest, AReplacedPairIsDeletedOnlyInTheContextItWasLinkedIn) {
    const GLhandleARB firstOrtho = shader->owner.set(0).programs[1].program;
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
// draw of the viewer that linked it. Its name is forgotten instead.
TEST_F(ContextTest, AProgramAnotherViewerDrewWithIsForgottenNotDeleted) {
    const GLhandleARB firstOrtho = shader->owner.set(0).programs[1].program;
    ASSERT_TRUE(beginIn(kFirst, true));
    ASSERT_TRUE(beginIn(kSecond, false));                  // the orthographic one, elsewhere
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));  // still in kSecond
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
    // The pair in use (2), and two forgotten: the first build's orthographic
    // program (linked in kFirst, drawn in kSecond) and the second build's
    // perspective one (linked in kSecond, drawn in kFirst). The second
    // build's orthographic program, drawn only where it was linked, waited
    // for kSecond and went.
    EXPECT_EQ(fakegl::liveProgramCount(), 2 + 2);
    EXPECT_EQ(shader->owner.forgotten(), 2u);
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
    EXPECT_EQ(used, shader->owner.set(0).programs[0].program);
}

TEST_F(ContextTest, ASharedViewerRetriesOnlyTheMapsThatFailed) {
    textures.acceptAll = false;
    ASSERT_FALSE(replaceShader(textures));
    const size_t requests = textures.requests.size();
    fakegl::clearCalls();
    EXPECT_FALSE(beginIn(kSecond));
    EXPECT_GT(textures.requests.size(), requests) << "the map was tried again";
    EXPECT_FALSE(beginIn(kSecond)) << "and again at the next begin";
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0) << "no program pair per draw";
    textures.acceptAll = true;
    ASSERT_TRUE(beginIn(kSecond));
    EXPECT_EQ(used, shader->owner.set(0).programs[0].program);
    EXPECT_EQ(fakegl::countOf("glLinkProgramARB"), 0);
    EXPECT_EQ(fakegl::liveProgramCount(), 4) << "the fixture's object and this one, a pair each";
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
