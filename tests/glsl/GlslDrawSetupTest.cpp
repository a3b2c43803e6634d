// begin's uploads, and the operations that act on a bound program.
#include <cstdio>
#include <map>
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/DrawSetupCases.h"
#include "tests/support/NamedCase.h"

namespace glsltest {
namespace {

using fakegl::state;

// Turns a colour byte into the float a shader receives: 128 * kScale is about 0.50196.
constexpr float kScale = 1.0f / 255.0f;

// Each test starts with a fresh object built from programs that declare the standard uniforms,
// already initialized but with nothing bound or uploaded. The tests change the fake's state or the
// object's settings, call begin, then read back what the program holds.
class DrawSetupTest : public GlslTest {
  protected:
    // The sources must be on disk and the texture service set before initialize runs, because
    // initialize builds from that folder. If the last assertion fails, googletest skips the test
    // body, so the tests may take a built program pair for granted.
    void SetUp() override {
        GlslTest::SetUp();
        writeTestPrograms(allStandardUniforms());
        shader = std::make_unique<TestShaderObject>();
        shader->textureService = &textures;
        ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    }
    // A successful call leaves the program bound, so a test that begins twice calls end in
    // between. The view is taken by value, which keeps its floats alive while the object reads
    // them through the raw pointer.
    bool begin(uint32_t color = 0xFFFFFF, std::vector<float> view = viewMatrix(0, 0, 1),
               bool perspective = true) {
        return shader->begin(color, nullptr, view.data(), 0, perspective, nullptr, 0);
    }
    // Reads the perspective program of the first set only. After a begin with perspective false
    // the values are in program(1), so such a test has to look there instead.
    std::vector<float> sent(const std::string& name) const {
        return fakegl::uniformValue(shader->owner.set(0).program(0), name);
    }
    // Every value the program holds, by location.
    static std::map<GLint, std::vector<float>>& held(GLhandleARB program) {
        // The reference gives access to the fake's own map, so a test can also wipe a program's
        // values through it. To compare later, store the result in a plain auto variable, which
        // makes a copy.
        return state().programs[program].uniformValues;
    }

