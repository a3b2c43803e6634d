// The DLL's version resource, read back as an installer or Explorer reads it:
// GetFileVersionInfo on the file, VerQueryValue for the fixed block and the
// strings. The version must be the project's.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestSettings.h"

namespace {

// Fixture that loads the DLL's whole version resource into block_ before each test. The tests and
// text() then query that buffer, and the pointers VerQueryValueA hands out point into it, so
// block_ must stay alive and unresized while they are used.
class VersionResourceTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::string& path = settings::pluginPath();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can count on a
        // filled block_.
        ASSERT_NE(size, 0u) << path << " has no version resource, Windows error " << GetLastError();
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block_.data()));
    }

    // The string value NAME of the U.S. English, Unicode table; empty when
    // there is none.
    std::string text(const char* name) {
        // The table's name is two hexadecimal words run together: 0409 for the language and 04B0,
        // which is 1200, for the code page.
        const std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
        char* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(block_.data(), query.c_str(), reinterpret_cast<void**>(&value),
                            &length) ||
            value == nullptr || length == 0) {
            return "";
        }
        // The copy ends at the value's terminating zero; length only serves to detect a missing or
        // empty value.
        return std::string(value);
    }

    std::vector<char> block_;
};

TEST_F(VersionResourceTest, FixedBlockCarriesTheProjectVersion) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD packs two 16-bit parts, the higher-ranking one on top. Version 1.2.3 gives
    // 0x00010002 here and 0x00030000 in versionLs, whose low word stays zero.
    const DWORD versionMs = (TQS_VERSION_MAJOR << 16) | TQS_VERSION_MINOR;
    const DWORD versionLs = TQS_VERSION_PATCH << 16;
    EXPECT_EQ(fixed->dwFileVersionMS, versionMs);
    EXPECT_EQ(fixed->dwFileVersionLS, versionLs);
    EXPECT_EQ(fixed->dwProductVersionMS, versionMs);
    EXPECT_EQ(fixed->dwProductVersionLS, versionLs);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    // Only flag bits that the mask declares valid are looked at.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug or pre-release flag";
}

TEST_F(VersionResourceTest, StringsNameTheProductAndItsVersion) {
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"FileVersion", TQS_VERSION},
        {"ProductVersion", TQS_VERSION},
        {"FileDescription", TQS_DESCRIPTION},
        {"ProductName", "tqs_PlasticMT11040u"},
        {"OriginalFilename", "tqs_PlasticMT11040u.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.name), c.expected);
    }
    EXPECT_EQ(text("NoSuchValue"), "") << "the query must be able to miss";
}

}  // namespace
