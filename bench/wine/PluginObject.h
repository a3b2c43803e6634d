// The object both Wine timings drive: the DLL loaded by path, an object of
// one mode from its factory, the Wine suite's texture service stored in it,
// and isSupported and initialize asked, as a host built with another
// compiler does it (by slot numbers and byte offsets).
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "HandMadeTextureService.h"
#include "RawObject.h"

namespace timing {

// The ready object, or null after one line on stderr naming the step that
// failed (`notReady` is that line's text for isSupported or initialize).
inline void* readyObject(const std::string& plugin, const std::string& data, uint32_t mode,
                         const char* notReady) {
    HMODULE module = LoadLibraryA(plugin.c_str());
    if (module == nullptr) {
        std::fprintf(stderr, "LoadLibrary(%s) failed, error %lu\n", plugin.c_str(), GetLastError());
        return nullptr;
    }
    using Factory = void*(__cdecl*)(uint32_t, uint32_t);
    const auto factory = reinterpret_cast<Factory>(
        reinterpret_cast<void*>(GetProcAddress(module, "createShaderObject")));
    void* object = factory != nullptr ? factory(0, mode) : nullptr;
    if (object == nullptr) {
        std::fprintf(stderr, "no object of mode %u from the library\n", mode);
        return nullptr;
    }
    // The library keeps the service's address: it lives as long as the
    // process, like the object and the module (never freed under it).
    static HandMadeTextureService service;
    raw::writeMember<const void*>(object, raw::kTextureServiceOffset, &service);
    if (!raw::callBool(object, raw::kIsSupported) ||
        !raw::callBool(object, raw::kInitialize, data.c_str())) {
        std::fprintf(stderr, "%s\n", notReady);
        return nullptr;
    }
    return object;
}

}  // namespace timing
