// tqs-preview as a user meets it: its documentation, exit statuses, the
// data check and the pictures it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb/stb_image.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/integration/BackgroundPreview.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/PreviewPicture.h"
#include "tests/integration/RunTool.h"
#include "tests/support/TempFolder.h"

using tqs::test::TempFolder;

namespace fs = std::filesystem;

namespace itest {
namespace {

// A copy of the demo data (the given folders) to break.
void copyData(const fs::path& to, std::initializer_list<const char*> folders) {
    fs::create_directories(to);
    for (const char* sub : folders) {
        fs::copy(fs::path(dataDir()) / sub, to / sub, fs::copy_options::recursive);
    }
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
                             "#RRGGBB",
                             "--background",
                             "--no-material-lighting",
                             "--transparency",
                             "--blend",
                             "--two-sided",
                             "--mesh",
                             "FILE.obj",
                             "--view",
                             "--fov",
                             "--distance",
                             "--msaa",
                             "--checker",
                             "--sheet",
                             "--turntable",
                             "--strict",
                             "--verbose",
                             "--material-specular",
                             "--shininess",
                             "--ambient-factor",
                             "--diffuse-factor",
                             "Cg back end stores it and never reads it",
                             "dst_alpha",
                             "zero cannot be given",
                             "--legacy-gl",
                             "--window",
                             "--screenshot",
                             "--watch",
                             "--check",
                             "--help",
                             "--version",
                             "studio",
                             "red",
                             "Exit status",
                             "  7  --check found a problem",
                             "  8  the material covers no pixel",
                             "  9  --strict, and a fallback"}) {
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
          "--lights disco --output x.png", "--transparency 2 --output x.png", "--color", "",
          "--transparency nan --output x.png", "--transparency inf --output x.png",
          "--view nan,0,1 --output x.png", "--view 0,0,0 --output x.png",
          "--fov inf --output x.png", "--distance -1 --output x.png",
          "--color '#12345' --output x.png", "--color '#GG0000' --output x.png",
          "--msaa 3 --output x.png", "--mesh /nonexistent/part.obj --output x.png",
          "--sheet --turntable 4 --output x.png", "--screenshot x.png",
          // Only the destination factors of OpenGL 1.1's glBlendFunc: not
          // DST_COLOR (0x0306, a source factor there), not GL_ZERO by name.
          "--blend 99999 --transparency 0.5 --output x.png", "--blend 0x0306 --output x.png",
          "--blend zero --output x.png", "--blend src_alpha_saturate --output x.png",
          "--blend -1 --output x.png",
          // Only what --help lists.
          "--msaa 0 --output x.png", "--msaa 1 --output x.png", "--msaa 32 --output x.png",
          // A second value would silently win over the first.
          "--output a.png --output b.png", "--mesh sphere --mesh bushing --output x.png",
          "--size 8x8 --size=16x16 --output x.png", "--view 1e400,0,0 --output x.png",
          "--view 0,0,-0 --output x.png", "--material-specular -1 --output x.png",
          "--shininess 2 --output x.png", "--ambient-factor nan --output x.png"}) {
        const ToolRun run = runPreview(args);
        EXPECT_EQ(run.status, 1) << args << ": " << run.output;
        EXPECT_NE(run.output.find("tqs-preview: "), std::string::npos) << args;
    }
}

