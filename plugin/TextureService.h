// The host's texture loader, as the library sees it. The library calls only
// loadTexture2D (third operation of the table) and loadTextureCube (seventh);
// the other operations hold their positions for the host and are never called.
#pragma once

#include <cstdint>

class TextureService {
  public:
    virtual void unused1() {}
    virtual void unused2() {}
    // Loads a 2D map (".dds" or ".bmp"). On success returns the texture name,
    // leaves it bound to GL_TEXTURE_2D on the active unit and writes the target
    // to *target; returns 0 when nothing was loaded. flags is always 0.
    virtual uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) = 0;
    virtual void unused4() {}
    virtual void unused5() {}
    virtual void unused6() {}
    // Loads a cube map from a ".dds" file; left bound to GL_TEXTURE_CUBE_MAP.
    virtual uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) = 0;

  protected:
    ~TextureService() = default;
};
