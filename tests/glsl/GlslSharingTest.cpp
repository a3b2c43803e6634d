// Objects of one material share their linked programs: a later object of the
// same sources compiles nothing and draws with the first one's programs; an
// object with other sources has its own; a use given back by a destructor
// makes no GL call; a program no object uses goes under the deletion rule.
// Observed, as a host would, through the fake's objects and calls.
#include <memory>
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/NamedCase.h"

namespace glsltest {
namespace {

using fakegl::state;

const platform::ContextHandle kFirst = reinterpret_cast<const void*>(0x1000);
const platform::ContextHandle kSecond = reinterpret_cast<const void*>(0x2000);

class SharingTest : public GlslTest {
  protected:
    void SetUp() override {
        GlslTest::SetUp();
        writeTestPrograms(allStandardUniforms());
        state().currentContext = kFirst;
        // The same sources but the perspective vertex source.
        writePair(other, FileNames::vertex, FileNames::fragment, allStandardUniforms());
        writePair(other, FileNames::orthoVertex, FileNames::orthoFragment, allStandardUniforms());
        other.writeSource(FileNames::vertex,
                          sourceText(FileNames::vertex, allStandardUniforms(), "// other folder"));
    }
    std::unique_ptr<TestShaderObject> make(const std::string& folder) {
        auto object = std::make_unique<TestShaderObject>();
        object->textureService = &textures;
        EXPECT_TRUE(object->initialize(folder.c_str()));
        return object;
    }
    // The program a begin of `object` in `context` makes current (0 when it
    // answers false).
    GLhandleARB drawn(TestShaderObject& object, platform::ContextHandle context,
                      bool perspective = true) {
        state().currentContext = context;
        const std::vector<float> view = viewMatrix(0, 0, 1);
        const bool ok =
            object.begin(0x336699, nullptr, view.data(), 0, perspective ? 1 : 0, nullptr, 0);
        const GLhandleARB used = state().currentProgram;
        object.end();
        return ok ? used : 0;
    }
    bool isDeleted(GLhandleARB program) const { return state().programs.at(program).deleted; }

