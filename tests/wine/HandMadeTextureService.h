// The texture service a host built with another compiler hands over: an
// object whose first word points to a table of seven thiscall functions made
// here by hand, of which the library calls the third (2D maps) and the
// seventh (cube maps). Files are read with the host's DDS code and uploaded
// to the current context; ".bmp" files with stb_image.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct ServiceCall {
    int slot;  // 3 or 7
    std::string path;
    uint32_t flags;
    uint32_t target;  // as written back; 0 when nothing was loaded
    uint32_t texture;
    HGLRC context;  // current at the time of the call
};

struct HandMadeTextureService {
    const void* const* table;  // first word, where the library looks
    std::vector<ServiceCall> calls;
    // Calls of the slots the library must never use.
    int unexpectedCalls = 0;

    HandMadeTextureService();
    HandMadeTextureService(const HandMadeTextureService&) = delete;
    HandMadeTextureService& operator=(const HandMadeTextureService&) = delete;

    // Calls whose path ends with the given text (case as given).
    std::vector<ServiceCall> callsEndingWith(const std::string& suffix) const;
};

// The service's texture loading on its own: uploads path to the current
// context and leaves it bound to GL_TEXTURE_2D (cube false) or
// GL_TEXTURE_CUBE_MAP; 0 when the file is missing or not a usable image.
uint32_t loadTextureFile(const std::string& path, bool cube);
