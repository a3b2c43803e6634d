// Finds libCgGL among the loaded objects, checks it is the known build and
// sets its flag. MD5 (RFC 1321) is computed here to name the build exactly.
#include "tools/legacy-gl/CgGlPatch.h"

#include <link.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace legacygl {
namespace {

// The two builds of libCgGL 3.1.0013 Debian ships: the instruction that
// tests the set-up's "done" byte, and that byte.
struct KnownBuild {
    const char* md5;
    std::uintptr_t checkAddress;
    unsigned char checkBytes[7];
    // Both addresses are relative to the load base. For x86-64 the flag follows from the
    // instruction: 0x64334, plus its 7 bytes, plus the displacement 0x11fb45 gives 0x183e80.
    std::uintptr_t flagAddress;
};
constexpr KnownBuild kKnownBuilds[] = {
    // x86-64: cmpb $0x0, 0x11fb45(%rip) at .text 0x64334; the flag at .bss 0x183e80.
    {"86242852c6d42330cf2914babd95003a",
     0x64334,
     {0x80, 0x3d, 0x45, 0xfb, 0x11, 0x00, 0x00},
     0x183e80},
    // i386: cmpb $0x0, 0x220c(%ebx) at .text 0x65432, %ebx the GOT at 0x709ec; the
    // flag at .bss 0x72bf8.
    {"3733eddf413bb3b179064b87e0f1a74a",
     0x65432,
     {0x80, 0xbb, 0x0c, 0x22, 0x00, 0x00, 0x00},
     0x72bf8},
};

std::string md5Hex(const std::vector<unsigned char>& data) {
    static const std::uint32_t k[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
        0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
        0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
        0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
        0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
        0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
        0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
        0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
        0xeb86d391};
    static const int r[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    std::vector<unsigned char> msg = data;
    // Counted in 64 bits, since size_t has only 32 on i386 and the multiplication could overflow
    // there.
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    msg.push_back(0x80);
    // Leaves exactly 8 bytes of the last block for the length. Three data bytes become 4 with the
    // 0x80, then 52 zeros lead to 56; 56 data bytes spill into a second block.
    while (msg.size() % 64 != 56) {
        msg.push_back(0);
    }
    for (int i = 0; i < 8; ++i) {
        msg.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
    std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (size_t block = 0; block < msg.size(); block += 64) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i) {
            const unsigned char* p = &msg[block + 4 * i];
            // The top byte is widened before its shift because 0x80 or more shifted by 24 does not
            // fit a signed int.
            w[i] = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f = 0;
            int g = 0;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                // From here each round visits the 16 words in another order: i = 16, 17, 18 read
                // words 1, 6, 11.
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            std::uint32_t t = d;
            d = c;
            c = b;
            std::uint32_t x = a + f + k[i] + w[g];
            // A left rotation; the amounts lie between 4 and 23, so neither shift reaches the
            // undefined 32.
            b = b + ((x << r[i]) | (x >> (32 - r[i])));
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    char hex[33];
    for (int i = 0; i < 16; ++i) {
        // Prints each state word low byte first, so i = 5 takes bits 8 to 15 of h[1]. Every call
        // also writes a NUL that the next one overwrites; the last lands in hex[32].
        std::snprintf(hex + 2 * i, 3, "%02x", (h[i / 4] >> (8 * (i % 4))) & 0xff);
    }
    return std::string(hex, 32);
}

// An empty path means that no matching library was found; base is what the link-time addresses are
// added to.
struct Found {
    std::string path;
    std::uintptr_t base = 0;
};

// Callback for dl_iterate_phdr, where a nonzero result ends the walk at the first match. Only the
// file name's first 10 characters are compared, so libCgGL.so.3 matches too, whatever its folder.
int findCgGl(dl_phdr_info* info, size_t, void* out) {
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    const char* slash = std::strrchr(name, '/');
    if (std::strncmp(slash != nullptr ? slash + 1 : name, "libCgGL.so", 10) == 0) {
        auto* found = static_cast<Found*>(out);
        found->path = name;
        found->base = info->dlpi_addr;
        return 1;
    }
    return 0;
}

}  // namespace

void patchCgGlTextureShaderCheck() {
    static bool done = false;
    if (done || std::getenv("LEGACY_GL_NO_CGGL_PATCH") != nullptr) {
        return;
    }
    Found found;
    dl_iterate_phdr(findCgGl, &found);
    if (found.path.empty()) {
        return;  // not loaded yet: the next call looks again
    }
    // Set before the build is checked, so an unknown build is hashed and reported only once.
    done = true;
    // If the file cannot be read, bytes stays empty, its MD5 matches no entry and the message
    // below is printed.
    std::ifstream file(found.path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    const std::string md5 = md5Hex(bytes);
    for (const KnownBuild& build : kKnownBuilds) {
        const auto* check = reinterpret_cast<const unsigned char*>(found.base + build.checkAddress);
        // The MD5 has to be compared first: in another build checkAddress may not be mapped, and
        // reading it could crash. The byte comparison then confirms that the loaded image, not
        // just the file on disk, has the expected instruction at that address.
        if (md5 == build.md5 &&
            std::memcmp(check, build.checkBytes, sizeof build.checkBytes) == 0) {
            *reinterpret_cast<volatile unsigned char*>(found.base + build.flagAddress) = 1;
            return;
        }
    }
    std::fprintf(stderr,
                 "legacy-gl: %s is not libCgGL 3.1.0013 (md5 %s): its fp20 texture-shader "
                 "check is left alone\n",
                 found.path.c_str(), md5.c_str());
}

}  // namespace legacygl