    DataDir other;
};

struct LaterObjectCase {
    const char* name;
    int objects;
};
TQS_NAMED_CASE(LaterObjectCase)

class LaterObjects : public SharingTest, public ::testing::WithParamInterface<LaterObjectCase> {};

// Every object after the first links nothing, compiles nothing, marks
// nothing, and every one of them draws with the first one's programs (and
// maps of its own, asked of the service as before).
TEST_P(LaterObjects, CompileNothingAndDrawWithTheFirstOnesPrograms) {
    auto first = make(dir->root());
    const GLhandleARB perspective = drawn(*first, kFirst, true);
    const GLhandleARB ortho = drawn(*first, kFirst, false);
    ASSERT_NE(perspective, 0u);
    ASSERT_NE(ortho, 0u);
    const size_t requests = textures.requests.size();
    fakegl::clearCalls();
    std::vector<std::unique_ptr<TestShaderObject>> later;
    for (int n = 1; n < GetParam().objects; ++n) {
        later.push_back(make(dir->root()));
    }
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0);
    EXPECT_EQ(fakegl::countOf("glCreateShaderObjectARB"), 0);
    EXPECT_EQ(fakegl::countOf("glCompileShaderARB"), 0);
    EXPECT_EQ(fakegl::countOf("glLinkProgramARB"), 0);
    EXPECT_EQ(textures.requests.size(), requests * static_cast<size_t>(GetParam().objects))
        << "each object's maps";
    for (auto& object : later) {
        EXPECT_EQ(drawn(*object, kFirst, true), perspective);
        EXPECT_EQ(drawn(*object, kFirst, false), ortho);
        EXPECT_EQ(drawn(*first, kFirst, true), perspective) << "alternating with the first";
    }
    EXPECT_EQ(fakegl::liveProgramCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaterObjects,
                         ::testing::Values(LaterObjectCase{"Two", 2}, LaterObjectCase{"Ten", 10},
                                           LaterObjectCase{"AHundred", 100}),
                         tqs::test::CaseName());

// An object that initializes again with another folder gets programs of
// its own; the others keep theirs and draw with them as before.
TEST_F(SharingTest, AnObjectWithOtherSourcesGetsItsOwnWhileTheOthersKeepTheirs) {
    auto a = make(dir->root());
    auto b = make(dir->root());
    auto c = make(dir->root());
    const GLhandleARB shared = drawn(*a, kFirst);
    ASSERT_EQ(drawn(*b, kFirst), shared);
    fakegl::clearCalls();
    ASSERT_TRUE(b->initialize(other.root().c_str()));
    EXPECT_EQ(fakegl::countOf("glLinkProgramARB"), 1) << "only the vertex source differs";
    const GLhandleARB own = drawn(*b, kFirst);
    EXPECT_NE(own, shared);
    EXPECT_NE(state().programs.at(own).attachedSources.find("// other folder"), std::string::npos);
    EXPECT_EQ(drawn(*a, kFirst), shared);
    EXPECT_EQ(drawn(*c, kFirst), shared);
    EXPECT_FALSE(isDeleted(shared));
    EXPECT_EQ(fakegl::liveProgramCount(), 3) << "two shared and b's perspective one";
    // Back to the first folder: b takes the shared pair again, and its own
    // program, used by nobody and only in its own context, is deleted.
    ASSERT_TRUE(b->initialize(dir->root().c_str()));
    EXPECT_EQ(drawn(*b, kFirst), shared);
    EXPECT_TRUE(isDeleted(own));
    EXPECT_EQ(fakegl::liveProgramCount(), 2);
}

// A destructor may run with any context current: the uses go back without
// a GL call, and a program no object uses any more is deleted later, in its
// own context, by the next object that meets that context.
TEST_F(SharingTest, ADestructorGivesItsUsesBackWithoutAGlCall) {
    auto a = make(dir->root());
    auto b = make(dir->root());
    const GLhandleARB perspective = drawn(*a, kFirst, true);
    state().currentContext = kSecond;
    fakegl::clearCalls();
    b.reset();
    EXPECT_TRUE(fakegl::callNames().empty()) << "b, another object still using the programs";
    a.reset();
    EXPECT_TRUE(fakegl::callNames().empty()) << "a, the last user";
    EXPECT_FALSE(isDeleted(perspective));
    // An object made in the second context builds a pair of its own there;
    // the next one in the first context deletes the old pair and takes it.
    auto c = make(dir->root());
    EXPECT_FALSE(isDeleted(perspective)) << "not in the context that linked it";
    state().currentContext = kFirst;
    auto d = make(dir->root());
    EXPECT_TRUE(isDeleted(perspective));
    EXPECT_EQ(drawn(*d, kFirst), drawn(*c, kSecond));
    EXPECT_EQ(fakegl::liveProgramCount(), 2) << "c's pair, which d took";
}

// A program another context drew with is kept when its last user leaves
// (deleting it may crash that context's later draws), and a later object of
// the same sources takes it: nothing compiled, nothing leaked.
TEST_F(SharingTest, AProgramDrawnElsewhereOutlivesItsUsersAndIsTakenAgain) {
    auto a = make(dir->root());
    const GLhandleARB perspective = drawn(*a, kSecond, true);
    ASSERT_NE(perspective, 0u);
    state().currentContext = kFirst;
    a.reset();
    EXPECT_FALSE(isDeleted(perspective));
    fakegl::clearCalls();
    auto b = make(dir->root());
    EXPECT_EQ(fakegl::countOf("glLinkProgramARB"), 1) << "the orthographic one only";
    EXPECT_EQ(drawn(*b, kFirst, true), perspective);
    EXPECT_EQ(fakegl::liveProgramCount(), 2);
    EXPECT_EQ(b->owner.forgotten(), 0u);
}

// A texture service that, in its first load for one object, initializes
// another object of the same material (a host reloading a material from
// inside its texture callback).
class CrossReentrantService final : public FakeTextureService {
  public:
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        if (other != nullptr && !called) {
            called = true;
            answer = other->initialize(directory.c_str());
        }
        return FakeTextureService::loadTexture2D(path, flags, target);
    }
    ShaderObject* other = nullptr;
    std::string directory;
    bool called = false;
    bool answer = false;
};

// The other object's initialize, run inside the first one's build, takes the
// programs that build linked; both then draw with one pair, each with its
// maps, as without the call.
TEST_F(SharingTest, AnotherObjectsInitializeFromInsideALoadChangesNothing) {
    CrossReentrantService service;
    service.acceptAll = true;
    service.directory = dir->root();
    TestShaderObject a;
    TestShaderObject b;
    b.textureService = &textures;
    a.textureService = &service;
    service.other = &b;
    ASSERT_TRUE(a.initialize(dir->root().c_str()));
    EXPECT_TRUE(service.called);
    EXPECT_TRUE(service.answer);
    const GLhandleARB perspective = drawn(a, kFirst, true);
    ASSERT_NE(perspective, 0u);
    EXPECT_EQ(drawn(b, kFirst, true), perspective);
    EXPECT_EQ(drawn(a, kFirst, false), drawn(b, kFirst, false));
    EXPECT_EQ(fakegl::liveProgramCount(), 2);
    for (int i = 0; i < kTextureSlotCount; ++i) {
        EXPECT_TRUE(a.textureSlots()[i].loaded) << "a, map " << i;
        EXPECT_TRUE(b.textureSlots()[i].loaded) << "b, map " << i;
    }
    EXPECT_TRUE(state().pendingErrors.empty());
}

}  // namespace
}  // namespace glsltest
