// The Cg back end's life cycle on the real Cg runtime through the layer, as a
// host drives it: a change of projection (the recompile), suspend and resume
// around fixed-function drawing, invalidate and initialize again, a second
// viewer sharing the first one's objects, two-sided lighting, and
// transparency with blending.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/Camera.h"
#include "host/HostTextureService.h"
#include "host/Lights.h"
#include "host/Mesh.h"
#include "host/ReadBack.h"
#include "host/Scene.h"
#include "tests/integration/MesaHost.h"
#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace itest {
namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kBox[6] = {-1, -1, -1, 1, 1, 1};

ShaderObject* readyCg(host::HostTextureService& service) {
    ShaderObject* cg = plugin().createShaderObject(0, host::kModeCg);
    if (cg == nullptr) {
        return nullptr;
    }
    cg->textureService = &service;
    if (!cg->isSupported() || !cg->initialize(dataDir().c_str())) {
        return nullptr;
    }
    return cg;
}

image::Rgba8Image frame(ShaderObject& cg, bool perspective = true) {
    DrawSetup setup;
    setup.perspective = perspective;
    return drawFrame(cg, setup);
}

bool samePicture(const image::Rgba8Image& a, const image::Rgba8Image& b) {
    return a.pixels == b.pixels;
}

struct LifeCycleCase {
    const char* name;
    void (*run)(ShaderObject& cg, host::HostTextureService& service);
};
TQS_NAMED_CASE(LifeCycleCase)