    std::unique_ptr<TestShaderObject> shader;
};

class EyeDirection : public DrawSetupTest,
                     public ::testing::WithParamInterface<tqs::test::EyeDirectionCase> {};

// "eyeDir" is a vec4 with w = 0.
TEST_P(EyeDirection, IsNormalisedWithZeroGuard) {
    const tqs::test::EyeDirectionCase& c = GetParam();
    // Elements 2, 6 and 10 form the third row of a column-major matrix, the part the eye direction
    // is taken from. The case table holds three components, and the w of 0 is added in the
    // expectation below.
    ASSERT_TRUE(begin(0xFFFFFF, viewMatrix(c.m2, c.m6, c.m10)));
    expectFloats(sent("eyeDir"), {c.x, c.y, c.z, 0}, "eyeDir");
}

INSTANTIATE_TEST_SUITE_P(Cases, EyeDirection, ::testing::ValuesIn(tqs::test::kEyeDirectionCases),
                         tqs::test::CaseName());

// One light of the fake and the type begin should report for it. The fourth position component
// decides first: 0 means directional, and any other value, such as the 2 in PointLightTwo, means
// the light has a place.
struct LightCase {
    const char* name;
    int index;
    bool enabled;
    std::vector<float> position;
    // 180 is OpenGL's value for a light without a cone. With a positional light it gives type 1,
    // while 45 makes a spot light, whose type is 0.
    float cutoff;
    float expectedType;
};

TQS_NAMED_CASE(LightCase)

class LightUpload : public DrawSetupTest, public ::testing::WithParamInterface<LightCase> {};

// Checks the three per-light uniforms, which carry the light's index in their name, and the two
// that lights share, lightType and ambientLight.
TEST_P(LightUpload, DirectionColoursAndType) {
    const LightCase& c = GetParam();
    const float diffuse[4] = {0.4f, 0.5f, 0.6f, 0.3f};
    const float specular[4] = {0.1f, 0.2f, 0.3f, 0.7f};
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.5f};
    fakegl::setLight(c.index, c.enabled, c.position.data(), diffuse, specular, ambient, c.cutoff);
    ASSERT_TRUE(begin());
    const std::string n = std::to_string(c.index);
    // lightType has one component per light. Only the light under test may set its own, so Point
    // expects {1, 0, 0, 0} and PointLightTwo expects {0, 0, 1, 0}.
    std::vector<float> types = {0, 0, 0, 0};
    types[c.index] = c.expectedType;
    expectFloats(sent("lightType"), types, "lightType");
    if (c.enabled) {
        // The position goes out as it was set, neither normalised nor divided by w: {-1, 0, 5, 2}
        // arrives unchanged.
        expectFloats(sent("lightDir" + n), c.position, "lightDir");
        // The diffuse alpha of 0.3 is replaced by 1. The specular alpha of 0.7 survives, because
        // red 0.1 is not above green 0.2 and blue 0.3 is not above 0.7 (see SpecularRule).
        expectFloats(sent("lightColor" + n), {0.4f, 0.5f, 0.6f, 1.0f}, "lightColor");
        expectFloats(sent("lightSpec" + n), {0.1f, 0.2f, 0.3f, 0.7f}, "lightSpec");
        // The light's ambient joins the light-model ambient, alpha included.
        expectFloats(sent("ambientLight"), {0.3f, 0.4f, 0.5f, 1.5f}, "ambientLight");
    } else {
        // A light that is off still gets values, so nothing from an earlier draw can linger in the
        // program. The direction is a fixed {0, 0, 1, 0}, not the {1, 2, 3, 1} set above, and the
        // ambient is that of the light model alone.
        expectFloats(sent("lightDir" + n), {0, 0, 1, 0}, "lightDir");
        expectFloats(sent("lightColor" + n), {0, 0, 0, 0}, "lightColor");
        expectFloats(sent("lightSpec" + n), {0, 0, 0, 0}, "lightSpec");
        expectFloats(sent("ambientLight"), {0.2f, 0.2f, 0.2f, 1.0f}, "ambientLight");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LightUpload,
    ::testing::Values(LightCase{"Off", 0, false, {1, 2, 3, 1}, 180.0f, 0.0f},
                      LightCase{"Point", 0, true, {1, 2, 3, 1}, 180.0f, 1.0f},
                      LightCase{"Spot", 1, true, {1, 2, 3, 1}, 45.0f, 0.0f},
                      LightCase{"Directional", 2, true, {0.5f, 0.5f, 2, 0}, 180.0f, 0.0f},
                      LightCase{"PointLightTwo", 2, true, {-1, 0, 5, 2}, 180.0f, 1.0f}),
    tqs::test::CaseName());

TEST_F(DrawSetupTest, BeginAfterAFailedBuildAnswersFalseAndBindsNothing) {
    // Only the orthographic vertex source goes missing, yet the perspective program is 0
    // afterwards as well: the pair is built as a whole or not at all.
    std::remove(dir->shaderPath(FileNames::orthoVertex).c_str());
    ASSERT_FALSE(shader->initialize(dir->root().c_str()));
    ASSERT_EQ(shader->owner.set(0).program(0), 0u);
    for (bool perspective : {true, false}) {
        EXPECT_FALSE(begin(0xFFFFFF, viewMatrix(0, 0, 1), perspective));
        EXPECT_FALSE(shader->programBound);
        EXPECT_EQ(state().currentProgram, 0u);
    }
    // Walks the programs the fake knows, including the pair from SetUp that the failed initialize
    // replaced, to show that a refused begin wrote to none of them.
    for (const auto& [handle, program] : state().programs) {
        EXPECT_TRUE(program.uniformValues.empty()) << "program " << handle;
    }
    EXPECT_TRUE(shader->end());
}

TEST_F(DrawSetupTest, MissingViewMatrixCountsAsZero) {
    // A null view is accepted: begin still succeeds and sends a zero direction.
    ASSERT_TRUE(shader->begin(0xFFFFFF, nullptr, nullptr, 0, true, nullptr, 0));
    expectFloats(sent("eyeDir"), {0, 0, 0, 0}, "eyeDir");
}

TEST_F(DrawSetupTest, DirectionalLightDoesNotAskForTheCutoff) {
    const float directional[4] = {0, 0, 1, 0};
    const float colour[4] = {1, 1, 1, 1};
    fakegl::setLight(0, true, directional, colour, colour, colour);
    fakegl::clearCalls();
    ASSERT_TRUE(begin());
    // The arguments are recorded in call order, so at(0) is the light and at(1) the value asked
    // for. The log was cleared after setLight, which leaves only the queries begin made.
    for (const fakegl::Call& call : fakegl::callsTo("glGetLightfv")) {
        EXPECT_NE(call.args.at(1), GL_SPOT_CUTOFF);
        EXPECT_LT(call.args.at(0), GL_LIGHT0 + 3);  // lights 3 and above are never read
    }
}

// The expected fourth component follows two steps: red replaces it when red is above green, then
// blue replaces it when blue is above the result. {0.9, 0.2, 0.1, 1} gives 0.9, since 0.1 is not
// above that; {0.2, 0.3, 1.5, 1} keeps 1 at first and then becomes 1.5.
struct SpecularCase {
    const char* name;
    std::vector<float> specular;
    float expectedFourth;
};

TQS_NAMED_CASE(SpecularCase)

class SpecularRule : public DrawSetupTest, public ::testing::WithParamInterface<SpecularCase> {};

TEST_P(SpecularRule, FourthComponentFromRedThenBlue) {
    const SpecularCase& c = GetParam();
    const float position[4] = {0, 0, 1, 0};
    const float colour[4] = {1, 1, 1, 1};
    fakegl::setLight(0, true, position, colour, c.specular.data(), colour);
    ASSERT_TRUE(begin());
    std::vector<float> expected = c.specular;
    expected[3] = c.expectedFourth;
    expectFloats(sent("lightSpec0"), expected, "lightSpec0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecularRule,
    ::testing::Values(SpecularCase{"RedNotAboveGreen", {0.5f, 0.5f, 0.5f, 1.0f}, 1.0f},
                      SpecularCase{"RedAboveGreen", {0.9f, 0.2f, 0.1f, 1.0f}, 0.9f},
                      SpecularCase{"BlueAboveFourth", {0.2f, 0.3f, 1.5f, 1.0f}, 1.5f}),
    tqs::test::CaseName());

// The two flags choose among three formulas. Material lighting takes precedence: its case also
// sets ignoreColor, yet the colour still enters both results.
struct ColourCase {
    const char* name;
    bool materialLighting;
    bool ignoreColor;
    std::vector<float> ambient;
    std::vector<float> material;
};

TQS_NAMED_CASE(ColourCase)

// Light-model ambient (0.2, 0.2, 0.2, 1) plus light 0's (0.1, 0.2, 0.3, 0.5)
// sums to (0.3, 0.4, 0.5, 1.5); colour bytes r 32, g 64, b 128 are 0.12549020,
// 0.25098039 and 0.50196078; ambient factor 2, offset 0.1, diffuse factor 0.5.
//   material lighting: (sum * 2 + 0.1) * colour = 0.7 * 0.12549020, 0.9 * 0.25098039,
//                      1.1 * 0.50196078; alpha the sum's 1.5
//   colour tinted:     sum * colour = 0.3 * 0.12549020, 0.4 * 0.25098039, 0.5 * 0.50196078
//   matColor:          colour * 0.5, alpha 1
const std::vector<float> kMaterialLitAmbient = {0.08784314f, 0.22588235f, 0.55215686f, 1.5f};
const std::vector<float> kTintedAmbient = {0.03764706f, 0.10039216f, 0.25098039f, 1.5f};
const std::vector<float> kHalfColour = {0.06274510f, 0.12549020f, 0.25098039f, 1.0f};

class AmbientAndMaterial : public DrawSetupTest,
                           public ::testing::WithParamInterface<ColourCase> {};

TEST_P(AmbientAndMaterial, FollowTheLightingFlags) {
    const ColourCase& c = GetParam();
    const float position[4] = {0, 0, 1, 0};
    const float colour[4] = {1, 1, 1, 1};
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.5f};
    fakegl::setLight(0, true, position, colour, colour, ambient);
    shader->setUseMaterialLighting(c.materialLighting);
    shader->setIgnoresColor(c.ignoreColor);
    // The factors are set in each case, so the results also show where they must have no effect.
    // With the colour ignored, the ambient stays (0.3, 0.4, 0.5) instead of becoming (0.7, 0.9,
    // 1.1), and matColor stays white despite the diffuse factor of 0.5.
    shader->setAmbientFactor(2.0f);
    shader->setAmbientOffset(0.1f);
    shader->setDiffuseFactor(0.5f);
    // The lowest byte is red: 0x00804020 is r 0x20 = 32, g 0x40 = 64, b 0x80 = 128.
    ASSERT_TRUE(begin(0x00804020));
    expectFloats(sent("ambientLight"), c.ambient, "ambientLight");
    expectFloats(sent("matColor"), c.material, "matColor");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AmbientAndMaterial,
    ::testing::Values(ColourCase{"MaterialLighting", true, true, kMaterialLitAmbient, kHalfColour},
                      ColourCase{"ColourTinted", false, false, kTintedAmbient, kHalfColour},
                      ColourCase{
                          "ColourIgnored", false, true, {0.3f, 0.4f, 0.5f, 1.5f}, {1, 1, 1, 1}}),
    tqs::test::CaseName());

TEST_F(DrawSetupTest, TopByteOfTheColourIsIgnored) {
    // An ignored colour would be sent as white and a factor other than 1 would scale it, so both
    // are set to let the bytes through.
    shader->setIgnoresColor(false);
    shader->setDiffuseFactor(1.0f);
    ASSERT_TRUE(begin(0xFF0000FF));
    expectFloats(sent("matColor"), {1, 0, 0, 1}, "matColor");
}

class Transparency : public DrawSetupTest,
                     public ::testing::WithParamInterface<tqs::test::TransparencyCase> {};

// "transparency" is one float.
TEST_P(Transparency, OneMinusTheSelectedValue) {
    const tqs::test::TransparencyCase& c = GetParam();
    // Both transparencies are set in each case, so reading the one the lighting flag does not
    // select shows up whenever the two differ.
    shader->setUseMaterialLighting(c.materialLighting);
    shader->setMaterialTransparency(c.materialTransparency);
    shader->setTransparency(c.transparency);
    ASSERT_TRUE(begin());
    expectFloats(sent("transparency"), {c.sent}, "transparency");
}

INSTANTIATE_TEST_SUITE_P(Cases, Transparency, ::testing::ValuesIn(tqs::test::kTransparencyCases),
                         tqs::test::CaseName());

struct BlendCase {
    const char* name;
    // 0 means that no factor is set. It has the same value as GL_ZERO, but no blend call is
    // expected for it.
    GLenum factor;
    // False also for GL_ONE_MINUS_SRC_ALPHA: that is the very function suspend restores, so there
    // is nothing to switch.
    bool changes;
};

TQS_NAMED_CASE(BlendCase)

class BlendFunction : public DrawSetupTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendFunction, SetInBeginAndResumeRestoredInSuspend) {
    const BlendCase& c = GetParam();
    shader->setBlendFactor(c.factor);
    fakegl::clearCalls();
    ASSERT_TRUE(begin());
    shader->suspend();
    shader->resume();
    const auto calls = fakegl::callsTo("glBlendFunc");
    if (!c.changes) {
        EXPECT_TRUE(calls.empty());
        return;
    }
    // One call each from begin, suspend and resume, in that order. Without the middle one the host
    // would go on drawing with the object's blend factor.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, (std::vector<double>{GL_SRC_ALPHA, static_cast<double>(c.factor)}));
    EXPECT_EQ(calls[1].args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(calls[2].args, (std::vector<double>{GL_SRC_ALPHA, static_cast<double>(c.factor)}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendFunction,
    ::testing::Values(BlendCase{"One", GL_ONE, true}, BlendCase{"None", 0, false},
                      BlendCase{"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA, false}),
    tqs::test::CaseName());

TEST_F(DrawSetupTest, DispOffsetSendsTheVirtualValue) {
    ASSERT_TRUE(begin());
    // 0.02 is what this object supplies before setDispOffset is called; the value set later takes
    // its place at the next begin.
    expectFloats(sent("dispOffset"), {0.02f}, "dispOffset");
    shader->end();
    shader->setDispOffset(0.05f);
    ASSERT_TRUE(begin());
    expectFloats(sent("dispOffset"), {0.05f}, "dispOffset");
}

struct TwoSideCase {
    const char* name;
    bool twoSide;
    float expected;
};

TQS_NAMED_CASE(TwoSideCase)

class DoubleSided : public DrawSetupTest, public ::testing::WithParamInterface<TwoSideCase> {};

TEST_P(DoubleSided, FollowsTheLightModel) {
    state().lightModelTwoSide = GetParam().twoSide;
    ASSERT_TRUE(begin());
    expectFloats(sent("doubleSided"), {GetParam().expected}, "doubleSided");
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleSided,
                         ::testing::Values(TwoSideCase{"On", true, -1.0f},
                                           TwoSideCase{"Off", false, 0.0f}),
                         tqs::test::CaseName());

TEST_F(DrawSetupTest, BeginLeavesTheProgramBound) {
    ASSERT_TRUE(begin(0xFFFFFF, viewMatrix(0, 0, 1), false));
    EXPECT_TRUE(shader->programBound);
    // Variant 1 is the orthographic program and 0 the perspective one, the same numbering that
    // program() takes.
    EXPECT_EQ(shader->projectionVariant, 1);
    EXPECT_EQ(state().currentProgram, shader->owner.set(0).program(1));
    EXPECT_TRUE(shader->end());
    EXPECT_FALSE(shader->programBound);
    EXPECT_EQ(state().currentProgram, 0u);
}

TEST_F(DrawSetupTest, PendingErrorAfterBindingFailsBeforeUploads) {
    // The error is already waiting when begin is called. Begin must consume it, answer false and
    // send nothing, which the empty value map below confirms.
    state().pendingErrors = {GL_INVALID_OPERATION};
    EXPECT_FALSE(begin());
    // The failed begin made no program current again itself.
    EXPECT_FALSE(shader->programBound);
    EXPECT_EQ(state().currentProgram, 0u);
    EXPECT_TRUE(state().pendingErrors.empty());
    EXPECT_TRUE(held(shader->owner.set(0).program(0)).empty());
    EXPECT_TRUE(shader->end());
}

TEST_F(DrawSetupTest, ErrorDuringUploadsFailsAndKeepsEarlierUploads) {
    // The number picks which glGetBooleanv call raises the error. By then the eye direction has
    // been sent, and it stays in the program although begin answers false.
    state().errorInjections = {{"glGetBooleanv", 1, GL_INVALID_ENUM}};
    EXPECT_FALSE(begin());
    EXPECT_TRUE(state().pendingErrors.empty());
    expectFloats(sent("eyeDir"), {0, 0, 1, 0}, "eyeDir");
}

TEST_F(DrawSetupTest, UniformsAProgramLacksAreNotSent) {
    // A second object with a folder of its own, whose programs declare eyeDir and nothing else.
    // Not even the samplers exist there, so exactly one value may be held after begin.
    TestShaderObject sparse;
    sparse.textureService = &textures;
    DataDir other;
    writePair(other, FileNames::vertex, FileNames::fragment, {"vec4 eyeDir"});
    writePair(other, FileNames::orthoVertex, FileNames::orthoFragment, {"vec4 eyeDir"});
    ASSERT_TRUE(sparse.initialize(other.root().c_str()));
    fakegl::clearCalls();
    const std::vector<float> view = viewMatrix(0, 0, 1);
    ASSERT_TRUE(sparse.begin(0xFFFFFF, nullptr, view.data(), 0, true, nullptr, 0));
    const GLhandleARB program = sparse.owner.set(0).program(0);
    EXPECT_EQ(held(program).size(), 1u);
    expectFloats(fakegl::uniformValue(program, "eyeDir"), {0, 0, 1, 0}, "eyeDir");
    // Nothing goes to the location of a name the program lacks (which a
    // driver would drop without a word).
    for (const fakegl::Call& call : state().calls) {
        if (call.fn.compare(0, 9, "glUniform") == 0) {
            EXPECT_NE(call.args.at(0), -1.0) << call.fn;
        }
    }
}

TEST_F(DrawSetupTest, ResumeAfterInvalidateBindsTheOrthographicProgram) {
    ASSERT_TRUE(begin(0xFFFFFF, viewMatrix(0, 0, 1), true));
    shader->suspend();
    EXPECT_EQ(state().currentProgram, 0u);
    // After invalidate the object no longer returns to the perspective program it had begun with:
    // resume binds the orthographic one, just as it does without any begin.
    shader->invalidate();
    shader->resume();
    EXPECT_TRUE(shader->programBound);
    const GLhandleARB ortho = shader->owner.set(0).program(1);
    EXPECT_EQ(state().currentProgram, ortho);
    // The samplers hold their units; no other uniform has a value yet.
    const char* const samplers[] = {"diffMap2D", "illumMap2D", "normalMap2D", "envMapCUBE"};
    for (int i = 0; i < kTextureSlotCount; ++i) {
        expectFloats(fakegl::uniformValue(ortho, samplers[i]), {static_cast<float>(i)},
                     samplers[i]);
    }
    // The exact count shows that resume sends the sampler units and nothing more. Light, colour
    // and the other values arrive with a begin.
    EXPECT_EQ(held(ortho).size(), static_cast<size_t>(kTextureSlotCount));
    EXPECT_EQ(state().activeTexture, static_cast<GLenum>(GL_TEXTURE0));
}

TEST_F(DrawSetupTest, ResumeWithoutBeginBindsTheOrthographicProgram) {
    shader->resume();
    EXPECT_EQ(state().currentProgram, shader->owner.set(0).program(1));
}

struct ResumeRefusal {
    const char* name;
    bool bound;
    uint32_t pixelFormat;
};

TQS_NAMED_CASE(ResumeRefusal)

class ResumeDoesNothing : public DrawSetupTest,
                          public ::testing::WithParamInterface<ResumeRefusal> {};

TEST_P(ResumeDoesNothing, WhenBoundOrUnsuitable) {
    if (GetParam().bound) {
        ASSERT_TRUE(begin());
    }
    // Changed only after the optional begin, so that begin runs under the fake's default format
    // and resume alone meets the one under test. 0x64 is 0x24 with the bit 0x40 added, the format
    // of the refused case.
    state().pixelFormatFlags = GetParam().pixelFormat;
    fakegl::clearCalls();
    shader->resume();
    EXPECT_EQ(fakegl::countOf("glUseProgramObjectARB"), 0);
    EXPECT_EQ(shader->programBound, GetParam().bound);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeDoesNothing,
                         ::testing::Values(ResumeRefusal{"AlreadyBound", true, 0x24},
                                           ResumeRefusal{"GenericFormat", false, 0x64}),
                         tqs::test::CaseName());

TEST_F(DrawSetupTest, SetColorAndDoubleSidedNeedABoundProgram) {
    fakegl::clearCalls();
    shader->setColor(0x00FF00);
    shader->setDoubleSided(true);
    // Without a bound program the setters make no OpenGL call at all, not even a query.
    EXPECT_TRUE(fakegl::callNames().empty());
    EXPECT_FALSE(shader->programBound);
}

TEST_F(DrawSetupTest, SetColorWhileBoundSendsThePlainColour) {
    shader->setDiffuseFactor(0.5f);
    shader->setUseMaterialLighting(true);
    ASSERT_TRUE(begin());
    // Sent at once and unscaled: bytes 0x00, 0x80 and 0xFF give (0, 0.50196, 1), although the
    // diffuse factor of 0.5 and material lighting would halve them in a begin.
    shader->setColor(0x00FF8000);
    expectFloats(sent("matColor"), {0, 128 * kScale, 1, 1}, "matColor");
    shader->setDoubleSided(false);
    expectFloats(sent("doubleSided"), {0.0f}, "doubleSided");
    shader->setDoubleSided(true);
    expectFloats(sent("doubleSided"), {-1.0f}, "doubleSided");
}

TEST_F(DrawSetupTest, SetColorChecksThePixelFormat) {
    ASSERT_TRUE(begin());
    // The format turns unsuitable while the program is still bound, so being bound is not enough
    // for setColor to send.
    state().pixelFormatFlags = 0x64;
    fakegl::clearCalls();
    shader->setColor(0x00FF8000);
    EXPECT_EQ(fakegl::countOf("glUniform4fvARB"), 0);
}

// The uniform shadow: a begin sends only what changed since the program's
// last values; the textures are bound at every begin all the same.
TEST_F(DrawSetupTest, NothingChangedSendsNoUniformButBindsTheMaps) {
    ASSERT_TRUE(begin());
    ASSERT_TRUE(shader->end());
    // A copy, not a reference, so the comparison after the second begin is against the values as
    // they were.
    const auto before = held(shader->owner.set(0).program(0));
    // The host binds a texture of its own on unit 0 between the draws.
    state().bindings[GL_TEXTURE0][GL_TEXTURE_2D] = 99;
    fakegl::clearCalls();
    ASSERT_TRUE(begin());
    for (const std::string& fn : fakegl::callNames()) {
        EXPECT_NE(fn.compare(0, 9, "glUniform"), 0) << fn;
    }
    EXPECT_EQ(held(shader->owner.set(0).program(0)), before);
    EXPECT_EQ(fakegl::countOf("glBindTexture"), kTextureSlotCount);
    for (int i = 0; i < kTextureSlotCount; ++i) {
        const TextureSlot& slot = shader->textureSlots()[i];
        // Unit 0 shows the object's own map again, not the host's 99. Texture bindings belong to
        // the context and can change between draws, so they cannot be skipped the way unchanged
        // uniforms are.
        EXPECT_EQ(fakegl::boundTexture(GL_TEXTURE0 + i, slot.textureTarget), slot.textureName);
    }
}

TEST_F(DrawSetupTest, OnlyTheChangedUniformIsSent) {
    const float position[4] = {0, 0, 1, 0};
    const float colour[4] = {0.5f, 0.5f, 0.5f, 1};
    const float ambient[4] = {0, 0, 0, 1};
    fakegl::setLight(0, true, position, colour, colour, ambient);
    ASSERT_TRUE(begin());
    ASSERT_TRUE(shader->end());
    // Only the diffuse green changes. Ambient and specular are separate inputs, so lightColor0 is
    // the one uniform whose value differs from the last begin.
    state().lights[0].diffuse[1] = 0.25f;
    fakegl::clearCalls();
    ASSERT_TRUE(begin());
    const GLint lightColor0 = shader->owner.set(0).record(0).location(StdUniform::LightColor0);
    const auto uploads = fakegl::callsTo("glUniform4fvARB");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].args.at(0), lightColor0);
    expectFloats(sent("lightColor0"), {0.5f, 0.25f, 0.5f, 1}, "lightColor0");
    EXPECT_EQ(fakegl::countOf("glUniform1iARB"), 0);
    EXPECT_EQ(fakegl::countOf("glUniform1fARB"), 0);
}

// A begin that reports an error cannot know what the program kept: the next
// one sends every value again (here the fake stands for a driver that lost
// them).
TEST_F(DrawSetupTest, AfterAReportedErrorTheNextBeginSendsEverything) {
    ASSERT_TRUE(begin());
    ASSERT_TRUE(shader->end());
    const GLhandleARB program = shader->owner.set(0).program(0);
    const auto complete = held(program);
    state().errorInjections = {{"glGetBooleanv", 1, GL_INVALID_ENUM}};
    fakegl::clearCalls();
    EXPECT_FALSE(begin());
    shader->end();
    // The injection has to go before the retry, which is expected to succeed.
    state().errorInjections.clear();
    // Without this the old values would still be in the map, and the comparison would pass even if
    // the next begin sent nothing.
    held(program).clear();
    ASSERT_TRUE(begin());
    EXPECT_EQ(held(program), complete);
}

// A send the host asks for outside begin is not trusted by the next begin.
TEST_F(DrawSetupTest, TheHostsOwnSendIsUndoneByTheNextBegin) {
    ASSERT_TRUE(begin());
    shader->setDoubleSided(true);
    shader->setColor(0x000000FF);
    expectFloats(sent("doubleSided"), {-1.0f}, "doubleSided");
    ASSERT_TRUE(shader->end());
    // Same arguments and settings as the first begin. If the object still relied on what that
    // begin had sent, it would skip both uniforms and leave the host's -1 and red in place.
    ASSERT_TRUE(begin());
    expectFloats(sent("doubleSided"), {0.0f}, "doubleSided");
    expectFloats(sent("matColor"), {1, 1, 1, 1}, "matColor");
}

// A program built again holds none of the old values: its first begin sends
// them all, the samplers included.
TEST_F(DrawSetupTest, ANewBuildGetsEveryValue) {
    ASSERT_TRUE(begin());
    ASSERT_TRUE(shader->end());
    const auto complete = held(shader->owner.set(0).program(0));
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    const GLhandleARB rebuilt = shader->owner.set(0).program(0);
    // Confirms that initialize itself sends no uniform, so whatever is found after the begin was
    // sent by that begin.
    ASSERT_TRUE(held(rebuilt).empty());
    ASSERT_TRUE(begin());
    // The maps are keyed by location, so equality relies on both builds giving each uniform the
    // same location; the two are made from the same sources.
    EXPECT_EQ(held(rebuilt), complete);
}

}  // namespace
}  // namespace glsltest
