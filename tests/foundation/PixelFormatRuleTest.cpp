// The Windows pixel-format rule: either drawing flag is enough, a generic
// (software) format never is.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "platform/PixelFormatRule.h"
#include "platform/WindowSystem.h"
#include "tests/fakes/FakeGl.h"
#include "tests/support/NamedCase.h"

namespace {

// A row of the table below: the flags go straight into the rule function, which needs no OpenGL
// state, and the answer is compared with expected. The FakePixelFormat test then asks the same
// question through the fake's current state, where a missing drawable also means no.
struct FlagsCase {
    const char* name;
    uint32_t flags;
    bool expected;
};

TQS_NAMED_CASE(FlagsCase)

class PixelFormatRule : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(PixelFormatRule, Decides) {
    EXPECT_EQ(platform::pixelFormatFlagsAcceptable(GetParam().flags), GetParam().expected);
}

constexpr uint32_t kWindow = platform::kPfdDrawToWindow;
constexpr uint32_t kOpenGl = platform::kPfdSupportOpenGl;
constexpr uint32_t kGeneric = platform::kPfdGenericFormat;
constexpr uint32_t kDoubleBuffer = fakegl::kPfdDoubleBuffer;

// The double-buffer bit carries no weight: alone it gives false, and beside both drawing flags the
// answer stays true. The generic bit overrides the rest, so kGeneric | kWindow is false although
// kWindow alone is true.
INSTANTIATE_TEST_SUITE_P(
    Cases, PixelFormatRule,
    ::testing::Values(FlagsCase{"DrawToWindowOnly", kWindow, true},
                      FlagsCase{"OpenGlOnly", kOpenGl, true},
                      FlagsCase{"Both", kWindow | kOpenGl | kDoubleBuffer, true},
                      FlagsCase{"Neither", kDoubleBuffer, false}, FlagsCase{"None", 0, false},
                      FlagsCase{"GenericAlone", kGeneric, false},
                      FlagsCase{"GenericWithWindow", kGeneric | kWindow, false},
                      FlagsCase{"GenericWithOpenGl", kGeneric | kOpenGl, false},
                      FlagsCase{"GenericWithBoth", kGeneric | kWindow | kOpenGl, false}),
    tqs::test::CaseName());

TEST(FakePixelFormat, NeedsADrawable) {
    fakegl::reset();
    EXPECT_TRUE(platform::pixelFormatAcceptable());
    fakegl::state().pixelFormatFlags = kGeneric | kWindow | kOpenGl;
    EXPECT_FALSE(platform::pixelFormatAcceptable());
    // Drops the generic bit again, so the flags alone would pass and the false answer below can
    // only come from the null drawable.
    fakegl::state().pixelFormatFlags = kWindow;
    fakegl::state().currentDrawable = nullptr;
    EXPECT_FALSE(platform::pixelFormatAcceptable());
}

}  // namespace
