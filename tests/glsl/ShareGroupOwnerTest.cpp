// The share-group owner on its own, with a back end of the test's: programs
// are numbers, a context's share group is a number, and the driver is a table
// of which marker each group's programs show. What the owner asks of the back
// end (take, make, ownership checks, deletions) is recorded and compared.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ShareGroupOwner.h"
#include "tests/fakes/FakeGl.h"
#include "tests/support/NamedCase.h"

namespace {

struct ToyRecord {
    int program = 0;
    bool boundElsewhere = false;
};
struct ToySetData {
    int mapLoads = 0;
};
struct ToyTraits {
    using Program = int;
    using Record = ToyRecord;
    using Key = std::string;
    using SetData = ToySetData;
    static constexpr int kSetCount = 3;
    static constexpr int kVariantCount = 1;
};
using Owner = common::ShareGroupOwner<ToyTraits>;

platform::ContextHandle context(int n) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(0x100 * n));
}

// What the driver holds: per share group, each program name and the serial
// its marker carries.
struct ToyDriver {
    std::map<platform::ContextHandle, int> groupOf;
    std::map<std::pair<int, int>, uint32_t> markers;
    int nextName = 1;
    std::vector<std::string> log;

    int group() const {
        auto g = groupOf.find(fakegl::state().currentContext);
        return g == groupOf.end() ? 0 : g->second;
    }
};

// The hooks of one object: its sources are `key`.
struct ToyBackend {
    ToyDriver& driver;
    std::string key;

    bool owns(int program, uint32_t serial) {
        auto m = driver.markers.find({driver.group(), program});
        return m != driver.markers.end() && m->second == serial;
    }
    void destroy(int program) {
        driver.log.push_back("destroy " + std::to_string(program));
        driver.markers.erase({driver.group(), program});
    }
    void settle() {}
    bool contextUsable() { return true; }
    bool link(Owner::Set& set) {
        Owner::Registry& registry = Owner::registry();
        if (Owner::Entry* e =
                registry.take(*this, [&](const std::string& k) { return k == key; })) {
            driver.log.push_back("take " + std::to_string(e->program));
            set.programs[0] = e;
            return true;
        }
        const int name = driver.nextName++;
        driver.markers[{driver.group(), name}] = registry.nextSerial();
        Owner::Entry* e = registry.make(key, fakegl::state().currentContext);
        e->program = name;
        driver.log.push_back("make " + std::to_string(name));
        set.programs[0] = e;
        return true;
    }
    bool finish(Owner::Set& set) {
        ++set.mapLoads;
        return true;
    }
    static bool drawable(const Owner::Set&) { return true; }
};

// One object: its owner and its back end.
struct ToyObject {
    ToyObject(ToyDriver& driver, std::string key) : backend{driver, std::move(key)} {}
    bool initialize() {
        owner.restart(backend, fakegl::state().currentContext);
        return owner.build(backend);
    }
    // A begin: the program it would bind, 0 when it answers false. A back
    // end that keeps no count of where it bound (noteBound) gets the same
    // give-back order.
    int begin() {
        const platform::ContextHandle current = fakegl::state().currentContext;
        if (!owner.isInUse(current) && !owner.resolve(backend, current)) {
            return 0;
        }
        if (notesBinds) {
            owner.noteBound(current, 0);
        }
        return owner.inUse().program(0);
    }
    bool notesBinds = true;
    Owner owner;
    ToyBackend backend;
};

class ShareGroupOwnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fakegl::reset();
        Owner::registry().forgetAll();
        fakegl::state().currentContext = context(1);
    }
    void in(int n) { fakegl::state().currentContext = context(n); }

    ToyDriver driver;
};

TEST_F(ShareGroupOwnerTest, ObjectsOfOneKeyShareOneProgramAndOthersGetTheirOwn) {
    ToyObject a(driver, "first");
    ToyObject b(driver, "first");
    ToyObject c(driver, "second");
    ASSERT_TRUE(a.initialize());
    ASSERT_TRUE(b.initialize());
    ASSERT_TRUE(c.initialize());
    EXPECT_EQ(driver.log, (std::vector<std::string>{"make 1", "take 1", "make 2"}));
    EXPECT_EQ(a.begin(), 1);
    EXPECT_EQ(b.begin(), 1);
    EXPECT_EQ(c.begin(), 2);
    EXPECT_EQ(Owner::registry().usedCount(), 2);
}

struct GiveBackCase {
    const char* name;
    int drawnIn;        // a context of the group that draws before the give-back, 0: none
    int givenBackIn;    // the context current at the give-back
    const char* after;  // what the driver was asked at the give-back
    int pending;        // deletions left waiting
    int idle;           // programs kept for taking again
};
TQS_NAMED_CASE(GiveBackCase)

class GiveBack : public ShareGroupOwnerTest, public ::testing::WithParamInterface<GiveBackCase> {};

