// The shipped data/cg programs, not hand-written fixtures, run through the
// Cg runtime stand-in by the object the factory builds in Cg mode: every
// parameter the object looks up is there, every setter it calls suits the
// declared type, and nothing is printed (an error would be, as "ERROR: Cg:").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cg/CgTexBumpShader.h"
#include "plugin/Factory.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeTextureService.h"
#include "tests/fakes/cgrt/CgStandIn.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each parameter the object sets at begin and the call it sets it with, from
// a reading of CgShaderObject, CgDrawSetup and CgTexBumpDraw. "SpecularScale"
// gets four floats with the material's specular on and one float without.
struct Setting {
    const char* name;
    const char* setter;
};

const Setting kEveryBegin[] = {
    {"WorldViewProj", "cgGLSetStateMatrixParameter"},
    {"World", "cgGLSetStateMatrixParameter"},
    {"WorldIT", "cgGLSetStateMatrixParameter"},
    {"doubleSided", "cgGLSetParameter1f"},
    {"EyeDir", "cgGLSetParameter3fv"},
    {"LightDir1", "cgGLSetParameter4f"},   // directional: the normalised vector
    {"LightDir2", "cgGLSetParameter4fv"},  // a point light, with "LightType" declared
    {"LightDir3", "cgGLSetParameter4f"},   // disabled
    {"LightColor1", "cgGLSetParameter4fv"},
    {"LightColor2", "cgGLSetParameter4fv"},
    {"LightColor3", "cgGLSetParameter4fv"},
    {"LightSpec1", "cgGLSetParameter4fv"},
    {"LightSpec2", "cgGLSetParameter4fv"},
    {"LightSpec3", "cgGLSetParameter4fv"},
    {"LightType", "cgGLSetParameter4fv"},
    {"DiffuseMaterial", "cgGLSetParameter4fv"},
    {"AmbientLight", "cgGLSetParameter4fv"},
    {"Transparency", "cgGLSetParameter4f"},
    {"NormalMap", "cgGLSetTextureParameter"},
    {"IlluminationMap", "cgGLSetTextureParameter"},
};

struct DrawCase {
    const char* name;
    bool perspective;
    bool materialSpecular;
    const char* specularSetter;
    const char* boundFragment;  // the fragment program begin binds for this projection
};
TQS_NAMED_CASE(DrawCase)

class ShippedCgProgramsOnTheStandIn : public testing::TestWithParam<DrawCase> {
  protected:
    void SetUp() override {
        fakegl::reset();
        fakegl::state().extensions += " GL_NV_register_combiners";
        cgstandin::reset();
        ASSERT_FALSE(folder.path().empty());
        dataDir = folder.path().string();
        fs::copy(TQS_CG_DATA_SOURCE_DIR, folder.path() / "cg");
        textures.acceptAll = true;
    }
    void TearDown() override { cgstandin::reset(); }
    tqs::test::TempFolder folder{"tqs_cg_shipped"};
    std::string dataDir;
    FakeTextureService textures;
};

TEST_P(ShippedCgProgramsOnTheStandIn, EveryParameterIsFoundAndEverySetterAccepted) {
    const DrawCase& c = GetParam();
    std::unique_ptr<CgTexBumpShader> object(
        static_cast<CgTexBumpShader*>(createShaderObject(0, 0)));
    ASSERT_NE(object, nullptr);
    object->textureService = &textures;

    const float directional[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const float point[4] = {1.0f, 2.0f, 2.0f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float dim[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    fakegl::setLight(0, true, directional, white, white, dim);
    fakegl::setLight(1, true, point, white, white, dim);
    fakegl::setLight(2, false, directional, white, white, dim);
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    std::vector<std::string> enabledWhileDrawing;
    std::string boundFragment;
    bool initialized = false;
    bool began = false;
    const std::string printed = [&] {
        testing::internal::CaptureStdout();
        object->setUseMaterialLighting(true);
        object->setUseMaterialSpecular(c.materialSpecular);
        object->setSpecular(0.5f);
        object->setDiffuseFactor(0.8f);
        initialized = object->initialize(dataDir.c_str());
        began = object->begin(0x00336699u, nullptr, view, 0, c.perspective, nullptr, 0);
        boundFragment = cgstandin::programFile(cgstandin::boundProgram(CG_PROFILE_FP20));
        object->setDoubleSided(true);
        object->suspend();
        object->resume();
        enabledWhileDrawing = cgstandin::enabledTextureParameters();
        object->end();
        return testing::internal::GetCapturedStdout();
    }();

    EXPECT_TRUE(initialized);
    EXPECT_TRUE(began);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(cgstandin::errorsRaised(), 0);
    EXPECT_EQ(cgstandin::compiledFiles().size(), 4u);  // both pairs, by initialize
    EXPECT_EQ(fs::path(boundFragment).filename(), c.boundFragment);
    for (const Setting& s : kEveryBegin) {
        EXPECT_EQ(cgstandin::lastSetter(s.name), s.setter) << s.name;
    }
    EXPECT_EQ(cgstandin::lastSetter("SpecularScale"), c.specularSetter);
    EXPECT_FALSE(cgstandin::wasSet("DiffuseMap"));
    EXPECT_EQ(enabledWhileDrawing, (std::vector<std::string>{"IlluminationMap", "NormalMap"}));
}

INSTANTIATE_TEST_SUITE_P(Draws, ShippedCgProgramsOnTheStandIn,
                         testing::Values(DrawCase{"PerspectiveSpecularOn", true, true,
                                                  "cgGLSetParameter4f", "kv_Bumpp.cg"},
                                         DrawCase{"PerspectiveSpecularOff", true, false,
                                                  "cgGLSetParameter1f", "kv_Bumpp.cg"},
                                         DrawCase{"OrthographicSpecularOn", false, true,
                                                  "cgGLSetParameter4f", "kv_ortho_Bumpp.cg"},
                                         DrawCase{"OrthographicSpecularOff", false, false,
                                                  "cgGLSetParameter1f", "kv_ortho_Bumpp.cg"}),
                         tqs::test::CaseName());

// The values the stand-in keeps: SpecularScale is a float4 (fp20 puts a
// float in x of a combiner constant, which the combiners cannot spread over
// rgb): four floats set it whole, one float sets its x.
TEST_F(ShippedCgProgramsOnTheStandIn, SpecularScaleIsAFloat4ThatBothSettersSet) {
    CGcontext context = cgCreateContext();
    const std::string path = (fs::path(dataDir) / "cg" / "kv_Bumpp.cg").string();
    CGprogram program =
        cgCreateProgramFromFile(context, CG_SOURCE, path.c_str(), CG_PROFILE_FP20, "main", nullptr);
    ASSERT_NE(program, nullptr);
    CGparameter scale = cgGetNamedParameter(program, "SpecularScale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(cgGetParameterType(scale), CG_FLOAT4);
    float value[16] = {};
    cgGLSetParameter4f(scale, 0.5f, 0.6f, 0.7f, 0.8f);
    ASSERT_EQ(cgGetParameterValuefr(scale, 16, value), 4);
    EXPECT_EQ(value[0], 0.5f);
    EXPECT_EQ(value[3], 0.8f);
    cgGLSetParameter1f(scale, 0.0f);
    ASSERT_EQ(cgGetParameterValuefr(scale, 16, value), 4);
    EXPECT_EQ(value[0], 0.0f);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
}

}  // namespace
