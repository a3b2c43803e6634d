// tqs_package_check.exe FOLDER: the Windows half of the package test. Reads
// the version resource of FOLDER\tqs_PlasticMT11040u.dll, then loads it by
// full path as a host does, builds the GLSL object (mode 1) through
// "createShaderObject", gives it the host's texture service and calls
// isSupported and initialize(FOLDER\data) through the raw table of virtual
// operations. Exit status 0 only when the resource carries the project's
// version, the unpacked DLL was the one loaded, both calls answered true and
// every map the object asked for was found inside FOLDER\data.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTextureService.h"
#include "host/OffscreenContext.h"

namespace {

constexpr uint32_t kModeGlsl = 1;
// 0-based positions in the table of virtual operations.
constexpr int kIsSupportedIndex = 1;
constexpr int kInitializeIndex = 2;
constexpr size_t kTextureServiceOffset = 784;

using Factory = void* (*)(uint32_t hostArg, uint32_t mode);
using IsSupported = uint32_t(__attribute__((thiscall)) *)(void* self);
using Initialize = uint32_t(__attribute__((thiscall)) *)(void* self, const char* directory);

template <typename Function>
Function tableEntry(void* object, int index) {
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<Function>(table[index]);
}

// bool results live in the low byte only.
bool lowByte(uint32_t word) {
    return (word & 0xFFu) != 0;
}

// Windows paths compare without regard to case.
std::string lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string fullPath(const std::string& path) {
    char buffer[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
    return n == 0 || n >= MAX_PATH ? path : std::string(buffer, n);
}

std::string moduleFile(HMODULE module) {
    char buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameA(module, buffer, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::string() : std::string(buffer, n);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && lower(text.substr(0, prefix.size())) == lower(prefix);
}

int fail(const std::string& what) {
    std::printf("FAILED: %s\n", what.c_str());
    return 1;
}

// The file version of the DLL's version resource as "major.minor.patch" from
// the fixed block, and its "FileVersion" string; empty when absent.
struct VersionResource {
    std::string fixed;
    std::string text;
};

VersionResource readVersionResource(const std::string& path) {
    VersionResource out;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) {
        return out;
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) {
        return out;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) &&
        fixed != nullptr && length >= sizeof(VS_FIXEDFILEINFO)) {
        out.fixed = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                    std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                    std::to_string(HIWORD(fixed->dwFileVersionLS));
    }
    char* text = nullptr;
    if (VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\FileVersion",
                       reinterpret_cast<void**>(&text), &length) &&
        text != nullptr && length > 0) {
        out.text = text;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: tqs_package_check.exe FOLDER\n");
        return 2;
    }
    const std::string folder = fullPath(argv[1]);
    const std::string dllPath = folder + "\\tqs_PlasticMT11040u.dll";
    const std::string dataDir = folder + "\\data";

    const VersionResource version = readVersionResource(dllPath);
    std::printf("version resource: %s (\"%s\")\n", version.fixed.c_str(), version.text.c_str());
    if (version.fixed != TQS_VERSION || version.text != TQS_VERSION) {
        return fail(std::string("the DLL's version resource does not say ") + TQS_VERSION);
    }

    HMODULE module = LoadLibraryA(dllPath.c_str());
    if (module == nullptr) {
        return fail("LoadLibrary(" + dllPath + "), Windows error " +
                    std::to_string(GetLastError()));
    }
    const std::string loaded = moduleFile(module);
    std::printf("loaded %s\n", loaded.c_str());
    if (lower(fullPath(loaded)) != lower(dllPath)) {
        return fail("the module loaded is not " + dllPath);
    }
    const Factory factory = reinterpret_cast<Factory>(
        reinterpret_cast<void*>(GetProcAddress(module, "createShaderObject")));
    if (factory == nullptr) {
        return fail("GetProcAddress(createShaderObject)");
    }

    std::string error;
    std::unique_ptr<host::OffscreenContext> context =
        host::OffscreenContext::create(64, 64, nullptr, error);
    if (!context) {
        return fail("no OpenGL context: " + error);
    }
    void* object = factory(0, kModeGlsl);
    if (object == nullptr) {
        return fail("createShaderObject(0, 1) returned null");
    }
    // Lives as long as the object, which is never destroyed.
    static host::HostTextureService service;
    TextureService* servicePointer = &service;
    std::memcpy(static_cast<char*>(object) + kTextureServiceOffset, &servicePointer,
                sizeof(servicePointer));

    const bool supported = lowByte(tableEntry<IsSupported>(object, kIsSupportedIndex)(object));
    std::printf("isSupported: %s\n", supported ? "true" : "false");
    if (!supported) {
        return fail("isSupported answered false");
    }
    const bool initialized =
        lowByte(tableEntry<Initialize>(object, kInitializeIndex)(object, dataDir.c_str()));
    std::printf("initialize(%s): %s\n", dataDir.c_str(), initialized ? "true" : "false");
    for (const host::HostTextureService::Request& r : service.requests()) {
        std::printf("  map %s -> %s%s\n", r.path.c_str(),
                    r.resolved.empty() ? "(none)" : r.resolved.c_str(),
                    r.texture == 0 ? (" FAILED: " + r.error).c_str() : "");
    }
    if (!initialized) {
        return fail("initialize answered false");
    }
    if (service.requests().empty()) {
        return fail("initialize asked for no texture maps");
    }
    for (const host::HostTextureService::Request& r : service.requests()) {
        if (r.texture == 0 || !startsWith(fullPath(r.resolved), dataDir + "\\")) {
            return fail("map " + r.path + " did not come from " + dataDir);
        }
    }
    std::printf("OK\n");
    return 0;
}
