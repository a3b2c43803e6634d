// tqs-preview names every file and folder it cannot use with the system's
// reason, checks the picture's folder before it loads anything, writes
// nothing when --strict fails, and reads its numbers as they are written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/integration/BackgroundPreview.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/PreviewPicture.h"
#include "tests/integration/RunTool.h"
#include "tests/support/TempFolder.h"

using tqs::test::TempFolder;

namespace fs = std::filesystem;

namespace itest {
namespace {

void copyData(const fs::path& to, std::initializer_list<const char*> folders) {
    fs::create_directories(to);
    for (const char* sub : folders) {
        fs::copy(fs::path(dataDir()) / sub, to / sub, fs::copy_options::recursive);
    }
}

// Permission bits do not stop root; those cases need another user.
bool runningAsRoot() {
    return geteuid() == 0;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A source of the main pair that cannot be read, in each way the system
// says: the fallback pair draws (status 0, the path and the reason named),
// --strict fails without writing, and --check names it as a PROBLEM.
TEST(PreviewReasons, AnUnreadableMainSourceIsNamedWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& source)> spoil;
        const char* reason;
        bool needsNonRoot;
    };
    const Case cases[] = {
        {"missing", [](const fs::path& s) { fs::remove(s); }, "no such file", false},
        {"fifo",
         [](const fs::path& s) {
             fs::remove(s);
             ASSERT_EQ(mkfifo(s.c_str(), 0644), 0);
         },
         "it is not a regular file (a FIFO)", false},
        {"folder",
         [](const fs::path& s) {
             fs::remove(s);
             fs::create_directory(s);
         },
         "it is a folder", false},
        {"no read permission", [](const fs::path& s) { chmod(s.c_str(), 0); }, "permission denied",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && runningAsRoot()) {
            std::printf("[ SKIPPED  ] %s: root reads any file\n", c.name);
            continue;
        }
        const TempFolder tmp("tqs_reason");
        const fs::path data = tmp.path() / "data";
        copyData(data, {"gl2", "textures"});
        const fs::path source = data / "gl2" / "kv_Bump.frag";
        c.spoil(source);
        const std::string line = "cannot read " + source.string() + ": " + c.reason;

        const ToolRun render = runPreview("--size 32x32 --data " + quoted(data.string()) +
                                          " --output " + quoted(tmp / "a.png"));
        EXPECT_EQ(render.status, 0) << render.output;
        EXPECT_TRUE(contains(render.output, "programs: kv_Bump_alt.vert + kv_Bump_alt.frag"))
            << render.output;
        EXPECT_TRUE(contains(render.output, "  why: " + line + "\n")) << render.output;

        const ToolRun strict = runPreview("--strict --size 32x32 --data " + quoted(data.string()) +
                                          " --output " + quoted(tmp / "b.png"));
        EXPECT_EQ(strict.status, 9) << strict.output;
        EXPECT_TRUE(contains(strict.output, line)) << strict.output;
        EXPECT_FALSE(fs::exists(tmp / "b.png"));

        const ToolRun check = runPreview("--check " + quoted(data.string()) + " --backend glsl");
        EXPECT_EQ(check.status, 7) << check.output;
        EXPECT_TRUE(contains(check.output, "PROBLEM: " + line + "\n")) << check.output;
    }
}

// --watch after the main fragment source is deleted, then replaced by a
// FIFO: each render's lines name the file and why.
TEST(PreviewReasons, WatchNamesADeletedSource) {
    const TempFolder tmp("tqs_watch_reason");
    const fs::path data = tmp.path() / "data";
    copyData(data, {"gl2", "textures"});
    const BackgroundPreview watch(
        {"--watch", "--size", "32x32", "--data", data.string(), "--output", tmp / "w.png"},
        tmp / "log.txt");
    ASSERT_TRUE(watch.waitFor("watching", 1)) << watch.log();
    const fs::path source = data / "gl2" / "kv_Bump.frag";
    fs::remove(source);
    ASSERT_TRUE(watch.waitFor("kv_Bump.frag changed: initialize, rendered in", 1)) << watch.log();
    EXPECT_TRUE(contains(watch.log(), "why: cannot read " + source.string() + ": no such file\n"))
        << watch.log();
    // A FIFO in its place is never opened (the reload would wait on it).
    ASSERT_EQ(mkfifo(source.c_str(), 0644), 0);
    ASSERT_TRUE(watch.waitFor("kv_Bump.frag changed: initialize, rendered in", 2)) << watch.log();
    EXPECT_TRUE(contains(watch.log(), "why: cannot read " + source.string() +
                                          ": it is not a regular file (a FIFO)\n"))
        << watch.log();
}

// Folders the tool cannot use: each message says what the system says.
TEST(PreviewReasons, FolderMessagesGiveTheSystemsReason) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> spoil;
        std::function<std::string(const fs::path& data)> expected;
        int status;
        bool needsNonRoot;
    };
    const Case cases[] = {
        {"data folder is a file",
         [](const fs::path& d) {
             fs::remove_all(d);
             std::ofstream(d) << "x";
         },
         [](const fs::path& d) {
             return "the data folder \"" + d.string() +
                    "\" cannot be used: it is a file, not a folder";
         },
         4, false},
        {"gl2 is a file",
         [](const fs::path& d) {
             fs::remove_all(d / "gl2");
             std::ofstream(d / "gl2") << "x";
         },
         [](const fs::path& d) {
             return "the data folder's gl2/ (" + (d / "gl2").string() +
                    ") cannot be used: it is a file, not a folder";
         },
         4, false},
        {"data folder of mode 000", [](const fs::path& d) { chmod(d.c_str(), 0); },
         [](const fs::path& d) {
             return "the data folder \"" + d.string() + "\" cannot be used: permission denied";
         },
         4, true},
        // The maps below textures/ cannot be looked up: initialize fails
        // and names the first map with the reason, not "no such file".
        {"textures of mode 000", [](const fs::path& d) { chmod((d / "textures").c_str(), 0); },
         [](const fs::path& d) {
             return "textures/PlasticMT11040/diffusemap.dds\": permission denied (" +
                    (d / "textures" / "PlasticMT11040").string() + ")";
         },
         4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && runningAsRoot()) {
            std::printf("[ SKIPPED  ] %s: root reads any folder\n", c.name);
            continue;
        }
        const TempFolder tmp("tqs_folder_reason");
        const fs::path data = tmp.path() / "data";
        copyData(data, {"gl2", "cg", "textures"});
        c.spoil(data);
        const ToolRun run = runPreview("--size 32x32 --data " + quoted(data.string()) +
                                       " --output " + quoted(tmp / "x.png"));
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_TRUE(contains(run.output, c.expected(data))) << run.output;
        EXPECT_FALSE(contains(run.output, "has no gl2/")) << run.output;
        EXPECT_FALSE(contains(run.output, ": no such file")) << run.output;
        // Leave the folder removable.
        chmod(data.c_str(), 0755);
        chmod((data / "textures").c_str(), 0755);
    }
}

