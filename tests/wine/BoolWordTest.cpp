// Every operation of the table that takes a bool word, on both objects, with
// words of which only the low byte counts: 0x100 is false; 0x01, 0x02, 0x80,
// 0xFF and 0x1FF are true. A library that trusts a bool argument to hold 0
// or 1 computes with 0x02 as if it were neither (!on done as on ^ 1 gives 3).
//
// Each operation is read back by what it does: the program begin binds and
// the uniforms it uploads, the uniforms a setter changes at the next begin,
// and, for a value that nothing reads (or that the Cg object cannot show on
// Mesa, which lacks register combiners), the object's bytes after the call
// compared with what the words 0 and 1 leave there.
#include <windows.h>

#include <GL/gl.h>

#include <GL/glext.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "GlEntryPoints.h"
#include "GlWindow.h"
#include "HandMadeTextureService.h"
#include "NamedCase.h"
#include "PluginModule.h"
#include "RawObject.h"
#include "Scene.h"
#include "TestSettings.h"

namespace {

constexpr int kSize = 32;
constexpr uint32_t kCgMode = 0;
constexpr uint32_t kGlslMode = 1;
constexpr int kSetReservedFlag = 16;

struct WordCase {
    raw::Word word;
    bool expected;
};
std::string caseName(const WordCase& c) {
    char name[16];
    std::snprintf(name, sizeof(name), "0x%X", static_cast<unsigned>(c.word));
    return name;
}
TQS_NAMED_CASE(WordCase)

const WordCase kWords[] = {{0x100, false}, {0x01, true}, {0x02, true},
                           {0x80, true},   {0xFF, true}, {0x1FF, true}};

class BoolWordTest;
// True or false as the object took the word; empty when it did neither.
using Reading = std::optional<bool>;

struct Operation {
    const char* name;
    uint32_t mode;
    Reading (*read)(BoolWordTest& test, raw::Word word);
};
TQS_NAMED_CASE(Operation)

class BoolWordTest : public testing::TestWithParam<std::tuple<Operation, WordCase>> {
  protected:
    void SetUp() override {
        ASSERT_EQ(window_.failure(), "");
        ASSERT_EQ(plugin().failure(), "");
        ASSERT_TRUE(gl.resolve());
        object = plugin().create(0, std::get<0>(GetParam()).mode);
        ASSERT_NE(object, nullptr);
        raw::writeMember<const void*>(object, raw::kTextureServiceOffset, &service_);
        ASSERT_TRUE(raw::callBool(object, raw::kInitialize, settings::dataDirectory().c_str()));
        setUpScene(kSize, kSize);
    }

  public:
    bool begin(uint32_t color, raw::Word perspective) {
        float view[16];
        currentViewMatrix(view);
        const float aux[16] = {};
        const float box[6] = {-1, -1, -1, 1, 1, 1};
        return raw::callBool(object, raw::kBegin, color, static_cast<const float*>(aux),
                             static_cast<const float*>(view), raw::Word{0}, perspective,
                             static_cast<const float*>(box), raw::Word{0});
    }
    bool end() { return raw::callBool(object, raw::kEnd); }

    std::vector<float> uniform(const char* name) {
        std::vector<float> values(16, 0.0f);
        const GLuint program = currentProgram();
        const GLint location = gl.getUniformLocation(program, name);
        EXPECT_GE(location, 0) << name;
        if (location >= 0) {
            gl.getUniformfv(program, location, values.data());
        }
        return values;
    }

    // The object's bytes, as far as its heap block reaches (the library and
    // this program share msvcrt's heap).
    std::vector<unsigned char> bytes() const {
        const size_t size = _msize(object);
        const auto* begin = static_cast<const unsigned char*>(object);
        return std::vector<unsigned char>(begin, begin + size);
    }

    // Whether a setter left the object as it does for 1 or as for 0.
    Reading storedAs(int slot, raw::Word word) {
        raw::call<void>(object, slot, raw::Word{0});
        const std::vector<unsigned char> off = bytes();
        raw::call<void>(object, slot, raw::Word{1});
        const std::vector<unsigned char> on = bytes();
        EXPECT_NE(off, on) << "the setter stores nothing the object shows";
        raw::call<void>(object, slot, word);
        const std::vector<unsigned char> now = bytes();
        if (now == on) {
            return true;
        }
        if (now == off) {
            return false;
        }
        return std::nullopt;
    }

    void* object = nullptr;
    GlEntryPoints gl;

