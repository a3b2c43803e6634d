/*
 * Opens the plug-in at a given path and turns its exported factory symbol into a callable function
 * pointer, with separate Windows and dlopen branches that end in the same PluginLibrary. When
 * Windows refuses a module, the failure path rereads it as plain bytes, walks its import table and
 * runs each imported name through the system search, so the error can list the DLLs that are not
 * found. That walk converts addresses in the loaded image to file offsets through the section
 * table, which is why the section headers are gathered before any import is read.
 */
#include "host/PluginLoader.h"

#ifdef _WIN32
#include <windows.h>

#include <fstream>
#include <iterator>
#else
#include <dlfcn.h>
#endif

#include <algorithm>

namespace host {
namespace {

// Assembles the value byte by byte, low byte first, so neither host byte order nor alignment
// matters: bytes 34 12 give 0x1234. There is no bounds check here; the caller must have shown that
// at + 1 lies inside the buffer.
uint32_t word16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8);
}

uint32_t word32(const std::vector<uint8_t>& b, size_t at) {
    return word16(b, at) | (word16(b, at + 2) << 16);
}

// One section header reduced to what address translation needs: where the section sits and how
// much it spans once loaded, then where its bytes start in the file and how many are stored.
struct Section {
    uint32_t address, size, fileOffset, fileSize;
};

// The file offset of a relative virtual address, or false when no section
// holds it.
bool fileOffsetOf(const std::vector<Section>& sections, uint32_t rva, size_t& out) {
    for (const Section& s : sections) {
        // The loaded size and the stored size can differ either way, so the larger one decides
        // which section owns the address. With address 0x2000, size 0x300, fileOffset 0x800 and
        // fileSize 0x200, rva 0x2010 gives offset 0x810, while 0x2250 belongs to the section but
        // has no byte in the file.
        const uint32_t extent = s.size > s.fileSize ? s.size : s.fileSize;
        // Testing the lower bound first keeps the subtraction from wrapping, and subtracting
        // avoids an overflow that address plus extent could have.
        if (rva >= s.address && rva - s.address < extent) {
            const uint32_t into = rva - s.address;
            if (into >= s.fileSize) {
                return false;  // zero-filled, not in the file
            }
            out = static_cast<size_t>(s.fileOffset) + into;
            return true;
        }
    }
    return false;
}

#ifdef _WIN32
// The system allocates the buffer, so it is released with LocalFree once copied. Trailing line
// breaks, spaces and full stops are trimmed because the caller puts the text in brackets inside a
// sentence; an unknown code gives an empty string.
std::string windowsMessage(DWORD code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n > 0 && text != nullptr ? std::string(text, n) : std::string();
    if (text != nullptr) {
        LocalFree(text);
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}

std::string programFolder() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? folder : folder.substr(0, slash);
}

// Why LoadLibrary failed, in terms a user can act on: the imports of the
// module that the loader's search does not find.
std::string explainLoadFailure(const std::string& path, DWORD code) {
    std::string text =
        "LoadLibrary(\"" + path + "\") failed with Windows error " + std::to_string(code);
    const std::string message = windowsMessage(code);
    if (!message.empty()) {
        text += " (" + message + ")";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return text + ": the file cannot be opened";
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::vector<std::string> imports;
    std::string error;
    if (!peImportNames(bytes, imports, error)) {
        return text + ": " + error;
    }
    std::vector<std::string> missing;
    for (const std::string& name : imports) {
        char found[MAX_PATH] = {};
        // The search LoadLibrary makes for a module's imports: the
        // program's folder, the current folder, the system folders, PATH.
        if (SearchPathA(nullptr, name.c_str(), nullptr, MAX_PATH, found, nullptr) == 0) {
            missing.push_back(name);
        }
    }
    if (missing.empty()) {
        return text + ". Every DLL it imports is found; one of them may lack a DLL of its own";
    }
    std::string list;
    for (const std::string& name : missing) {
        list += (list.empty() ? "" : ", ") + name;
    }
    text += ". The plug-in imports " + list + ", which cannot be found: put " +
            (missing.size() == 1 ? "it" : "them") + " beside the program that loads the plug-in (" +
            programFolder() + ") or in a folder on PATH";
    for (const std::string& name : missing) {
        // Lower-cased for the comparison only, since Windows file names ignore case; the message
        // above keeps the spelling of the import table.
        const std::string lower = [&] {
            std::string l = name;
            for (char& c : l) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            return l;
        }();
        if (lower == "cg.dll" || lower == "cggl.dll") {
            text +=
                " (cg.dll and cgGL.dll are the runtime of NVIDIA's Cg Toolkit, which the "
                "package does not carry)";
            // One note covers both DLLs, so it is added once even when both are missing.
            break;
        }
    }
    return text;
}
#endif

}  // namespace

