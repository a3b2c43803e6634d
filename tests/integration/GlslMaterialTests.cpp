// The GLSL material on Mesa, end to end: the plug-in loaded by path, the
// demo data, real shading read back from the framebuffer.
#include <gtest/gtest.h>

#include "glcaps/GlHeaders.h"
#include "host/Lights.h"
#include "host/Mesh.h"
#include "host/ReadBack.h"
#include "host/Scene.h"
#include "tests/integration/MesaHost.h"

namespace itest {
namespace {

// Renders with the GLSL material and judges it by what can be read back: mean colours, roughness,
// the current program and the texture requests. A test creates a material through the fixture's
// service, initialises it from a data folder, then hands it to drawFrame with a DrawSetup, or
// calls begin and end itself when it has to look between the two. The service is a fixture member,
// so googletest gives each test a new one, and its request list starts out with that test.
class GlslMaterial : public ::testing::Test {
  protected:
    void SetUp() override { mainContext(); }

    // Gives a material that has loaded its maps from dir. The checks are EXPECT because ASSERT
    // returns without a value and cannot stand in a function that returns a pointer; a failure is
    // recorded and the test goes on.
    ShaderObject* ready(const std::string& dir) {
        ShaderObject* m = newGlslMaterial(service);
        EXPECT_TRUE(m->isSupported());
        EXPECT_TRUE(m->initialize(dir.c_str()));
        m->setUseMaterialLighting(true);
        return m;
    }

