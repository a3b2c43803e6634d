// CgShaderObject::begin: register combiners, recompilation on a projection
// change, binding, and the per-draw values derived from the arguments and the
// fixed-function lighting state.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/cg/CgTestObjects.h"
#include "tests/cg/CgTestSupport.h"
#include "tests/cg/CgTexBumpFixture.h"
#include "tests/support/DrawSetupCases.h"
#include "tests/support/NamedCase.h"
#include "tests/support/RawSlots.h"

namespace cgtest {
namespace {

// Drives the start of a draw through recording Cg and OpenGL fakes, then checks the recorded calls
// and the fields the draw leaves in the object. The shared fixture writes an orthographic and a
// perspective program pair, initializes the object and empties the records, so a test sees what
// begin does and not what initialize did. Projection tests follow which pair is bound and when
// files are compiled; the others follow values from the draw arguments, the setters and the light
// state into fields or program parameters. The parameterised suites reuse the fixture and set
// their own state after initialize but before begin, which is where the values are sent.
const std::vector<std::string> kVertexNames = {"WorldViewProj", "doubleSided"};
const std::vector<std::string> kFragmentNames = {"NormalMap", "Transparency"};
const float kZero4[4] = {0, 0, 0, 0};
// Serves both as a colour (black, alpha 1) and as a light position (the origin, w 1). A light
// built from it therefore adds nothing to red, green or blue, but does add 1 to an alpha sum.
const float kOpaque[4] = {0, 0, 0, 1};

// Hands each test an object that already holds both program pairs, with the orthographic one
// selected. Tests that need another starting point call invalidate, rewrite a file and initialize
// again, or build a fresh object.
class CgDrawSetupTest : public CgTest {
  protected:
    void SetUp() override {
        CgTest::SetUp();
        // Must come before initialize, which requests the maps through this service.
        object.textureService = &textures;
        // ov.cg and v.cg are the vertex programs of the orthographic and the perspective pair;
        // op.cg and p.cg below are the matching fragment programs. Both pairs declare the same
        // parameters, so a lookup gives a handle in either projection.
        for (const char* name : {"ov.cg", "v.cg"}) {
            writeProgram(name, mainParams(kVertexNames));
        }
        for (const char* name : {"op.cg", "p.cg"}) {
            writeProgram(name, mainParams(kFragmentNames));
        }
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with an
        // object that has no programs.
        ASSERT_TRUE(object.initialize(dataDir.c_str()));
        // Clears the call records but not the totals: a test below still counts the four programs
        // created by initialize.
        cgstandin::clearCalls();
        fakegl::clearCalls();
    }
    TestCgObject object;
};

TEST_F(CgDrawSetupTest, BindsBothProgramsAfterEnablingProfiles) {
    EXPECT_TRUE(beginDraw(object, 0, false));
    // The merged list puts Cg and OpenGL calls into one sequence. The disable has to lead, because
    // a draw without register combiners must fail before a profile is enabled or a program bound.
    EXPECT_EQ(mergedCallsAmong({"cgGLEnableProfile", "cgGLBindProgram", "glDisable"}),
              (std::vector<std::string>{"glDisable", "cgGLEnableProfile", "cgGLEnableProfile",
                                        "cgGLBindProgram", "cgGLBindProgram"}));
    EXPECT_EQ(fakegl::callsTo("glDisable")[0].args[0], GL_REGISTER_COMBINERS_NV);
    EXPECT_EQ(cgstandin::boundProgram(CG_PROFILE_VP20), object.vertexProgram);
    EXPECT_EQ(cgstandin::boundProgram(CG_PROFILE_FP20), object.fragmentProgram);
    EXPECT_TRUE(cgstandin::profileEnabled(CG_PROFILE_VP20));
    EXPECT_TRUE(object.programBound);
    // Pending errors are looked at first, Cg before OpenGL.
    std::vector<std::string> names = mergedCallNames();
    // Guards the two index accesses below; an EXPECT would carry on and read past the end of a
    // short list.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "cgGetError");
    EXPECT_EQ(names[1], "glGetError");
}

TEST_F(CgDrawSetupTest, MissingViewMatrixCountsAsZerosInsteadOfCrashing) {
    // A value that begin must overwrite. Without it, zeros left over from construction would pass
    // the check even if begin skipped the eye direction.
    object.eyeDirection[0] = 5.0f;
    // The third argument is the view matrix. With it null the direction is the zero vector, which
    // must come out as zeros and not as the result of a division by length 0.
    const std::string out = captureStdout(
        [&] { EXPECT_TRUE(object.begin(0x00FFFFFFu, nullptr, nullptr, 0, false, nullptr, 0)); });
    EXPECT_EQ(out, "");
    for (float component : object.eyeDirection) {
        EXPECT_EQ(component, 0.0f);
    }
    EXPECT_TRUE(object.programBound);
}

TEST_F(CgDrawSetupTest, WithoutRegisterCombinersFailsBeforeBinding) {
    fakegl::state().extensions = "GL_ARB_multitexture GL_ARB_vertex_program";
    object.eyeDirection[0] = 5.0f;
    // Both arguments would leave a trace if begin got further: this view matrix would replace the
    // 5 in eyeDirection, and the perspective flag differs from the stored 0, so it would exchange
    // the pairs.
    EXPECT_FALSE(beginDraw(object, 0x00FFFFFFu, true, ViewMatrix(0, 1, 0)));
    EXPECT_EQ(fakegl::countOf("cgGLBindProgram"), 0);
    EXPECT_EQ(fakegl::countOf("cgGLEnableProfile"), 0);
    EXPECT_EQ(object.eyeDirection[0], 5.0f);
    EXPECT_EQ(object.perspectiveFlag, 0);  // no recompilation either
    EXPECT_FALSE(object.programBound);
    // The error raised by probing for the combiners must be consumed here, or a later error check
    // would report it against an unrelated call.
    EXPECT_TRUE(fakegl::state().pendingErrors.empty());
}

TEST_F(CgDrawSetupTest, OtherErrorAfterTheDisableIsDropped) {
    // OpenGL answers an enum it does not know with GL_INVALID_ENUM. GL_INVALID_OPERATION says
    // nothing about whether combiners exist, so begin must carry on, and the empty output shows
    // that the error is not printed either.
    fakegl::state().errorInjections.push_back({"glDisable", 1, GL_INVALID_OPERATION});
    std::string out = captureStdout([&] { EXPECT_TRUE(beginDraw(object, 0, false)); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(object.programBound);
}

// initialize compiled both pairs: a change of projection binds the other
// one, compiling, looking up and loading nothing.
TEST_F(CgDrawSetupTest, ChangesOfProjectionBindTheOtherPairAndCompileNothing) {
    // Covers staying in a projection, crossing both ways, and crossing to perspective a second
    // time, which shows that a pair set aside earlier can still be used.
    const std::vector<std::pair<bool, const char*>> steps = {
        {false, "ov.cg"}, {false, "ov.cg"}, {true, "v.cg"},
        {true, "v.cg"},   {false, "ov.cg"}, {true, "v.cg"},
    };
    const size_t requests = textures.requests.size();
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        cgstandin::clearCalls();
        fakegl::clearCalls();
        EXPECT_TRUE(beginDraw(object, 0, steps[i].first));
        EXPECT_EQ(cgstandin::programFile(cgstandin::boundProgram(CG_PROFILE_VP20)),
                  cgPath(steps[i].second));
        EXPECT_EQ(cgstandin::programFile(cgstandin::boundProgram(CG_PROFILE_FP20)),
                  cgPath(steps[i].first ? "p.cg" : "op.cg"));
        EXPECT_EQ(object.perspectiveFlag, steps[i].first ? 1 : 0);
        EXPECT_TRUE(mergedCallsAmong({"cgCreateProgramFromFile", "cgGLLoadProgram",
                                      "cgGetNamedParameter", "cgDestroyProgram"})
                        .empty());
        // A parameter handle belongs to one program, so the handles must be exchanged together
        // with the programs. A handle left from the other pair would send values to a program that
        // is not bound.
        EXPECT_EQ(cgstandin::parameterProgram(object.transparencyParam), object.fragmentProgram);
        EXPECT_EQ(cgstandin::parameterProgram(object.doubleSidedParam), object.vertexProgram);
        EXPECT_TRUE(object.end());
    }
    // Four is the number initialize created. Six draws with three changes of projection must add
    // none and release none.
    EXPECT_EQ(cgstandin::programsCreated(), 4);
    EXPECT_EQ(cgstandin::liveProgramCount(), 4);
    EXPECT_EQ(textures.requests.size(), requests);
    EXPECT_EQ(cgstandin::contextsCreated(), 1);
}

// After invalidate, begin with the stored projection has nothing to bind;
// with the other one it compiles both pairs again from the stored paths.
TEST_F(CgDrawSetupTest, AfterInvalidateTheOtherProjectionCompilesBothPairsAgain) {
    object.invalidate();
    const size_t before = cgstandin::compiledFiles().size();
    // The stored flag is already 0, so this begin sees no change of projection and has no reason
    // to compile. The capture keeps whatever it prints out of the test output.
    captureStdout([&] { EXPECT_FALSE(beginDraw(object, 0, false)); });
    EXPECT_EQ(cgstandin::compiledFiles().size(), before);
    EXPECT_TRUE(beginDraw(object, 0, true));
    const std::vector<std::string> files = cgstandin::compiledFiles();
    // Compares just the files added since the snapshot. The newly selected perspective pair comes
    // first, the mirror image of initialize, which starts with ov.cg and op.cg.
    EXPECT_EQ(std::vector<std::string>(files.begin() + static_cast<long>(before), files.end()),
              (std::vector<std::string>{cgPath("v.cg"), cgPath("p.cg"), cgPath("ov.cg"),
                                        cgPath("op.cg")}));
    EXPECT_EQ(cgstandin::liveProgramCount(), 4);
    EXPECT_TRUE(object.end());
    EXPECT_TRUE(beginDraw(object, 0, false));
    // Going back to orthographic finds the pair compiled by the previous begin, so the list of
    // compiled files does not grow.
    EXPECT_EQ(cgstandin::compiledFiles().size(), files.size());
    EXPECT_TRUE(object.end());
}

TEST_F(CgDrawSetupTest, FailedRecompilationIsReportedAndFails) {
    object.invalidate();
    // v.cg is the first file compiled when the change is to perspective, so the failure comes
    // before a program exists and the live count below must be 0.
    std::remove(cgPath("v.cg").c_str());
    // Starts with the opposite of the expected answer, so the check cannot pass unless begin
    // really assigned it.
    bool drawn = true;
    std::string out = captureStdout([&] { drawn = beginDraw(object, 0, true); });
    EXPECT_FALSE(drawn);
    // rfind with position 0 matches only at the start of the string, so this tests for a prefix.
    EXPECT_EQ(out.rfind("ERROR: Cg: ", 0), 0u) << out;
    EXPECT_NE(out.find(cgPath("v.cg")), std::string::npos) << out;
    EXPECT_EQ(object.vertexProgram, nullptr);
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
}

TEST_F(CgDrawSetupTest, ErrorsPendingBeforeBeginArePrintedButDoNotFailIt) {
    // Binding a null program leaves an error pending in the Cg runtime, alongside the OpenGL error
    // queued below.
    cgGLBindProgram(nullptr);
    fakegl::state().pendingErrors.push_back(GL_INVALID_VALUE);
    bool drawn = false;
    std::string out = captureStdout([&] { drawn = beginDraw(object, 0, false); });
    EXPECT_TRUE(drawn);
    // Fixes the order (Cg before OpenGL) and the spacing: the Cg report ends in one newline, the
    // OpenGL report in two.
    EXPECT_EQ(out, std::string("ERROR: Cg: ") +
                       cgGetErrorString(static_cast<CGerror>(cgstandin::kInvalidProgram)) +
                       "\nERROR: OpenGL: invalid value\n\n");
}

// The base begin derives the eye direction; the textured bump shader's
// begin is what sends it, to "EyeDir" (three components).
class CgEyeDirectionTest : public CgTexBumpTest,
                           public testing::WithParamInterface<tqs::test::EyeDirectionCase> {};

TEST_P(CgEyeDirectionTest, NormalisesElements2_6_10) {
    const tqs::test::EyeDirectionCase& c = GetParam();
    // This fixture leaves initialize to the test, and EyeDir has to be looked up before begin can
    // send it.
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    ASSERT_TRUE(beginDraw(shader, 0, false, ViewMatrix(c.m2, c.m6, c.m10)));
    EXPECT_EQ(cgstandin::lastSetter("EyeDir"), "cgGLSetParameter3fv");
    const std::vector<float> sent = cgstandin::lastValues("EyeDir");
    ASSERT_EQ(sent.size(), 3u);
    const float expected[3] = {c.x, c.y, c.z};
    for (int i = 0; i < 3; ++i) {
        // The tolerance allows for float rounding in the square root and the division.
        EXPECT_NEAR(sent[i], expected[i], 1e-6f) << "component " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Matrices, CgEyeDirectionTest,
                         testing::ValuesIn(tqs::test::kEyeDirectionCases), tqs::test::CaseName());

TEST_F(CgDrawSetupTest, ColourArgumentGivesTheMaterialColour) {
    // White is stored first, so the zeros in red and blue below can only come from the draw's own
    // colour argument. 0x0000FF00 has 0x00 in the low byte, 0xFF in the second and 0x00 in the
    // third, giving (0, 1, 0).
    object.setColor(0x00FFFFFFu);
    ASSERT_TRUE(beginDraw(object, 0x0000FF00u, false));
    EXPECT_EQ(object.materialColor[0], 0.0f);
    EXPECT_EQ(object.materialColor[1], 1.0f);
    EXPECT_EQ(object.materialColor[2], 0.0f);
    // Alpha is 1 although the top byte of the argument is 0: that byte is not used as alpha.
    EXPECT_EQ(object.materialColor[3], 1.0f);
}

TEST_F(CgDrawSetupTest, AmbientSumAddsEnabledLightsAlphaIncluded) {
    const float ambient1[4] = {0.1f, 0.2f, 0.3f, 0.5f};
    fakegl::setLight(0, true, kOpaque, kOpaque, kOpaque, kOpaque);
    fakegl::setLight(1, false, kOpaque, kOpaque, kOpaque, ambient1);  // disabled: not added
    ASSERT_TRUE(beginDraw(object, 0, false));
    EXPECT_FLOAT_EQ(object.ambientSum[0], 0.2f);
    EXPECT_FLOAT_EQ(object.ambientSum[1], 0.2f);
    EXPECT_FLOAT_EQ(object.ambientSum[2], 0.2f);
    // The light model's default ambient is (0.2, 0.2, 0.2, 1). Light 0 adds (0, 0, 0, 1), so alpha
    // is 1 + 1 = 2 and is not clamped to 1.
    EXPECT_FLOAT_EQ(object.ambientSum[3], 2.0f);

    fakegl::setLight(1, true, kOpaque, kOpaque, kOpaque, ambient1);
    ASSERT_TRUE(beginDraw(object, 0, false));
    // Light 1 now counts: blue is 0.2 + 0 + 0.3 = 0.5 and alpha 1 + 1 + 0.5 = 2.5. The sum must
    // restart at every begin; carried over from the draw before, blue would be 0.7.
    EXPECT_FLOAT_EQ(object.ambientSum[2], 0.5f);
    EXPECT_FLOAT_EQ(object.ambientSum[3], 2.5f);
}

TEST_F(CgDrawSetupTest, LightVectorsAndDiffuseColours) {
    const float position[4] = {0, 3, 4, 1};
    const float diffuse[4] = {0.5f, 0.6f, 0.7f, 1.0f};
    fakegl::setLight(1, true, position, diffuse, kOpaque, kOpaque);
    ASSERT_TRUE(beginDraw(object, 0, false));
    // The position (0, 3, 4) has length 5, so the unit vector is (0, 0.6, 0.8). Its w of 1 must
    // stay out of the length.
    EXPECT_FLOAT_EQ(object.lightVectors[1][0], 0.0f);
    EXPECT_FLOAT_EQ(object.lightVectors[1][1], 0.6f);
    EXPECT_FLOAT_EQ(object.lightVectors[1][2], 0.8f);
    EXPECT_EQ(object.lightDiffuse[1][1], 0.6f);
    // Lights that never were enabled keep zero vectors and get no colour.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(object.lightVectors[0][c], 0.0f);
        EXPECT_EQ(object.lightVectors[2][c], 0.0f);
    }
    EXPECT_EQ(object.lightDiffuse[0][3], 0.0f);

    // Disabled later: the vector stays, the colour goes to zero.
    fakegl::setLight(1, false, position, diffuse, kOpaque, kOpaque);
    ASSERT_TRUE(beginDraw(object, 0, false));
    EXPECT_FLOAT_EQ(object.lightVectors[1][2], 0.8f);
    for (int c = 0; c < 4; ++c) {
        // Alpha is part of the loop: the light's diffuse alpha of 1 must be cleared along with the
        // colour.
        EXPECT_EQ(object.lightDiffuse[1][c], 0.0f);
    }
}

TEST_F(CgDrawSetupTest, LightAtTheEyeGivesAZeroVectorNotNaN) {
    // As a position kOpaque is the origin, so the vector has length 0 and a plain division would
    // be 0 / 0, which is NaN.
    fakegl::setLight(0, true, kOpaque, kOpaque, kOpaque, kOpaque);
    ASSERT_TRUE(beginDraw(object, 0, false));
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(std::isfinite(object.lightVectors[0][c]));
        EXPECT_EQ(object.lightVectors[0][c], 0.0f);
    }
}

class CgTransparencyTest : public CgDrawSetupTest,
                           public testing::WithParamInterface<tqs::test::TransparencyCase> {};

// "Transparency" gets the value in all four components.
TEST_P(CgTransparencyTest, SendsOneMinusTheChosenValue) {
    const tqs::test::TransparencyCase& c = GetParam();
    // The flag and the two values together decide what is sent. They are set before begin because
    // begin does the upload; c.sent holds the result after the subtraction from one.
    object.setUseMaterialLighting(c.materialLighting);
    object.setMaterialTransparency(c.materialTransparency);
    object.setTransparency(c.transparency);
    ASSERT_TRUE(beginDraw(object, 0, false));
    EXPECT_EQ(cgstandin::lastSetter("Transparency"), "cgGLSetParameter4f");
    const std::vector<float> sent = cgstandin::lastValues("Transparency");
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(sent[i], c.sent) << "component " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CgTransparencyTest,
                         testing::ValuesIn(tqs::test::kTransparencyCases), tqs::test::CaseName());

TEST_F(CgDrawSetupTest, NoTransparencyParameterNoUpload) {
    writeProgram("op.cg", mainParams({"NormalMap"}));
    // The changed file takes effect through a new initialize; begin alone keeps using the programs
    // it already has.
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    std::string out = captureStdout([&] { EXPECT_TRUE(beginDraw(object, 0, false)); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(cgstandin::wasSet("Transparency"));
}

// Without a pair from an initialize that got through its compiles, begin
// answers false in either projection and binds and compiles nothing, even
// when the other projection's files would compile; the next initialize that
// succeeds makes it draw again.
struct NoPairCase {
    const char* name;
    const char* missingFile;  // removed before initialize; null: never initialized
};
TQS_NAMED_CASE(NoPairCase)

class CgNoPairTest : public CgDrawSetupTest, public testing::WithParamInterface<NoPairCase> {};

TEST_P(CgNoPairTest, BeginAnswersFalseUntilAnInitializeSucceeds) {
    const NoPairCase& c = GetParam();
    TestCgObject fresh;
    fresh.textureService = &textures;
    // The cases with a missing file reuse the object that SetUp initialized, so the failing
    // initialize must also give up pairs that were working. The null case uses an object that
    // never had one.
    TestCgObject& drawn = c.missingFile != nullptr ? object : fresh;
    if (c.missingFile != nullptr) {
        // If the file were still there, initialize would succeed and the case would test nothing.
        ASSERT_EQ(std::remove(cgPath(c.missingFile).c_str()), 0);
        captureStdout([&] { EXPECT_FALSE(drawn.initialize(dataDir.c_str())); });
    }
    fakegl::clearCalls();
    cgstandin::clearCalls();
    const size_t compiled = cgstandin::compiledFiles().size();
    // Starts with a change from the stored orthographic flag and then crosses back and forth,
    // since a change of projection is what could trigger a compile.
    for (bool perspective : {true, false, true}) {
        SCOPED_TRACE(perspective);
        captureStdout([&] { EXPECT_FALSE(beginDraw(drawn, 0, perspective)); });
        EXPECT_EQ(cgstandin::compiledFiles().size(), compiled);
        EXPECT_EQ(fakegl::countOf("cgGLBindProgram"), 0);
        EXPECT_EQ(fakegl::countOf("cgGLEnableProfile"), 0);
        EXPECT_FALSE(drawn.programBound);
        drawn.end();
    }
    if (c.missingFile != nullptr) {
        // The fourth character from the end tells the kind of program: in "ov.cg" it is the v at
        // index 1, in "op.cg" the p. The file gets back the parameters that SetUp gave it.
        writeProgram(c.missingFile, mainParams(c.missingFile[std::strlen(c.missingFile) - 4] == 'v'
                                                   ? kVertexNames
                                                   : kFragmentNames));
    }
    ASSERT_TRUE(drawn.initialize(dataDir.c_str()));
    EXPECT_TRUE(beginDraw(drawn, 0, true));
    EXPECT_EQ(cgstandin::boundProgram(CG_PROFILE_VP20), drawn.vertexProgram);
    EXPECT_EQ(cgstandin::boundProgram(CG_PROFILE_FP20), drawn.fragmentProgram);
}

INSTANTIATE_TEST_SUITE_P(Cases, CgNoPairTest,
                         testing::Values(NoPairCase{"NeverInitialized", nullptr},
                                         NoPairCase{"VertexProgramMissing", "ov.cg"},
                                         NoPairCase{"FragmentProgramMissing", "op.cg"}),
                         tqs::test::CaseName());

struct BlendCase {
    const char* name;
    uint32_t factor;
    // Whether begin is expected to call glBlendFunc for this factor.
    bool calls;
};
TQS_NAMED_CASE(BlendCase)

class CgBlendTest : public CgDrawSetupTest, public testing::WithParamInterface<BlendCase> {};

TEST_P(CgBlendTest, SetsTheBlendFunctionOnlyForOtherFactors) {
    const BlendCase& c = GetParam();
    object.setBlendFactor(c.factor);
    ASSERT_TRUE(beginDraw(object, 0, false));
    auto calls = fakegl::callsTo("glBlendFunc");
    ASSERT_EQ(calls.size(), c.calls ? 1u : 0u);
    if (c.calls) {
        // The factor set on the object is the destination factor; the source factor is fixed at
        // GL_SRC_ALPHA. The fake records arguments as doubles, hence the conversion.
        EXPECT_EQ(calls[0].args, (std::vector<double>{GL_SRC_ALPHA, double(c.factor)}));
    }
    EXPECT_EQ(fakegl::countOf("glEnable"), 0);  // GL_BLEND is the host's business
}

INSTANTIATE_TEST_SUITE_P(
    Factors, CgBlendTest,
    testing::Values(BlendCase{"One", GL_ONE, true}, BlendCase{"Zero", 0, false},
                    BlendCase{"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA, false}),
    tqs::test::CaseName());

TEST_F(CgDrawSetupTest, TwoSidedLightingDecidesDoubleSided) {
    for (bool twoSided : {true, false}) {
        fakegl::state().lightModelTwoSide = twoSided;
        ASSERT_TRUE(beginDraw(object, 0, false));
        // The parameter carries a sign and not a truth value: -1 for two-sided lighting, 1 for
        // one-sided.
        EXPECT_EQ(cgstandin::lastValues("doubleSided"),
                  std::vector<float>{twoSided ? -1.0f : 1.0f});
    }
    // doubleSided is sent after the programs are bound.
    std::vector<std::string> order = mergedCallsAmong({"cgGLBindProgram", "cgGLSetParameter1f"});
    ASSERT_FALSE(order.empty());
    // The last of these calls in the second draw is the upload, so the binding of both programs
    // comes before it.
    EXPECT_EQ(order.back(), "cgGLSetParameter1f");
}

// The bool words that the Cg object takes where Mesa cannot show them (begin
// and setDoubleSided need register combiners), called by slot as the host
// does: only the low byte counts. A true word after another true word picks
// the same pair, so nothing is compiled again.
struct CgWordCase {
    // Passed whole where the callee takes a bool. 0x100 has a zero low byte and counts as false;
    // 0x1FF has 0xFF there and counts as true.
    uint32_t word;
    bool expected;
};
std::string caseName(const CgWordCase& c) {
    // The longest possible name, Word0x plus eight hex digits, takes 14 characters and the
    // terminator, which fits in 16.
    char name[16];
    std::snprintf(name, sizeof(name), "Word0x%X", c.word);
    return name;
}
TQS_NAMED_CASE(CgWordCase)

class CgBoolWordTest : public CgDrawSetupTest, public testing::WithParamInterface<CgWordCase> {
  protected:
    // Takes the perspective argument as a full word. Through a bool parameter the compiler would
    // reduce it to 0 or 1 and the upper bits would be lost before the call.
    bool beginBySlot(uint32_t perspective) {
        static const float unused[16] = {};
        static const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        return rawslots::callSlot<bool>(&object, rawslots::slotOfOperation(4), uint32_t{0}, unused,
                                        view, uint32_t{0}, perspective, unused, uint32_t{0});
    }
};

TEST_P(CgBoolWordTest, BeginPerspectiveWordPicksThePairByItsLowByte) {
    // The object starts with the orthographic pair selected.
    const char* vertex = GetParam().expected ? "v.cg" : "ov.cg";
    ASSERT_TRUE(beginBySlot(GetParam().word));
    EXPECT_EQ(cgstandin::programFile(cgstandin::boundProgram(CG_PROFILE_VP20)), cgPath(vertex));
    EXPECT_TRUE(object.end());

    // The same kind of projection again, given as 0x01 or 0x00: no exchange.
    const uint8_t flag = object.perspectiveFlag;
    ASSERT_TRUE(beginBySlot(GetParam().expected ? 0x01u : 0x00u));
    EXPECT_EQ(cgstandin::programFile(cgstandin::boundProgram(CG_PROFILE_VP20)), cgPath(vertex));
    // setPerspective compares raw bytes, so a stored 0x80 would differ from the 0x01 given now and
    // count as a change. The flag staying the same shows that begin reduces the word to 0 or 1
    // first.
    EXPECT_EQ(object.perspectiveFlag, flag);
    EXPECT_TRUE(object.end());
}

TEST_P(CgBoolWordTest, DoubleSidedWordSendsByItsLowByte) {
    // setDoubleSided sends nothing while no program is bound, so a draw has to be open.
    ASSERT_TRUE(beginDraw(object, 0, false));
    // begin has already sent doubleSided itself; without this the single-call check below would
    // count that upload too.
    cgstandin::clearCalls();
    rawslots::callSlot<void>(&object, rawslots::slotOfOperation(29), GetParam().word);
    ASSERT_EQ(cgstandin::calls().size(), 1u);
    EXPECT_EQ(cgstandin::calls()[0].subject, "doubleSided");
    EXPECT_EQ(cgstandin::calls()[0].values, std::vector<float>{GetParam().expected ? -1.0f : 1.0f});
    EXPECT_TRUE(object.end());
}

INSTANTIATE_TEST_SUITE_P(Words, CgBoolWordTest,
                         testing::Values(CgWordCase{0x100, false}, CgWordCase{0x01, true},
                                         CgWordCase{0x02, true}, CgWordCase{0x80, true},
                                         CgWordCase{0xFF, true}, CgWordCase{0x1FF, true}),
                         tqs::test::CaseName());

}  // namespace
}  // namespace cgtest
