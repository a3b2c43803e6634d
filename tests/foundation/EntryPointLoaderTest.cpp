// Filling the process-wide table of the sixty GLSL entry points.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "glcaps/GlslEntryPoints.h"
#include "tests/fakes/FakeGl.h"
#include "tests/support/NamedCase.h"

namespace {

using glcaps::gGlslEntryPoints;
using glcaps::gGlslEntryPointsLoaded;
using glcaps::kGlslEntryPointCount;
using glcaps::kGlslEntryPointNames;

// The table and its loaded flag outlive each test, so they are reset on both sides: before, so
// that no test starts with a filled table, and after, so that later suites in the process do not
// inherit one.
class EntryPointLoader : public ::testing::Test {
  protected:
    void SetUp() override {
        fakegl::reset();
        fakegl::resetGlslEntryPoints();
    }
    void TearDown() override { fakegl::resetGlslEntryPoints(); }

    // Names come in the order they were asked for, so a comparison with the name table checks
    // order and count together.
    static std::vector<std::string> lookedUpNames() {
        std::vector<std::string> names;
        for (const fakegl::Call& call : fakegl::callsTo("getProcAddress")) {
            names.push_back(call.text);
        }
        return names;
    }
};

TEST_F(EntryPointLoader, ResolvesAllSixtyInOrder) {
    EXPECT_TRUE(glcaps::loadGlslEntryPoints());
    EXPECT_EQ(gGlslEntryPointsLoaded, 1);
    for (int i = 0; i < kGlslEntryPointCount; ++i) {
        EXPECT_NE(gGlslEntryPoints[i], nullptr) << kGlslEntryPointNames[i];
    }
    // This list comes from the table itself and could not reveal a table in the wrong order, so
    // the literal names below pin entries 0, 58 and 59.
    std::vector<std::string> expected(kGlslEntryPointNames,
                                      kGlslEntryPointNames + kGlslEntryPointCount);
    EXPECT_EQ(lookedUpNames(), expected);
    EXPECT_EQ(lookedUpNames().front(), "glAttachObjectARB");
    EXPECT_EQ(lookedUpNames()[58], "glActiveTexture");
    EXPECT_EQ(lookedUpNames().back(), "glClientActiveTexture");
}

TEST_F(EntryPointLoader, TableEntriesCallTheDriver) {
    ASSERT_TRUE(glcaps::loadGlslEntryPoints());
    // A non-null entry could still lead to the wrong function, so some are called and judged by
    // their effect on the fake's state.
    arb::glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(fakegl::state().activeTexture, static_cast<GLenum>(GL_TEXTURE3));
    GLhandleARB program = arb::glCreateProgramObjectARB();
    EXPECT_EQ(fakegl::liveProgramCount(), 1);
    arb::glDeleteObjectARB(program);
    EXPECT_EQ(fakegl::liveProgramCount(), 0);
}

TEST_F(EntryPointLoader, SecondCallAfterSuccessLooksNothingUp) {
    ASSERT_TRUE(glcaps::loadGlslEntryPoints());
    // Empties the log so that the zero counts below speak of the second load alone. It must return
    // before both the lookups and the error check.
    fakegl::clearCalls();
    EXPECT_TRUE(glcaps::loadGlslEntryPoints());
    EXPECT_EQ(fakegl::countOf("getProcAddress"), 0);
    EXPECT_EQ(fakegl::countOf("glGetError"), 0);
}

TEST_F(EntryPointLoader, MissingFirstNameLeavesTableEmptyAndRetriesLater) {
    fakegl::state().withheldProcs = {"glAttachObjectARB"};
    EXPECT_FALSE(glcaps::loadGlslEntryPoints());
    EXPECT_EQ(gGlslEntryPointsLoaded, 0);
    for (int i = 0; i < kGlslEntryPointCount; ++i) {
        EXPECT_EQ(gGlslEntryPoints[i], nullptr) << kGlslEntryPointNames[i];
    }
    // A single lookup shows that the loader gives up at the first missing name instead of trying
    // the other 59.
    EXPECT_EQ(lookedUpNames(), std::vector<std::string>{"glAttachObjectARB"});

    fakegl::state().withheldProcs.clear();
    fakegl::clearCalls();
    EXPECT_TRUE(glcaps::loadGlslEntryPoints());
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(lookedUpNames().empty());
    EXPECT_EQ(lookedUpNames().front(), "glAttachObjectARB");
    EXPECT_EQ(gGlslEntryPointsLoaded, 1);
}

TEST_F(EntryPointLoader, MissingActiveTextureStopsAtName59) {
    // An entry after the failing name keeps whatever it held before.
    platform::GenericProc previous = reinterpret_cast<platform::GenericProc>(0x5A5A);
    // A made-up address that is only compared, never called. It is not null, so an untouched slot
    // can be told from one that was written with null.
    gGlslEntryPoints[59] = previous;
    fakegl::state().withheldProcs = {"glActiveTexture"};

    EXPECT_FALSE(glcaps::loadGlslEntryPoints());

    EXPECT_EQ(gGlslEntryPointsLoaded, 0);
    // Indexes start at 0, so the 59th name is entry 58: entries 0 to 57 are filled, 58 receives
    // the failed result, and 59 is not reached, which makes 59 lookups.
    for (int i = 0; i < 58; ++i) {
        EXPECT_NE(gGlslEntryPoints[i], nullptr) << kGlslEntryPointNames[i];
    }
    EXPECT_EQ(gGlslEntryPoints[58], nullptr);
    EXPECT_EQ(gGlslEntryPoints[59], previous);
    EXPECT_EQ(fakegl::countOf("getProcAddress"), 59);
    gGlslEntryPoints[59] = nullptr;
}

TEST_F(EntryPointLoader, NoCurrentContextResolvesNothing) {
    // Without a current context the very first lookup already fails, so entry 0 stays null and the
    // flag stays 0.
    fakegl::state().currentContext = nullptr;
    EXPECT_FALSE(glcaps::loadGlslEntryPoints());
    EXPECT_EQ(gGlslEntryPointsLoaded, 0);
    EXPECT_EQ(gGlslEntryPoints[0], nullptr);
}

// A pending error, left from earlier work or raised during the lookups, makes
// the load report failure once; the queue is emptied and the table counts as
// loaded from then on.
struct PendingErrorCase {
    const char* name;
    // Errors already queued when the load starts, whereas the injections raise theirs while it
    // runs.
    std::vector<GLenum> pendingBefore;
    std::vector<fakegl::State::ErrorInjection> injections;
};

TQS_NAMED_CASE(PendingErrorCase)

class EntryPointLoaderPendingError : public EntryPointLoader,
                                     public ::testing::WithParamInterface<PendingErrorCase> {};

TEST_P(EntryPointLoaderPendingError, FailsOnceDrainsAndStaysLoaded) {
    const PendingErrorCase& c = GetParam();
    fakegl::state().pendingErrors.assign(c.pendingBefore.begin(), c.pendingBefore.end());
    fakegl::state().errorInjections = c.injections;

    EXPECT_FALSE(glcaps::loadGlslEntryPoints());
    // False here does not mean an unusable table: the lookups ran through to the last entry and
    // the flag is set. Only the error made the call report failure.
    EXPECT_EQ(gGlslEntryPointsLoaded, 1);
    EXPECT_NE(gGlslEntryPoints[59], nullptr);
    EXPECT_TRUE(fakegl::state().pendingErrors.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    fakegl::clearCalls();
    // The retry succeeds from the flag alone, without a lookup, because the first call used up the
    // errors.
    EXPECT_TRUE(glcaps::loadGlslEntryPoints());
    EXPECT_EQ(fakegl::countOf("getProcAddress"), 0);
}

// The first case queues two errors, so reading just one would leave the other behind. The second
// raises its error at the last of the sixty lookups, so a check made before the lookups end would
// miss it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryPointLoaderPendingError,
    ::testing::Values(
        PendingErrorCase{"LeftFromEarlierWork", {GL_INVALID_ENUM, GL_INVALID_OPERATION}, {}},
        PendingErrorCase{
            "RaisedAtTheSixtiethLookup", {}, {{"getProcAddress", 60, GL_INVALID_VALUE}}}),
    tqs::test::CaseName());

}  // namespace
