// The driver rules the fake OpenGL models, which the back-end suites rely on
// to catch misuse: source handling, compile and link outcomes, uniform
// locations and the errors real drivers raise.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "glcaps/GlslEntryPoints.h"
#include "platform/WindowSystem.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeTextureService.h"
#include "tests/fakes/FakeUniformParser.h"
#include "tests/support/NamedCase.h"

namespace {

// Reads glGetError until it answers GL_NO_ERROR and returns the codes in the order read. Reading
// empties the queue, so a later call reports only what was raised in between. The loop has no
// bound of its own and ends only once the fake has no error left.
std::vector<GLenum> drainErrors() {
    std::vector<GLenum> errors;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        errors.push_back(e);
    }
    return errors;
}

// Expected results of drainErrors(). Vectors compare by length and order, so kInvalidOperation
// means exactly one such error and nothing beside it.
const std::vector<GLenum> kNone;
const std::vector<GLenum> kInvalidOperation = {GL_INVALID_OPERATION};
const std::vector<GLenum> kInvalidEnum = {GL_INVALID_ENUM};

class FakeGl : public ::testing::Test {
  protected:
    // The order matters: the fake driver is reset before the entry points are resolved against it,
    // and the call log is cleared last, so that a test sees only the calls it makes itself. A
    // failed ASSERT_TRUE here keeps the test body from running on unresolved functions.
    void SetUp() override {
        fakegl::reset();
        fakegl::resetGlslEntryPoints();
        ASSERT_TRUE(glcaps::loadGlslEntryPoints());
        fakegl::clearCalls();
    }
    void TearDown() override { fakegl::resetGlslEntryPoints(); }

    // Creates and compiles in one go, without checking the outcome: the handle comes back even
    // when compilation failed, and the caller asks status() if it matters. Fail markers must
    // therefore be set before this is called.
    static GLhandleARB shader(GLenum type, const std::string& source) {
        GLhandleARB s = arb::glCreateShaderObjectARB(type);
        const GLcharARB* text = source.c_str();
        // The explicit length carries a source with a NUL inside through whole; read up to the
        // terminator, it would be cut short there.
        GLint length = static_cast<GLint>(source.size());
        arb::glShaderSourceARB(s, 1, &text, &length);
        arb::glCompileShaderARB(s);
        return s;
    }

    // Starts from -1, so a query that writes nothing cannot pass for either 0 or 1.
    static GLint status(GLhandleARB object, GLenum pname) {
        GLint value = -1;
        arb::glGetObjectParameterivARB(object, pname, &value);
        return value;
    }

    // Returns the program whether or not it linked. Uniforms are numbered from the vertex source
    // first, then the fragment source, so the argument order decides the locations.
    static GLhandleARB linked(const std::string& vertex, const std::string& fragment) {
        GLhandleARB p = arb::glCreateProgramObjectARB();
        arb::glAttachObjectARB(p, shader(GL_VERTEX_SHADER_ARB, vertex));
        arb::glAttachObjectARB(p, shader(GL_FRAGMENT_SHADER_ARB, fragment));
        arb::glLinkProgramARB(p);
        return p;
    }
};

TEST_F(FakeGl, ShaderSourceStoresExactlyTheGivenBytes) {
    GLhandleARB s = arb::glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    const GLcharARB* parts[] = {"void main()XXXX", "{}", "\n//end"};
    // 11 keeps "void main()" and drops the XXXX, -1 takes "{}" whole, and 3 keeps the newline and
    // the two slashes but not "end".
    const GLint lengths[] = {11, -1, 3};  // -1: up to the terminator
    arb::glShaderSourceARB(s, 3, parts, lengths);
    EXPECT_EQ(fakegl::state().shaders[s].source, "void main(){}\n//");
    // A null length array reads the string to its terminator, and the new source replaces the old
    // one instead of being appended.
    arb::glShaderSourceARB(s, 1, parts, nullptr);
    EXPECT_EQ(fakegl::state().shaders[s].source, "void main()XXXX");
    EXPECT_EQ(drainErrors(), kNone);
}

