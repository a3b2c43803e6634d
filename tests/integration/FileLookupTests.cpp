// Case-insensitive file lookup, as the host's Windows file system behaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/FileLookup.h"
#include "tests/support/TempFolder.h"

using tqs::test::TempFolder;

namespace fs = std::filesystem;

namespace itest {
namespace {

// Builds a small folder tree, asks findFileIgnoringCase for paths spelt in other ways, and
// compares the answers with the names on disk. A table drives the check: the expected string is
// the full path as stored, or empty when no file should match. Folder and file names may differ in
// case, and backslashes count as separators.
TEST(FileLookup, MatchesEveryComponentIgnoringCase) {
    const TempFolder folder("tqs_lookup");
    ASSERT_FALSE(folder.path().empty());
    const fs::path root = folder.path();
    fs::create_directories(root / "Textures" / "PlasticMT11040");
    std::ofstream(root / "Textures" / "PlasticMT11040" / "NormalMap.dds") << "x";
    // Two names that differ only in case lie side by side, so the exact spelling must win. The
    // file system has to tell case apart for both to exist.
    std::ofstream(root / "Textures" / "exact.dds") << "x";
    std::ofstream(root / "Textures" / "EXACT.dds") << "x";
    const std::string base = root.string();
    struct Case {
        std::string asked;
        std::string found;  // empty: no match
    };
    const Case cases[] = {
        {base + "/textures/plasticmt11040/normalmap.dds",
         base + "/Textures/PlasticMT11040/NormalMap.dds"},
        {base + "/TEXTURES/PLASTICMT11040/NORMALMAP.DDS",
         base + "/Textures/PlasticMT11040/NormalMap.dds"},
        {base + "\\Textures\\PlasticMT11040\\NormalMap.dds",
         base + "/Textures/PlasticMT11040/NormalMap.dds"},
        {base + "/Textures/EXACT.dds", base + "/Textures/EXACT.dds"},
        {base + "/Textures/exact.dds", base + "/Textures/exact.dds"},
        {base + "/textures/plasticmt11040/cubemap.dds", ""},
        {base + "/textures/plasticmt11040", ""},  // a folder is not a file
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::findFileIgnoringCase(c.asked), c.found) << c.asked;
    }
}

}  // namespace
}  // namespace itest