bool peImportNames(const std::vector<uint8_t>& b, std::vector<std::string>& names,
                   std::string& error) {
    names.clear();
    if (b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z') {
        error = "not a Windows module (no MZ header)";
        return false;
    }
    const size_t pe = word32(b, 0x3C);
    // The offset comes from the file, so it is compared with the size before the subtraction,
    // which would otherwise wrap. The 24 bytes are the 4-byte signature and the 20-byte COFF
    // header, which makes the header reads below stay in bounds.
    if (pe > b.size() || b.size() - pe < 24 || b[pe] != 'P' || b[pe + 1] != 'E' || b[pe + 2] != 0 ||
        b[pe + 3] != 0) {
        error = "not a Windows module (no PE header)";
        return false;
    }
    const size_t coff = pe + 4;
    const uint32_t sectionCount = word16(b, coff + 2);
    const uint32_t optionalSize = word16(b, coff + 16);
    const size_t optional = coff + 20;
    if (optionalSize < 2 || b.size() - optional < optionalSize) {
        error = "a Windows module with a cut-off optional header";
        return false;
    }
    const uint32_t magic = word16(b, optional);
    // The data directories start at byte 96 of a PE32 optional header and at 112 in PE32+, whose
    // wider fields push them back. The count of directories is the 4 bytes just before them.
    const size_t directories = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
    if (directories == 0) {
        error = "a Windows module of an unknown kind";
        return false;
    }
    // The import directory is the second entry of the data directories.
    if (optionalSize < directories + 16 || word32(b, optional + directories - 4) < 2) {
        names.clear();
        return true;  // no import directory: imports nothing
    }
    const uint32_t importRva = word32(b, optional + directories + 8);
    const size_t table = optional + optionalSize;
    // Each section header takes 40 bytes: with 100 bytes left, two fit and a count of three is
    // refused before the loop reads any.
    if (sectionCount > (b.size() - std::min(table, b.size())) / 40) {
        error = "a Windows module with a cut-off section table";
        return false;
    }
    std::vector<Section> sections;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const size_t at = table + 40 * i;
        sections.push_back(
            Section{word32(b, at + 12), word32(b, at + 8), word32(b, at + 20), word32(b, at + 16)});
    }
    if (importRva == 0) {
        return true;
    }
    size_t descriptor = 0;
    if (!fileOffsetOf(sections, importRva, descriptor)) {
        error = "a Windows module whose import table lies outside its sections";
        return false;
    }
    // Import descriptors are 20 bytes each and the list ends at an all-zero one, not at a stored
    // count, so every step checks the remaining bytes first. A failure part-way leaves the names
    // read so far in the output.
    for (;; descriptor += 20) {
        if (descriptor > b.size() || b.size() - descriptor < 20) {
            error = "a Windows module with a cut-off import table";
            return false;
        }
        bool empty = true;
        for (size_t i = 0; i < 20; ++i) {
            empty = empty && b[descriptor + i] == 0;
        }
        if (empty) {
            return true;
        }
        size_t name = 0;
        if (!fileOffsetOf(sections, word32(b, descriptor + 12), name)) {
            error = "a Windows module with an import name outside its sections";
            return false;
        }
        std::string text;
        while (name < b.size() && b[name] != 0) {
            text += static_cast<char>(b[name++]);
        }
        if (name >= b.size()) {
            error = "a Windows module with a cut-off import name";
            return false;
        }
        names.push_back(text);
    }
}

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string& error) {
#ifdef _WIN32
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        // The error code is fetched as an argument, before the explanation makes system calls of
        // its own that could replace it.
        error = explainLoadFailure(path, GetLastError());
        return nullptr;
    }
    FARPROC symbol = GetProcAddress(module, "createShaderObject");
    if (symbol == nullptr) {
        error = "\"" + path + "\" exports no createShaderObject";
        return nullptr;
    }
#else
    // RTLD_NOW resolves undefined functions during the load, so a missing one fails here with a
    // message and not at its first call; RTLD_LOCAL keeps the plug-in's symbols from resolving
    // those of libraries loaded later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        error = why ? why : ("cannot load \"" + path + "\"");
        return nullptr;
    }
    void* symbol = dlsym(module, "createShaderObject");
    if (symbol == nullptr) {
        error = "\"" + path + "\" exports no createShaderObject";
        return nullptr;
    }
#endif
    // Through the generic function type: the symbol is the factory itself.
    auto generic = reinterpret_cast<void (*)()>(symbol);
    // The constructor is private, so std::make_unique could not reach it. Only the factory pointer
    // is kept, not the module handle.
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(reinterpret_cast<Factory>(generic)));
}

ShaderObject* PluginLibrary::createShaderObject(uint32_t hostArg, uint32_t mode) const {
    return factory_(hostArg, mode);
}

}  // namespace host
