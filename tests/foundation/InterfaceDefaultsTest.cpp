// The defaults of the 62 interface operations, reached through the raw table
// of virtual operations as the host reaches them, and the position of every
// named operation in that table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeTextureService.h"
#include "tests/foundation/BareShaderObject.h"
#include "tests/support/RawSlots.h"

namespace {

using rawslots::callSlot;

// One comparable and printable form for whatever an operation returns, so a single table and a
// single test can cover operations with different return types.
struct Answer {
    // The order is shared with the kKinds names in operator<<, which are looked up by this value.
    enum Kind { None, Bool, Float, UInt, Int } kind;
    // A double holds every float and every 32-bit integer exactly, so comparing with == loses
    // nothing.
    double value;
};

// The kind counts as well as the value: a false and an unsigned 0 both store 0 but are not equal.
bool operator==(const Answer& a, const Answer& b) {
    return a.kind == b.kind && a.value == b.value;
}

// Found by GoogleTest when a comparison fails, so the message reads like "bool 1" instead of a
// dump of bytes. A new kind needs a name at the same place in kKinds.
std::ostream& operator<<(std::ostream& out, const Answer& a) {
    static const char* const kKinds[] = {"none", "bool", "float", "uint32", "int32"};
    return out << kKinds[a.kind] << " " << a.value;
}

// The value is fixed at 0, so that any two void answers compare equal.
Answer none() {
    return {Answer::None, 0};
}
Answer boolean(bool b) {
    return {Answer::Bool, b ? 1.0 : 0.0};
}
Answer real(float f) {
    return {Answer::Float, f};
}
Answer word(uint32_t u) {
    return {Answer::UInt, static_cast<double>(u)};
}
Answer integer(int32_t i) {
    return {Answer::Int, static_cast<double>(i)};
}

// Everything of the common part that an operation might change.
std::string describe(const ShaderObject& o) {
    // Both objects of a test are turned into text and compared, so a failure shows which field
    // differs. Only the fields streamed here are watched: one added to the common part must be
    // added here too. The texture service is compared by address, not by content.
    std::ostringstream out;
    out << "hostArg=" << o.hostArg << " renderers=" << o.renderers << " vendor=" << o.vendor
        << " shaderName=" << o.shaderName << " hostWord=" << o.hostWord
        << " upToDate=" << o.upToDate << " invalidated=" << o.invalidated
        << " textureService=" << static_cast<const void*>(o.textureService);
    return out.str();
}

// Arguments for begin, which takes pointers: real arrays, so an implementation may read through
// them.
const float kMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kBox[6] = {-1, -1, -1, 1, 1, 1};

using Invoke = Answer (*)(void* object, int slot);
using Adjust = void (*)(ShaderObject& object);

// This and the helpers below each fix one call signature. The object is untyped and the slot is a
// number, so the compiler cannot check the signature against the operation; choosing the wrong
// helper for a table row would call the function with the wrong arguments or misread its result.
Answer callBool(void* o, int s) {
    return boolean(callSlot<bool>(o, s));
}
Answer callBoolWord(void* o, int s) {
    return boolean(callSlot<bool>(o, s, uint32_t{0xDEADBEEF}));
}
// The comma operator runs the void call first and then yields none(), which lets operations
// without a result share the Invoke type.
Answer callVoid(void* o, int s) {
    return callSlot<void>(o, s), none();
}
Answer callVoidWord(void* o, int s) {
    return callSlot<void>(o, s, uint32_t{0xDEADBEEF}), none();
}
Answer callVoidBool(void* o, int s) {
    return callSlot<void>(o, s, true), none();
}
Answer callVoidFloat(void* o, int s) {
    return callSlot<void>(o, s, 0.25f), none();
}
// Kept apart from callBool because common calling conventions return a float in a different place
// from an integer or a bool.
Answer callFloat(void* o, int s) {
    return real(callSlot<float>(o, s));
}

// One row per operation: how to call it, what it must answer and, for the few that touch state,
// how to set that state up and what must become of it. A row that leaves out the last two says
// that the operation changes nothing that describe() reports.
struct DefaultCase {
    const char* name;
    Invoke invoke;
    Answer expected;
    Adjust prepare = nullptr;         // state set up before the call
    Adjust expectedChange = nullptr;  // what the call must do to the common part
};

// Serves in two roles: as the starting state for isUpToDate, which must then answer true, and as
// the change that markUpToDate has to make.
void setUpToDate(ShaderObject& o) {
    o.upToDate = true;
}
// Both flags start opposite to what invalidate must leave, so a version that changed only one of
// them would be noticed.
void setFreshlyMarked(ShaderObject& o) {
    o.upToDate = true;
    o.invalidated = false;
}
// Applied to the expected object only; the real one has to reach the same flags through the call.
void expectInvalidated(ShaderObject& o) {
    o.upToDate = false;
    o.invalidated = true;
}

// Entry i is operation i + 1, so the slot of each case follows from its place.
const DefaultCase kDefaults[kInterfaceOperationCount] = {
    {"reserved01", callBool, boolean(false)},
    {"isSupported", callBool, boolean(false)},
    {"initialize",
     [](void* o, int s) { return boolean(callSlot<bool>(o, s, static_cast<const char*>("/d"))); },
     boolean(false)},
    {"begin",
     [](void* o, int s) {
         // The argument types have to match begin's parameters exactly, since no declaration is
         // consulted here to convert them. The one matrix is passed for both matrix parameters.
         return boolean(callSlot<bool>(o, s, uint32_t{0x00336699}, kMatrix, kMatrix, uint32_t{7},
                                       true, kBox, uint32_t{9}));
     },
     boolean(false)},
    {"end", callBool, boolean(false)},
    {"suspend", callVoid, none()},
    {"resume", callVoid, none()},
    {"hostFlagA", callBool, boolean(false)},
    {"hostFlagB", callBool, boolean(false)},
    {"hostScalar", callFloat, real(1.0f)},
    {"ignoresColor", callBool, boolean(true)},
    {"reserved12", callVoid, none()},
    {"isBlended", callBool, boolean(false)},
    {"setColor", callVoidWord, none()},
    {"setUseMaterialLighting", callVoidBool, none()},
    {"setReservedFlag", callVoidBool, none()},
    {"setUseMaterialSpecular", callVoidBool, none()},
    {"setSpecular", callVoidFloat, none()},
    {"setShininess", callVoidFloat, none()},
    {"setAmbientOffset", callVoidFloat, none()},
    {"setAmbientFactor", callVoidFloat, none()},
    {"setDiffuseFactor", callVoidFloat, none()},
    {"setMaterialTransparency", callVoidFloat, none()},
    {"setTransparency", callVoidFloat, none()},
    {"setBlendFactor",
     [](void* o, int s) { return callSlot<void>(o, s, uint32_t{GL_ONE}), none(); }, none()},
    {"blendFactor", [](void* o, int s) { return word(callSlot<uint32_t>(o, s)); }, word(0)},
    {"setDefaultSpecular", callVoidFloat, none()},
    {"setDefaultShininess", callVoidFloat, none()},
    {"setDoubleSided", callVoidBool, none()},
    {"reserved30", callBool, boolean(false)},
    {"reserved31", callBool, boolean(true)},
    {"isUpToDate", callBool, boolean(true), setUpToDate},
    {"markUpToDate", callVoid, none(), nullptr, setUpToDate},
    {"invalidate", callVoid, none(), setFreshlyMarked, expectInvalidated},
    {"hostFlagC", callBool, boolean(false)},
    {"reserved36",
     [](void* o, int s) { return callSlot<void>(o, s, uint32_t{1}, uint32_t{2}), none(); }, none()},
    {"reserved37", callFloat, real(1.0f)},
    {"reserved38", callBoolWord, boolean(false)},
    {"reserved39", callVoidWord, none()},
    {"reserved40", callVoidWord, none()},
    {"reserved41", callVoidWord, none()},
    {"reserved42", callVoidWord, none()},
    {"reserved43", callVoidWord, none()},
    {"reserved44", callVoidWord, none()},
    {"reserved45", callVoidWord, none()},
    {"reserved46", callVoidWord, none()},
    {"reserved47", callVoidWord, none()},
    {"reserved48", callVoidWord, none()},
    {"reserved49", callVoidWord, none()},
    {"reserved50", callVoidWord, none()},
    {"reserved51", callBoolWord, boolean(false)},
    {"reserved52", callVoidWord, none()},
    {"reserved53", callBoolWord, boolean(false)},
    {"reserved54", callBool, boolean(true)},
    {"reserved55", callBoolWord, boolean(false)},
    {"reserved56", callBool, boolean(false)},
    {"reserved57", [](void* o, int s) { return integer(callSlot<int32_t>(o, s)); }, integer(0)},
    {"reserved58", callVoidWord, none()},
    // The freeing itself is covered by the list release tests; a list without
    // a sentinel must be left alone.
    {"reserved59",
     [](void* o, int s) {
         // The null pointer is the absent sentinel and the last 0 the node count, so there is no
         // memory to release.
         return callSlot<void>(o, s, HostList{0x1234, nullptr, 0}), none();
     },
     none()},
    {"reserved60", callVoidWord, none()},
    {"reserved61", callVoid, none()},
    {"reserved62", callBool, boolean(true)},
};

// The parameter is the operation number, from which both the table row and the slot are worked
// out. GoogleTest builds a new fixture for each test, so the service starts with no requests.
class InterfaceDefault : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { fakegl::reset(); }
    FakeTextureService service;
};

