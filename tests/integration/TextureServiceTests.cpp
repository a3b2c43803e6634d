// The reference host's texture service on Mesa: every stored form it reads,
// the state it leaves behind, and its answers to bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "glcaps/GlHeaders.h"
#include "tests/integration/MesaHost.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

using tqs::test::TempFolder;

namespace fs = std::filesystem;

namespace itest {
namespace {

// Loads textures through HostTextureService in the main Mesa context and judges the result by
// asking GL itself for the bound name, the level sizes and the texels. A load returns the GL name
// and fills in the target, or returns 0. The last entry of requests() belongs to the latest load
// and holds its resolved path and error text. Each test calls mainContext() before anything else,
// because the service and the queries work on the current context, and deletes the texture names
// it was given.
std::string formats() {
    return variantsDir() + "/formats/";
}

// Takes the query name, such as GL_TEXTURE_BINDING_2D, not the target GL_TEXTURE_2D. A result of 0
// means that no named texture is bound.
GLint boundTexture(GLenum binding) {
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return name;
}

struct FormatCase {
    const char* file;
    bool alphaRises;  // the file keeps the pattern's left-to-right alpha ramp
};
// The file's name with every other character made an underscore.
std::string caseName(const FormatCase& c) {
    std::string name = c.file;
    for (char& ch : name) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so
        // "pattern.bmp" becomes "pattern_bmp". The cast is needed because isalnum is undefined for
        // negative char values.
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}
TQS_NAMED_CASE(FormatCase)

class TextureFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextureFormats, LoadsBoundWithAFullChainAndTheRightTexels) {
    mainContext();
    host::HostTextureService service;
    uint32_t target = 0;
    const uint32_t name = service.loadTexture2D((formats() + GetParam().file).c_str(), 0, &target);
    ASSERT_NE(name, 0u) << service.requests().back().error;
    EXPECT_EQ(target, static_cast<uint32_t>(GL_TEXTURE_2D));
    EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name));
    // 64x64: seven levels down to 1x1, whether the file has them or not.
    GLint w = 0;
    // Level 6 is 64 >> 6 = 1 texel wide. GL reports width 0 for a level that was never defined, so
    // a short chain fails here.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 1);

    image::Rgba8Image level0(64, 64);
    // GL expands compressed levels to RGBA bytes here. It does not know the buffer's size: level0
    // must hold 64 * 64 * 4 = 16384 bytes, so a pattern of another size needs another image.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level0.pixels.data());
    struct Probe {
        int x, y;
        uint8_t r, g, b;
    };
    // Quadrants red, green (top right), blue (bottom right), white.
    for (const Probe& p : {Probe{8, 8, 255, 0, 0}, Probe{56, 8, 0, 255, 0},
                           Probe{56, 56, 0, 0, 255}, Probe{8, 56, 255, 255, 255}}) {
        const uint8_t* t = level0.at(p.x, p.y);
        // The tolerance of 12 leaves room for the loss of block compression. The probes sit well
        // inside their quadrants, 24 texels from the inner borders, so no block mixes two colours
        // there.
        EXPECT_NEAR(t[0], p.r, 12) << p.x << "," << p.y;
        EXPECT_NEAR(t[1], p.g, 12) << p.x << "," << p.y;
        EXPECT_NEAR(t[2], p.b, 12) << p.x << "," << p.y;
    }
    if (GetParam().alphaRises) {
        // A linear ramp from 0 to 255 over 64 columns gives about 4 at x = 1 and 251 at x = 62.
        // The limits also admit coarsely stored alpha, yet fail when the ramp is lost or mirrored.
        EXPECT_LT(level0.at(1, 20)[3], 30);
        EXPECT_GT(level0.at(62, 20)[3], 225);
    } else {
        EXPECT_EQ(level0.at(1, 20)[3], 255);
    }
    glDeleteTextures(1, &name);
}

INSTANTIATE_TEST_SUITE_P(Files, TextureFormats,
                         ::testing::Values(FormatCase{"pattern_rgba32.dds", true},
                                           FormatCase{"pattern_rgba32_nomips.dds", true},
                                           FormatCase{"pattern_dxt1.dds", false},
                                           FormatCase{"pattern_dxt3.dds", true},
                                           FormatCase{"pattern_dxt5.dds", true},
                                           FormatCase{"pattern_dxt5_nomips.dds", true},
                                           FormatCase{"pattern.bmp", true}),
                         tqs::test::CaseName());

TEST(TextureService, CubeMapsLoadBoundToTheCubeTargetWithMipmaps) {
    mainContext();
    for (const std::string& file :
         {dataDir() + "/textures/PlasticMT11040/CubeMap.dds", formats() + "cube_nomips.dds"}) {
        host::HostTextureService service;
        uint32_t target = 0;
        const uint32_t name = service.loadTextureCube(file.c_str(), 0, &target);
        ASSERT_NE(name, 0u) << file << ": " << service.requests().back().error;
        EXPECT_EQ(target, static_cast<uint32_t>(GL_TEXTURE_CUBE_MAP));
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(name));
        GLint size = 0;
        // Negative Z is the last of the six face targets, so a load that stopped after the earlier
        // faces is noticed.
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_WIDTH, &size);
        int levels = 1;
        // Counts the levels down to one texel: for size 128 it stops at 8, as 128 >> 7 is 1, and
        // level 7 is then queried. A missing face gives size 0, one level and a last width of 0,
        // which fails below.
        while (size >> (levels - 1) > 1) {
            ++levels;
        }
        GLint last = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, levels - 1, GL_TEXTURE_WIDTH,
                                 &last);
        EXPECT_EQ(last, 1) << file;
        glDeleteTextures(1, &name);
    }
}

