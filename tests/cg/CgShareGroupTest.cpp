// The Cg object in viewers of one share group and of others, on the fake
// OpenGL and the runtime stand-in: the stand-in tells the test which program
// it loads and destroys, and the test keeps, per share group, the NV program
// strings the real binding would leave there, so the object's ownership
// check has something to read (what the real runtime cannot show: the call
// sequences, the context current at each load, map request and deletion).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/cg/CgTexBumpFixture.h"
#include "tests/support/NamedCase.h"

namespace cgtest {
namespace {

const void* const kViewerA = reinterpret_cast<const void*>(0x1000);
const void* const kViewerB = reinterpret_cast<const void*>(0x3000);

// Each program's share group at its load and at its destruction.
std::map<unsigned int, int> loadedIn;
std::vector<std::pair<unsigned int, int>> destroyedIn;

void noteLoaded(unsigned int id, const char* text) {
    loadedIn[id] = fakegl::currentGroup();
    fakegl::state().nvPrograms[{fakegl::currentGroup(), id}] = text;
}
void noteDestroyed(unsigned int id) {
    destroyedIn.emplace_back(id, fakegl::currentGroup());
    fakegl::state().nvPrograms.erase({fakegl::currentGroup(), id});
}

// The texture service, with the context current at each request.
class ContextNotingService : public FakeTextureService {
  public:
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        contexts.push_back(fakegl::state().currentContext);
        return FakeTextureService::loadTexture2D(path, flags, target);
    }
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override {
        contexts.push_back(fakegl::state().currentContext);
        return FakeTextureService::loadTextureCube(path, flags, target);
    }
    std::vector<const void*> contexts;
};

class CgShareGroupTest : public CgTexBumpTest {
  protected:
    void SetUp() override {
        CgTexBumpTest::SetUp();
        service.acceptAll = true;
        shader.textureService = &service;
        loadedIn.clear();
        destroyedIn.clear();
        fakegl::state().nvProgramQueries = true;
        fakegl::state().shareGroups = {{kViewerA, 1}};
        cgstandin::setProgramObserver(noteLoaded, noteDestroyed);
    }
    void TearDown() override {
        cgstandin::setProgramObserver(nullptr, nullptr);
        CgTexBumpTest::TearDown();
    }
    void makeCurrent(const void* viewer) { fakegl::state().currentContext = viewer; }
    // begin and end in `viewer`; the vertex program bound by the begin.
    CGprogram drawIn(const void* viewer, bool perspective, bool& began) {
        makeCurrent(viewer);
        began = beginDraw(shader, 0xFFFFFF, perspective);
        const CGprogram bound = cgstandin::boundProgram(CG_PROFILE_VP20);
        if (began) {
            shader.end();
        }
        return bound;
    }
    // Every destruction ran with the share group of the program's load current.
    void expectDestroyedInTheirOwnGroup() const {
        for (const auto& d : destroyedIn) {
            EXPECT_EQ(d.second, loadedIn.at(d.first)) << "program " << d.first;
        }
    }