    host::HostTextureService service;
};

TEST_F(GlslMaterial, SupportedInitialisedAndDrawsOnTheDemoData) {
    // The steps of ready() stand here with ASSERT, which ends the test before drawing if one of
    // them fails.
    ShaderObject* m = newGlslMaterial(service);
    ASSERT_TRUE(m->isSupported());
    ASSERT_TRUE(m->initialize(dataDir().c_str()));
    // All four maps came from the demo data, each on its first name.
    ASSERT_EQ(service.requests().size(), 4u);
    for (const auto& r : service.requests()) {
        EXPECT_NE(r.texture, 0u) << r.path << ": " << r.error;
    }
    DrawSetup setup;
    const image::Rgba8Image img = drawFrame(*m, setup);
    EXPECT_GT(coverage(img, setup.background), 0.3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(currentProgram(), 0u) << "end leaves no program current";
}

TEST_F(GlslMaterial, LitSideIsBrighterThanUnlitSide) {
    ShaderObject* m = ready(dataDir());
    DrawSetup setup;
    setup.lights = "side";  // from the left only, no ambient
    const image::Rgba8Image img = drawFrame(*m, setup);
    // The outer thirds are compared; the middle third, where light turns to shade, stays out of
    // both means.
    const Rgb left = meanColour(img, 0, 0, kSize / 3, kSize, setup.background);
    const Rgb right = meanColour(img, 2 * kSize / 3, 0, kSize, kSize, setup.background);
    EXPECT_GT(left.luminance(), 2.0 * right.luminance())
        << "left " << left.luminance() << " right " << right.luminance();
}

TEST_F(GlslMaterial, RedLightTintsAWhiteSurface) {
    ShaderObject* m = ready(dataDir());
    DrawSetup setup;
    setup.lights = "key";
    const Rgb white = meanColour(drawFrame(*m, setup), 0, 0, kSize, kSize, setup.background);
    setup.lights = "red";
    const Rgb red = meanColour(drawFrame(*m, setup), 0, 0, kSize, kSize, setup.background);
    // The allowed gap grows with the brightness: at a mean red of 200, green may differ by less
    // than 30.
    EXPECT_LT(std::abs(white.r - white.g), 0.15 * white.r) << "white light keeps white grey";
    EXPECT_GT(red.r, 2.0 * red.g);
    EXPECT_GT(red.r, 2.0 * red.b);
}

// One table for the blending cases: the same half-transparent sphere over a
// red background, blended normally and additively, against the opaque one.
TEST_F(GlslMaterial, TransparencyAndBlendFactorChangeTheBlendedResult) {
    struct Case {
        const char* name;
        float transparency;
        uint32_t blendFactor;
        Rgb seen;
    };
    Case cases[] = {
        {"opaque", 0.0f, 0, {}},
        {"half, normal blending", 0.5f, 0, {}},
        {"half, GL_ONE", 0.5f, GL_ONE, {}},
    };
    for (Case& c : cases) {
        ShaderObject* m = ready(dataDir());
        m->setMaterialTransparency(c.transparency);
        m->setBlendFactor(c.blendFactor);
        DrawSetup setup;
        setup.color = 0xFFFFFF;
        // 0.8 is 204 of 255. At half transparency normal blending keeps about 102 of that red and
        // GL_ONE the whole 204, before clamping, so the margins of 40 below leave room for the
        // shading.
        setup.background[0] = 0.8f;
        setup.blend = true;
        // Only a window in the middle is averaged, where the sphere covers the frame, so the
        // background can count only through blending.
        c.seen = meanColour(drawFrame(*m, setup), 48, 48, 80, 80);
    }
    const Rgb& opaque = cases[0].seen;
    const Rgb& normal = cases[1].seen;
    const Rgb& additive = cases[2].seen;
    // Red shows through the transparent sphere, and is added fully with GL_ONE.
    EXPECT_GT(normal.r - normal.g, opaque.r - opaque.g + 40);
    EXPECT_GT(additive.r, normal.r + 40);
    EXPECT_GT(additive.luminance(), normal.luminance() + 10);
}

TEST_F(GlslMaterial, PerspectiveAndOrthographicBothDrawWithTheirOwnProgram) {
    ShaderObject* m = ready(dataDir());
    struct Case {
        bool perspective;
        GLuint program;
    };
    Case cases[] = {{true, 0}, {false, 0}};
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (Case& c : cases) {
        DrawSetup setup;
        setup.perspective = c.perspective;
        const image::Rgba8Image img = drawFrame(*m, setup);
        EXPECT_GT(coverage(img, setup.background), 0.3) << c.perspective;
        EXPECT_GT(meanColour(img, 56, 56, 72, 72).luminance(), 60.0) << c.perspective;
        // drawFrame has already ended the material, and end leaves no program current. A begin and
        // end pair without drawing shows which program this projection selects.
        ASSERT_TRUE(m->begin(0xFFFFFF, identity, identity, 0, c.perspective, nullptr, 0));
        c.program = currentProgram();
        m->end();
        EXPECT_NE(c.program, 0u);
    }
    EXPECT_NE(cases[0].program, cases[1].program);
}

TEST_F(GlslMaterial, NormalMapGrainsTheShadingComparedWithAFlatMap) {
    // Both materials load through the one service and are drawn with the same setup, so only the
    // maps in their folders differ.
    ShaderObject* grained = ready(dataDir());
    ShaderObject* flat = ready(variantsDir() + "/flat");
    DrawSetup setup;
    const image::Rgba8Image a = drawFrame(*grained, setup);
    const image::Rgba8Image b = drawFrame(*flat, setup);
    const double rough = roughness(a, 40, 40, 88, 88);
    const double smooth = roughness(b, 40, 40, 88, 88);
    EXPECT_GT(rough, 3.0 * smooth) << "grained " << rough << " flat " << smooth;
}

TEST_F(GlslMaterial, BmpFallbackMapsLoadWhenNoDdsFilesExist) {
    ShaderObject* m = ready(variantsDir() + "/bmp");
    std::vector<std::string> served;
    for (const auto& r : service.requests()) {
        // A request with texture 0 loaded nothing, such as a name tried before the fallback, and
        // is skipped. The others lose their folder: a path ending in /bmp/normalmap.bmp gives
        // normalmap.bmp.
        if (r.texture != 0) {
            served.push_back(r.resolved.substr(r.resolved.find_last_of('/') + 1));
        }
    }
    // The comparison covers the order of loading as well as the names. The cube map is still a DDS
    // file in this folder.
    EXPECT_EQ(served, (std::vector<std::string>{"diffusemap.bmp", "specilluminationmap.bmp",
                                                "normalmap.bmp", "cubemap.dds"}));
    DrawSetup setup;
    EXPECT_GT(coverage(drawFrame(*m, setup), setup.background), 0.3);
}

TEST_F(GlslMaterial, TwoSidedLightingLightsBackFacesFromTheFront) {
    // Only the back faces of the sphere are drawn (the inside of its far
    // half), lit from the front: their own normals face away from the light,
    // so they stay dark unless two-sided lighting flips them.
    ShaderObject* m = ready(dataDir());
    double seen[2] = {0, 0};
    for (bool twoSided : {false, true}) {
        host::setTwoSidedLighting(twoSided);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        DrawSetup setup;
        // The bool is the index: false fills seen[0] and true fills seen[1].
        seen[twoSided] =
            meanColour(drawFrame(*m, setup), 0, 0, kSize, kSize, setup.background).luminance();
        glDisable(GL_CULL_FACE);
    }
    host::setTwoSidedLighting(false);
    // The environment reflection lights both; the lights only the flipped.
    EXPECT_GT(seen[1], 1.4 * seen[0]) << "one-sided " << seen[0] << " two-sided " << seen[1];
}

TEST_F(GlslMaterial, SuspendDrawsFixedFunctionThenResumeRebindsTheProgram) {
    ShaderObject* m = ready(dataDir());
    DrawSetup setup;
    // The frame is set up step by step instead of through drawFrame, because suspend and resume
    // have to come between begin and end.
    host::clearFrame(0, 0, 0);
    host::applyLightPreset("key");
    const host::Camera camera = host::makeCamera(true, 1.0f, 0.0f, 0.0f, 1.0f);
    host::loadCamera(camera);
    ASSERT_TRUE(m->begin(0xFFFFFF, camera.view.data(), camera.view.data(), 0, true, nullptr, 0));
    const GLuint program = currentProgram();
    ASSERT_NE(program, 0u);

    m->suspend();
    EXPECT_EQ(currentProgram(), 0u);
    // A flat red square in the top left corner, by the fixed-function pipeline.
    glPushAttrib(GL_ENABLE_BIT);
    // Without lighting the colour from glColor3f reaches the screen unchanged. Without the depth
    // test the square is drawn whatever the depth buffer holds, and it writes no depth that could
    // hide the sphere.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // With both matrices at identity the vertices are clip coordinates: x from -1 to -0.6 and y
    // from 0.6 to 1 span a fifth of the frame each way. The pushed matrices keep the camera for
    // the sphere.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, 0.6f);
    glVertex2f(-0.6f, 0.6f);
    glVertex2f(-0.6f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // GL_ENABLE_BIT does not cover the matrix mode, so it is set back by hand.
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();

    m->resume();
    EXPECT_EQ(currentProgram(), program);
    host::drawMesh(host::makeMeshByName("sphere"), gl());
    EXPECT_TRUE(m->end());

    const image::Rgba8Image img = host::readFramebuffer(kSize, kSize);
    // The square at positive y is looked for in the low rows, so the first row of the image is the
    // top one. The window keeps clear of the frame's border.
    const Rgb corner = meanColour(img, 2, 2, 20, 20);
    EXPECT_NEAR(corner.r, 255, 1);
    EXPECT_NEAR(corner.g, 0, 1);
    EXPECT_NEAR(corner.b, 0, 1);
    // GL_ENABLE_BIT does not save the current colour either, so red is still set after
    // glPopAttrib. The near equality of red and green shows that it does not reach the material's
    // shading.
    const Rgb centre = meanColour(img, 56, 56, 72, 72);
    EXPECT_GT(centre.luminance(), 60.0);
    EXPECT_LT(std::abs(centre.r - centre.g), 0.2 * centre.r) << "the sphere is shaded, not red";
}

}  // namespace
}  // namespace itest
