// The members every shader object starts with, as the ShaderObject
// constructor leaves them, and the default up-to-date flag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/foundation/BareShaderObject.h"

namespace {

TEST(CommonState, ConstructorSetsEveryMember) {
    // The argument has its highest and lowest bits set, so losing either end of the 32-bit value
    // would show.
    BareShaderObject object(0x80000001u, "MyShader");
    EXPECT_EQ(object.hostArg, 0x80000001u);
    EXPECT_STREQ(object.renderers, "None");
    EXPECT_STREQ(object.vendor, "None");
    EXPECT_STREQ(object.shaderName, "MyShader");
    EXPECT_EQ(object.hostWord, 0u);
    EXPECT_FALSE(object.upToDate);
    EXPECT_TRUE(object.invalidated);
    EXPECT_EQ(object.textureService, nullptr);
}

TEST(CommonState, OverlongNameIsCutTo255CharactersAndTerminated) {
    std::string name(300, 'x');
    for (size_t i = 0; i < name.size(); ++i) {
        // A repeating alphabet shows a shifted copy, which one repeated letter would hide. The
        // last character kept, at index 254, is 'a' + 20, or 'u'.
        name[i] = static_cast<char>('a' + i % 26);
    }
    BareShaderObject object(0, name.c_str());
    EXPECT_EQ(object.shaderName[255], '\0');
    EXPECT_EQ(std::string(object.shaderName), name.substr(0, 255));
    // The neighbours were not overrun.
    EXPECT_EQ(object.hostWord, 0u);
    EXPECT_STREQ(object.vendor, "None");
}

TEST(CommonState, NameOfExactly255CharactersIsKeptWhole) {
    // The longest name that fits: its characters take indexes 0 to 254 and the terminator takes
    // 255, so a cut one character too early would fail here.
    std::string name(255, 'n');
    BareShaderObject object(0, name.c_str());
    EXPECT_EQ(std::string(object.shaderName), name);
}

TEST(CommonState, NullNameGivesAnEmptyName) {
    BareShaderObject object(0, nullptr);
    EXPECT_STREQ(object.shaderName, "");
}

TEST(CommonState, UpToDateFollowsMarkAndInvalidate) {
    BareShaderObject object(0, "S");
    EXPECT_FALSE(object.isUpToDate());
    object.markUpToDate();
    EXPECT_TRUE(object.isUpToDate());
    // The flag is true from construction, so it is cleared first; otherwise the last check would
    // pass even if invalidate() left it alone.
    object.invalidated = false;  // the host may have cleared it
    object.invalidate();
    EXPECT_FALSE(object.isUpToDate());
    EXPECT_TRUE(object.invalidated);
}

}  // namespace