// The source is a std::string because one case holds a NUL, which a plain C string could not
// carry.
struct CompileCase {
    const char* name;
    std::string source;
    bool compiles;
};

TQS_NAMED_CASE(CompileCase)

class FakeGlCompile : public FakeGl, public ::testing::WithParamInterface<CompileCase> {};

TEST_P(FakeGlCompile, RejectsWhatDriversReject) {
    // Set for every case, so Plain also shows that a marker does no harm to a source that lacks
    // it.
    fakegl::state().compileFailMarkers = {"#error"};
    GLhandleARB s = shader(GL_FRAGMENT_SHADER_ARB, GetParam().source);
    EXPECT_EQ(status(s, GL_OBJECT_COMPILE_STATUS_ARB), GetParam().compiles ? 1 : 0);
}

// In NulInside the 19 counts 14 characters of valid code, the NUL and 4 of junk. Without that
// count the string would end at the NUL and equal Plain.
INSTANTIATE_TEST_SUITE_P(
    Cases, FakeGlCompile,
    ::testing::Values(CompileCase{"Plain", "void main() {}", true}, CompileCase{"Empty", "", false},
                      CompileCase{"NulInside", std::string("void main() {}\0junk", 19), false},
                      CompileCase{"Marker", "#error\nvoid main() {}", false}),
    tqs::test::CaseName());

// The vertex source gives eyeDir 0, a 1 and b 2; the fragment source adds map 3 and lights 4. The
// second eyeDir keeps its 0, and an array takes one number whatever its size. OpenGL leaves the
// numbering to the driver, so this order is a rule of the fake alone.
TEST_F(FakeGl, LinkNumbersDeclaredUniformsInOrderOfFirstAppearance) {
    GLhandleARB p = linked(
        "uniform vec3 eyeDir;\n// uniform float commented;\nuniform float a, b[2];\n"
        "void main() {}",
        "uniform sampler2D map; uniform vec3 eyeDir; /* uniform int gone; */\n"
        "uniform vec4 lights[3];\nvoid main() {}");
    ASSERT_EQ(status(p, GL_OBJECT_LINK_STATUS_ARB), 1);
    const char* names[] = {"eyeDir", "a", "b", "map", "lights"};
    for (GLint i = 0; i < 5; ++i) {
        EXPECT_EQ(arb::glGetUniformLocationARB(p, names[i]), i) << names[i];
    }
    // The first element shares the location of the array name. Names found only in comments answer
    // -1 without raising an error.
    EXPECT_EQ(arb::glGetUniformLocationARB(p, "lights[0]"), 4);
    EXPECT_EQ(arb::glGetUniformLocationARB(p, "commented"), -1);
    EXPECT_EQ(arb::glGetUniformLocationARB(p, "gone"), -1);
    EXPECT_EQ(drainErrors(), kNone);
}

TEST_F(FakeGl, LinkFailsForUncompiledShaderOrMarker) {
    GLhandleARB p = linked("void main() {}", "");
    EXPECT_EQ(status(p, GL_OBJECT_LINK_STATUS_ARB), 0);
    // Set after p was linked, so p's failure comes from its empty fragment shader alone.
    fakegl::state().linkFailMarkers = {"tooManyUniforms"};
    GLhandleARB q = linked("void main() {}", "uniform float tooManyUniforms;\nvoid main() {}");
    EXPECT_EQ(status(q, GL_OBJECT_LINK_STATUS_ARB), 0);
    // A program that failed to link cannot become current. The single error also shows that
    // neither failed link raised one of its own.
    arb::glUseProgramObjectARB(q);
    EXPECT_EQ(drainErrors(), kInvalidOperation);
    EXPECT_EQ(fakegl::state().currentProgram, 0u);
}

