// The program names the layer keeps for its combiner draws against the
// application's: ARB and NV programs share one name space, where the
// application may name any positive program. Whatever the layer holds must
// look unused to the application, and any name the application names is its
// own at once: loads and binds under it give no error and reach the
// application's program, deletes of the layer's names do nothing. The
// driver's own answers (its glIsProgramARB, reached past the layer through
// libEGL's eglGetProcAddress) show which names the layer holds.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "host/OffscreenContext.h"
#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace lgt {
namespace {

template <typename Fn>
Fn driverProc(const char* name) {
    static const auto real = reinterpret_cast<decltype(&eglGetProcAddress)>(
        dlsym(dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD), "eglGetProcAddress"));
    return real != nullptr ? reinterpret_cast<Fn>(real(name)) : nullptr;
}

struct Calls {
    PFNGLLOADPROGRAMNVPROC loadProgram = proc<PFNGLLOADPROGRAMNVPROC>("glLoadProgramNV");
    PFNGLBINDPROGRAMNVPROC bindProgramNv = proc<PFNGLBINDPROGRAMNVPROC>("glBindProgramNV");
    PFNGLISPROGRAMNVPROC isProgramNv = proc<PFNGLISPROGRAMNVPROC>("glIsProgramNV");
    PFNGLGETPROGRAMSTRINGNVPROC programStringNv =
        proc<PFNGLGETPROGRAMSTRINGNVPROC>("glGetProgramStringNV");
    PFNGLDELETEPROGRAMSNVPROC deleteProgramsNv =
        proc<PFNGLDELETEPROGRAMSNVPROC>("glDeleteProgramsNV");
    PFNGLPROGRAMPARAMETER4FVNVPROC parameter =
        proc<PFNGLPROGRAMPARAMETER4FVNVPROC>("glProgramParameter4fvNV");
    PFNGLBINDPROGRAMARBPROC bindProgram = proc<PFNGLBINDPROGRAMARBPROC>("glBindProgramARB");
    PFNGLPROGRAMSTRINGARBPROC programString = proc<PFNGLPROGRAMSTRINGARBPROC>("glProgramStringARB");
    PFNGLGETPROGRAMIVARBPROC programiv = proc<PFNGLGETPROGRAMIVARBPROC>("glGetProgramivARB");
    PFNGLDELETEPROGRAMSARBPROC deletePrograms =
        proc<PFNGLDELETEPROGRAMSARBPROC>("glDeleteProgramsARB");
    PFNGLISPROGRAMARBPROC isProgram = proc<PFNGLISPROGRAMARBPROC>("glIsProgramARB");
    PFNGLNAMEDPROGRAMSTRINGEXTPROC namedString =
        proc<PFNGLNAMEDPROGRAMSTRINGEXTPROC>("glNamedProgramStringEXT");
    PFNGLGETNAMEDPROGRAMIVEXTPROC namedProgramiv =
        proc<PFNGLGETNAMEDPROGRAMIVEXTPROC>("glGetNamedProgramivEXT");
    PFNGLFINALCOMBINERINPUTNVPROC finalInput =
        proc<PFNGLFINALCOMBINERINPUTNVPROC>("glFinalCombinerInputNV");
    PFNGLISPROGRAMARBPROC driverIsProgram = driverProc<PFNGLISPROGRAMARBPROC>("glIsProgramARB");
};

const Calls& gl() {
    static const Calls table;
    return table;
}

constexpr GLuint kProbedNames = 256;

// Names the driver has a program under that the layer answers as unused.
std::set<GLuint> layerNames() {
    std::set<GLuint> names;
    for (GLuint name = 1; name <= kProbedNames; ++name) {
        if (gl().driverIsProgram(name) == GL_TRUE && gl().isProgram(name) == GL_FALSE) {
            names.insert(name);
        }
    }
    return names;
}

// The final combiner's output is D: the primary colour as it is (quad colour
// (0.2, 0.4, 0.6)) or inverted (1 - c: (0.8, 0.6, 0.4)), two shapes of state.
enum class Shape { Primary, Inverted };

