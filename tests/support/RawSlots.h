// Calls an object's operations the way the host does: by position in the
// table of virtual operations, through a plain function pointer that takes
// the object first, never through the class declaration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rawslots {

// The table pointer every object of a class with virtual operations holds in
// its first word.
inline void* const* tableOf(const void* object) {
    void* const* table = nullptr;
    std::memcpy(&table, object, sizeof(table));
    return table;
}

// Slot index of interface operation number `operation` (counted from 1).
constexpr int slotOfOperation(int operation) {
    return operation - 1;
}

// Calls slot `slot` of object's table as R(Args...), with the object as the
// implicit first argument (thiscall on 32-bit Windows, where the host's
// compiler passes it in ECX).
template <typename R, typename... Args>
R callSlot(void* object, int slot, Args... args) {
#if defined(_WIN32) && !defined(_WIN64)
    using Fn = R(__attribute__((thiscall))*)(void*, Args...);
#else
    using Fn = R (*)(void*, Args...);
#endif
    Fn fn = reinterpret_cast<Fn>(tableOf(object)[slot]);
    return fn(object, args...);
}

// Slot index of a virtual member function. Under the Itanium C++ ABI (GCC and
// Clang, MinGW included) a pointer to a virtual member function holds
// 1 + the byte offset of its slot in its first word; -1 for a non-virtual one.
template <typename MemberPointer>
std::ptrdiff_t slotOfMember(MemberPointer member) {
    struct Representation {
        std::uintptr_t ptr;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(MemberPointer) == sizeof(Representation),
                  "Itanium representation of a pointer to member function");
    Representation r;
    std::memcpy(&r, &member, sizeof(r));
    if ((r.ptr & 1) == 0) {
        return -1;
    }
    return static_cast<std::ptrdiff_t>((r.ptr - 1) / sizeof(void*));
}

}  // namespace rawslots
