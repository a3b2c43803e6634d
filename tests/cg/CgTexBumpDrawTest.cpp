// CgTexBumpShader::begin, end, suspend and resume: what reaches the programs
// and the colour sum around them.
#include <algorithm>

#include "tests/cg/CgTexBumpFixture.h"
#include "tests/support/NamedCase.h"

namespace cgtest {
namespace {

// Black with alpha 1; it also serves as a position at the origin with w 1.
const float kOpaque[4] = {0, 0, 0, 1};
using Floats = std::vector<float>;

// Initialises the shader before the test body, so a test that rewrites the program files or needs
// an object without a pair has to initialise again or use the base fixture.
class CgTexBumpDrawTest : public CgTexBumpTest {
  protected:
    void SetUp() override {
        CgTexBumpTest::SetUp();
        ASSERT_TRUE(shader.initialize(dataDir.c_str()));
        // Drops the OpenGL log entries made while initialising, so that later checks on it see
        // only the test's own calls. The Cg runtime's log is cleared by a separate call.
        fakegl::clearCalls();
    }
    // Passes false for perspective, so these tests run on the orthographic pair. The default view
    // has the eye direction (0, 0, 1), which is already of unit length.
    bool draw(uint32_t color = 0, const ViewMatrix& view = ViewMatrix(0, 0, 1)) {
        return beginDraw(shader, color, false, view);
    }
};

// A failed ASSERT_EQ returns from this helper only, so the calling test goes on. It also keeps the
// loop from reading past the end of a shorter expected list.
void expectNear(const Floats& actual, const Floats& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i;
    }
}

TEST_F(CgTexBumpDrawTest, StateMatricesAndEyeDirection) {
    // Elements 2, 6 and 10 of this view are (0, 0, 2), of length 2. The EyeDir of (0, 0, 1)
    // expected below shows that the vector is normalised before it is sent.
    ASSERT_TRUE(draw(0, ViewMatrix(0, 0, 2)));
    EXPECT_EQ(cgstandin::lastStateMatrix("WorldViewProj"),
              (std::vector<int>{CG_GL_MODELVIEW_PROJECTION_MATRIX, CG_GL_MATRIX_IDENTITY}));
    // World and WorldIT both come from the model-view matrix; the inverse transpose is the form
    // that keeps normals perpendicular under non-uniform scaling.
    EXPECT_EQ(cgstandin::lastStateMatrix("WorldIT"),
              (std::vector<int>{CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_INVERSE_TRANSPOSE}));
    EXPECT_EQ(cgstandin::lastStateMatrix("World"),
              (std::vector<int>{CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY}));
    EXPECT_EQ(cgstandin::lastValues("EyeDir"), (Floats{0, 0, 1}));
    EXPECT_EQ(cgstandin::lastSetter("EyeDir"), "cgGLSetParameter3fv");
}

// One light and what the programs should receive for it. The setter is compared as well as the
// values, because it tells a position passed on whole (4fv) from a computed direction with its own
// w (4f).
struct LightCase {
    const char* name;
    int light;  // 0 to 2
    bool enabled;
    float position[4];
    float cutoff;
    bool lightTypeDeclared;
    const char* dirSetter;
    Floats dir;
    Floats type;  // LightType, when declared
};
TQS_NAMED_CASE(LightCase)

class CgTexBumpLightTest : public CgTexBumpDrawTest,
                           public testing::WithParamInterface<LightCase> {};

// OpenGL counts lights from 0 and the parameter names from 1, so light 2 is checked through
// LightDir3, LightColor3 and LightSpec3.
TEST_P(CgTexBumpLightTest, SendsDirectionColourAndSpecular) {
    const LightCase& c = GetParam();
    if (!c.lightTypeDeclared) {
        // The fixture has already initialised with LightType declared, so the pair without it
        // takes effect only through a second initialize.
        writeBumpPrograms("TexBump", without(bumpVertexParams(), {"LightType"}),
                          bumpFragmentParams());
        ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    }
    // Diffuse and specular differ in the first three components, so sending one in place of the
    // other would fail the checks.
    const float diffuse[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    const float specular[4] = {0.9f, 0.8f, 0.7f, 1.0f};
    fakegl::setLight(c.light, c.enabled, c.position, diffuse, specular, kOpaque, c.cutoff);
    ASSERT_TRUE(draw());

    const std::string n = std::to_string(c.light + 1);
    EXPECT_EQ(cgstandin::lastSetter("LightDir" + n), c.dirSetter);
    expectNear(cgstandin::lastValues("LightDir" + n), c.dir);
    // A disabled light is still sent, as four zeros. Cg parameters keep their values between
    // draws, so skipping the upload would leave the light's earlier colour in the program.
    EXPECT_EQ(cgstandin::lastValues("LightColor" + n),
              (c.enabled ? Floats(diffuse, diffuse + 4) : Floats(4, 0.0f)));
    EXPECT_EQ(cgstandin::lastValues("LightSpec" + n),
              (c.enabled ? Floats(specular, specular + 4) : Floats(4, 0.0f)));
    if (c.lightTypeDeclared) {
        EXPECT_EQ(cgstandin::lastValues("LightType"), c.type);
    } else {
        EXPECT_FALSE(cgstandin::wasSet("LightType"));
    }
    // Printed nothing: every handle used was present.
    std::string out = captureStdout([&] { draw(); });
    EXPECT_EQ(out, "");
}

// The position (1, 2, 2) has length 3, so its unit vector is (1/3, 2/3, 2/3).
const float kThird = 1.0f / 3.0f;

// A position with w 1 and a cutoff of 180 is a point light. With LightType declared, its position
// is sent unchanged and its component of LightType is 1; without it, the unit vector is sent
// instead. A cutoff of 45 or a position with w 0 gives the unit vector with w 1 and a LightType
// component of 0: (0, 3, 4) / 5 = (0, 0.6, 0.8). The disabled light has had no direction computed
// before, hence the four zeros.
INSTANTIATE_TEST_SUITE_P(Lights, CgTexBumpLightTest,
                         testing::Values(LightCase{"PointWithLightType",
                                                   0,
                                                   true,
                                                   {1, 2, 2, 1},
                                                   180.0f,
                                                   true,
                                                   "cgGLSetParameter4fv",
                                                   {1, 2, 2, 1},
                                                   {1, 0, 0, 0}},
                                         LightCase{"PointWithoutLightType",
                                                   0,
                                                   true,
                                                   {1, 2, 2, 1},
                                                   180.0f,
                                                   false,
                                                   "cgGLSetParameter4f",
                                                   {kThird, 2 * kThird, 2 * kThird, 1},
                                                   {}},
                                         LightCase{"PointAsSecondLight",
                                                   1,
                                                   true,
                                                   {1, 2, 2, 1},
                                                   180.0f,
                                                   true,
                                                   "cgGLSetParameter4fv",
                                                   {1, 2, 2, 1},
                                                   {0, 1, 0, 0}},
                                         LightCase{"Spotlight",
                                                   0,
                                                   true,
                                                   {1, 2, 2, 1},
                                                   45.0f,
                                                   true,
                                                   "cgGLSetParameter4f",
                                                   {kThird, 2 * kThird, 2 * kThird, 1},
                                                   {0, 0, 0, 0}},
                                         LightCase{"Directional",
                                                   2,
                                                   true,
                                                   {0, 3, 4, 0},
                                                   180.0f,
                                                   true,
                                                   "cgGLSetParameter4f",
                                                   {0, 0.6f, 0.8f, 1},
                                                   {0, 0, 0, 0}},
                                         LightCase{"Disabled",
                                                   2,
                                                   false,
                                                   {0, 3, 4, 1},
                                                   180.0f,
                                                   true,
                                                   "cgGLSetParameter4f",
                                                   {0, 0, 0, 0},
                                                   {0, 0, 0, 0}}),
                         tqs::test::CaseName());

// The first draw stores (0, 3, 4) / 5 = (0, 0.6, 0.8) in the object. The second finds the light
// off, sends the stored direction again and changes only w to 0. The cutoff of 45 matters: as a
// point light with LightType declared, the light would have sent its position and not a unit
// direction.
TEST_F(CgTexBumpDrawTest, DisabledLightKeepsItsLastDirectionWithWZero) {
    const float position[4] = {0, 3, 4, 1};
    fakegl::setLight(1, true, position, kOpaque, kOpaque, kOpaque, 45.0f);
    ASSERT_TRUE(draw());
    fakegl::setLight(1, false, position, kOpaque, kOpaque, kOpaque, 45.0f);
    ASSERT_TRUE(draw());
    expectNear(cgstandin::lastValues("LightDir2"), {0, 0.6f, 0.8f, 0});
}

// The removed names come from both programs. The empty output carries the proof, since a set call
// on an absent parameter makes Cg raise an error that begin prints.
TEST_F(CgTexBumpDrawTest, AbsentLightParametersAreSkipped) {
    writeBumpPrograms("TexBump", without(bumpVertexParams(), {"LightDir2", "LightSpec3"}),
                      without(bumpFragmentParams(), {"LightColor1"}));
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    std::string out = captureStdout([&] { EXPECT_TRUE(draw()); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(cgstandin::wasSet("LightDir2"));
    // The gap at light 2 must not keep light 3 from being sent.
    EXPECT_TRUE(cgstandin::wasSet("LightDir3"));
}

// The colour word holds red in its lowest byte. The length of specularScale goes with the setter:
// one component for cgGLSetParameter1f, four for cgGLSetParameter4f.
struct MaterialCase {
    const char* name;
    bool materialSpecular;
    bool materialLighting;
    uint32_t color;
    const char* specularSetter;
    Floats specularScale;
    Floats diffuseMaterial;
};
TQS_NAMED_CASE(MaterialCase)

class CgTexBumpMaterialTest : public CgTexBumpDrawTest,
                              public testing::WithParamInterface<MaterialCase> {};

// Specular 0.7 and diffuse factor 0.5 are set in each case, and the colour is the same throughout,
// so the results differ only through the two switches.
TEST_P(CgTexBumpMaterialTest, SpecularScaleAndDiffuseMaterial) {
    const MaterialCase& c = GetParam();
    shader.setUseMaterialSpecular(c.materialSpecular);
    shader.setUseMaterialLighting(c.materialLighting);
    shader.setSpecular(0.7f);
    shader.setDiffuseFactor(0.5f);
    ASSERT_TRUE(draw(c.color));
    EXPECT_EQ(cgstandin::lastSetter("SpecularScale"), c.specularSetter);
    // The specular value passes through without arithmetic and can be compared exactly; the
    // diffuse colour comes from a division by 255 and needs the tolerance.
    EXPECT_EQ(cgstandin::lastValues("SpecularScale"), c.specularScale);
    expectNear(cgstandin::lastValues("DiffuseMaterial"), c.diffuseMaterial);
}

// The colour word 0x000080FF is (255, 128, 0) / 255 = (1, 0.50196, 0); with
// material lighting the diffuse factor 0.5 scales it to (0.5, 0.25098, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, CgTexBumpMaterialTest,
    testing::Values(
        // Specular off: scale 0 and the diffuse factor is 1, whatever was set.
        MaterialCase{
            "SpecularOff", false, false, 0x000080FFu, "cgGLSetParameter1f", {0}, {1, 1, 1, 1}},
        MaterialCase{"SpecularOnHostColourIgnored",
                     true,
                     false,
                     0x000080FFu,
                     "cgGLSetParameter4f",
                     {0.7f, 0.7f, 0.7f, 0.7f},
                     {0.5f, 0.5f, 0.5f, 1}},
        MaterialCase{"SpecularOnMaterialLighting",
                     true,
                     true,
                     0x000080FFu,
                     "cgGLSetParameter4f",
                     {0.7f, 0.7f, 0.7f, 0.7f},
                     {0.5f, 0.25098039f, 0, 1}},
        MaterialCase{"SpecularOffMaterialLighting",
                     false,
                     true,
                     0x000080FFu,
                     "cgGLSetParameter1f",
                     {0},
                     {1, 0.50196078f, 0, 1}}),
    tqs::test::CaseName());

TEST_F(CgTexBumpDrawTest, AmbientUnderMaterialLightingIsScaledOffsetAndTinted) {
    shader.setUseMaterialLighting(true);
    shader.setAmbientFactor(2.0f);
    // The offset is added after the factor is applied: 2 * (0.2 + 0.1) would give 0.6 where 0.5 is
    // expected.
    shader.setAmbientOffset(0.1f);
    ASSERT_TRUE(draw(0x000080FFu));  // (1, 128/255, 0); light-model ambient 0.2
    // 2 * 0.2 + 0.1 = 0.5, times the colour (1, 0.50196, 0).
    expectNear(cgstandin::lastValues("AmbientLight"), {0.5f, 0.25098039f, 0.0f, 1.0f});
}

// The light model's 0.2 and the enabled light's 0.1 add up to 0.3. The factor of 2 and the colour
// word are set on purpose: without material lighting neither may change the sum.
TEST_F(CgTexBumpDrawTest, AmbientWithoutMaterialLightingIsTheSum) {
    const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    fakegl::setLight(0, true, kOpaque, kOpaque, kOpaque, ambient);
    shader.setAmbientFactor(2.0f);
    ASSERT_TRUE(draw(0x000080FFu));
    expectNear(cgstandin::lastValues("AmbientLight"), {0.3f, 0.3f, 0.3f, 1.0f});
}

// AmbientLight is looked at before it is sent, so its absence stays silent, in contrast to
// SpecularScale, whose absence is printed.
TEST_F(CgTexBumpDrawTest, NoAmbientParameterNoUpload) {
    writeBumpPrograms("TexBump", bumpVertexParams(),
                      without(bumpFragmentParams(), {"AmbientLight"}));
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    std::string out = captureStdout([&] { EXPECT_TRUE(draw()); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(cgstandin::wasSet("AmbientLight"));
}

// The enabled names are listed alphabetically, not in the order in which begin enables them; the
// test checks that order on its own.
struct TextureCase {
    const char* name;
    bool diffuseMapEnabled;
    std::vector<std::string> enabled;
};
TQS_NAMED_CASE(TextureCase)

class CgTexBumpTextureTest : public CgTexBumpTest,
                             public testing::WithParamInterface<TextureCase> {};

TEST_P(CgTexBumpTextureTest, SetsAndEnablesItsMaps) {
    const TextureCase& c = GetParam();
    // The flag has to be in place before initialize, which is why this test builds on the fixture
    // that has not initialised the shader yet.
    shader.diffuseMapEnabled = c.diffuseMapEnabled;
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    fakegl::clearCalls();
    ASSERT_TRUE(beginDraw(shader, 0, false));
    EXPECT_EQ(cgstandin::enabledTextureParameters(), c.enabled);
    std::vector<std::string> order;
    for (const auto& call : fakegl::state().calls) {
        if (call.fn == "cgGLSetTextureParameter" || call.fn == "cgGLEnableTextureParameter") {
            order.push_back(call.text);
        }
    }
    // Each map appears twice, once for setting its texture and once for enabling it, in the order
    // normal, diffuse, illumination. Only the parameter names are collected, so this does not tell
    // which of the two calls came first.
    std::vector<std::string> expected = {"NormalMap", "NormalMap"};
    if (c.diffuseMapEnabled) {
        expected.insert(expected.end(), {"DiffuseMap", "DiffuseMap"});
    }
    expected.insert(expected.end(), {"IlluminationMap", "IlluminationMap"});
    EXPECT_EQ(order, expected);
    // Distinct textures of the service, the ones the leaf loaded.
    EXPECT_NE(cgstandin::lastTexture("NormalMap"), 0u);
    EXPECT_NE(cgstandin::lastTexture("IlluminationMap"), cgstandin::lastTexture("NormalMap"));
    EXPECT_EQ(cgstandin::wasSet("DiffuseMap"), c.diffuseMapEnabled);

    // end has to undo each enable made by begin, whichever maps the case used.
    shader.end();
    EXPECT_TRUE(cgstandin::enabledTextureParameters().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Maps, CgTexBumpTextureTest,
    testing::Values(
        TextureCase{"WithDiffuse", true, {"DiffuseMap", "IlluminationMap", "NormalMap"}},
        TextureCase{"WithoutDiffuse", false, {"IlluminationMap", "NormalMap"}}),
    tqs::test::CaseName());

// SpecularScale is sent without a look at its handle, so Cg raises one invalid-parameter error and
// one line is printed. begin still answers true: an error from the leaf's own uploads does not
// change the result, whereas one raised during the common setup makes it false.
TEST_F(CgTexBumpDrawTest, UncheckedAbsentParameterIsPrintedButKeepsTheResult) {
    writeBumpPrograms("TexBump", bumpVertexParams(),
                      without(bumpFragmentParams(), {"SpecularScale"}));
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    bool drawn = false;
    std::string out = captureStdout([&] { drawn = draw(); });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(out, std::string("ERROR: Cg: ") +
                       cgGetErrorString(static_cast<CGerror>(cgstandin::kInvalidParameter)) + "\n");
}

// The leaf feeds the programs exactly when the common setup bound them: also
// when it answered false for a Cg error raised after its binds, never when it
// stopped before them (without register combiners a parameter call crashes
// inside the Cg runtime on such a driver).
struct CommonFailureCase {
    const char* name;
    // Applied to an object that is already initialised, so the failure arises in begin and not
    // while the programs are compiled.
    void (*setup)(CgTexBumpShader&);
    bool bound;
};
TQS_NAMED_CASE(CommonFailureCase)

void withoutRegisterCombiners(CgTexBumpShader&) {
    // Replaces the whole string and so drops the register combiners extension that SetUp had
    // added.
    fakegl::state().extensions = "GL_ARB_multitexture";
}
// The runtime reports an error after the binds: a lookup on no program,
// made when the transparency is sent.
void raiseAtTransparency(const cgstandin::CallRecord& call) {
    // Should the lookup below bring the runtime back into this observer, the flag makes the nested
    // call do nothing.
    static bool raising = false;
    if (!raising && call.fn == "cgGLSetParameter4f" && call.subject == "Transparency") {
        raising = true;
        cgGetNamedParameter(nullptr, "Transparency");
        raising = false;
    }
}
void cgErrorAfterTheBinds(CgTexBumpShader&) {
    cgstandin::setCallObserver(raiseAtTransparency);
}

class CgTexBumpCommonFailureTest : public CgTexBumpDrawTest,
                                   public ::testing::WithParamInterface<CommonFailureCase> {};

TEST_P(CgTexBumpCommonFailureTest, FeedsTheProgramsOnlyWhenTheyWereBound) {
    const CommonFailureCase& c = GetParam();
    c.setup(shader);
    // Switched on so that GL_COLOR_SUM shows whether begin got as far as the leaf's own part.
    shader.colorSumEnabled = true;
    // Starts as the opposite of the expected answer, so the check cannot pass on the initial
    // value.
    bool drawn = true;
    captureStdout([&] { drawn = draw(); });
    cgstandin::setCallObserver(nullptr);
    EXPECT_FALSE(drawn);
    // Counted in the runtime's own log: the observer above replaced the
    // merge into the OpenGL log.
    const std::vector<std::string> calls = cgstandin::callNames();
    auto count = [&calls](const char* fn) { return std::count(calls.begin(), calls.end(), fn); };
    // One bind for the vertex program and one for the fragment program.
    EXPECT_EQ(count("cgGLBindProgram"), c.bound ? 2 : 0);
    EXPECT_EQ(cgstandin::wasSet("WorldViewProj"), c.bound);
    EXPECT_EQ(fakegl::state().enabled.count(GL_COLOR_SUM), c.bound ? 1u : 0u);
    // The normal, diffuse and environment maps.
    EXPECT_EQ(count("cgGLSetTextureParameter"), c.bound ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CgTexBumpCommonFailureTest,
    ::testing::Values(CommonFailureCase{"NoRegisterCombiners", withoutRegisterCombiners, false},
                      CommonFailureCase{"CgErrorAfterTheBinds", cgErrorAfterTheBinds, true}),
    tqs::test::CaseName());

// Before an initialize has compiled a pair there is nothing to feed: begin
// leaves the host's state as it was (no colour sum) and sets no parameter.
TEST_F(CgTexBumpTest, BeginWithoutAPairTouchesNothing) {
    // This configuration turns the colour sum on, so its absence after begin is due to the missing
    // pair and not to the switch.
    configureAsFactory();
    fakegl::clearCalls();
    cgstandin::clearCalls();
    bool drawn = true;
    const std::string out = captureStdout([&] { drawn = beginDraw(shader, 0, true); });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(fakegl::state().enabled.count(GL_COLOR_SUM), 0u);
    for (const char* fn :
         {"cgGLSetStateMatrixParameter", "cgGLSetParameter3fv", "cgGLSetParameter4fv",
          "cgGLSetTextureParameter", "cgGLEnableTextureParameter", "glEnable"}) {
        // The merging observer is in place here, so the OpenGL log counts the Cg calls as well.
        EXPECT_EQ(fakegl::countOf(fn), 0) << fn;
    }
    EXPECT_EQ(out, "");
}

// A change of projection after invalidate whose recompile fails leaves no
// pair: begin answers false and, as without a pair, enables no profile, binds
// nothing, leaves the colour sum off and sets no parameter.
TEST_F(CgTexBumpTest, AFailedRecompileInBeginLeavesTheHostsStateAlone) {
    configureAsFactory();
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    ASSERT_TRUE(beginDraw(shader, 0, false));
    shader.end();
    shader.invalidate();
    // Only the perspective vertex program is removed, and the next begin asks for the perspective
    // pair. The draw before used the orthographic pair, so the object has worked once and must not
    // fall back on what it had then.
    ASSERT_EQ(std::remove(cgPath("kv_Bumpv.cg").c_str()), 0);
    fakegl::clearCalls();
    cgstandin::clearCalls();
    bool drawn = true;
    // The output is captured but not compared; this test is about the state and the calls alone.
    captureStdout([&] { drawn = beginDraw(shader, 0, true); });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(fakegl::state().enabled.count(GL_COLOR_SUM), 0u);
    for (const char* fn :
         {"cgGLEnableProfile", "cgGLBindProgram", "cgGLSetStateMatrixParameter",
          "cgGLSetParameter4fv", "cgGLSetTextureParameter", "glEnable", "glBlendFunc"}) {
        EXPECT_EQ(fakegl::countOf(fn), 0) << fn;
    }
}

// Each pair keeps the handles of its own programs: the orthographic pair
// here declares no "LightType" and no "AmbientLight", the perspective pair
// both, and every begin feeds only what the bound pair declares.
TEST_F(CgTexBumpTest, EachProjectionFeedsTheHandlesOfItsOwnPair) {
    configureAsFactory();
    // Replaces the orthographic files only, and does so before initialize; the perspective pair
    // keeps the full parameter lists.
    writeProgram("kv_ortho_Bumpv.cg", without(bumpVertexParams(), {"LightType"}));
    writeProgram("kv_ortho_Bumpp.cg", without(bumpFragmentParams(), {"AmbientLight"}));
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    // Each projection comes up twice, so the second visit shows that changing back brings the
    // pair's own handles back and not those used last.
    for (bool perspective : {false, true, false, true}) {
        SCOPED_TRACE(perspective);
        // Cleared in each round, so the counts below belong to a single begin.
        cgstandin::clearCalls();
        ASSERT_TRUE(beginDraw(shader, 0, perspective));
        std::vector<std::string> subjects;
        for (const auto& call : cgstandin::calls()) {
            subjects.push_back(call.subject);
        }
        for (const char* name : {"LightType", "AmbientLight"}) {
            EXPECT_EQ(std::count(subjects.begin(), subjects.end(), name), perspective ? 1 : 0)
                << name;
        }
        EXPECT_EQ(std::count(subjects.begin(), subjects.end(), "LightDir1"), 1);
        EXPECT_EQ(std::count(subjects.begin(), subjects.end(), "<unknown>"), 0);
        EXPECT_TRUE(shader.end());
    }
    // Two programs for each of the two pairs; the later changes of projection add none.
    EXPECT_EQ(cgstandin::compiledFiles().size(), 4u);
}

TEST_F(CgTexBumpDrawTest, ColourSumAcrossTheBracket) {
    configureAsFactory();
    ASSERT_TRUE(draw());
    EXPECT_EQ(fakegl::state().enabled.count(GL_COLOR_SUM), 1u);

    fakegl::clearCalls();
    EXPECT_TRUE(shader.end());
    // The colour sum goes off first, before the texture parameters and the two profiles are
    // released. The list is compared whole, so an additional or reordered call fails the test.
    EXPECT_EQ(
        mergedCallNames(),
        (std::vector<std::string>{"glDisable", "cgGLDisableTextureParameter",
                                  "cgGLDisableTextureParameter", "glGetError", "cgGLDisableProfile",
                                  "cgGLDisableProfile", "glGetError", "cgGetError"}));
    EXPECT_EQ(fakegl::callsTo("glDisable")[0].args[0], GL_COLOR_SUM);
    EXPECT_EQ(fakegl::state().enabled.count(GL_COLOR_SUM), 0u);

    // suspend switches the colour sum off even when nothing is bound.
    fakegl::state().enabled.insert(GL_COLOR_SUM);
    fakegl::clearCalls();
    shader.suspend();
    EXPECT_EQ(mergedCallNames(), (std::vector<std::string>{"glDisable", "glGetError"}));
    EXPECT_EQ(fakegl::state().enabled.count(GL_COLOR_SUM), 0u);

    fakegl::clearCalls();
    shader.resume();
    // Only the last two calls are fixed: the colour sum comes back on after the rest of resume,
    // followed by an error check.
    std::vector<std::string> names = mergedCallNames();
    // The size is unsigned, so subtracting 2 from a shorter list would wrap and index out of
    // range; the assertion ends the test before that.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "glEnable");
    EXPECT_EQ(names.back(), "glGetError");
    EXPECT_EQ(fakegl::state().enabled.count(GL_COLOR_SUM), 1u);
}

// The colour sum switch is left off here, so a colour sum the host has set must not be touched by
// any of the four calls. Other capabilities may be switched; the first argument tells them apart.
TEST_F(CgTexBumpDrawTest, ColourSumOffLeavesItAlone) {
    ASSERT_TRUE(draw());
    shader.suspend();
    shader.resume();
    shader.end();
    for (const char* fn : {"glEnable", "glDisable"}) {
        for (const auto& call : fakegl::callsTo(fn)) {
            EXPECT_NE(call.args[0], GL_COLOR_SUM) << fn;
        }
    }
}

// The blend factor is the destination factor. suspend goes back to GL_ONE_MINUS_SRC_ALPHA for the
// host's drawing, and resume has to set GL_ONE again from the object's own setting, as well as
// enable the three maps that suspend had disabled.
TEST_F(CgTexBumpDrawTest, SuspendAndResumeRestoreTheBlendFunction) {
    shader.setBlendFactor(GL_ONE);
    ASSERT_TRUE(draw());
    EXPECT_EQ(fakegl::state().blendDst, static_cast<GLenum>(GL_ONE));
    shader.suspend();
    EXPECT_EQ(fakegl::state().blendDst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(cgstandin::enabledTextureParameters().empty());
    shader.resume();
    EXPECT_EQ(fakegl::state().blendDst, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(cgstandin::enabledTextureParameters(),
              (std::vector<std::string>{"DiffuseMap", "IlluminationMap", "NormalMap"}));
}

TEST_F(CgTexBumpDrawTest, SetColorActsLikeTheBase) {
    shader.setColor(0x00FF0000u);
    // The next begin replaces it with its own argument.
    shader.setUseMaterialLighting(true);
    // With red in the lowest byte, this argument is red and the colour set above is blue, so the
    // (1, 0, 0, 1) expected below can only come from begin. Material lighting has to be on, since
    // DiffuseMaterial ignores the colour without it.
    ASSERT_TRUE(draw(0x000000FFu));
    expectNear(cgstandin::lastValues("DiffuseMaterial"), {1, 0, 0, 1});
}

}  // namespace
}  // namespace cgtest
