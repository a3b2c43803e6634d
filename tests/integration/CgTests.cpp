// The Cg back end on Mesa: Mesa has no register combiners, so the Cg object
// must decline, and the preview tool must say why.
#include <gtest/gtest.h>

#include "host/GlFunctions.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/RunTool.h"

namespace itest {
namespace {

TEST(CgOnMesa, IsNotSupportedBecauseRegisterCombinersAreMissing) {
    mainContext();
    ASSERT_FALSE(host::hasExtension("GL_NV_register_combiners"))
        << "this driver has register combiners; the premise of the test does not hold";
    ShaderObject* cg = plugin().createShaderObject(0, host::kModeCg);
    ASSERT_NE(cg, nullptr);
    EXPECT_FALSE(cg->isSupported());
    EXPECT_STREQ(cg->vendor, "NVIDIA");
}

TEST(CgOnMesa, PreviewExplainsTheRefusal) {
    const ToolRun run = runPreview("--backend cg --size 64x64 --output /dev/null");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("isSupported answered false"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("GL_NV_register_combiners"), std::string::npos) << run.output;
    // The README's own way to see the Cg material on Mesa.
    EXPECT_NE(run.output.find("--legacy-gl adds them through the legacy-GL layer"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace itest
