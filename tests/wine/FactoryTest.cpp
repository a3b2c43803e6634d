// What a host sees of a fresh object from either mode, through slots and
// offsets only: the common members, the host-facing properties and the
// defaults of the operations that no class overrides.
#include <gtest/gtest.h>

#include "GlWindow.h"
#include "NamedCase.h"
#include "PluginModule.h"
#include "RawObject.h"

namespace {

// One row per mode the factory accepts. The three strings are what a new object must hold at its
// name offsets, compared character by character.
struct ModeCase {
    const char* name;
    uint32_t mode;
    const char* renderers;
    const char* vendor;
    const char* shaderName;
};
TQS_NAMED_CASE(ModeCase)

const ModeCase kModes[] = {
    {"Cg", 0, "NV20;NV25;NV30", "NVIDIA", "DIWoodBeech"},
    {"Glsl", 1, "P10", "3Dlabs", "DITexEnvShader"},
};

// Runs each TEST_P below once per row of kModes. The window member is constructed before SetUp, so
// its failure can be reported there, and a failed assertion in SetUp keeps the test body from
// running.
class FactoryTest : public testing::TestWithParam<ModeCase> {
  protected:
    void SetUp() override {
        // The GLSL constructor resolves entry points, so a context is current.
        ASSERT_EQ(window_.failure(), "");
        ASSERT_EQ(plugin().failure(), "");
    }
    GlWindow window_{32, 32, "factory"};
};

TEST_P(FactoryTest, CommonMembersSitAtTheirOffsets) {
    // Zero alone would also match memory that was merely cleared. The second value has four
    // different bytes, so a truncated or reordered store shows up.
    for (uint32_t hostArg : {0u, 0xA5C3F00Du}) {
        void* object = plugin().create(hostArg, GetParam().mode);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(raw::readMember<uint32_t>(object, raw::kHostArgOffset), hostArg);
        EXPECT_EQ(raw::readName(object, raw::kRenderersOffset), GetParam().renderers);
        EXPECT_EQ(raw::readName(object, raw::kVendorOffset), GetParam().vendor);
        EXPECT_EQ(raw::readName(object, raw::kShaderNameOffset), GetParam().shaderName);
        EXPECT_EQ(raw::readMember<uint32_t>(object, raw::kHostWordOffset), 0u);
        EXPECT_EQ(raw::readMember<uint8_t>(object, raw::kUpToDateOffset), 0);
        EXPECT_EQ(raw::readMember<uint8_t>(object, raw::kInvalidatedOffset), 1);
        // The service starts out null and the host writes its pointer at this offset, as the other
        // fixtures do before they call initialize.
        EXPECT_EQ(raw::readMember<void*>(object, raw::kTextureServiceOffset), nullptr);
    }
}

TEST_P(FactoryTest, HostFacingPropertiesBySlot) {
    void* object = plugin().create(7, GetParam().mode);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(raw::callBool(object, raw::kHostFlagA));
    EXPECT_TRUE(raw::callBool(object, raw::kHostFlagB));
    EXPECT_FALSE(raw::callBool(object, raw::kHostFlagC));
    // Exact equality works because both sides are floats; against the double 0.08 the comparison
    // would fail.
    EXPECT_EQ(raw::call<float>(object, raw::kHostScalar), 0.08f);
    EXPECT_TRUE(raw::callBool(object, raw::kIgnoresColor));
    EXPECT_FALSE(raw::callBool(object, raw::kIsBlended));
    EXPECT_EQ(raw::call<uint32_t>(object, raw::kBlendFactor), 0u);

    // The flag is read before and after the mark, so a slot that gives a constant answer fails one
    // of the two checks.
    EXPECT_FALSE(raw::callBool(object, raw::kIsUpToDate));
    raw::call<void>(object, raw::kMarkUpToDate);
    EXPECT_TRUE(raw::callBool(object, raw::kIsUpToDate));
    // The material classes keep their own flag; the common one stays put.
    EXPECT_EQ(raw::readMember<uint8_t>(object, raw::kUpToDateOffset), 0);
}

TEST_P(FactoryTest, BlendFactorRoundTripsAndDecidesIsBlended) {
    // The rows run in order on one object, and zero comes last: the step from 1 to 0 must turn
    // blending off again, which a flag that only ever gets set would fail.
    const struct {
        uint32_t factor;
        bool blended;
    } cases[] = {{0x0301 /* GL_ONE_MINUS_SRC_COLOR */, true},
                 {0x0303 /* GL_ONE_MINUS_SRC_ALPHA */, true},
                 {1 /* GL_ONE */, true},
                 {0, false}};
    void* object = plugin().create(0, GetParam().mode);
    ASSERT_NE(object, nullptr);
    for (const auto& c : cases) {
        raw::call<void>(object, raw::kSetBlendFactor, raw::Word{c.factor});
        EXPECT_EQ(raw::call<uint32_t>(object, raw::kBlendFactor), c.factor);
        EXPECT_EQ(raw::callBool(object, raw::kIsBlended), c.blended) << c.factor;
    }
}

// Both objects exist before the first is changed, so state shared between them would show in the
// second: its factor must still be 0 and its host argument 2, not 1.
TEST_P(FactoryTest, EachCallBuildsAnIndependentObject) {
    void* first = plugin().create(1, GetParam().mode);
    void* second = plugin().create(2, GetParam().mode);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    raw::call<void>(first, raw::kSetBlendFactor, raw::Word{1});
    raw::call<void>(first, raw::kMarkUpToDate);
    EXPECT_EQ(raw::call<uint32_t>(second, raw::kBlendFactor), 0u);
    EXPECT_FALSE(raw::callBool(second, raw::kIsUpToDate));
    EXPECT_EQ(raw::readMember<uint32_t>(second, raw::kHostArgOffset), 2u);
}

TEST_P(FactoryTest, ReservedOperationsKeepTheirDefaults) {
    void* object = plugin().create(0, GetParam().mode);
    ASSERT_NE(object, nullptr);
    const struct {
        int slot;
        bool result;
    } noArgument[] = {{raw::kReserved01, false}, {raw::kReserved30, false},
                      {raw::kReserved31, true},  {raw::kReserved54, true},
                      {raw::kReserved56, false}, {raw::kReserved62, true}};
    for (const auto& c : noArgument) {
        EXPECT_EQ(raw::callBool(object, c.slot), c.result) << "slot " << c.slot;
    }
    // These slots are called with an argument word. It is 1, so a slot that merely handed its
    // argument back would not pass as false.
    for (int slot : {raw::kReserved38, raw::kReserved51, raw::kReserved53, raw::kReserved55}) {
        EXPECT_FALSE(raw::callBool(object, slot, raw::Word{1})) << "slot " << slot;
    }
    EXPECT_EQ(raw::call<float>(object, raw::kReserved37), 1.0f);
    EXPECT_EQ(raw::call<int32_t>(object, raw::kReserved57), 0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, FactoryTest, testing::ValuesIn(kModes), tqs::test::CaseName());

// Needs no window, since no object is expected. 0x100 has a low byte of 0 and would pass for mode
// 0 if only that byte were looked at; 0xFFFFFFFF is -1 when signed and would slip under an upper
// bound check.
TEST(Factory, OtherModesGiveNull) {
    ASSERT_EQ(plugin().failure(), "");
    for (uint32_t mode : {2u, 3u, 0xFFFFFFFFu, 0x100u}) {
        EXPECT_EQ(plugin().create(0, mode), nullptr) << mode;
    }
}

// Reads the export table from the loaded module's own headers. The module handle is the address
// the image is mapped at, and the directory addresses are relative to it, so each one needs base
// added.
TEST(Factory, OnlyTheFactoryIsExported) {
    ASSERT_EQ(plugin().failure(), "");
    auto base = reinterpret_cast<const uint8_t*>(plugin().handle());
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // Zero means there is no export directory; going on would read the DOS header as one.
    ASSERT_NE(dir.VirtualAddress, 0u);
    auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    ASSERT_EQ(exports->NumberOfNames, 1u);
    // Two steps of indirection: the array holds 32-bit relative addresses, and each leads to a
    // zero-terminated name. The count was asserted to be 1, so entry 0 exists and is the whole
    // list.
    auto names = reinterpret_cast<const uint32_t*>(base + exports->AddressOfNames);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + names[0]), "createShaderObject");
}

}  // namespace