TEST_F(FakeGl, UniformUploadsFollowDriverRules) {
    GLhandleARB p = linked("uniform vec4 color; uniform float scale;\nvoid main() {}",
                           "uniform sampler2D map;\nvoid main() {}");
    const float rgba[4] = {0.1f, 0.2f, 0.3f, 1.0f};

    // Location 0 would suit p, but p is not in use yet, which leaves the missing program as the
    // only cause.
    arb::glUniform4fvARB(0, 1, rgba);  // no program current
    EXPECT_EQ(drainErrors(), kInvalidOperation);

    arb::glUseProgramObjectARB(p);
    arb::glUniform4fvARB(arb::glGetUniformLocationARB(p, "color"), 1, rgba);
    arb::glUniform1fARB(arb::glGetUniformLocationARB(p, "scale"), 0.5f);
    arb::glUniform1iARB(arb::glGetUniformLocationARB(p, "map"), 2);
    arb::glUniform1fARB(-1, 9.0f);  // ignored by definition
    EXPECT_EQ(drainErrors(), kNone);
    EXPECT_EQ(fakegl::uniformValue(p, "color"), std::vector<float>(rgba, rgba + 4));
    EXPECT_EQ(fakegl::uniformValue(p, "scale"), std::vector<float>{0.5f});
    EXPECT_EQ(fakegl::uniformValue(p, "map"), std::vector<float>{2.0f});

    // Lambdas that convert to plain function pointers cannot capture p, so the locations are
    // written out: color is 0, scale 1 and map 2, by order of appearance.
    struct Misuse {
        const char* what;
        void (*call)();
    } misuses[] = {
        {"unknown location", [] { arb::glUniform1fARB(17, 1.0f); }},
        {"vec3 into vec4",
         [] {
             const float v[3] = {1, 2, 3};
             arb::glUniform3fvARB(0, 1, v);
         }},
        {"float into sampler", [] { arb::glUniform1fARB(2, 1.0f); }},
        {"int into float", [] { arb::glUniform1iARB(1, 1); }},
        {"array upload into a single value",
         [] {
             const float v[2] = {1, 2};
             arb::glUniform1fvARB(1, 2, v);
         }},
    };
    // Draining after each call pins the error on that misuse and leaves the queue empty for the
    // next.
    for (const Misuse& m : misuses) {
        m.call();
        EXPECT_EQ(drainErrors(), kInvalidOperation) << m.what;
    }
    // Two of the rejected calls were aimed at scale; its earlier value must survive them.
    EXPECT_EQ(fakegl::uniformValue(p, "scale"), std::vector<float>{0.5f});
}

// The attached shaders do not count as programs, hence 1. The second delete names a handle that is
// already gone, which is an invalid value.
TEST_F(FakeGl, DeletedProgramIsNoLongerLive) {
    GLhandleARB p = linked("void main() {}", "void main() {}");
    EXPECT_EQ(fakegl::liveProgramCount(), 1);
    arb::glDeleteObjectARB(p);
    EXPECT_EQ(fakegl::liveProgramCount(), 0);
    arb::glDeleteObjectARB(p);
    EXPECT_EQ(drainErrors(), std::vector<GLenum>{GL_INVALID_VALUE});
}

TEST_F(FakeGl, RegisterCombinerSwitchNeedsItsExtension) {
    glEnable(GL_REGISTER_COMBINERS_NV);
    glDisable(GL_REGISTER_COMBINERS_NV);
    EXPECT_EQ(drainErrors(), (std::vector<GLenum>{GL_INVALID_ENUM, GL_INVALID_ENUM}));
    // The leading space separates the name from those already listed. The fake consults the list
    // at the time of the call, so the same glEnable now succeeds.
    fakegl::state().extensions += " GL_NV_register_combiners";
    glEnable(GL_REGISTER_COMBINERS_NV);
    EXPECT_EQ(drainErrors(), kNone);
    EXPECT_TRUE(glIsEnabled(GL_REGISTER_COMBINERS_NV));
}

TEST_F(FakeGl, LightsAreReadBackAsSet) {
    const float position[4] = {1, 2, 3, 0};
    // OpenGL transforms a light position by the modelview matrix when it is set; the values read
    // back unchanged here because no transform is in effect.
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHT1);
    float readBack[4] = {};
    glGetLightfv(GL_LIGHT1, GL_POSITION, readBack);
    EXPECT_EQ(std::vector<float>(readBack, readBack + 4),
              std::vector<float>(position, position + 4));
    GLfloat enabled[2] = {-1, -1};
    glGetFloatv(GL_LIGHT1, &enabled[0]);
    glGetFloatv(GL_LIGHT2, &enabled[1]);
    EXPECT_EQ(enabled[0], 1.0f);
    EXPECT_EQ(enabled[1], 0.0f);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    EXPECT_EQ(units, 8);
    EXPECT_EQ(drainErrors(), kNone);
}

