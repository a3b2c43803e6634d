// The factory against the fakes: what each mode builds and how it names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cg/CgTexBumpShader.h"
#include "glsl/GlslTexEnvShader.h"
#include "plugin/Factory.h"
#include "tests/factory/CountingAllocator.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeTextureService.h"
#include "tests/fakes/cgrt/CgStandIn.h"
#include "tests/support/TempFolder.h"

namespace {

// Calls createShaderObject with a host argument and a mode, then casts the returned ShaderObject
// pointer down to the concrete back end, CgTexBumpShader for mode 0 and GlslTexEnvShader for mode
// 1, to read its fields. The cast is static, so it holds only while the mode passed matches the
// type named. The caller owns the object, and the tests delete it through that concrete type.
// SetUp resets the fake driver's shared state before each test, so recorded calls start from none.
// One test goes on to drive a Cg object through initialize, begin and end to see which files it
// asks for.
class FactoryTest : public ::testing::Test {
  protected:
    void SetUp() override { fakegl::reset(); }
};

TEST_F(FactoryTest, ModesOtherThanCgAndGlslGiveNullAndAllocateNothing) {
    // 0x100 and 0x101 have the low bytes 0 and 1, so a factory that looked at the low byte alone
    // would take them for the two valid modes. The value 2 is the first past the valid range.
    const uint32_t modes[] = {2, 3, 0xFFFFFFFFu /* -1 */, 0x80000000u, 0x100u, 0x101u};
    for (uint32_t mode : modes) {
        // Read just before the call, so the later comparison spans the call and the passing
        // assertion around it. The text after << is built only on failure and adds no allocation.
        long before = allocationCount();
        EXPECT_EQ(createShaderObject(7, mode), nullptr) << "mode " << mode;
        EXPECT_EQ(allocationCount(), before) << "mode " << mode;
        EXPECT_EQ(fakegl::state().calls.size(), 0u) << "mode " << mode;
    }
}

TEST_F(FactoryTest, CgModeBuildsTheNamedBumpMaterial) {
    // The two arguments are unlike on purpose: if the factory swapped them, 0x1234 would arrive as
    // the mode and the result would be null.
    std::unique_ptr<CgTexBumpShader> cg(
        static_cast<CgTexBumpShader*>(createShaderObject(0x1234u, 0)));
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cg->hostArg, 0x1234u);
    EXPECT_STREQ(cg->shaderName, "DIWoodBeech");
    EXPECT_STREQ(cg->vendor, "NVIDIA");
    EXPECT_STREQ(cg->renderers, "NV20;NV25;NV30");
    EXPECT_FALSE(cg->diffuseMapEnabled);
    EXPECT_TRUE(cg->colorSumEnabled);
    EXPECT_TRUE(cg->hostFlagAValue);
    EXPECT_TRUE(cg->hostFlagBValue);
    EXPECT_FALSE(cg->hostFlagCValue);
    // The factory touches no OpenGL state.
    EXPECT_EQ(fakegl::state().calls.size(), 0u);
}

TEST_F(FactoryTest, GlslModeBuildsTheNamedBumpMaterial) {
    std::unique_ptr<GlslTexEnvShader> glsl(
        static_cast<GlslTexEnvShader*>(createShaderObject(0, 1)));
    ASSERT_NE(glsl, nullptr);
    EXPECT_EQ(glsl->hostArg, 0u);
    EXPECT_STREQ(glsl->shaderName, "DITexEnvShader");
    EXPECT_STREQ(glsl->vendor, "3Dlabs");
    EXPECT_STREQ(glsl->renderers, "P10");
    EXPECT_EQ(glsl->materialName, "PlasticMT11040");
    EXPECT_TRUE(glsl->programNameSet);
    EXPECT_EQ(glsl->programName, "Bump");
    EXPECT_TRUE(glsl->hostFlagAValue);
    EXPECT_TRUE(glsl->hostFlagBValue);
}

