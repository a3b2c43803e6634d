// The demo GLSL sources on Mesa: every pair compiles and links, and every
// uniform the material sets stays active, since an optimised-away uniform
// has no location and the material's value would be dropped silently. The
// only exceptions are the ones the sources skip on purpose.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Paths.h"
#include "host/preview/MaterialNames.h"
#include "host/preview/ProgramCheck.h"
#include "tests/integration/MesaHost.h"

namespace itest {
namespace {

TEST(DemoSources, EveryPairLinksAndKeepsTheMaterialsUniformsActive) {
    mainContext();
    ASSERT_TRUE(gl().hasShaderObjects());
    const std::string gl2 = common::joinPath(dataDir(), "gl2");
    for (const preview::GlslProgramFiles& p : preview::glslPrograms()) {
        const preview::ProgramReport r =
            preview::checkProgram(gl(), common::joinPath(gl2, p.vertex),
                                  common::joinPath(gl2, p.fragment), preview::glslUniforms());
        ASSERT_EQ(r.problem, "") << p.role << "\n" << r.log;
        const bool fallback = std::string(p.role).find("fallback") != std::string::npos;
        // Every pair reflects in eye space, which needs no world eye
        // direction, and tells positional lights by the w of their position,
        // not by the point-light flags; the fallbacks also skip the parallax
        // shift. Nothing else may be missing.
        const std::vector<std::string> allowed =
            fallback ? std::vector<std::string>{"eyeDir", "lightType", "dispOffset"}
                     : std::vector<std::string>{"eyeDir", "lightType"};
        EXPECT_EQ(r.lacking, allowed) << p.role;
    }
}

}  // namespace
}  // namespace itest
