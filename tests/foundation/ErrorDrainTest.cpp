// drainGlErrors reads the error queue at most 65 times (one read, then up to
// 64 more): a lost context may answer an error forever, and the host's
// thread must not spin on it.
#include <gtest/gtest.h>

#include "glcaps/GlErrors.h"
#include "tests/fakes/FakeGl.h"
#include "tests/support/NamedCase.h"

namespace {

struct DrainCase {
    const char* name;
    size_t pending;
    bool result;
    int reads;
    size_t left;
};
TQS_NAMED_CASE(DrainCase)

class ErrorDrain : public testing::TestWithParam<DrainCase> {
  protected:
    void SetUp() override { fakegl::reset(); }
};

TEST_P(ErrorDrain, ReadsUntilEmptyOrSixtyFiveTimes) {
    const DrainCase& c = GetParam();
    for (size_t i = 0; i < c.pending; ++i) {
        fakegl::state().pendingErrors.push_back(GL_INVALID_OPERATION);
    }
    fakegl::clearCalls();
    EXPECT_EQ(glcaps::drainGlErrors(), c.result);
    EXPECT_EQ(fakegl::countOf("glGetError"), c.reads);
    EXPECT_EQ(fakegl::state().pendingErrors.size(), c.left);
}

// With n errors queued the reads are n + 1 (the last one sees none), until
// the bound: 65 reads take 65 errors and leave the rest.
INSTANTIATE_TEST_SUITE_P(Queues, ErrorDrain,
                         testing::Values(DrainCase{"None", 0, true, 1, 0},
                                         DrainCase{"One", 1, false, 2, 0},
                                         DrainCase{"SixtyFour", 64, false, 65, 0},
                                         DrainCase{"SixtyFive", 65, false, 65, 0},
                                         DrainCase{"Hundred", 100, false, 65, 35}),
                         tqs::test::CaseName());

}  // namespace