TEST(Preview, WritesAPictureOfTheMaterial) {
    const TempFolder tmp("tqs_preview");
    const std::string out = tmp / "picture.png";
    const ToolRun run =
        runPreview("--size 96x64 --projection ortho --lights studio --output " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    Picture p;
    ASSERT_TRUE(readPng(out, p));
    EXPECT_EQ(p.width, 96);
    EXPECT_EQ(p.height, 64);
    // The centre shows the part, not the background of the corner.
    const uint8_t* centre = p.at(48, 32);
    EXPECT_GT(std::abs(p.rgba[0] - centre[0]) + std::abs(p.rgba[2] - centre[2]), 30);
}

TEST(Preview, BothOptionFormsAreAccepted) {
    const TempFolder tmp("tqs_preview");
    const ToolRun run = runPreview("--size=32x32 --lights=key --output=" + quoted(tmp / "a.png"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(tmp / "a.png"));
}

// Every direction of view shows the part, the views along the vertical
// axis (a CAD top and bottom view) included.
TEST(Preview, EveryViewDirectionShowsThePart) {
    const TempFolder tmp("tqs_preview");
    for (const char* view : {"0,1,0", "0,-1,0", "0,3,0", "1,0,0", "-1,0,0", "0,0,-1", "0,1,1e-7"}) {
        const std::string out = tmp / "view.png";
        const ToolRun run = runPreview(std::string("--size 64x64 --mesh bushing --view ") + view +
                                       " --output " + quoted(out));
        ASSERT_EQ(run.status, 0) << view << "\n" << run.output;
        Picture p;
        ASSERT_TRUE(readPng(out, p)) << view;
        // The bushing fills well over a tenth of a 64 x 64 picture from any side.
        EXPECT_GT(partPixels(p), 64 * 64 / 10) << view;
    }
}

// A top view has -z up on the screen, as a CAD top view does.
TEST(Preview, TopViewHasTheFarSideUp) {
    const TempFolder tmp("tqs_preview");
    const fs::path obj = tmp.path() / "arrow.obj";
    // A triangle in the x-z plane facing up, wide at +z, its tip at -z. Seen
    // from above with -z up, the upper half of the picture holds the tip:
    // a quarter of the triangle's area (by hand: the width is z + 1).
    std::ofstream(obj) << "v -1 0 1\nv 1 0 1\nv 0 0 -1\nf 1 2 3\n";
    const std::string out = tmp / "top.png";
    const ToolRun run = runPreview("--size 64x64 --projection ortho --lights key --mesh " +
                                   quoted(obj.string()) + " --view 0,1,0 --output " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    Picture p;
    ASSERT_TRUE(readPng(out, p));
    int upper = 0, lower = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            bool part = false;
            for (int c = 0; c < 3; ++c) {
                part = part || std::abs(p.at(x, y)[c] - p.rgba[c]) > 24;
            }
            (y < 32 ? upper : lower) += part;
        }
    }
    ASSERT_GT(upper + lower, 100);
    EXPECT_NEAR(static_cast<double>(upper) / (upper + lower), 0.25, 0.06)
        << "upper " << upper << ", lower " << lower;
}

TEST(Preview, APictureWithoutThePartIsAnError) {
    const TempFolder tmp("tqs_preview");
    const fs::path obj = tmp.path() / "edge.obj";
    // One triangle in the y-z plane, seen edge-on from +z: no pixel.
    std::ofstream(obj) << "v 0 -1 -1\nv 0 1 -1\nv 0 0 1\nf 1 2 3\n";
    const ToolRun run = runPreview("--size 64x64 --mesh " + quoted(obj.string()) +
                                   " --view 0,0,1 --output " + quoted(tmp / "edge.png"));
    EXPECT_EQ(run.status, 8) << run.output;
    EXPECT_NE(run.output.find("covers no pixel"), std::string::npos) << run.output;
    // The same triangle face-on is drawn.
    const ToolRun faceOn = runPreview("--size 64x64 --mesh " + quoted(obj.string()) +
                                      " --view 1,0,0 --output " + quoted(tmp / "face.png"));
    EXPECT_EQ(faceOn.status, 0) << faceOn.output;
}

// #RRGGBB reads as written; a number is the host's 0xBBGGRR packing.
TEST(Preview, ColoursInBothForms) {
    const TempFolder tmp("tqs_preview");
    const ToolRun hex = runPreview("--size 48x48 --lights key --color '#C02020' --output " +
                                   quoted(tmp / "hex.png"));
    const ToolRun packed = runPreview("--size 48x48 --lights key --color 0x2020C0 --output " +
                                      quoted(tmp / "packed.png"));
    const ToolRun bg =
        runPreview("--size 48x48 --background '#00FF00' --output " + quoted(tmp / "bg.png"));
    ASSERT_EQ(hex.status, 0) << hex.output;
    ASSERT_EQ(packed.status, 0) << packed.output;
    ASSERT_EQ(bg.status, 0) << bg.output;
    Picture a, b, c;
    ASSERT_TRUE(readPng(tmp / "hex.png", a));
    ASSERT_TRUE(readPng(tmp / "packed.png", b));
    ASSERT_TRUE(readPng(tmp / "bg.png", c));
    EXPECT_EQ(differingPixels(a, b), 0);
    const uint8_t* centre = a.at(24, 24);
    EXPECT_GT(centre[0], 2 * centre[2]) << "red " << int(centre[0]) << ", blue " << int(centre[2]);
    EXPECT_EQ(c.rgba[0], 0);
    EXPECT_EQ(c.rgba[1], 255);
    EXPECT_EQ(c.rgba[2], 0);
}

// The part's apparent size follows --distance and --fov as a pin-hole camera
// does: a sphere of radius 1 seen from d spans tan(asin(1/d)) / tan(fov/2)
// of the half height (worked out by hand below).
TEST(Preview, DistanceAndFieldOfViewScaleThePart) {
    const TempFolder tmp("tqs_preview");
    auto area = [&](const std::string& args) {
        const std::string out = tmp / "s.png";
        const ToolRun run = runPreview("--size 128x128 --lights key " + args + " --output " + out);
        EXPECT_EQ(run.status, 0) << run.output;
        Picture p;
        return readPng(out, p) ? partPixels(p) : 0;
    };
    const double near = area("--distance 3.6");
    const double far = area("--distance 7");
    const double narrow = area("--distance 7 --fov 18");
    ASSERT_GT(near, 0);
    // (tan(asin(1/7)) / tan(asin(1/3.6)))^2 = (0.14434 / 0.28916)^2 = 0.249
    EXPECT_NEAR(far / near, 0.249, 0.03);
    // (tan(18 deg) / tan(9 deg))^2 = (0.32492 / 0.15838)^2 = 4.21
    EXPECT_NEAR(narrow / far, 4.21, 0.4);
}

TEST(Preview, MultisamplingSmoothsOnlyTheSilhouette) {
    const TempFolder tmp("tqs_preview");
    const ToolRun plain = runPreview("--size 96x96 --data " + quoted(variantsDir() + "/flat") +
                                     " --output " + quoted(tmp / "plain.png"));
    const ToolRun smooth =
        runPreview("--size 96x96 --msaa 4 --data " + quoted(variantsDir() + "/flat") +
                   " --output " + quoted(tmp / "msaa.png"));
    ASSERT_EQ(plain.status, 0) << plain.output;
    ASSERT_EQ(smooth.status, 0) << smooth.output;
    Picture a, b;
    ASSERT_TRUE(readPng(tmp / "plain.png", a));
    ASSERT_TRUE(readPng(tmp / "msaa.png", b));
    const int changed = differingPixels(a, b);
    // The silhouette of a sphere about 62 pixels across is some 200 pixels
    // long; the inside is shaded per pixel the same way.
    EXPECT_GT(changed, 50);
    EXPECT_LT(changed, 96 * 96 / 8);
}

TEST(Preview, SheetIsAGridOfViewsByLightPresets) {
    const TempFolder tmp("tqs_preview");
    const std::string out = tmp / "sheet.png";
    const ToolRun run = runPreview("--sheet --size 40x30 --mesh bushing --output " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    Picture p;
    ASSERT_TRUE(readPng(out, p));
    // Six presets by four views, two pixels apart.
    EXPECT_EQ(p.width, 6 * 42 - 2);
    EXPECT_EQ(p.height, 4 * 32 - 2);
    // The label's letters are near-white on a dark box in each cell's corner.
    int white = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 30; ++x) {
            white += p.at(x, y)[0] > 240 && p.at(x, y)[1] > 240;
        }
    }
    EXPECT_GT(white, 10);
}

