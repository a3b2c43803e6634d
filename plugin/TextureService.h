// The host's texture loader, as the library sees it. The host implements
// it, and stores the address of its object in ShaderObject::textureService
// before the first initialize; the object must stay valid for as long as
// the shader object may load maps. Installed for hosts beside
// ShaderObject.h; it includes no other header of this project.
//
// The library calls only loadTexture2D (third operation of the table) and
// loadTextureCube (seventh), on the host's rendering thread with the
// context current, during initialize and during a begin in a context that
// shares nothing with those before. The other operations hold their
// positions for the host and are never called. The library never deletes a
// texture it was given.
#pragma once

#include <cstdint>

class TextureService {
  public:
    virtual void unused1() {}
    virtual void unused2() {}
    // Loads the 2D map of the file at path (".dds" or ".bmp"; a full path
    // below the data folder's textures/, whose file name may differ in case
    // from the file on disk, e.g. "diffusemap.dds" for DiffuseMap.dds).
    // flags is always 0. On success: returns the texture name, a texture of
    // the current context with its full mipmap chain (the library samples
    // with GL_LINEAR_MIPMAP_LINEAR), left bound to GL_TEXTURE_2D on the
    // active unit, and writes GL_TEXTURE_2D to *target. The library sets
    // filtering and wrapping on that binding right after the call. Returns
    // 0 when nothing was loaded; the library may then try another file.
    virtual uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) = 0;
    virtual void unused4() {}
    virtual void unused5() {}
    virtual void unused6() {}
    // Loads the cube map of the ".dds" file at path (six faces, in the DDS
    // order +X, -X, +Y, -Y, +Z, -Z); otherwise as loadTexture2D, left bound
    // to GL_TEXTURE_CUBE_MAP, whose value goes to *target.
    virtual uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) = 0;

  protected:
    ~TextureService() = default;
};