const LifeCycleCase kLifeCycle[] = {
    // initialize compiles the orthographic pair; the first perspective
    // begin compiles the other, the next orthographic one back again.
    {"projection_change_recompiles",
     [](ShaderObject& cg, host::HostTextureService&) {
         const image::Rgba8Image first = frame(cg, true);
         const image::Rgba8Image ortho = frame(cg, false);
         const image::Rgba8Image again = frame(cg, true);
         const float black[3] = {0, 0, 0};
         EXPECT_GT(coverage(ortho, black), 0.3);
         EXPECT_FALSE(samePicture(first, ortho));
         EXPECT_TRUE(samePicture(first, again));
     }},
    // suspend switches the programs off for fixed-function drawing; resume
    // puts them back, and the material draws as in an undisturbed frame.
    {"suspend_and_resume",
     [](ShaderObject& cg, host::HostTextureService&) {
         const image::Rgba8Image reference = frame(cg);
         host::clearFrame(0, 0, 0);
         EXPECT_TRUE(host::applyLightPreset("key"));
         const host::Camera camera = host::makeCamera(true, 1.0f, 0.0f, 0.0f, 1.0f);
         host::loadCamera(camera);
         ASSERT_TRUE(cg.begin(0xFFFFFF, kIdentity, camera.view.data(), 0, 1, kBox, 0));
         cg.suspend();
         EXPECT_FALSE(glIsEnabled(GL_REGISTER_COMBINERS_NV));
         EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_NV));
         // A fixed-function quad in the lower left corner, away from the part.
         glMatrixMode(GL_PROJECTION);
         glPushMatrix();
         glLoadIdentity();
         glMatrixMode(GL_MODELVIEW);
         glPushMatrix();
         glLoadIdentity();
         glDisable(GL_LIGHTING);
         glBegin(GL_QUADS);
         glColor3f(1.0f, 0.0f, 0.0f);
         glVertex2f(-1.0f, -1.0f);
         glVertex2f(-0.9f, -1.0f);
         glVertex2f(-0.9f, -0.9f);
         glVertex2f(-1.0f, -0.9f);
         glEnd();
         glPopMatrix();
         glMatrixMode(GL_PROJECTION);
         glPopMatrix();
         glMatrixMode(GL_MODELVIEW);
         EXPECT_TRUE(host::applyLightPreset("key"));
         cg.resume();
         EXPECT_TRUE(glIsEnabled(GL_REGISTER_COMBINERS_NV));
         host::drawMesh(host::makeMeshByName("sphere"), gl());
         EXPECT_TRUE(cg.end());
         const image::Rgba8Image seen = host::readFramebuffer(kSize, kSize);
         const uint8_t* corner = seen.at(2, kSize - 3);
         EXPECT_EQ(corner[0], 255);
         EXPECT_EQ(corner[1], 0);
         const uint8_t* a = seen.at(kSize / 2, kSize / 2);
         const uint8_t* b = reference.at(kSize / 2, kSize / 2);
         EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]);
     }},
    {"invalidate_and_initialize_again",
     [](ShaderObject& cg, host::HostTextureService&) {
         const image::Rgba8Image before = frame(cg);
         cg.invalidate();
         ASSERT_TRUE(cg.initialize(dataDir().c_str()));
         EXPECT_TRUE(samePicture(before, frame(cg)));
     }},
    // A second viewer: a context sharing the first one's objects.
    {"second_shared_viewer",
     [](ShaderObject& cg, host::HostTextureService&) {
         const image::Rgba8Image first = frame(cg);
         std::string error;
         auto second = host::OffscreenContext::create(kSize, kSize, &mainContext(), error);
         ASSERT_TRUE(second) << error;
         ASSERT_TRUE(second->makeCurrent());
         const image::Rgba8Image inSecond = frame(cg);
         EXPECT_TRUE(samePicture(first, inSecond));
         mainContext();
         EXPECT_TRUE(samePicture(first, frame(cg)));
     }},
    // Normals turned inwards face away from the viewer: one-sided they are
    // lit from behind and dark; two-sided the program turns them back.
    {"two_sided_lights_faces_turned_away",
     [](ShaderObject& cg, host::HostTextureService&) {
         host::Mesh inward = host::makeMeshByName("sphere");
         for (float& n : inward.normals) {
             n = -n;
         }
         auto draw = [&](bool twoSided) {
             host::clearFrame(0, 0, 0);
             EXPECT_TRUE(host::applyLightPreset("key"));
             host::setTwoSidedLighting(twoSided);
             const host::Camera camera = host::makeCamera(true, 1.0f, 0.0f, 0.0f, 1.0f);
             host::loadCamera(camera);
             EXPECT_TRUE(cg.begin(0xFFFFFF, kIdentity, camera.view.data(), 0, 1, kBox, 0));
             host::drawMesh(inward, gl());
             EXPECT_TRUE(cg.end());
             host::setTwoSidedLighting(false);
             const float black[3] = {0, 0, 0};
             return meanColour(host::readFramebuffer(kSize, kSize), 0, 0, kSize, kSize, black);
         };
         const Rgb oneSided = draw(false);
         const Rgb twoSided = draw(true);
         EXPECT_GT(twoSided.luminance(), oneSided.luminance() + 10.0);
     }},
    // Half transparent over a red background: red shows through.
    {"transparency_blends",
     [](ShaderObject& cg, host::HostTextureService&) {
         cg.setUseMaterialLighting(true);
         DrawSetup setup;
         setup.background[0] = 0.8f;
         setup.blend = true;
         const Rgb opaque = meanColour(drawFrame(cg, setup), 48, 48, 80, 80);
         cg.setMaterialTransparency(0.5f);
         const Rgb half = meanColour(drawFrame(cg, setup), 48, 48, 80, 80);
         EXPECT_GT(half.r - half.g, opaque.r - opaque.g + 40);
     }},
};

class CgLifeCycle : public testing::TestWithParam<LifeCycleCase> {
  protected:
    void SetUp() override {
        mainContext();
        std::string why;
        ASSERT_TRUE(lgt::layerActive(why)) << why;
    }
    host::HostTextureService service;
};

TEST_P(CgLifeCycle, OnTheRealRuntime) {
    ShaderObject* cg = readyCg(service);
    ASSERT_NE(cg, nullptr) << "the Cg object did not initialise";
    GetParam().run(*cg, service);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Cg, CgLifeCycle, testing::ValuesIn(kLifeCycle), tqs::test::CaseName());

}  // namespace
}  // namespace itest