TEST_F(FakeGl, TexParametersLandOnTheBoundTexture) {
    FakeTextureService service;
    service.available = {"/t/a.dds"};
    uint32_t target = 0;
    uint32_t name = service.loadTexture2D("/t/a.dds", 0, &target);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(target, static_cast<uint32_t>(GL_TEXTURE_2D));
    EXPECT_EQ(fakegl::boundTexture(GL_TEXTURE0, GL_TEXTURE_2D), name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(fakegl::state().textures[name].parameters[GL_TEXTURE_MIN_FILTER],
              GL_LINEAR_MIPMAP_LINEAR);
    // Nothing bound on the cube target: the default texture collects it.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(fakegl::state().textures[0].parameters[GL_TEXTURE_WRAP_S], GL_CLAMP_TO_EDGE);
    // Magnification has no mipmap filters, so the value that was fine for GL_TEXTURE_MIN_FILTER is
    // an invalid enum here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(drainErrors(), kInvalidEnum);

    // A failed load answers 0, leaves the caller's target and the cube binding as they were, and
    // is still recorded as a request.
    uint32_t untouched = 77;
    EXPECT_EQ(service.loadTextureCube("/t/missing.dds", 0, &untouched), 0u);
    EXPECT_EQ(untouched, 77u);
    EXPECT_EQ(fakegl::boundTexture(GL_TEXTURE0, GL_TEXTURE_CUBE_MAP), 0u);
    EXPECT_EQ(service.requestedPaths(), (std::vector<std::string>{"/t/a.dds", "/t/missing.dds"}));
}

// Calls are counted from 1: the first passes and the second raises the error.
TEST_F(FakeGl, ErrorInjectionFiresAtTheNthCall) {
    fakegl::state().errorInjections = {{"glBlendFunc", 2, GL_OUT_OF_MEMORY}};
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    EXPECT_EQ(drainErrors(), kNone);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    EXPECT_EQ(drainErrors(), std::vector<GLenum>{GL_OUT_OF_MEMORY});
}

TEST_F(FakeGl, NoContextMeansNoStringsAndNoEntryPoints) {
    fakegl::state().currentContext = nullptr;
    EXPECT_EQ(glGetString(GL_EXTENSIONS), nullptr);
    EXPECT_EQ(platform::getProcAddress("glAttachObjectARB"), nullptr);
    // The lookup is logged even though it resolves nothing.
    EXPECT_EQ(fakegl::callsTo("getProcAddress").at(0).text, "glAttachObjectARB");
}

TEST_F(FakeGl, UnknownAndWindowSystemNamesDoNotResolve) {
    EXPECT_EQ(platform::getProcAddress("glNoSuchFunction"), nullptr);
    // A known name with a wrong suffix must fail too, so a match on the beginning is not enough.
    EXPECT_EQ(platform::getProcAddress("glActiveTextureXYZ"), nullptr);
    EXPECT_NE(platform::getProcAddress("glActiveTextureARB"), nullptr);
}

// Three declarations are expected: the precision word is skipped, the comma inside min() does not
// split the list, g takes its type from the start of its statement, and the varying is left out.
TEST(FakeUniformParser, ReadsTypesArraysAndInitialisers) {
    std::vector<fakegl::UniformDeclaration> d = fakegl::parseUniformDeclarations(
        "uniform mediump vec4 c;\nuniform float f = min(1.0, 2.0), g[4];\nvarying vec3 v;");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].type, "vec4");
    EXPECT_EQ(d[0].name, "c");
    EXPECT_EQ(d[1].name, "f");
    EXPECT_EQ(d[2].name, "g");
    EXPECT_EQ(d[2].type, "float");
    EXPECT_EQ(d[2].arraySize, 4);
}

}  // namespace