    ContextNotingService service;
};

struct SecondViewer {
    const char* name;
    int group;               // of viewer B; viewer A's is 1
    int created;             // programs B's first begin creates
    bool mapsAgain;          // B asks the service for the maps of initialize again
    bool sameVertexProgram;  // B binds the vertex program A binds
};
TQS_NAMED_CASE(SecondViewer)

const SecondViewer kSecondViewers[] = {
    {"SharesWithTheFirst", 1, 0, false, true},
    {"SharesNothing", 2, 4, true, false},
};

class CgSecondViewerTest : public CgShareGroupTest,
                           public testing::WithParamInterface<SecondViewer> {};

TEST_P(CgSecondViewerTest, UsesTheFirstSetOrMakesItsOwnOnce) {
    const SecondViewer& c = GetParam();
    fakegl::state().shareGroups[kViewerB] = c.group;
    makeCurrent(kViewerA);
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    const size_t initializeMaps = service.requests.size();
    ASSERT_GT(initializeMaps, 0u);
    bool began = false;
    const CGprogram inA = drawIn(kViewerA, true, began);
    ASSERT_TRUE(began);
    ASSERT_NE(inA, nullptr);

    fakegl::clearCalls();
    service.contexts.clear();
    const CGprogram inB = drawIn(kViewerB, true, began);
    EXPECT_TRUE(began);
    EXPECT_EQ(inB == inA, c.sameVertexProgram);
    EXPECT_EQ(cgstandin::pendingError(), 0);
    EXPECT_TRUE(fakegl::state().pendingErrors.empty());
    // One check of the first set's vertex program.
    EXPECT_EQ(mergedCallsAmong({"glGetProgramivNV"}).size(), 1u);
    const std::vector<std::string> made =
        mergedCallsAmong({"cgCreateProgram", "cgGLLoadProgram", "cgCreateProgramFromFile"});
    ASSERT_EQ(made.size(), 2u * c.created);
    if (c.created > 0) {
        // Per pair: both created, then both loaded, with B current.
        const std::vector<std::string> pair = {"cgCreateProgram", "cgCreateProgram",
                                               "cgGLLoadProgram", "cgGLLoadProgram"};
        EXPECT_EQ(std::vector<std::string>(made.begin(), made.begin() + 4), pair);
        EXPECT_EQ(std::vector<std::string>(made.begin() + 4, made.end()), pair);
        std::vector<double> types;
        for (const fakegl::Call& call : fakegl::state().calls) {
            if (call.fn == "cgCreateProgram") {
                types.push_back(call.args.at(0));
            }
        }
        // The vertex programs from their compiled text, the fragment
        // programs from their source.
        EXPECT_EQ(types, (std::vector<double>{CG_OBJECT, CG_SOURCE, CG_OBJECT, CG_SOURCE}));
        for (const auto& load : loadedIn) {
            EXPECT_TRUE(load.second == 1 || load.second == 2);
        }
    }
    EXPECT_EQ(service.requests.size(), initializeMaps * (c.mapsAgain ? 2 : 1));
    for (const void* context : service.contexts) {
        EXPECT_EQ(context, kViewerB);
    }

    // Later begins in B and back in A: no check without a change of
    // context, nothing created, each viewer its own program.
    fakegl::clearCalls();
    EXPECT_EQ(drawIn(kViewerB, false, began) == nullptr, false);
    EXPECT_TRUE(began);
    EXPECT_TRUE(mergedCallsAmong({"glGetProgramivNV"}).empty());
    EXPECT_EQ(drawIn(kViewerA, true, began), inA);
    EXPECT_TRUE(began);
    EXPECT_EQ(drawIn(kViewerB, true, began), inB);
    EXPECT_TRUE(mergedCallsAmong({"cgCreateProgram", "cgCreateProgramFromFile"}).empty());
    EXPECT_EQ(service.requests.size(), initializeMaps * (c.mapsAgain ? 2 : 1));
    EXPECT_TRUE(destroyedIn.empty());
}

INSTANTIATE_TEST_SUITE_P(Viewers, CgSecondViewerTest, testing::ValuesIn(kSecondViewers),
                         tqs::test::CaseName());

// A viewer met after the program files are gone still gets its programs:
// they come from the texts the runtime gave at initialize.
TEST_F(CgShareGroupTest, AnUnsharedViewerReadsNoFile) {
    fakegl::state().shareGroups[kViewerB] = 2;
    makeCurrent(kViewerA);
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    std::filesystem::remove_all(common::joinPath(dataDir, "cg"));
    bool began = false;
    drawIn(kViewerB, true, began);
    EXPECT_TRUE(began);
    EXPECT_TRUE(mergedCallsAmong({"cgCreateProgramFromFile"}).size() == 4u);  // initialize's
}

// Programs go only with a context of their own share group current: at a
// second initialize in A (A's now, B's when B uses its set again) and at
// invalidate (A's now, B's at B's first begin after a change of context).
TEST_F(CgShareGroupTest, ProgramsAreDestroyedOnlyInTheirOwnGroup) {
    fakegl::state().shareGroups[kViewerB] = 2;
    makeCurrent(kViewerA);
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    bool began = false;
    drawIn(kViewerB, true, began);
    ASSERT_TRUE(began);
    ASSERT_EQ(cgstandin::liveProgramCount(), 8);

    makeCurrent(kViewerA);
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    EXPECT_EQ(destroyedIn.size(), 4u);  // A's set only
    EXPECT_EQ(cgstandin::liveProgramCount(), 8);
    drawIn(kViewerB, true, began);  // B's set is built again from the new texts
    EXPECT_TRUE(began);
    EXPECT_EQ(destroyedIn.size(), 8u);
    EXPECT_EQ(cgstandin::liveProgramCount(), 8);
    expectDestroyedInTheirOwnGroup();

    makeCurrent(kViewerA);
    shader.invalidate();
    EXPECT_EQ(destroyedIn.size(), 12u);  // A's; B's wait for B
    EXPECT_EQ(cgstandin::liveProgramCount(), 4);
    // B was the context of the last success: its begin compares handles only
    // and has nothing to bind. After a change of context, B's begin runs the
    // deletions waiting for it.
    drawIn(kViewerB, true, began);
    EXPECT_FALSE(began);
    EXPECT_EQ(destroyedIn.size(), 12u);
    drawIn(kViewerA, true, began);
    EXPECT_FALSE(began);
    drawIn(kViewerB, true, began);
    EXPECT_FALSE(began);
    EXPECT_EQ(destroyedIn.size(), 16u);
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
    EXPECT_FALSE(cgstandin::profileEnabled(CG_PROFILE_VP20));
    expectDestroyedInTheirOwnGroup();
}

}  // namespace
}  // namespace cgtest
