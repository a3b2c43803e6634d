// tqs-preview as a user meets it: its documentation, exit statuses, the
// data check and the pictures it writes.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>

#include "tests/integration/MesaHost.h"
#include "tests/integration/RunTool.h"

namespace fs = std::filesystem;

namespace itest {
namespace {

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

TEST(Preview, HelpDocumentsEveryOptionAndExitStatus) {
    const ToolRun run = runPreview("--help");
    ASSERT_EQ(run.status, 0);
    for (const char* text : {"--backend",
                             "--data",
                             "--plugin",
                             "--output",
                             "--size",
                             "--projection",
                             "--lights",
                             "--color",
                             "--no-material-lighting",
                             "--transparency",
                             "--blend",
                             "--two-sided",
                             "--mesh",
                             "--view",
                             "--checker",
                             "--check",
                             "--help",
                             "--version",
                             "studio",
                             "red",
                             "Exit status",
                             "  7  --check found a problem"}) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text;
    }
}

TEST(Preview, VersionIsTheProjectVersion) {
    const ToolRun run = runPreview("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, std::string("tqs-preview ") + TQS_TEST_PROJECT_VERSION + "\n");
}

TEST(Preview, BadCommandLinesExitWithStatusOne) {
    for (const char* args :
         {"--frobnicate", "--backend metal --output x.png", "--size 10",
          "--lights disco --output x.png", "--transparency 2 --output x.png", "--color", ""}) {
        const ToolRun run = runPreview(args);
        EXPECT_EQ(run.status, 1) << args << ": " << run.output;
        EXPECT_NE(run.output.find("tqs-preview: "), std::string::npos) << args;
    }
}

TEST(Preview, WritesAPictureOfTheMaterial) {
    const fs::path out = fs::temp_directory_path() / "tqs_preview_test.png";
    fs::remove(out);
    const ToolRun run = runPreview("--size 96x64 --projection ortho --lights studio --output " +
                                   quoted(out.string()));
    ASSERT_EQ(run.status, 0) << run.output;
    int w = 0, h = 0, comp = 0;
    unsigned char* pixels = stbi_load(out.string().c_str(), &w, &h, &comp, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 64);
    // The centre shows the part, not the background of the corner.
    const unsigned char* corner = pixels;
    const unsigned char* centre = pixels + (32 * 96 + 48) * 4;
    EXPECT_GT(std::abs(corner[0] - centre[0]) + std::abs(corner[2] - centre[2]), 30);
    stbi_image_free(pixels);
}

TEST(Preview, MissingDataDirectoryExplainsTheFailedInitialize) {
    const ToolRun run = runPreview("--size 64x64 --data /nonexistent/tqs --output /dev/null");
    EXPECT_EQ(run.status, 4) << run.output;
    EXPECT_NE(run.output.find("initialize(\"/nonexistent/tqs\") answered false"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("cannot read /nonexistent/tqs/gl2/kv_Bump.vert"), std::string::npos)
        << run.output;
}

TEST(Preview, CheckPassesOnTheDemoData) {
    const ToolRun run = runPreview("--check " + quoted(dataDir()));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("No problems found."), std::string::npos);
    EXPECT_NE(run.output.find("lacks:    eyeDir, lightType, dispOffset"), std::string::npos)
        << "the fallbacks are the simpler programs";
}

// A copy of the demo data with one defect per case; the check must name it.
TEST(Preview, CheckNamesTheDefectOfABrokenDataDirectory) {
    struct Case {
        const char* name;
        void (*breakIt)(const fs::path& dir);
        const char* expected;
    };
    const Case cases[] = {
        {"syntax error",
         [](const fs::path& d) {
             std::ofstream(d / "gl2" / "kv_Bump.frag", std::ios::app) << "\nthis is not GLSL\n";
         },
         "compiling"},
        {"unused uniform",
         [](const fs::path& d) {
             std::ofstream(d / "gl2" / "kv_Bump_ortho.frag", std::ios::trunc)
                 << "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }\n";
         },
         "this program ignores them"},
        {"missing map",
         [](const fs::path& d) { fs::remove(d / "textures" / "PlasticMT11040" / "NormalMap.dds"); },
         "no file of this map loads"},
        {"missing Cg file", [](const fs::path& d) { fs::remove(d / "cg" / "kv_Bumpp.cg"); },
         "kv_Bumpp.cg: PROBLEM: missing"},
    };
    for (const Case& c : cases) {
        const fs::path dir = fs::temp_directory_path() / "tqs_check_case";
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* sub : {"gl2", "cg", "textures"}) {
            fs::copy(fs::path(dataDir()) / sub, dir / sub, fs::copy_options::recursive);
        }
        c.breakIt(dir);
        const ToolRun run = runPreview("--check " + quoted(dir.string()));
        EXPECT_EQ(run.status, 7) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << "\n" << run.output;
        fs::remove_all(dir);
    }
}

TEST(Preview, CheckShowsTheDriversInfoLog) {
    const fs::path dir = fs::temp_directory_path() / "tqs_check_log";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(dataDir()) / "gl2", dir / "gl2", fs::copy_options::recursive);
    std::ofstream(dir / "gl2" / "kv_Bump.vert", std::ios::trunc)
        << "#version 110\nvoid main() { gl_Position = undeclaredThing; }\n";
    const ToolRun run = runPreview("--check " + quoted(dir.string()));
    EXPECT_EQ(run.status, 7);
    EXPECT_NE(run.output.find("undeclaredThing"), std::string::npos) << run.output;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace itest
