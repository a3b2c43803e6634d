// A shader object as a host built with another compiler sees it: a pointer
// whose first word addresses a table of thiscall functions, called by slot
// number, and a few members at fixed byte offsets. Nothing here comes from
// the library's own headers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace raw {

// Operation numbers of the interface table (1-based; table index is n - 1).
enum Slot : int {
    kReserved01 = 1,
    kIsSupported = 2,
    kInitialize = 3,
    kBegin = 4,
    kEnd = 5,
    kSuspend = 6,
    kResume = 7,
    kHostFlagA = 8,
    kHostFlagB = 9,
    kHostScalar = 10,
    kIgnoresColor = 11,
    kIsBlended = 13,
    kSetColor = 14,
    kSetUseMaterialLighting = 15,
    kSetUseMaterialSpecular = 17,
    kSetSpecular = 18,
    kSetShininess = 19,
    kSetTransparency = 24,
    kSetBlendFactor = 25,
    kBlendFactor = 26,
    kSetDoubleSided = 29,
    kReserved30 = 30,
    kReserved31 = 31,
    kIsUpToDate = 32,
    kMarkUpToDate = 33,
    kInvalidate = 34,
    kHostFlagC = 35,
    kReserved37 = 37,
    kReserved38 = 38,
    kReserved51 = 51,
    kReserved53 = 53,
    kReserved54 = 54,
    kReserved55 = 55,
    kReserved56 = 56,
    kReserved57 = 57,
    kReserved59 = 59,
    kReserved62 = 62,
};

// Byte offsets of the common members.
constexpr size_t kHostArgOffset = 4;
constexpr size_t kRenderersOffset = 8;
constexpr size_t kVendorOffset = 264;
constexpr size_t kShaderNameOffset = 520;
constexpr size_t kHostWordOffset = 776;
constexpr size_t kUpToDateOffset = 780;
constexpr size_t kInvalidatedOffset = 781;
constexpr size_t kTextureServiceOffset = 784;
constexpr size_t kNameCapacity = 256;

// bool arguments travel as 32-bit words of which only the low byte counts.
using Word = uint32_t;

// The list that slot 59 takes by value: three words.
struct ListArgument {
    uint32_t ignored;
    void* sentinel;
    uint32_t count;
};

template <typename Result, typename... Args>
Result call(void* object, int slot, Args... args) {
    using Function = Result(__attribute__((thiscall))*)(void*, Args...);
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<Function>(table[slot - 1])(object, args...);
}

// bool results are one byte: the rest of the register is not looked at.
template <typename... Args>
bool callBool(void* object, int slot, Args... args) {
    return (call<uint32_t>(object, slot, args...) & 0xFFu) != 0;
}

template <typename T>
T readMember(const void* object, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof(value));
    return value;
}

template <typename T>
void writeMember(void* object, size_t offset, T value) {
    std::memcpy(static_cast<char*>(object) + offset, &value, sizeof(value));
}

// One of the NUL-terminated name arrays; at most kNameCapacity bytes read.
inline std::string readName(const void* object, size_t offset) {
    const char* text = static_cast<const char*>(object) + offset;
    return std::string(text, strnlen(text, kNameCapacity));
}

}  // namespace raw
