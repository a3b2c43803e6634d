// tqs-preview's default plug-in and data directory: the build tree's for the
// copy the build made, the install-relative ones for any other copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/preview/DefaultPaths.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh set of real folders and files, because the lookup under test answers by
// what exists on disk. No tqs-preview executable is created, so its path matters only as text and
// through the folders it names.
class DefaultPathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty path would make root_ relative, and the loops below would then create their
        // folders in the working directory.
        ASSERT_FALSE(folder_.path().empty());
        root_ = folder_.path();
        // A build tree, a Linux install tree, one without its library, one
        // whose "data" is a file, and a Windows-style folder.
        for (const char* dir : {"build/host/preview", "build/plugin", "build/data", "inst/bin",
                                "inst/lib", "inst/share/tqs/gl2", "nolib/bin", "nolib/share/tqs",
                                "filedata/bin", "filedata/lib", "filedata/share", "win/data"}) {
            fs::create_directories(root_ / dir);
        }
        // These files go into folders made by the loop above, since an output stream does not
        // create missing parents. filedata/share/tqs becomes a regular file here, where inst and
        // nolib have a folder of that name.
        for (const char* file : {"build/plugin/libplug.so", "inst/lib/libplug.so",
                                 "filedata/lib/libplug.so", "filedata/share/tqs", "win/plug.dll"}) {
            std::ofstream(root_ / file) << "x";
        }
        // build-link/host/preview and build/host/preview are one folder under two spellings, so
        // comparing the path text alone would miss the match.
        fs::create_directory_symlink(root_ / "build", root_ / "build-link");
    }

    // Only joins the text; the result need not exist, as with the executables and the "gone"
    // folder.
    std::string at(const std::string& relative) const { return (root_ / relative).string(); }

    tqs::test::TempFolder folder_{"tqs-default-paths"};
    fs::path root_;
};

TEST_F(DefaultPathsTest, FromWhereTheExecutableRuns) {
    // Install-relative places start from the executable's folder: inst/bin with ../lib/libplug.so
    // is expected as inst/lib/libplug.so, with the ".." folded away.
    const preview::DefaultPaths linuxInstalled{"../lib/libplug.so", "../share/tqs"};
    const preview::DefaultPaths windowsInstalled{"plug.dll", "data"};
    struct Case {
        const char* name;
        std::string exe;
        preview::DefaultPaths installed;
        preview::DefaultPaths expected;
    };
    const preview::DefaultPaths buildTree{at("build/plugin/libplug.so"), at("build/data")};
    const Case cases[] = {
        {"build copy uses the build tree", at("build/host/preview/tqs-preview"), linuxInstalled,
         buildTree},
        {"build copy through a link to the build tree", at("build-link/host/preview/tqs-preview"),
         linuxInstalled, buildTree},
        {"installed copy uses lib and share beside bin",
         at("inst/bin/tqs-preview"),
         linuxInstalled,
         {at("inst/lib/libplug.so"), at("inst/share/tqs")}},
        {"installed copy without its library: no plug-in, never the build tree's",
         at("nolib/bin/tqs-preview"),
         linuxInstalled,
         {"", at("nolib/share/tqs")}},
        {"a file where the data directory belongs is no data directory",
         at("filedata/bin/tqs-preview"),
         linuxInstalled,
         {at("filedata/lib/libplug.so"), ""}},
        {"Windows folder: plug-in and data beside the executable",
         at("win/tqs-preview.exe"),
         windowsInstalled,
         {at("win/plug.dll"), at("win/data")}},
        {"unknown executable path", "", linuxInstalled, {"", ""}},
        {"no install-relative places known", at("inst/bin/tqs-preview"), {"", ""}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The build folder and build-tree paths are the same for each row; only the executable and
        // the install-relative places vary. The build tree's library exists throughout, so a row
        // expecting an empty plug-in also shows that nothing falls back to it.
        const preview::DefaultPaths got =
            preview::defaultPaths(c.exe, at("build/host/preview"), buildTree, c.installed);
        EXPECT_EQ(got.plugin, c.expected.plugin);
        EXPECT_EQ(got.dataDir, c.expected.dataDir);
    }
}

// The two answers are independent: the library is found beside bin, while the empty
// install-relative data place gives an empty dataDir even though inst/share/tqs exists.
TEST_F(DefaultPathsTest, BuildFolderThatDoesNotExistMatchesNothing) {
    const preview::DefaultPaths got =
        preview::defaultPaths(at("inst/bin/tqs-preview"), at("gone/host/preview"),
                              {"/gone/libplug.so", "/gone/data"}, {"../lib/libplug.so", ""});
    EXPECT_EQ(got.plugin, at("inst/lib/libplug.so"));
    EXPECT_EQ(got.dataDir, "");
}

}  // namespace