// --check on a data folder of mode 000 says so, not that gl2/ and cg/ are
// missing.
TEST(PreviewReasons, CheckOfAnUnreadableFolderSaysPermissionDenied) {
    if (runningAsRoot()) {
        GTEST_SKIP() << "root reads any folder";
    }
    const TempFolder tmp("tqs_check_reason");
    const fs::path data = tmp.path() / "data";
    copyData(data, {"gl2", "cg", "textures"});
    chmod(data.c_str(), 0);
    const ToolRun run = runPreview("--check " + quoted(data.string()));
    chmod(data.c_str(), 0755);
    EXPECT_EQ(run.status, 7) << run.output;
    EXPECT_EQ(run.output, "tqs-preview: the data folder \"" + data.string() +
                              "\" cannot be used: permission denied\n");
}

// The picture's folder is checked before the part or the plug-in is
// loaded: the part here could not be loaded at all, and is never read.
TEST(PreviewReasons, ThePicturesFolderIsCheckedFirst) {
    const TempFolder tmp("tqs_output_reason");
    const fs::path part = tmp.path() / "empty.obj";
    std::ofstream(part) << "# no face\n";
    fs::create_directories(tmp.path() / "folder.png");
    fs::create_directories(tmp.path() / "locked");
    chmod((tmp.path() / "locked").c_str(), 0555);
    std::ofstream(tmp.path() / "file") << "x";
    struct Case {
        const char* name;
        std::string output;
        std::string reason;
        bool needsNonRoot;
    };
    const Case cases[] = {
        {"missing folder", tmp / "no/such/x.png",
         "its folder " + (tmp / "no/such") + ": no such folder", false},
        {"a file as the folder", tmp / "file/x.png",
         "its folder " + (tmp / "file") + ": it is a file, not a folder", false},
        {"a folder as the picture", tmp / "folder.png", "it is a folder", false},
        {"a folder without write permission", tmp / "locked/x.png",
         "its folder " + (tmp / "locked") + ": permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && runningAsRoot()) {
            std::printf("[ SKIPPED  ] %s: root writes anywhere\n", c.name);
            continue;
        }
        const ToolRun run =
            runPreview("--mesh " + quoted(part.string()) + " --output " + quoted(c.output));
        EXPECT_EQ(run.status, 6) << run.output;
        EXPECT_EQ(run.output, "tqs-preview: cannot write " + c.output + ": " + c.reason + "\n");
    }
    chmod((tmp.path() / "locked").c_str(), 0755);
}