TEST(TextureService, FindsFilesWhateverTheCaseOfTheRequest) {
    mainContext();
    host::HostTextureService service;
    uint32_t target = 0;
    const std::string asked = dataDir() + "/TEXTURES/plasticmt11040/normalmap.DDS";
    const uint32_t name = service.loadTexture2D(asked.c_str(), 0, &target);
    ASSERT_NE(name, 0u) << service.requests().back().error;
    // The resolved path must carry the spelling on disk, in the folders as well as in the file
    // name, not the spelling asked for.
    EXPECT_EQ(service.requests().back().resolved,
              dataDir() + "/textures/PlasticMT11040/NormalMap.dds");
    glDeleteTextures(1, &name);
}

// Bad files: 0, a reason, and the texture bound before stays bound.
TEST(TextureService, RefusesBadFilesAndKeepsThePreviousBinding) {
    mainContext();
    const TempFolder folder("tqs_bad_textures");
    ASSERT_FALSE(folder.path().empty());
    const fs::path dir = folder.path();
    std::ifstream in(dataDir() + "/textures/PlasticMT11040/NormalMap.dds", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto write = [&](const char* name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the service opens the file.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    write("truncated.dds", good.substr(0, good.size() / 2));
    write("header_only.dds", good.substr(0, 60));
    std::string ati2 = good;
    // The 4 skips the "DDS " signature; 76 and 80 are the offsets of the pixel format's flags and
    // FourCC within the header. All else stays as in the good file, so only the compression can be
    // refused.
    ati2[4 + 76] = 0x04;  // FourCC flag
    ati2.replace(4 + 80, 4, "ATI2");
    write("ati2.dds", ati2);
    write("notdds.dds",
          "this is not a DDS file at all, only text.............................."
          "..........................................................");
    write("garbage.bmp", "BM not really a bitmap");
    // The content is a good DDS file, so this refusal has to come from the extension.
    write("picture.tga", good);

    struct Case {
        std::string path;
        bool cube;
        // A fragment to be found within the error, not its whole text.
        const char* reason;
    };
    const Case cases[] = {
        {(dir / "missing.dds").string(), false, "no such file"},
        {(dir / "truncated.dds").string(), false, "truncated"},
        {(dir / "header_only.dds").string(), false, "too short"},
        {(dir / "ati2.dds").string(), false, "unsupported compression \"ATI2\""},
        {(dir / "notdds.dds").string(), false, "not a DDS file"},
        {(dir / "garbage.bmp").string(), false, "not a readable BMP"},
        {(dir / "picture.tga").string(), false, "unsupported file type"},
        {dataDir() + "/textures/PlasticMT11040/CubeMap.dds", false, "a cube map where a 2D"},
        {dataDir() + "/textures/PlasticMT11040/NormalMap.dds", true, "a 2D map where a cube"},
        {formats() + "pattern.bmp", true, "cube maps are read from .dds files only"},
    };
    GLuint previous[2] = {0, 0};
    // Real names are bound to both targets, since with 0 bound a load that merely reset the
    // binding would go unnoticed.
    glGenTextures(2, previous);
    glBindTexture(GL_TEXTURE_2D, previous[0]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, previous[1]);
    host::HostTextureService service;
    service.setQuiet(true);
    for (const Case& c : cases) {
        uint32_t target = 0xDEAD;
        const uint32_t name = c.cube ? service.loadTextureCube(c.path.c_str(), 0, &target)
                                     : service.loadTexture2D(c.path.c_str(), 0, &target);
        EXPECT_EQ(name, 0u) << c.path;
        EXPECT_EQ(target, 0xDEADu) << "target written for a failed load: " << c.path;
        // One service serves all cases, so this relies on refused loads being recorded too;
        // otherwise back() would be an older entry.
        EXPECT_NE(service.requests().back().error.find(c.reason), std::string::npos)
            << c.path << ": " << service.requests().back().error;
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D), static_cast<GLint>(previous[0]));
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(previous[1]));
    }
    glDeleteTextures(2, previous);
}

TEST(TextureService, ReportsAFailureOnStandardError) {
    mainContext();
    host::HostTextureService service;
    // Capturing starts before the load, and this service is not set quiet. The check on the load
    // is an EXPECT, so a failure there still reaches the call that ends the capture.
    testing::internal::CaptureStderr();
    uint32_t target = 0;
    EXPECT_EQ(service.loadTexture2D("/nonexistent/NormalMap.dds", 0, &target), 0u);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("/nonexistent/NormalMap.dds"), std::string::npos) << said;
    EXPECT_NE(said.find("no such file"), std::string::npos) << said;
}

}  // namespace
}  // namespace itest