  private:
    GlWindow window_{kSize, kSize, "bool words"};
    HandMadeTextureService service_;
};

// A colour whose channels differ from the 0 and 1 the other readings give.
constexpr uint32_t kProbeColor = 0x00336699;  // r 0x99, g 0x66, b 0x33
bool isProbeColor(const std::vector<float>& c) {
    return std::abs(c[0] - 0x99 / 255.0f) < 1e-5f && std::abs(c[1] - 0x66 / 255.0f) < 1e-5f &&
           std::abs(c[2] - 0x33 / 255.0f) < 1e-5f;
}

// begin's perspective word picks the program, and the uploads reach the
// uniforms of that program; suspend and resume keep it.
Reading glslPerspective(BoolWordTest& t, raw::Word word) {
    EXPECT_TRUE(t.begin(0, raw::Word{1}));
    const GLuint perspective = currentProgram();
    EXPECT_TRUE(t.end());
    EXPECT_TRUE(t.begin(0, raw::Word{0}));
    const GLuint orthographic = currentProgram();
    EXPECT_TRUE(t.end());
    EXPECT_NE(perspective, orthographic);

    raw::call<void>(t.object, raw::kSetUseMaterialLighting, raw::Word{1});
    EXPECT_TRUE(t.begin(kProbeColor, word));
    const GLuint bound = currentProgram();
    const bool uploaded = isProbeColor(t.uniform("matColor"));
    raw::call<void>(t.object, raw::kSuspend);
    raw::call<void>(t.object, raw::kResume);
    const bool resumed = currentProgram() == bound;
    EXPECT_TRUE(t.end());
    if (!uploaded || !resumed) {
        return std::nullopt;
    }
    if (bound == perspective) {
        return true;
    }
    if (bound == orthographic) {
        return false;
    }
    return std::nullopt;
}

// On: the colour tints the material (red gives green 0); off: white.
Reading glslMaterialLighting(BoolWordTest& t, raw::Word word) {
    raw::call<void>(t.object, raw::kSetUseMaterialLighting, word);
    EXPECT_TRUE(t.begin(0x000000FF, raw::Word{1}));
    const std::vector<float> color = t.uniform("matColor");
    EXPECT_TRUE(t.end());
    if (color[0] == 1.0f && color[1] == 0.0f) {
        return true;
    }
    if (color[0] == 1.0f && color[1] == 1.0f) {
        return false;
    }
    return std::nullopt;
}

// On: the specular level set by the host (0.5); off: the default 1.0.
Reading glslMaterialSpecular(BoolWordTest& t, raw::Word word) {
    raw::call<void>(t.object, raw::kSetSpecular, 0.5f);
    raw::call<void>(t.object, raw::kSetUseMaterialSpecular, word);
    EXPECT_TRUE(t.begin(0, raw::Word{1}));
    const float level = t.uniform("specularMaterial")[0];
    EXPECT_TRUE(t.end());
    if (level == 0.5f) {
        return true;
    }
    if (level == 1.0f) {
        return false;
    }
    return std::nullopt;
}

// Acts at once on the bound program: -1.0 on, 0.0 off.
Reading glslDoubleSided(BoolWordTest& t, raw::Word word) {
    EXPECT_TRUE(t.begin(0, raw::Word{1}));
    raw::call<void>(t.object, raw::kSetDoubleSided, word);
    const float value = t.uniform("doubleSided")[0];
    EXPECT_TRUE(t.end());
    if (value == -1.0f) {
        return true;
    }
    if (value == 0.0f) {
        return false;
    }
    return std::nullopt;
}

Reading storedMaterialLighting(BoolWordTest& t, raw::Word word) {
    return t.storedAs(raw::kSetUseMaterialLighting, word);
}
Reading storedReservedFlag(BoolWordTest& t, raw::Word word) {
    return t.storedAs(kSetReservedFlag, word);
}
Reading storedMaterialSpecular(BoolWordTest& t, raw::Word word) {
    return t.storedAs(raw::kSetUseMaterialSpecular, word);
}

const Operation kOperations[] = {
    {"GlslBeginPerspective", kGlslMode, glslPerspective},
    {"GlslSetUseMaterialLighting", kGlslMode, glslMaterialLighting},
    {"GlslSetUseMaterialLightingStored", kGlslMode, storedMaterialLighting},
    {"GlslSetReservedFlag", kGlslMode, storedReservedFlag},
    {"GlslSetUseMaterialSpecular", kGlslMode, glslMaterialSpecular},
    {"GlslSetUseMaterialSpecularStored", kGlslMode, storedMaterialSpecular},
    {"GlslSetDoubleSided", kGlslMode, glslDoubleSided},
    {"CgSetUseMaterialLighting", kCgMode, storedMaterialLighting},
    {"CgSetReservedFlag", kCgMode, storedReservedFlag},
    {"CgSetUseMaterialSpecular", kCgMode, storedMaterialSpecular},
};

TEST_P(BoolWordTest, OnlyTheLowByteCounts) {
    const Operation& operation = std::get<0>(GetParam());
    const WordCase& word = std::get<1>(GetParam());
    const Reading reading = operation.read(*this, word.word);
    ASSERT_TRUE(reading.has_value()) << "the word was taken as neither true nor false";
    EXPECT_EQ(*reading, word.expected);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Words, BoolWordTest,
                         testing::Combine(testing::ValuesIn(kOperations),
                                          testing::ValuesIn(kWords)),
                         tqs::test::CaseName());

}  // namespace
