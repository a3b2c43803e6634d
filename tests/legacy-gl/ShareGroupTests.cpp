// NV vertex programs across contexts through the layer: a program belongs to
// the share group it was loaded in (NV_vertex_program gives programs the
// name space of the other shared objects), so a context made to share with
// the loading one, directly or through another, sees it, and an unshared one
// does not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/OffscreenContext.h"
#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace lgt {
namespace {

struct NvCalls {
    PFNGLGENPROGRAMSNVPROC genPrograms = proc<PFNGLGENPROGRAMSNVPROC>("glGenProgramsNV");
    PFNGLLOADPROGRAMNVPROC loadProgram = proc<PFNGLLOADPROGRAMNVPROC>("glLoadProgramNV");
    PFNGLISPROGRAMNVPROC isProgram = proc<PFNGLISPROGRAMNVPROC>("glIsProgramNV");
    PFNGLGETPROGRAMIVNVPROC getProgramiv = proc<PFNGLGETPROGRAMIVNVPROC>("glGetProgramivNV");
    PFNGLGETPROGRAMSTRINGNVPROC getProgramString =
        proc<PFNGLGETPROGRAMSTRINGNVPROC>("glGetProgramStringNV");
    PFNGLDELETEPROGRAMSNVPROC deletePrograms =
        proc<PFNGLDELETEPROGRAMSNVPROC>("glDeleteProgramsNV");
    PFNGLISPROGRAMARBPROC isProgramArb = proc<PFNGLISPROGRAMARBPROC>("glIsProgramARB");
};

const char kProgram[] = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], v[COL0];\nEND";

// Four contexts: B shares with A, D with B (so with A too), C with none.
class NvProgramShareGroups : public testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(layerActive(why)) << why;
        std::string error;
        a_ = host::OffscreenContext::create(kSize, kSize, nullptr, error);
        ASSERT_TRUE(a_) << error;
        b_ = host::OffscreenContext::create(kSize, kSize, a_.get(), error);
        ASSERT_TRUE(b_) << error;
        c_ = host::OffscreenContext::create(kSize, kSize, nullptr, error);
        ASSERT_TRUE(c_) << error;
        d_ = host::OffscreenContext::create(kSize, kSize, b_.get(), error);
        ASSERT_TRUE(d_) << error;
    }
    void TearDown() override {
        d_.reset();
        c_.reset();
        b_.reset();
        a_.reset();
        context();  // the suite's own context current again
    }

    host::OffscreenContext& byName(char name) {
        switch (name) {
            case 'A':
                return *a_;
            case 'B':
                return *b_;
            case 'C':
                return *c_;
            default:
                return *d_;
        }
    }

    // A new NV vertex program loaded with `where` current; 0 on an error.
    GLuint loadIn(char where) {
        byName(where).makeCurrent();
        GLuint id = 0;
        calls_.genPrograms(1, &id);
        calls_.loadProgram(GL_VERTEX_PROGRAM_NV, id, static_cast<GLsizei>(sizeof kProgram - 1),
                           reinterpret_cast<const GLubyte*>(kProgram));
        return glGetError() == GL_NO_ERROR ? id : 0;
    }

    NvCalls calls_;
    std::unique_ptr<host::OffscreenContext> a_, b_, c_, d_;
};

struct Sight {
    const char* name;
    char loadedIn;
    char askedIn;
    bool sees;
};
TQS_NAMED_CASE(Sight)

const Sight kSights[] = {
    {"LoadedInA_AskedInA", 'A', 'A', true},
    {"LoadedInA_AskedInB_SharingWithA", 'A', 'B', true},
    {"LoadedInA_AskedInD_SharingWithB", 'A', 'D', true},
    {"LoadedInA_AskedInC_SharingNothing", 'A', 'C', false},
    {"LoadedInD_AskedInA", 'D', 'A', true},
    {"LoadedInC_AskedInA", 'C', 'A', false},
    {"LoadedInC_AskedInB", 'C', 'B', false},
};

class NvProgramSight : public NvProgramShareGroups, public testing::WithParamInterface<Sight> {};

TEST_P(NvProgramSight, AContextSeesTheProgramsOfItsShareGroupOnly) {
    const Sight& c = GetParam();
    const GLuint id = loadIn(c.loadedIn);
    ASSERT_NE(id, 0u);
    byName(c.askedIn).makeCurrent();
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_EQ(calls_.isProgram(id), c.sees ? GL_TRUE : GL_FALSE);
    GLint length = -1;
    calls_.getProgramiv(id, GL_PROGRAM_LENGTH_NV, &length);
    const GLenum afterLength = glGetError();
    std::string text(sizeof kProgram - 1, '\0');
    calls_.getProgramString(id, GL_PROGRAM_STRING_NV, reinterpret_cast<GLubyte*>(&text[0]));
    const GLenum afterString = glGetError();
    if (c.sees) {
        EXPECT_EQ(afterLength, static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(afterString, static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(length, static_cast<GLint>(sizeof kProgram - 1));
        EXPECT_EQ(text, std::string(kProgram));
    } else {
        // The NV text: a name that is not a program is an invalid operation.
        EXPECT_EQ(afterLength, static_cast<GLenum>(GL_INVALID_OPERATION));
        EXPECT_EQ(afterString, static_cast<GLenum>(GL_INVALID_OPERATION));
        EXPECT_EQ(length, -1);
        EXPECT_EQ(text, std::string(sizeof kProgram - 1, '\0'));
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, NvProgramSight, testing::ValuesIn(kSights),
                         tqs::test::CaseName());

// The driver's own answer for the underlying name agrees with the layer's.
TEST_F(NvProgramShareGroups, TheDriversArbAnswerAgreesWithTheNvOne) {
    const GLuint id = loadIn('A');
    ASSERT_NE(id, 0u);
    for (char where : {'A', 'B', 'D'}) {
        byName(where).makeCurrent();
        EXPECT_EQ(calls_.isProgramArb(id), GL_TRUE) << where;
        EXPECT_EQ(calls_.isProgram(id), GL_TRUE) << where;
    }
}

TEST_F(NvProgramShareGroups, ADeletionInOneContextIsSeenInTheOthersOfTheGroup) {
    const GLuint id = loadIn('A');
    ASSERT_NE(id, 0u);
    b_->makeCurrent();
    calls_.deletePrograms(1, &id);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (char where : {'A', 'B', 'D'}) {
        byName(where).makeCurrent();
        EXPECT_EQ(calls_.isProgram(id), GL_FALSE) << where;
    }
}

// A context whose handle comes back after its destruction starts with none
// of the destroyed group's programs.
TEST_F(NvProgramShareGroups, ANewUnsharedContextSeesNoneOfADestroyedGroupsPrograms) {
    std::vector<GLuint> loaded;
    for (int i = 0; i < 4; ++i) {
        std::string error;
        auto lone = host::OffscreenContext::create(kSize, kSize, nullptr, error);
        ASSERT_TRUE(lone) << error;
        for (GLuint id : loaded) {
            EXPECT_EQ(calls_.isProgram(id), GL_FALSE) << "program " << id << ", round " << i;
        }
        GLuint id = 0;
        calls_.genPrograms(1, &id);
        calls_.loadProgram(GL_VERTEX_PROGRAM_NV, id, static_cast<GLsizei>(sizeof kProgram - 1),
                           reinterpret_cast<const GLubyte*>(kProgram));
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        loaded.push_back(id);
        host::OffscreenContext::releaseCurrent();
    }
}

}  // namespace
}  // namespace lgt