void combinerDraw(Shape shape) {
    glEnable(GL_REGISTER_COMBINERS_NV);
    for (GLenum variable : {GL_VARIABLE_A_NV, GL_VARIABLE_B_NV, GL_VARIABLE_C_NV}) {
        gl().finalInput(variable, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    }
    gl().finalInput(GL_VARIABLE_D_NV, GL_PRIMARY_COLOR_NV,
                    shape == Shape::Primary ? GL_UNSIGNED_IDENTITY_NV : GL_UNSIGNED_INVERT_NV,
                    GL_RGB);
    drawQuad();
    glDisable(GL_REGISTER_COMBINERS_NV);
}

void expectPicture(Shape shape, const char* when) {
    const Pixel p = centre();
    const int r = shape == Shape::Primary ? 51 : 204;
    const int g = shape == Shape::Primary ? 102 : 153;
    const int b = shape == Shape::Primary ? 153 : 102;
    EXPECT_NEAR(p.r, r, 1) << when;
    EXPECT_NEAR(p.g, g, 1) << when;
    EXPECT_NEAR(p.b, b, 1) << when;
}

const std::string kVertexText = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], c[0];\nEND";
const std::string kArbVertexText =
    "!!ARBvp1.0\nMOV result.position, vertex.position;\nMOV result.color, "
    "program.env[0];\nEND\n";
// c[0] / program.env[0]: the colour the application's vertex program draws.
const GLfloat kProgramColour[4] = {1.0f, 0.5f, 0.25f, 1.0f};

void loadNv(GLuint name) {
    gl().loadProgram(GL_VERTEX_PROGRAM_NV, name, static_cast<GLsizei>(kVertexText.size()),
                     reinterpret_cast<const GLubyte*>(kVertexText.data()));
}

// Draws with the application's vertex program `name` (combiners off):
// the picture is c[0].
void expectApplicationProgramDraws(GLuint name, const char* when) {
    gl().parameter(GL_VERTEX_PROGRAM_NV, 0, kProgramColour);
    gl().bindProgram(GL_VERTEX_PROGRAM_ARB, name);
    glEnable(GL_VERTEX_PROGRAM_ARB);
    drawQuad();
    glDisable(GL_VERTEX_PROGRAM_ARB);
    gl().bindProgram(GL_VERTEX_PROGRAM_ARB, 0);
    const Pixel p = centre();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << when;
    EXPECT_NEAR(p.r, 255, 1) << when;
    EXPECT_NEAR(p.g, 128, 1) << when;
    EXPECT_NEAR(p.b, 64, 1) << when;
}

// Each test in a context of its own, so a share group of its own: names
// from 1 up, none of another test's programs.
class LayerProgramNames : public testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(layerActive(why)) << why;
        ASSERT_NE(gl().driverIsProgram, nullptr);
        std::string error;
        context_ = host::OffscreenContext::create(kSize, kSize, nullptr, error);
        ASSERT_TRUE(context_) << error;
        glViewport(0, 0, kSize, kSize);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        context_.reset();
        context();
    }
    std::unique_ptr<host::OffscreenContext> context_;
};