TEST(Preview, TurntableWritesNFramesAroundThePart) {
    const TempFolder tmp("tqs_preview");
    const ToolRun run =
        runPreview("--turntable 3 --size 48x48 --mesh bushing --view 1,0.3,0.2 --output " +
                   quoted(tmp / "turn.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    Picture f[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(readPng(tmp / ("turn-00" + std::to_string(i) + ".png"), f[i])) << i;
    }
    EXPECT_FALSE(fs::exists(tmp / "turn-003.png"));
    // The grain differs from every side.
    EXPECT_GT(differingPixels(f[0], f[1]), 100);
    EXPECT_GT(differingPixels(f[1], f[2]), 100);
}

TEST(Preview, LoadsAnObjMesh) {
    const TempFolder tmp("tqs_preview");
    const fs::path obj = tmp.path() / "box.obj";
    std::ofstream out(obj);
    // A cube without normals or map coordinates: both are made up.
    out << "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
           "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";
    out.close();
    const ToolRun run = runPreview("--size 64x64 --mesh " + quoted(obj.string()) + " --output " +
                                   quoted(tmp / "box.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    Picture p;
    ASSERT_TRUE(readPng(tmp / "box.png", p));
    EXPECT_GT(partPixels(p), 64 * 64 / 10);

    const fs::path empty = tmp.path() / "empty.obj";
    std::ofstream(empty) << "# nothing\n";
    const ToolRun none = runPreview("--size 64x64 --mesh " + quoted(empty.string()) + " --output " +
                                    quoted(tmp / "none.png"));
    EXPECT_EQ(none.status, 1) << none.output;
    EXPECT_NE(none.output.find("holds no"), std::string::npos) << none.output;
}

// A missing folder is said in one line, not in a page about samplers.
TEST(Preview, MissingDataFolderIsOneLine) {
    const TempFolder tmp("tqs_preview");
    fs::create_directories(tmp.path() / "empty");
    struct Case {
        std::string data;
        std::string expected;
    };
    const Case cases[] = {
        {"/nonexistent/tqs", "tqs-preview: the data folder \"/nonexistent/tqs\" does not exist\n"},
        {tmp / "empty",
         "tqs-preview: the data folder \"" + (tmp / "empty") + "\" has no gl2/ folder\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runPreview("--size 64x64 --data " + quoted(c.data) + " --output " +
                                       quoted(tmp / "x.png"));
        EXPECT_EQ(run.status, 4) << run.output;
        EXPECT_EQ(run.output, c.expected);
    }
}

// The edit loop from the source tree: data/ holds the sources but no maps.
TEST(Preview, RendersFromTheSourceTreesDataFolder) {
    const TempFolder tmp("tqs_preview");
    const ToolRun run = runPreview("--size 48x48 --data " + quoted(TQS_TEST_SOURCE_DATA_DIR) +
                                   " --output " + quoted(tmp / "src.png"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("maps from " + dataDir() + "/textures"), std::string::npos)
        << run.output;
}

// The plug-in says nothing when it falls back; the tool says which programs
// and maps it used, and --strict makes a fallback an error.
TEST(Preview, FallbacksAreNamed) {
    const TempFolder tmp("tqs_preview");
    const fs::path broken = tmp.path() / "broken";
    copyData(broken, {"gl2", "cg", "textures"});
    std::ofstream(broken / "gl2" / "kv_Bump.frag", std::ios::app) << "\nthis is not GLSL\n";
    const std::string out = " --size 48x48 --output " + quoted(tmp / "x.png");
    struct Case {
        std::string data;
        std::string flags;
        int status;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string bmp = variantsDir() + "/bmp";
    const Case cases[] = {
        {dataDir(), "", 0, {}, {"fell back", "cannot load"}},
        {dataDir(), "--strict", 0, {}, {"fell back"}},
        {broken.string(), "", 0, {"fell back", "kv_Bump_alt.vert + kv_Bump_alt.frag"}, {}},
        {broken.string(), "--strict", 9, {"kv_Bump_alt.frag"}, {}},
        // Expected misses: the BMP maps are found after the DDS names.
        {bmp,
         "",
         0,
         {"fell back", "map: " + bmp + "/textures/PlasticMT11040/normalmap.bmp"},
         {"cannot load", "kv_Bump_alt"}},
        {bmp, "--verbose", 0, {"cannot load 2D map"}, {}},
        {bmp, "--strict", 9, {"diffusemap.bmp"}, {}},
    };
    for (const Case& c : cases) {
        const ToolRun run = runPreview("--data " + quoted(c.data) + " " + c.flags + out);
        EXPECT_EQ(run.status, c.status) << c.data << " " << c.flags << "\n" << run.output;
        for (const std::string& text : c.present) {
            EXPECT_NE(run.output.find(text), std::string::npos)
                << c.data << " " << c.flags << ": " << text << "\n"
                << run.output;
        }
        for (const std::string& text : c.absent) {
            EXPECT_EQ(run.output.find(text), std::string::npos)
                << c.data << " " << c.flags << ": " << text << "\n"
                << run.output;
        }
    }
}

// An edited source goes through initialize again, a changed map through a
// new object; each change gives one line and a new picture.
TEST(Preview, WatchRendersAgainOnEveryChange) {
    const TempFolder tmp("tqs_watch");
    const fs::path data = tmp.path() / "data";
    copyData(data, {"gl2", "textures"});
    const std::string out = tmp / "watch.png";
    const BackgroundPreview watch(
        {"--watch", "--size", "48x48", "--data", data.string(), "--output", out}, tmp / "log.txt");
    ASSERT_TRUE(watch.waitFor("watching", 1)) << watch.log();
    Picture before;
    ASSERT_TRUE(readPng(out, before));

    // An edit of the fragment source that keeps it valid.
    { std::ofstream(data / "gl2" / "kv_Bump.frag", std::ios::app) << "\n// edited\n"; }
    ASSERT_TRUE(watch.waitFor("kv_Bump.frag changed: initialize, rendered in", 1)) << watch.log();

    // The flat normal map in place of the grain: the picture changes.
    fs::copy_file(variantsDir() + "/flat/textures/PlasticMT11040/NormalMap.dds",
                  data / "textures" / "PlasticMT11040" / "NormalMap.dds",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(watch.waitFor("NormalMap.dds changed: new object, rendered in", 1)) << watch.log();
    Picture after;
    ASSERT_TRUE(readPng(out, after));
    EXPECT_GT(differingPixels(before, after), 100) << "the new map is not in the picture";
}

// After a typo saved with sed -i (a temporary file renamed over the
// source), --watch names the source, says that the programs fell back with
// the first lines of the driver's log, and names no map: every map loaded
// at its first choice.
TEST(Preview, WatchSaysWhyAfterATypo) {
    const TempFolder tmp("tqs_watch");
    const fs::path data = tmp.path() / "data";
    copyData(data, {"gl2", "textures"});
    const BackgroundPreview watch(
        {"--watch", "--size", "48x48", "--data", data.string(), "--output", tmp / "watch.png"},
        tmp / "log.txt");
    ASSERT_TRUE(watch.waitFor("watching", 1)) << watch.log();
    const std::string source = (data / "gl2" / "kv_Bump.frag").string();
    ASSERT_EQ(
        runCommand("sed -i 's/^void main/this is not GLSL\\nvoid main/' " + quoted(source)).status,
        0);
    ASSERT_TRUE(watch.waitFor("kv_Bump.frag changed: initialize, rendered in", 1)) << watch.log();
    const std::string log = watch.log();
    EXPECT_NE(log.find("programs: kv_Bump_alt.vert + kv_Bump_alt.frag (perspective fallback)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("why: compiling " + source + " failed\n  | "), std::string::npos) << log;
    EXPECT_EQ(log.find("map:"), std::string::npos) << log;
    EXPECT_EQ(log.find("/sed"), std::string::npos) << log;
    // One save, one line: the temporary file's events are not a change.
    size_t changes = 0;
    for (size_t at = log.find(" changed: "); at != std::string::npos;
         at = log.find(" changed: ", at + 1)) {
        ++changes;
    }
    EXPECT_EQ(changes, 1u) << log;
}

TEST(Preview, CheckPassesOnTheDemoData) {
    const ToolRun run = runPreview("--check " + quoted(dataDir()) + " --backend glsl --verbose");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("No problems found."), std::string::npos);
    EXPECT_NE(run.output.find("lacks:    eyeDir, lightType, dispOffset"), std::string::npos)
        << "the fallbacks are the simpler programs";
}

// --backend limits the check to one side: a GLSL-only data folder has no cg/.
TEST(Preview, CheckLooksAtTheChosenBackEndOnly) {
    const TempFolder tmp("tqs_check");
    copyData(tmp.path(), {"gl2", "textures"});
    const ToolRun glsl = runPreview("--check " + quoted(tmp.path().string()) + " --backend glsl");
    EXPECT_EQ(glsl.status, 0) << glsl.output;
    EXPECT_EQ(glsl.output.find("Cg programs"), std::string::npos) << glsl.output;
    const ToolRun both = runPreview("--check " + quoted(tmp.path().string()));
    EXPECT_EQ(both.status, 7) << both.output;
    EXPECT_NE(both.output.find("kv_Bumpv.cg: PROBLEM: missing"), std::string::npos);
    const ToolRun cg = runPreview("--check " + quoted(tmp.path().string()) + " --backend cg");
    EXPECT_EQ(cg.status, 7) << cg.output;
    EXPECT_EQ(cg.output.find("GLSL programs"), std::string::npos) << cg.output;
}

// A copy of the demo data with one defect per case; the check must name it.
TEST(Preview, CheckNamesTheDefectOfABrokenDataDirectory) {
    struct Case {
        const char* name;
        void (*breakIt)(const fs::path& dir);
        int status;
        const char* expected;
    };
    const Case cases[] = {
        {"syntax error",
         [](const fs::path& d) {
             std::ofstream(d / "gl2" / "kv_Bump.frag", std::ios::app) << "\nthis is not GLSL\n";
         },
         7, "compiling"},
        // The library skips uniforms a program lacks: a warning only.
        {"unused uniform",
         [](const fs::path& d) {
             std::ofstream(d / "gl2" / "kv_Bump_ortho.frag", std::ios::trunc)
                 << "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }\n";
         },
         0, "this program ignores them (the shipped one uses them)"},
        {"missing map",
         [](const fs::path& d) { fs::remove(d / "textures" / "PlasticMT11040" / "NormalMap.dds"); },
         7, "no file of this map loads"},
        {"missing Cg file", [](const fs::path& d) { fs::remove(d / "cg" / "kv_Bumpp.cg"); }, 7,
         "kv_Bumpp.cg: PROBLEM: missing"},
    };
    for (const Case& c : cases) {
        const TempFolder tmp("tqs_check_case");
        copyData(tmp.path(), {"gl2", "cg", "textures"});
        c.breakIt(tmp.path());
        const ToolRun run = runPreview("--check " + quoted(tmp.path().string()));
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << "\n" << run.output;
    }
}

TEST(Preview, CheckShowsTheDriversInfoLog) {
    const TempFolder tmp("tqs_check_log");
    copyData(tmp.path(), {"gl2"});
    std::ofstream(tmp.path() / "gl2" / "kv_Bump.vert", std::ios::trunc)
        << "#version 110\nvoid main() { gl_Position = undeclaredThing; }\n";
    const ToolRun run = runPreview("--check " + quoted(tmp.path().string()));
    EXPECT_EQ(run.status, 7);
    EXPECT_NE(run.output.find("undeclaredThing"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace itest
