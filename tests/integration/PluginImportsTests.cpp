// The import table of a Windows module, read from its bytes: what the
// Windows tool names when LoadLibrary fails. The images are laid out by hand
// after Microsoft's PE format description, so the expected names do not come
// from the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/PluginLoader.h"

namespace itest {
namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

void putText(std::vector<uint8_t>& b, size_t at, const char* text) {
    std::memcpy(&b[at], text, std::strlen(text) + 1);
}

// A module with one section (.idata at RVA 0x2000, file offset 0x400)
// holding the import descriptors at RVA 0x2000 and the names from RVA
// 0x2100 on, 0x20 bytes apart. pe32Plus picks the 64-bit optional header.
std::vector<uint8_t> module(const std::vector<const char*>& imports, bool pe32Plus = false) {
    std::vector<uint8_t> b(0x800, 0);
    b[0] = 'M';
    b[1] = 'Z';
    const size_t pe = 0x80;
    put32(b, 0x3C, pe);
    putText(b, pe, "PE");
    const size_t coff = pe + 4;
    put16(b, coff, pe32Plus ? 0x8664 : 0x014C);  // machine
    put16(b, coff + 2, 1);                       // one section
    const uint32_t optionalSize = pe32Plus ? 240 : 224;
    put16(b, coff + 16, optionalSize);
    const size_t optional = coff + 20;
    put16(b, optional, pe32Plus ? 0x20B : 0x10B);
    const size_t directories = optional + (pe32Plus ? 112 : 96);
    put32(b, directories - 4, 16);       // NumberOfRvaAndSizes
    put32(b, directories + 8, 0x2000);   // import table RVA
    put32(b, directories + 12, 20 * 4);  // and size
    const size_t section = optional + optionalSize;
    putText(b, section, ".idata");
    put32(b, section + 8, 0x300);    // VirtualSize
    put32(b, section + 12, 0x2000);  // VirtualAddress
    put32(b, section + 16, 0x300);   // SizeOfRawData
    put32(b, section + 20, 0x400);   // PointerToRawData
    for (size_t i = 0; i < imports.size(); ++i) {
        const uint32_t nameRva = 0x2100 + 0x20 * static_cast<uint32_t>(i);
        put32(b, 0x400 + 20 * i + 12, nameRva);
        putText(b, 0x400 + (nameRva - 0x2000), imports[i]);
    }
    return b;
}

TEST(PluginImports, NamesEveryImportInTableOrder) {
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"plug_in_like",
         module({"cgGL.dll", "cg.dll", "KERNEL32.dll", "OPENGL32.DLL"}),
         {"cgGL.dll", "cg.dll", "KERNEL32.dll", "OPENGL32.DLL"}},
        {"pe32_plus", module({"cg.dll", "msvcrt.dll"}, true), {"cg.dll", "msvcrt.dll"}},
        {"no_imports", module({}), {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        std::string error;
        ASSERT_TRUE(host::peImportNames(c.image, names, error)) << c.name << ": " << error;
        EXPECT_EQ(names, c.expected) << c.name;
    }
}

TEST(PluginImports, RefusesWhatIsNoModule) {
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        const char* reason;
    };
    std::vector<uint8_t> noMz = module({"cg.dll"});
    noMz[0] = 'Z';
    std::vector<uint8_t> noPe = module({"cg.dll"});
    noPe[0x80] = 'X';
    std::vector<uint8_t> cut = module({"cg.dll"});
    cut.resize(0x410);  // inside the first import descriptor
    std::vector<uint8_t> outside = module({"cg.dll"});
    put32(outside, 0x400 + 12, 0x9000);  // a name RVA no section holds
    std::vector<uint8_t> unterminated = module({"cg.dll"});
    unterminated.resize(0x400 + 0x100 + 3);  // "cg." and the end of the file
    const Case cases[] = {
        {"empty", {}, "no MZ header"},
        {"not_mz", noMz, "no MZ header"},
        {"not_pe", noPe, "no PE header"},
        {"cut_table", cut, "cut-off import table"},
        {"name_outside", outside, "import name outside its sections"},
        {"name_cut", unterminated, "cut-off import name"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        std::string error;
        EXPECT_FALSE(host::peImportNames(c.image, names, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace itest