// --strict fails on a fallback before a file is made, in every mode.
TEST(PreviewReasons, StrictWritesNothingWhenItFails) {
    const TempFolder tmp("tqs_strict");
    const fs::path data = tmp.path() / "data";
    copyData(data, {"gl2", "textures"});
    std::ofstream(data / "gl2" / "kv_Bump.frag", std::ios::app) << "\nthis is not GLSL\n";
    struct Case {
        const char* name;
        const char* flags;
        const char* firstFile;
    };
    const Case cases[] = {
        {"picture", "--size 32x32", "x.png"},
        {"sheet", "--sheet --size 16x16", "x.png"},
        {"turntable", "--size 32x32 --turntable 3", "x-000.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run =
            runPreview("--strict " + std::string(c.flags) + " --data " + quoted(data.string()) +
                       " --output " + quoted(tmp / "x.png"));
        EXPECT_EQ(run.status, 9) << run.output;
        EXPECT_TRUE(contains(
            run.output, "tqs-preview: --strict: nothing written (" + (tmp / c.firstFile) + ")\n"))
            << run.output;
        EXPECT_FALSE(contains(run.output, "wrote ")) << run.output;
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(tmp.path())) {
            files.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(files, std::vector<std::string>{"data"});
    }
}

// A direction is read in double precision and normalised: the picture of a
// tiny or huge direction is the picture of the unit one.
TEST(PreviewReasons, ViewDirectionsBeyondFloatRangeAreDirections) {
    const TempFolder tmp("tqs_view");
    struct Case {
        const char* given;
        const char* unit;
    };
    const Case cases[] = {
        {"1e-300,0,0", "1,0,0"},
        {"0,-1e-40,0", "0,-1,0"},
        {"1e300,0,1e300", "1,0,1"},
        {"-1e308,1e308,0", "-1,1,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const ToolRun given =
            runPreview("--size 48x48 --mesh bushing --view " + std::string(c.given) + " --output " +
                       quoted(tmp / "given.png"));
        const ToolRun unit =
            runPreview("--size 48x48 --mesh bushing --view " + std::string(c.unit) + " --output " +
                       quoted(tmp / "unit.png"));
        ASSERT_EQ(given.status, 0) << given.output;
        ASSERT_EQ(unit.status, 0) << unit.output;
        Picture a, b;
        ASSERT_TRUE(readPng(tmp / "given.png", a));
        ASSERT_TRUE(readPng(tmp / "unit.png", b));
        EXPECT_GT(partPixels(a), 48 * 48 / 10);
        EXPECT_EQ(differingPixels(a, b), 0);
    }
}

// The destination factors OpenGL 1.1's glBlendFunc takes (by the values of
// their enums in gl.h: ONE 1, SRC_COLOR 0x0300, ONE_MINUS_SRC_COLOR
// 0x0301, SRC_ALPHA 0x0302, ONE_MINUS_SRC_ALPHA 0x0303, DST_ALPHA 0x0304,
// ONE_MINUS_DST_ALPHA 0x0305) by name or value, and none, draw without an
// OpenGL error; the refused ones are in the bad command lines.
TEST(PreviewReasons, BlendTakesTheDestinationFactorsOfOpenGl11) {
    const TempFolder tmp("tqs_blend");
    for (const char* factor :
         {"none", "0", "one", "1", "src_color", "0x0300", "one_minus_src_color", "0x0301",
          "src_alpha", "0x0302", "one_minus_src_alpha", "0x0303", "dst_alpha", "0x0304",
          "one_minus_dst_alpha", "0x0305"}) {
        const ToolRun run = runPreview("--size 32x32 --transparency 0.5 --blend " +
                                       std::string(factor) + " --output " + quoted(tmp / "b.png"));
        EXPECT_EQ(run.status, 0) << factor << ": " << run.output;
    }
}

// A failed support check is never summed up as "No problems found" with
// status 0: Mesa lacks the register combiners the Cg side needs.
TEST(PreviewReasons, CheckNeverHidesAFailedSupportCheck) {
    struct Case {
        const char* flags;
        int status;
        const char* last;
    };
    const Case cases[] = {
        {"--backend cg", 3,
         "The data have no problems, but this driver fails the cg support check: isSupported "
         "answers false there, so that back end cannot draw here (status 3).\n"},
        {"", 0,
         "The data have no problems, but this driver fails the cg support check: isSupported "
         "answers false there, so that back end cannot draw here.\n"},
        {"--backend glsl", 0, "No problems found.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const ToolRun run = runPreview("--check " + quoted(dataDir()) + " " + c.flags);
        EXPECT_EQ(run.status, c.status) << run.output;
        const std::string last = c.last;
        ASSERT_GE(run.output.size(), last.size());
        EXPECT_EQ(run.output.substr(run.output.size() - last.size()), last) << run.output;
    }
}

// The mean of the part's pixels in one channel sum (R + G + B).
double meanPartBrightness(const Picture& p) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* q = p.at(x, y);
            bool part = false;
            for (int c = 0; c < 3; ++c) {
                part = part || q[c] != p.rgba[c];
            }
            if (part) {
                sum += q[0] + q[1] + q[2];
                ++n;
            }
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// The material editor's values reach the GLSL object: under the ambient
// light alone, an ambient factor of 0 leaves the part nearly black and 2
// brightens it; material specular on changes the highlight.
TEST(PreviewReasons, TheMaterialEditorsValuesReachTheGlslMaterial) {
    const TempFolder tmp("tqs_editor");
    auto brightness = [&](const std::string& flags) {
        const ToolRun run = runPreview("--size 64x64 --background '#000000' " + flags +
                                       " --output " + quoted(tmp / "m.png"));
        EXPECT_EQ(run.status, 0) << flags << ": " << run.output;
        Picture p;
        return readPng(tmp / "m.png", p) ? meanPartBrightness(p) : -1.0;
    };
    const double ambient = brightness("--lights ambient");
    const double none = brightness("--lights ambient --ambient-factor 0");
    const double twice = brightness("--lights ambient --ambient-factor 2");
    std::printf("ambient light alone: factor 1 %.1f, 0 %.1f, 2 %.1f\n", ambient, none, twice);
    EXPECT_GT(ambient, 30.0);
    EXPECT_LT(none, ambient / 4);
    EXPECT_GT(twice, ambient * 1.3);

    Picture plain, specular;
    ASSERT_EQ(runPreview("--size 64x64 --lights key --output " + quoted(tmp / "p.png")).status, 0);
    ASSERT_EQ(runPreview("--size 64x64 --lights key --material-specular 0.8 --shininess 0.1 "
                         "--output " +
                         quoted(tmp / "s.png"))
                  .status,
              0);
    ASSERT_TRUE(readPng(tmp / "p.png", plain));
    ASSERT_TRUE(readPng(tmp / "s.png", specular));
    EXPECT_GT(differingPixels(plain, specular), 100);
}

}  // namespace
}  // namespace itest