// Works with two objects built alike: one goes through the operation, the other is edited by hand
// into the state it should leave. Equal descriptions then prove both that the wanted change
// happened and that no other reported field moved.
TEST_P(InterfaceDefault, AnswersAndLeavesStateAsSpecified) {
    const int operation = GetParam();
    // Operations count from 1 and the array from 0: operation 26 reads kDefaults[25], blendFactor.
    const DefaultCase& c = kDefaults[operation - 1];
    // The array has a fixed size, so a row left off the end would be filled with null pointers.
    // The check stops the test before it calls one.
    ASSERT_NE(c.invoke, nullptr) << "operation " << operation << " has no case";

    BareShaderObject object(0xCAFEF00D, "Bare");
    // With a service attached, an operation that asked for a texture would leave a request behind,
    // which the last check would find.
    object.textureService = &service;
    BareShaderObject expected(0xCAFEF00D, "Bare");
    expected.textureService = &service;
    // Done to both objects, so the starting state does not itself count as a difference.
    if (c.prepare != nullptr) {
        c.prepare(object);
        c.prepare(expected);
    }
    // Done to the expected object only. For invalidate both start with upToDate true and
    // invalidated false; the expected one is flipped here, the other must be flipped by the call.
    if (c.expectedChange != nullptr) {
        c.expectedChange(expected);
    }
    // Cleared after both objects are built and prepared, so the log holds only what the operation
    // itself does.
    fakegl::clearCalls();

    // The slot number alone decides which function runs; the name in the table is used just for
    // messages and test names.
    Answer answer = c.invoke(&object, rawslots::slotOfOperation(operation));

    EXPECT_EQ(answer, c.expected) << c.name;
    EXPECT_EQ(describe(object), describe(expected)) << c.name;
    EXPECT_TRUE(fakegl::state().calls.empty()) << c.name << " touched OpenGL";
    EXPECT_TRUE(service.requests.empty()) << c.name << " used the texture service";
}