// The last user of a program initializes with other sources: the program it
// gave back is deleted at once (its own context, drawn only there), left to
// its own context, or kept (another context drew with it).
TEST_P(GiveBack, TheLastUsersProgramGoesUnderTheDeletionRule) {
    const GiveBackCase& c = GetParam();
    ToyObject a(driver, "first");
    ASSERT_TRUE(a.initialize());
    ASSERT_EQ(a.begin(), 1);
    if (c.drawnIn != 0) {
        in(c.drawnIn);
        ASSERT_EQ(a.begin(), 1);
    }
    in(c.givenBackIn);
    a.backend.key = "second";
    driver.log.clear();
    ASSERT_TRUE(a.initialize());
    std::vector<std::string> expected;
    if (*c.after != '\0') {
        expected.push_back(c.after);
    }
    expected.push_back("make 2");
    EXPECT_EQ(driver.log, expected);
    EXPECT_EQ(Owner::registry().pendingCount(), c.pending);
    EXPECT_EQ(Owner::registry().idleCount(), c.idle);
    EXPECT_EQ(Owner::registry().forgotten(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GiveBack,
                         ::testing::Values(GiveBackCase{"OwnContextDrawnOnlyThere", 0, 1,
                                                        "destroy 1", 0, 0},
                                           GiveBackCase{"AnotherContextOfTheGroup", 0, 2, "", 1, 0},
                                           GiveBackCase{"DrawnInAnotherContext", 2, 1, "", 0, 1}),
                         tqs::test::CaseName());

TEST_F(ShareGroupOwnerTest, AKeptProgramIsTakenAgainAndPastTheBoundForgotten) {
    ToyObject a(driver, "key 0");
    ASSERT_TRUE(a.initialize());
    const int kept = Owner::Registry::kIdleCapacity + 1;
    for (int k = 1; k <= kept; ++k) {
        in(2);
        ASSERT_NE(a.begin(), 0);  // drawn elsewhere: kept when given back
        in(1);
        a.backend.key = "key " + std::to_string(k);
        ASSERT_TRUE(a.initialize());
    }
    EXPECT_EQ(Owner::registry().idleCount(), Owner::Registry::kIdleCapacity);
    EXPECT_EQ(Owner::registry().forgotten(), 1u) << "the one kept longest, key 0";
    driver.log.clear();
    a.backend.key = "key 1";
    ASSERT_TRUE(a.initialize());
    // The program of key 9, drawn only in its own context, goes at once.
    EXPECT_EQ(driver.log,
              (std::vector<std::string>{"destroy " + std::to_string(kept + 1), "take 2"}));
    a.backend.key = "key 0";
    ASSERT_TRUE(a.initialize());
    EXPECT_EQ(driver.log.back(), "make " + std::to_string(kept + 2)) << "key 0 was forgotten";
}

// A destroyed owner gives its uses back with no call on the back end (it has
// none to call); what only its own context used waits there.
TEST_F(ShareGroupOwnerTest, ADestroyedOwnerLeavesItsProgramToItsContext) {
    auto a = std::make_unique<ToyObject>(driver, "first");
    ASSERT_TRUE(a->initialize());
    ASSERT_EQ(a->begin(), 1);
    in(2);
    a.reset();
    EXPECT_EQ(Owner::registry().pendingCount(), 1);
    EXPECT_EQ(Owner::registry().usedCount(), 0);
    ToyObject b(driver, "first");
    driver.log.clear();
    ASSERT_TRUE(b.initialize());
    EXPECT_EQ(driver.log, (std::vector<std::string>{"make 2"}));
    in(1);
    ASSERT_EQ(b.begin(), 2);
    EXPECT_EQ(driver.log.back(), "destroy 1") << "deleted in its own context";
    EXPECT_EQ(Owner::registry().pendingCount(), 0);
}

// Three sets at most here: a fourth unshared context takes the set whose
// latest begin is oldest, and the context that lost it builds again when it
// returns.
class SetGivenBack : public ShareGroupOwnerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SetGivenBack, AFurtherUnsharedContextTakesTheSetDrawnLongestAgo) {
    for (int n = 2; n <= 4; ++n) {
        driver.groupOf[context(n)] = n;
    }
    ToyObject a(driver, "first");
    a.notesBinds = GetParam();
    ASSERT_TRUE(a.initialize());
    ASSERT_EQ(a.begin(), 1);
    in(2);
    ASSERT_EQ(a.begin(), 2);
    in(3);
    ASSERT_EQ(a.begin(), 3);
    in(1);
    ASSERT_EQ(a.begin(), 1);
    in(2);
    ASSERT_EQ(a.begin(), 2);  // context 3's set is now the oldest
    in(4);
    ASSERT_EQ(a.begin(), 4);
    EXPECT_EQ(a.owner.setCount(), 3);
    EXPECT_EQ(Owner::registry().pendingCount(), 1) << "context 3's program waits for it";
    in(3);
    driver.log.clear();
    ASSERT_EQ(a.begin(), 5);
    EXPECT_EQ(driver.log, (std::vector<std::string>{"destroy 3", "make 5"}));
    in(2);
    EXPECT_EQ(a.begin(), 2) << "context 2 kept its set";
}

INSTANTIATE_TEST_SUITE_P(Binds, SetGivenBack, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Noted" : "NotNoted";
                         });

}  // namespace