TEST_F(LayerProgramNames, EachShapeKeepsOneNameThatLooksUnused) {
    EXPECT_TRUE(layerNames().empty());
    combinerDraw(Shape::Primary);
    expectPicture(Shape::Primary, "first draw");
    const std::set<GLuint> afterOne = layerNames();
    ASSERT_EQ(afterOne.size(), 1u);
    for (int i = 0; i < 3; ++i) {
        combinerDraw(Shape::Primary);
    }
    expectPicture(Shape::Primary, "repeated draws");
    EXPECT_EQ(layerNames(), afterOne) << "a repeated shape takes no new name";
    combinerDraw(Shape::Inverted);
    expectPicture(Shape::Inverted, "second shape");
    const std::set<GLuint> afterTwo = layerNames();
    ASSERT_EQ(afterTwo.size(), 2u);
    for (GLuint name : afterTwo) {
        EXPECT_EQ(gl().isProgram(name), GL_FALSE) << name;
        EXPECT_EQ(gl().isProgramNv(name), GL_FALSE) << name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What the application does with the name the layer holds.
enum class Act { LoadNv, BindNv, BindArbVertex, BindArbFragment, NamedString, DeleteArb, DeleteNv };

struct ClaimCase {
    const char* name;
    Act act;
    bool claims;  // the name is the application's after the call
};
TQS_NAMED_CASE(ClaimCase)

const ClaimCase kClaims[] = {
    {"nv_load", Act::LoadNv, true},
    {"nv_bind", Act::BindNv, true},
    {"arb_bind_vertex", Act::BindArbVertex, true},
    {"arb_bind_fragment", Act::BindArbFragment, true},
    {"dsa_program_string", Act::NamedString, true},
    // "unused names in programs are silently ignored" (ARB_vertex_program)
    {"arb_delete", Act::DeleteArb, false},
    {"nv_delete", Act::DeleteNv, false},
};

class LayerNameClaim : public LayerProgramNames, public testing::WithParamInterface<ClaimCase> {};

TEST_P(LayerNameClaim, TheApplicationsCallUnderTheLayersName) {
    const ClaimCase& c = GetParam();
    combinerDraw(Shape::Primary);
    const std::set<GLuint> before = layerNames();
    ASSERT_EQ(before.size(), 1u);
    const GLuint name = *before.begin();
    switch (c.act) {
        case Act::LoadNv:
            loadNv(name);
            EXPECT_EQ(gl().isProgramNv(name), GL_TRUE);
            break;
        case Act::BindNv:
            gl().bindProgramNv(GL_VERTEX_PROGRAM_NV, name);
            break;
        case Act::BindArbVertex:
            gl().bindProgram(GL_VERTEX_PROGRAM_ARB, name);
            break;
        case Act::BindArbFragment: {
            gl().bindProgram(GL_FRAGMENT_PROGRAM_ARB, name);
            // A name bound the first time is a program with no text yet.
            GLint length = -1;
            gl().programiv(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_LENGTH_ARB, &length);
            EXPECT_EQ(length, 0);
            gl().bindProgram(GL_FRAGMENT_PROGRAM_ARB, 0);
            break;
        }
        case Act::NamedString: {
            gl().namedString(name, GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                             static_cast<GLsizei>(kArbVertexText.size()), kArbVertexText.data());
            GLint length = -1;
            gl().namedProgramiv(name, GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_LENGTH_ARB, &length);
            EXPECT_EQ(length, static_cast<GLint>(kArbVertexText.size()));
            break;
        }
        case Act::DeleteArb:
            gl().deletePrograms(1, &name);
            break;
        case Act::DeleteNv:
            gl().deleteProgramsNv(1, &name);
            break;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    if (c.act == Act::BindNv || c.act == Act::BindArbVertex) {
        // The application's vertex program of that name takes a text.
        gl().bindProgram(GL_VERTEX_PROGRAM_ARB, name);
        gl().programString(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                           static_cast<GLsizei>(kArbVertexText.size()), kArbVertexText.data());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        gl().bindProgram(GL_VERTEX_PROGRAM_ARB, 0);
    }
    combinerDraw(Shape::Primary);
    expectPicture(Shape::Primary, "draw after the call");
    const std::set<GLuint> after = layerNames();
    if (c.claims) {
        EXPECT_EQ(after.count(name), 0u) << "the name went to the application";
        EXPECT_EQ(after.size(), 1u) << "the draw took another name";
        EXPECT_EQ(gl().driverIsProgram(name), GL_TRUE);
        EXPECT_EQ(gl().isProgram(name), GL_TRUE);
        if (c.act != Act::BindArbFragment) {
            expectApplicationProgramDraws(name, "the application's program after the draw");
        }
        if (c.act == Act::LoadNv) {
            std::string text(kVertexText.size(), '\0');
            gl().programStringNv(name, GL_PROGRAM_STRING_NV, reinterpret_cast<GLubyte*>(&text[0]));
            EXPECT_EQ(text, kVertexText);
        }
    } else {
        EXPECT_EQ(after, before) << "the layer's program is left as it was";
        EXPECT_EQ(gl().isProgram(name), GL_FALSE);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Calls, LayerNameClaim, testing::ValuesIn(kClaims), tqs::test::CaseName());

// Names the application holds before any draw are never the layer's, and
// its programs draw as loaded after combiner draws.
TEST_F(LayerProgramNames, NamesTheApplicationHoldsBeforeADrawStayItsOwn) {
    for (GLuint name = 1; name <= 8; ++name) {
        loadNv(name);
    }
    for (GLuint name = 9; name <= 16; ++name) {
        gl().bindProgram(GL_VERTEX_PROGRAM_ARB, name);
    }
    gl().bindProgram(GL_VERTEX_PROGRAM_ARB, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    combinerDraw(Shape::Primary);
    combinerDraw(Shape::Inverted);
    expectPicture(Shape::Inverted, "after the application's programs");
    const std::set<GLuint> ours = layerNames();
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_GT(*ours.begin(), 16u);
    for (GLuint name = 1; name <= 8; ++name) {
        EXPECT_EQ(gl().isProgramNv(name), GL_TRUE) << name;
    }
    expectApplicationProgramDraws(3, "NV program 3");
}

// A bind compiled into a display list names a program the driver has not
// made yet, so its generator could hand that name to the layer: the layer
// must not take it, or the list would bind the layer's program.
TEST_F(LayerProgramNames, ANameBoundInADisplayListIsNotTaken) {
    GLuint probe = 0;
    const auto driverGen = driverProc<PFNGLGENPROGRAMSARBPROC>("glGenProgramsARB");
    const auto driverDelete = driverProc<PFNGLDELETEPROGRAMSARBPROC>("glDeleteProgramsARB");
    ASSERT_NE(driverGen, nullptr);
    driverGen(1, &probe);
    driverDelete(1, &probe);
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    for (GLuint name = probe; name <= probe + 4; ++name) {
        gl().bindProgram(GL_VERTEX_PROGRAM_ARB, name);
    }
    glEndList();
    combinerDraw(Shape::Primary);
    expectPicture(Shape::Primary, "draw after the list");
    const std::set<GLuint> ours = layerNames();
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_TRUE(*ours.begin() < probe || *ours.begin() > probe + 4) << *ours.begin();
    glCallList(list);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl().bindProgram(GL_VERTEX_PROGRAM_ARB, 0);
    glDeleteLists(list, 1);
}

// Share groups keep their own programs: a context sharing with the drawing
// one draws with the kept program, an unshared one makes its own.
TEST_F(LayerProgramNames, ASharingContextUsesTheKeptProgram) {
    combinerDraw(Shape::Primary);
    const std::set<GLuint> ours = layerNames();
    ASSERT_EQ(ours.size(), 1u);
    std::string error;
    auto sharing = host::OffscreenContext::create(kSize, kSize, context_.get(), error);
    ASSERT_TRUE(sharing) << error;
    glViewport(0, 0, kSize, kSize);
    combinerDraw(Shape::Primary);
    expectPicture(Shape::Primary, "sharing context");
    EXPECT_EQ(layerNames(), ours);
    auto lone = host::OffscreenContext::create(kSize, kSize, nullptr, error);
    ASSERT_TRUE(lone) << error;
    glViewport(0, 0, kSize, kSize);
    EXPECT_TRUE(layerNames().empty());
    combinerDraw(Shape::Primary);
    expectPicture(Shape::Primary, "unshared context");
    EXPECT_EQ(layerNames().size(), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    lone.reset();
    sharing.reset();
    context_->makeCurrent();
}

}  // namespace
}  // namespace lgt