// Range leaves out its end value, hence the + 1: with 62 operations the tests run from 1 to 62.
INSTANTIATE_TEST_SUITE_P(AllOperations, InterfaceDefault,
                         ::testing::Range(1, kInterfaceOperationCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives names such as 26_blendFactor. The number keeps them unique,
                             // and digits, letters and underscores are all that GoogleTest accepts
                             // in a name.
                             return std::to_string(info.param) + "_" +
                                    kDefaults[info.param - 1].name;
                         });

// ---- positions --------------------------------------------------------------

struct Position {
    // The slot comes from the class declaration through a member pointer, while the operation
    // number is written by hand. The check is worth something only because the two are obtained
    // separately.
    const char* name;
    std::ptrdiff_t slot;
    int operation;
};

// Each row carries its own number, unlike kDefaults, where the place in the array is the number.
// The array takes its size from its rows, so a new operation has to be entered here by hand as
// well.
const Position kPositions[] = {
    {"reserved01", rawslots::slotOfMember(&ShaderObject::reserved01), 1},
    {"isSupported", rawslots::slotOfMember(&ShaderObject::isSupported), 2},
    {"initialize", rawslots::slotOfMember(&ShaderObject::initialize), 3},
    {"begin", rawslots::slotOfMember(&ShaderObject::begin), 4},
    {"end", rawslots::slotOfMember(&ShaderObject::end), 5},
    {"suspend", rawslots::slotOfMember(&ShaderObject::suspend), 6},
    {"resume", rawslots::slotOfMember(&ShaderObject::resume), 7},
    {"hostFlagA", rawslots::slotOfMember(&ShaderObject::hostFlagA), 8},
    {"hostFlagB", rawslots::slotOfMember(&ShaderObject::hostFlagB), 9},
    {"hostScalar", rawslots::slotOfMember(&ShaderObject::hostScalar), 10},
    {"ignoresColor", rawslots::slotOfMember(&ShaderObject::ignoresColor), 11},
    {"reserved12", rawslots::slotOfMember(&ShaderObject::reserved12), 12},
    {"isBlended", rawslots::slotOfMember(&ShaderObject::isBlended), 13},
    {"setColor", rawslots::slotOfMember(&ShaderObject::setColor), 14},
    {"setUseMaterialLighting", rawslots::slotOfMember(&ShaderObject::setUseMaterialLighting), 15},
    {"setReservedFlag", rawslots::slotOfMember(&ShaderObject::setReservedFlag), 16},
    {"setUseMaterialSpecular", rawslots::slotOfMember(&ShaderObject::setUseMaterialSpecular), 17},
    {"setSpecular", rawslots::slotOfMember(&ShaderObject::setSpecular), 18},
    {"setShininess", rawslots::slotOfMember(&ShaderObject::setShininess), 19},
    {"setAmbientOffset", rawslots::slotOfMember(&ShaderObject::setAmbientOffset), 20},
    {"setAmbientFactor", rawslots::slotOfMember(&ShaderObject::setAmbientFactor), 21},
    {"setDiffuseFactor", rawslots::slotOfMember(&ShaderObject::setDiffuseFactor), 22},
    {"setMaterialTransparency", rawslots::slotOfMember(&ShaderObject::setMaterialTransparency), 23},
    {"setTransparency", rawslots::slotOfMember(&ShaderObject::setTransparency), 24},
    {"setBlendFactor", rawslots::slotOfMember(&ShaderObject::setBlendFactor), 25},
    {"blendFactor", rawslots::slotOfMember(&ShaderObject::blendFactor), 26},
    {"setDefaultSpecular", rawslots::slotOfMember(&ShaderObject::setDefaultSpecular), 27},
    {"setDefaultShininess", rawslots::slotOfMember(&ShaderObject::setDefaultShininess), 28},
    {"setDoubleSided", rawslots::slotOfMember(&ShaderObject::setDoubleSided), 29},
    {"reserved30", rawslots::slotOfMember(&ShaderObject::reserved30), 30},
    {"reserved31", rawslots::slotOfMember(&ShaderObject::reserved31), 31},
    {"isUpToDate", rawslots::slotOfMember(&ShaderObject::isUpToDate), 32},
    {"markUpToDate", rawslots::slotOfMember(&ShaderObject::markUpToDate), 33},
    {"invalidate", rawslots::slotOfMember(&ShaderObject::invalidate), 34},
    {"hostFlagC", rawslots::slotOfMember(&ShaderObject::hostFlagC), 35},
    {"reserved36", rawslots::slotOfMember(&ShaderObject::reserved36), 36},
    {"reserved37", rawslots::slotOfMember(&ShaderObject::reserved37), 37},
    {"reserved38", rawslots::slotOfMember(&ShaderObject::reserved38), 38},
    {"reserved39", rawslots::slotOfMember(&ShaderObject::reserved39), 39},
    {"reserved40", rawslots::slotOfMember(&ShaderObject::reserved40), 40},
    {"reserved41", rawslots::slotOfMember(&ShaderObject::reserved41), 41},
    {"reserved42", rawslots::slotOfMember(&ShaderObject::reserved42), 42},
    {"reserved43", rawslots::slotOfMember(&ShaderObject::reserved43), 43},
    {"reserved44", rawslots::slotOfMember(&ShaderObject::reserved44), 44},
    {"reserved45", rawslots::slotOfMember(&ShaderObject::reserved45), 45},
    {"reserved46", rawslots::slotOfMember(&ShaderObject::reserved46), 46},
    {"reserved47", rawslots::slotOfMember(&ShaderObject::reserved47), 47},
    {"reserved48", rawslots::slotOfMember(&ShaderObject::reserved48), 48},
    {"reserved49", rawslots::slotOfMember(&ShaderObject::reserved49), 49},
    {"reserved50", rawslots::slotOfMember(&ShaderObject::reserved50), 50},
    {"reserved51", rawslots::slotOfMember(&ShaderObject::reserved51), 51},
    {"reserved52", rawslots::slotOfMember(&ShaderObject::reserved52), 52},
    {"reserved53", rawslots::slotOfMember(&ShaderObject::reserved53), 53},
    {"reserved54", rawslots::slotOfMember(&ShaderObject::reserved54), 54},
    {"reserved55", rawslots::slotOfMember(&ShaderObject::reserved55), 55},
    {"reserved56", rawslots::slotOfMember(&ShaderObject::reserved56), 56},
    {"reserved57", rawslots::slotOfMember(&ShaderObject::reserved57), 57},
    {"reserved58", rawslots::slotOfMember(&ShaderObject::reserved58), 58},
    {"reserved59", rawslots::slotOfMember(&ShaderObject::reserved59), 59},
    {"reserved60", rawslots::slotOfMember(&ShaderObject::reserved60), 60},
    {"reserved61", rawslots::slotOfMember(&ShaderObject::reserved61), 61},
    {"reserved62", rawslots::slotOfMember(&ShaderObject::reserved62), 62},
};

// Guards the order of the virtual functions in ShaderObject, on which a host calling by position
// depends. A virtual function newly declared between end and suspend would push suspend and those
// after it one slot on, while the first five would still pass.
TEST(InterfacePositions, EachNamedOperationSitsAtItsNumber) {
    for (const Position& p : kPositions) {
        // EXPECT lets the loop go on after a mismatch, so one run lists each operation that moved
        // and shows where the shift begins.
        EXPECT_EQ(p.slot, rawslots::slotOfOperation(p.operation)) << p.name;
    }
}

// The default table above names its cases too; both must agree, or a case
// would be checking a different operation than its name says.
TEST(InterfacePositions, DefaultCasesAreNamedInTableOrder) {
    // Needed because many rows differ in nothing but their name: reserved39 and reserved40 could
    // be swapped and the default tests would still pass.
    for (const Position& p : kPositions) {
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(kDefaults[p.operation - 1].name, p.name);
    }
}

}  // namespace
