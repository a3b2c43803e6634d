/*
 * Lists the 62 operations a random host can call on a plug-in object and says how each is
 * exercised. Every entry pairs a number and a name with a function that draws its arguments from
 * the RandomHost, calls the operation by number through the raw slots and checks what can be
 * checked. The function returns an empty string when all went well and otherwise a text naming the
 * broken promise. Operations with the same signature share a template, while those with related
 * answers or several arguments have functions of their own.
 */
#include "tests/reliability/HostOperations.h"

#include <cstdint>
#include <cstring>

#include "plugin/HostList.h"
#include "tests/reliability/RandomHost.h"
#include "tests/support/RawSlots.h"

namespace reliability {
namespace {

using rawslots::callSlot;
using rawslots::slotOfOperation;

// Takes the operation number used in the table below and leaves the conversion to a slot to
// slotOfOperation. Callers spell out the argument types because they form the signature of the raw
// call; a deduced type that differs from the real one would pass the argument wrongly.
template <typename R, typename... Args>
R call(void* object, int operation, Args... args) {
    return callSlot<R, Args...>(object, slotOfOperation(operation), args...);
}

// Turns a check into the result form used here: empty when it holds, the message when it does not.
std::string expect(bool ok, const char* what) {
    return ok ? std::string() : std::string(what);
}

// Compares bits, not values: a NaN equals an identical NaN, while 0.0 and -0.0 differ.
bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Operations without arguments whose answer never changes on an object that
// the factory made.
template <int N, typename R, R Expected>
std::string fixedAnswer(RandomHost&, void* object) {
    return expect(call<R>(object, N) == Expected, "a fixed answer changed");
}

// Separate from fixedAnswer because a float cannot be a template argument before C++20. Operation
// 10 must give 0.08 and the other user, 37, must give 1.0.
template <int N>
std::string fixedFloat(RandomHost&, void* object) {
    const float expected = N == 10 ? 0.08f : 1.0f;
    return expect(sameFloat(call<float>(object, N), expected), "a fixed float answer changed");
}

template <int N>
std::string noArguments(RandomHost&, void* object) {
    call<void>(object, N);
    return "";
}

// The answer may be either value and is dropped; the call only has to return.
template <int N>
std::string askBool(RandomHost&, void* object) {
    call<bool>(object, N);
    return "";
}

template <int N>
std::string setBool(RandomHost& host, void* object) {
    call<void, bool>(object, N, host.anyBool());
    return "";
}

template <int N>
std::string setFloat(RandomHost& host, void* object) {
    call<void, float>(object, N, host.anyFloat());
    return "";
}

template <int N>
std::string setWord(RandomHost& host, void* object) {
    call<void, uint32_t>(object, N, host.anyWord());
    return "";
}

// The answer must be false whatever word is passed.
template <int N>
std::string wordGivesFalse(RandomHost& host, void* object) {
    return expect(!call<bool, uint32_t>(object, N, host.anyWord()),
                  "a reserved operation answered true");
}

std::string initialize(RandomHost& host, void* object) {
    const DirectoryChoice& dir = host.anyDirectory();
    // The answer is handed to the host under the operation's number instead of being judged here,
    // since success depends on the directory drawn.
    host.noteAnswer(3, call<bool, const char*>(object, 3, dir.isNull ? nullptr : dir.path.c_str()));
    return "";
}

std::string begin(RandomHost& host, void* object) {
    const float* aux = host.anyMatrix();
    // Each matrix argument gets its own array contents.
    float view[16];
    const float* viewArg = host.anyMatrix();
    // Null is passed on as null. Any other matrix must have at least 16 readable floats, and the
    // copy has to stay alive until the call below returns.
    if (viewArg != nullptr) {
        std::memcpy(view, viewArg, sizeof view);
        viewArg = view;
    }
    // Null at least half the time, since anyMatrix can also return null.
    const float* box = host.entropy().percent(50) ? nullptr : host.anyMatrix();
    const bool answer =
        call<bool, uint32_t, const float*, const float*, uint32_t, bool, const float*, uint32_t>(
            object, 4, host.anyColor(), aux, viewArg, host.anyWord(), host.anyBool(), box,
            host.anyWord());
    host.noteAnswer(4, answer);
    return "";
}

// The two answers must agree: blended exactly when the factor is not zero. Nothing is called in
// between that could change the state.
std::string isBlended(RandomHost&, void* object) {
    const bool blended = call<bool>(object, 13);
    const uint32_t factor = call<uint32_t>(object, 26);
    return expect(blended == (factor != 0), "isBlended disagrees with blendFactor");
}

std::string setColor(RandomHost& host, void* object) {
    call<void, uint32_t>(object, 14, host.anyColor());
    return "";
}

// Reads the factor back at once, so every value anyBlendFactor can draw must be stored unchanged.
std::string setBlendFactor(RandomHost& host, void* object) {
    const uint32_t factor = host.anyBlendFactor();
    call<void, uint32_t>(object, 25, factor);
    return expect(call<uint32_t>(object, 26) == factor, "blendFactor lost the stored factor");
}

std::string blendFactor(RandomHost&, void* object) {
    call<uint32_t>(object, 26);
    return "";
}

// The first answer may be true or false, depending on earlier calls. Only directly after operation
// 33 is true required, and that is tried about half the time so that the other runs leave the
// state as it was.
std::string isUpToDate(RandomHost& host, void* object) {
    call<bool>(object, 32);
    if (host.entropy().percent(50)) {
        call<void>(object, 33);
        return expect(call<bool>(object, 32), "isUpToDate false right after markUpToDate");
    }
    return "";
}

std::string reserved36(RandomHost& host, void* object) {
    call<void, uint32_t, uint32_t>(object, 36, host.anyWord(), host.anyWord());
    return "";
}

std::string reserved57(RandomHost&, void* object) {
    return expect(call<int32_t>(object, 57) == 0, "reserved57 answered non-zero");
}

// The list is passed by value, as a whole structure, which is why HostList is named as the
// argument type.
std::string reserved59(RandomHost& host, void* object) {
    call<void, HostList>(object, 59, host.anyList());
    return "";
}

// In the templated rows the number appears twice: as the entry's own and as the template argument
// that selects the call. The compiler does not compare them, so change both together; {18, ...,
// setFloat<19>} would call operation 19 under the name of 18. The expected constants in the
// fixedAnswer rows are part of what is tested.
const std::vector<HostOperation> kOperations = {
    {1, "reserved01", fixedAnswer<1, bool, false>},
    {2, "isSupported", askBool<2>},
    {3, "initialize", initialize},
    {4, "begin", begin},
    {5, "end", askBool<5>},
    {6, "suspend", noArguments<6>},
    {7, "resume", noArguments<7>},
    {8, "hostFlagA", fixedAnswer<8, bool, true>},
    {9, "hostFlagB", fixedAnswer<9, bool, true>},
    {10, "hostScalar", fixedFloat<10>},
    {11, "ignoresColor", fixedAnswer<11, bool, true>},
    {12, "reserved12", noArguments<12>},
    {13, "isBlended", isBlended},
    {14, "setColor", setColor},
    {15, "setUseMaterialLighting", setBool<15>},
    {16, "setReservedFlag", setBool<16>},
    {17, "setUseMaterialSpecular", setBool<17>},
    {18, "setSpecular", setFloat<18>},
    {19, "setShininess", setFloat<19>},
    {20, "setAmbientOffset", setFloat<20>},
    {21, "setAmbientFactor", setFloat<21>},
    {22, "setDiffuseFactor", setFloat<22>},
    {23, "setMaterialTransparency", setFloat<23>},
    {24, "setTransparency", setFloat<24>},
    {25, "setBlendFactor", setBlendFactor},
    {26, "blendFactor", blendFactor},
    {27, "setDefaultSpecular", setFloat<27>},
    {28, "setDefaultShininess", setFloat<28>},
    {29, "setDoubleSided", setBool<29>},
    {30, "reserved30", fixedAnswer<30, bool, false>},
    {31, "reserved31", fixedAnswer<31, bool, true>},
    {32, "isUpToDate", isUpToDate},
    {33, "markUpToDate", noArguments<33>},
    {34, "invalidate", noArguments<34>},
    {35, "hostFlagC", fixedAnswer<35, bool, false>},
    {36, "reserved36", reserved36},
    {37, "reserved37", fixedFloat<37>},
    {38, "reserved38", wordGivesFalse<38>},
    {39, "reserved39", setWord<39>},
    {40, "reserved40", setWord<40>},
    {41, "reserved41", setWord<41>},
    {42, "reserved42", setWord<42>},
    {43, "reserved43", setWord<43>},
    {44, "reserved44", setWord<44>},
    {45, "reserved45", setWord<45>},
    {46, "reserved46", setWord<46>},
    {47, "reserved47", setWord<47>},
    {48, "reserved48", setWord<48>},
    {49, "reserved49", setWord<49>},
    {50, "reserved50", setWord<50>},
    {51, "reserved51", wordGivesFalse<51>},
    {52, "reserved52", setWord<52>},
    {53, "reserved53", wordGivesFalse<53>},
    {54, "reserved54", fixedAnswer<54, bool, true>},
    {55, "reserved55", wordGivesFalse<55>},
    {56, "reserved56", fixedAnswer<56, bool, false>},
    {57, "reserved57", reserved57},
    {58, "reserved58", setWord<58>},
    {59, "reserved59", reserved59},
    {60, "reserved60", setWord<60>},
    {61, "reserved61", noArguments<61>},
    {62, "reserved62", fixedAnswer<62, bool, true>},
};

}  // namespace

// Returns the shared table itself, not a copy. It is filled during static initialization, so it
// must not be used from another file's static initializers, which may run earlier.
const std::vector<HostOperation>& hostOperations() {
    return kOperations;
}

}  // namespace reliability
