// The plug-in's Cg back end (mode 0) on Mesa with the system's libCg and
// libCgGL, through the legacy-GL layer: the shipped material initialised and
// drawn by the real runtime, tqs-preview --legacy-gl, and the GLSL pictures
// untouched by the layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "host/HostTextureService.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/PreviewPicture.h"
#include "tests/integration/RunTool.h"
#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"

namespace itest {
namespace {

class CgThroughLayer : public testing::Test {
  protected:
    void SetUp() override {
        mainContext();
        std::string why;
        ASSERT_TRUE(lgt::layerActive(why)) << why;
    }

    ShaderObject* ready() {
        ShaderObject* cg = plugin().createShaderObject(0, host::kModeCg);
        EXPECT_NE(cg, nullptr);
        if (cg == nullptr) {
            return nullptr;
        }
        cg->textureService = &service;
        EXPECT_TRUE(cg->isSupported());
        EXPECT_TRUE(cg->initialize(dataDir().c_str()));
        return cg;
    }

    host::HostTextureService service;
};

TEST_F(CgThroughLayer, TheShippedMaterialDrawsAShadedPicture) {
    ShaderObject* cg = ready();
    ASSERT_NE(cg, nullptr);
    DrawSetup setup;
    setup.lights = "side";  // from the left only, no ambient
    const image::Rgba8Image img = drawFrame(*cg, setup);
    EXPECT_GT(coverage(img, setup.background), 0.3);
    const Rgb left = meanColour(img, 0, 0, kSize / 3, kSize, setup.background);
    const Rgb right = meanColour(img, 2 * kSize / 3, 0, kSize, kSize, setup.background);
    // The right third faces away from the light: N.L <= 0 over most of it.
    EXPECT_GT(left.luminance(), 2.0 * right.luminance());
    EXPECT_GT(left.luminance(), 40.0) << "the lit side is lit";
    // The normal map grains the surface.
    EXPECT_GT(roughness(img, kSize / 6, kSize / 3, kSize / 2, 2 * kSize / 3), 0.5);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // end leaves neither the combiners nor the layer's fragment program on.
    EXPECT_FALSE(glIsEnabled(GL_REGISTER_COMBINERS_NV));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_SHADER_NV));
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
}

TEST_F(CgThroughLayer, ARedLightGivesARedPicture) {
    ShaderObject* cg = ready();
    ASSERT_NE(cg, nullptr);
    DrawSetup setup;
    setup.lights = "red";
    const Rgb red = meanColour(drawFrame(*cg, setup), 0, 0, kSize, kSize, setup.background);
    EXPECT_GT(red.r, 2.0 * red.g);
    EXPECT_GT(red.r, 2.0 * red.b);
}

TEST(PreviewThroughLayer, RendersTheCgBackEnd) {
    const std::string out = testing::TempDir() + "/legacy-gl-cg.png";
    const ToolRun run = runPreview("--legacy-gl --backend cg --size 64x64 --output " + out);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(", cg,"), std::string::npos) << run.output;
}

// The mean of R + G + B over the pixels that differ from the corner's.
double meanPartBrightness(const Picture& p) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* q = p.at(x, y);
            if (q[0] != p.rgba[0] || q[1] != p.rgba[1] || q[2] != p.rgba[2]) {
                sum += q[0] + q[1] + q[2];
                ++n;
            }
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// What a host's material editor sets reaches the Cg object too: under the
// ambient light alone the sphere shows that light (ambient factor 1, as the
// GLSL object starts), and is black at factor 0; material specular on
// lights the highlight terms, and the diffuse factor then scales the
// diffuse value.
TEST(PreviewThroughLayer, TheMaterialEditorsValuesReachTheCgMaterial) {
    const std::string stem = testing::TempDir() + "/legacy-gl-editor";
    auto render = [&](const std::string& flags, Picture& p) {
        const ToolRun run = runPreview(
            "--legacy-gl --backend cg --size 64x64 --background "
            "'#000000' " +
            flags + " --output " + stem + ".png");
        EXPECT_EQ(run.status, 0) << flags << ": " << run.output;
        return readPng(stem + ".png", p);
    };
    Picture ambient, noAmbient, plain, specular, halfDiffuse;
    ASSERT_TRUE(render("--lights ambient", ambient));
    ASSERT_TRUE(render("--lights ambient --ambient-factor 0", noAmbient));
    const double lit = meanPartBrightness(ambient);
    const double dark = meanPartBrightness(noAmbient);
    std::printf("Cg, ambient light alone: factor 1 %.1f, factor 0 %.1f\n", lit, dark);
    EXPECT_GT(lit, 30.0);
    EXPECT_LT(dark, lit / 4);

    ASSERT_TRUE(render("--lights key", plain));
    ASSERT_TRUE(render("--lights key --material-specular 0.8", specular));
    ASSERT_TRUE(render("--lights key --material-specular 0.8 --diffuse-factor 0.5", halfDiffuse));
    EXPECT_GT(differingPixels(plain, specular), 100);
    EXPECT_LT(meanPartBrightness(halfDiffuse), meanPartBrightness(specular));
}

// Without the one change the layer makes to libCgGL 3.1.0013, the runtime's
// fp20 bind fails however the driver answers: the reason for the change.
TEST(PreviewThroughLayer, TheFp20BindNeedsTheTextureShaderFlag) {
    const ToolRun run = runCommand("LEGACY_GL_NO_CGGL_PATCH=1 " + previewPath() +
                                   " --legacy-gl --backend cg --size 64x64 --output /dev/null");
    EXPECT_EQ(run.status, 5) << run.output;
    EXPECT_NE(run.output.find("could not bind"), std::string::npos) << run.output;
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct GlslPictureCase {
    const char* name;
    const char* arguments;
};
TQS_NAMED_CASE(GlslPictureCase)

const GlslPictureCase kGlslPictures[] = {
    {"studio_perspective", "--lights studio"},
    {"point_orthographic_transparent", "--lights point --projection ortho --transparency 0.5"},
};

class GlslUnderLayer : public testing::TestWithParam<GlslPictureCase> {};

TEST_P(GlslUnderLayer, PicturesAreByteForByteThoseWithoutTheLayer) {
    std::string why;
    ASSERT_TRUE(lgt::layerActive(why)) << why;
    const std::string stem = testing::TempDir() + "/legacy-gl-glsl-" + GetParam().name;
    const std::string args =
        std::string(" --backend glsl --size 96x96 ") + GetParam().arguments + " --output ";
    // This process runs with the layer preloaded; the first run drops it.
    const ToolRun without = runCommand("env -u LD_PRELOAD -u LD_LIBRARY_PATH " + previewPath() +
                                       args + stem + "-without.png");
    const ToolRun with = runCommand(previewPath() + args + stem + "-with.png");
    ASSERT_EQ(without.status, 0) << without.output;
    ASSERT_EQ(with.status, 0) << with.output;
    const std::string a = fileBytes(stem + "-without.png");
    ASSERT_GT(a.size(), 100u);
    EXPECT_TRUE(a == fileBytes(stem + "-with.png"));
}

INSTANTIATE_TEST_SUITE_P(Glsl, GlslUnderLayer, testing::ValuesIn(kGlslPictures),
                         tqs::test::CaseName());

}  // namespace
}  // namespace itest