// The program files and the texture folder come from "Bump" and
// "PlasticMT11040", not from the class defaults ("kv_TexBumpv.cg", ...).
TEST_F(FactoryTest, CgObjectCompilesTheBumpProgramsAndLoadsThePlasticMaps) {
    // SetUp resets only the fake driver. The list of compiled files is compared whole below, so
    // compiles from an earlier test must be gone.
    cgstandin::reset();
    const tqs::test::TempFolder data("tqs-factory");
    ASSERT_FALSE(data.path().empty());
    const std::string root = data.path().string();
    // One text serves both vertex files and one both fragment files, since the test checks which
    // paths are compiled and not what they hold.
    const char* vertex = "float4 main(uniform float4x4 WorldViewProj) : POSITION { return 0; }\n";
    const char* fragment = "float4 main(uniform sampler2D NormalMap) : COLOR { return 0; }\n";
    for (const char* file : {"cg/kv_ortho_Bumpv.cg", "cg/kv_Bumpv.cg"}) {
        ASSERT_TRUE(data.write(file, vertex));
    }
    for (const char* file : {"cg/kv_ortho_Bumpp.cg", "cg/kv_Bumpp.cg"}) {
        ASSERT_TRUE(data.write(file, fragment));
    }
    // Extension names are separated by spaces, so the leading space keeps the first new name from
    // running into the last one already there.
    fakegl::state().extensions += " GL_NV_register_combiners GL_ARB_vertex_program";

    std::unique_ptr<CgTexBumpShader> cg(static_cast<CgTexBumpShader*>(createShaderObject(0, 0)));
    ASSERT_NE(cg, nullptr);
    FakeTextureService service;
    service.acceptAll = true;
    // A fresh object has a null textureService, so it is set here, before initialize and begin.
    cg->textureService = &service;
    ASSERT_TRUE(cg->initialize(root.c_str()));
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Swallows what begin and end print; the captured text is dropped. GoogleTest allows one
    // stdout capture at a time, so the matching GetCapturedStdout must follow.
    testing::internal::CaptureStdout();
    cg->begin(0xFFFFFF, view, view, 0, true, view, 0);
    cg->end();
    testing::internal::GetCapturedStdout();

    // Written out, joined with '/' as the Linux library joins: initialize
    // compiles the orthographic pair (a new object's projection), the
    // perspective begin the other.
    const std::vector<std::string> expected = {root + "/cg/kv_ortho_Bumpv.cg",
                                               root + "/cg/kv_ortho_Bumpp.cg",
                                               root + "/cg/kv_Bumpv.cg", root + "/cg/kv_Bumpp.cg"};
    EXPECT_EQ(cgstandin::compiledFiles(), expected);

    const std::vector<std::string> paths = service.requestedPaths();
    auto requested = [&](const std::string& p) {
        return std::find(paths.begin(), paths.end(), p) != paths.end();
    };
    // Only the first path contains the material name, so it is the one that shows the factory's
    // name reaching the texture path; the second lies in the bumpShaders folder.
    EXPECT_TRUE(requested(root + "/textures/PlasticMT11040/NormalMap.dds"));
    EXPECT_TRUE(requested(root + "/textures/bumpShaders/SpecIlluminationMap.dds"));
    // The factory switches the material's diffuse map off.
    EXPECT_FALSE(requested(root + "/textures/PlasticMT11040/DiffuseMap.dds"));
}

// Both kinds answer the host alike on the host-facing properties.
TEST_F(FactoryTest, FreshObjectsOfBothModesReportTheSameHostProperties) {
    for (uint32_t mode : {0u, 1u}) {
        ShaderObject* object = createShaderObject(0, mode);
        ASSERT_NE(object, nullptr) << "mode " << mode;
        // EXPECT_FLOAT_EQ accepts a difference of up to four units in the last place; the
        // EXPECT_EQ after it accepts none.
        EXPECT_FLOAT_EQ(object->hostScalar(), 0.08f) << "mode " << mode;
        EXPECT_EQ(object->hostScalar(), 0.08f) << "mode " << mode;  // the single-precision value
        EXPECT_TRUE(object->hostFlagA()) << "mode " << mode;
        EXPECT_TRUE(object->hostFlagB()) << "mode " << mode;
        EXPECT_FALSE(object->hostFlagC()) << "mode " << mode;
        EXPECT_TRUE(object->ignoresColor()) << "mode " << mode;
        EXPECT_FALSE(object->isBlended()) << "mode " << mode;
        EXPECT_FALSE(object->isUpToDate()) << "mode " << mode;
        object->markUpToDate();
        EXPECT_TRUE(object->isUpToDate()) << "mode " << mode;
        EXPECT_EQ(object->textureService, nullptr) << "mode " << mode;
        // The pointer has the base type here, so the mode decides which concrete type to delete
        // through. A mode added to the loop needs its own branch.
        if (mode == 0) {
            delete static_cast<CgTexBumpShader*>(object);
        } else {
            delete static_cast<GlslTexEnvShader*>(object);
        }
    }
}

TEST_F(FactoryTest, TwoCallsGiveDistinctIndependentObjects) {
    std::unique_ptr<CgTexBumpShader> a(static_cast<CgTexBumpShader*>(createShaderObject(1, 0)));
    std::unique_ptr<CgTexBumpShader> b(static_cast<CgTexBumpShader*>(createShaderObject(2, 0)));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    // Only the first object is changed, so state shared between the two would show up in the
    // second one's answers.
    a->setBlendFactor(GL_ONE);
    a->markUpToDate();
    EXPECT_TRUE(a->isBlended());
    EXPECT_FALSE(b->isBlended());
    EXPECT_TRUE(a->isUpToDate());
    EXPECT_FALSE(b->isUpToDate());
    EXPECT_EQ(a->hostArg, 1u);
    EXPECT_EQ(b->hostArg, 2u);

    std::unique_ptr<GlslTexEnvShader> c(static_cast<GlslTexEnvShader*>(createShaderObject(3, 1)));
    std::unique_ptr<GlslTexEnvShader> d(static_cast<GlslTexEnvShader*>(createShaderObject(4, 1)));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(d, nullptr);
    c->setTransparency(0.5f);
    c->setBlendFactor(GL_ONE);
    EXPECT_EQ(c->parameters.transparency, 0.5f);
    EXPECT_EQ(d->parameters.transparency, 0.0f);
    EXPECT_EQ(d->blendFactor(), 0u);
}

}  // namespace
