// The Cg object (mode 0) on Wine's OpenGL over Mesa: it cannot run here (no
// register combiners), yet initializes against the Cg runtime stand-in DLLs
// with the demo data, loading its maps through the hand-made service.
#include <windows.h>

#include <GL/gl.h>

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>

#include "GlWindow.h"
#include "HandMadeTextureService.h"
#include "PluginModule.h"
#include "RawObject.h"
#include "TestSettings.h"
#include "tests/fakes/cgrt/CgStandIn.h"

namespace {

constexpr uint32_t kCgMode = 0;

class CgObjectTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(window_.failure(), "");
        ASSERT_EQ(plugin().failure(), "");
        object_ = plugin().create(0, kCgMode);
        ASSERT_NE(object_, nullptr);
        raw::writeMember<const void*>(object_, raw::kTextureServiceOffset, &service_);
    }

    GlWindow window_{64, 64, "cg"};
    HandMadeTextureService service_;
    void* object_ = nullptr;
};

TEST_F(CgObjectTest, IsNotSupportedWithoutRegisterCombiners) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr);
    ASSERT_EQ(std::strstr(extensions, "GL_NV_register_combiners"), nullptr);
    EXPECT_FALSE(raw::callBool(object_, raw::kIsSupported));
}

TEST_F(CgObjectTest, InitializesWithTheStandInRuntimeAndTheDemoData) {
    cgstandin::reset();
    ASSERT_TRUE(raw::callBool(object_, raw::kInitialize, settings::dataDirectory().c_str()));
    // The stand-in runtime (the same cg.dll the library imports) compiled
    // both pairs: first the orthographic one, which a new object starts
    // with, then the perspective one.
    const std::string shaders = settings::dataDirectory() + "\\cg\\";
    EXPECT_EQ(
        cgstandin::compiledFiles(),
        (std::vector<std::string>{shaders + "kv_ortho_Bumpv.cg", shaders + "kv_ortho_Bumpp.cg",
                                  shaders + "kv_Bumpv.cg", shaders + "kv_Bumpp.cg"}));
    EXPECT_EQ(cgstandin::liveProgramCount(), 4);
    const std::string textures = settings::dataDirectory() + "\\textures\\";
    const struct {
        const char* suffix;
    } maps[] = {{"\\PlasticMT11040\\NormalMap.dds"}, {"\\bumpShaders\\SpecIlluminationMap.dds"}};
    for (const auto& map : maps) {
        std::vector<ServiceCall> calls = service_.callsEndingWith(map.suffix);
        ASSERT_EQ(calls.size(), 1u) << map.suffix;
        EXPECT_EQ(calls[0].slot, 3) << map.suffix;
        EXPECT_NE(calls[0].texture, 0u) << map.suffix;
    }
    // The diffuse map is switched off by the factory.
    EXPECT_TRUE(service_.callsEndingWith("\\PlasticMT11040\\DiffuseMap.dds").empty());
    for (const ServiceCall& call : service_.calls) {
        EXPECT_EQ(call.flags, 0u) << call.path;
        EXPECT_EQ(call.path.compare(0, textures.size(), textures), 0) << call.path;
    }
    EXPECT_EQ(service_.unexpectedCalls, 0);
    EXPECT_FALSE(raw::callBool(object_, raw::kIsSupported));
}

}  // namespace
