/*
 * Acts as a texture service through a hand-filled function table: the two loader slots go through
 * record(), which loads the file and logs the call, while the other slots only count. Loading
 * picks the decoder by file extension, converts the picture to RGBA and uploads a mipmap chain to
 * the current OpenGL context, which the caller must have made current. A file that cannot be read
 * or decoded gives texture 0 and is still logged, so tests can see failed tries too.
 */
#include "HandMadeTextureService.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <fstream>
#include <iterator>

#include "host/image/DdsFile.h"
#include "host/image/Image.h"
#include "stb_image.h"

namespace {

using image::Rgba8Image;

bool readFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    // Compares only the tail: for "map.DDS" and ".dds" it starts at offset 7 - 4 = 3 and matches.
    // The size check above keeps this offset from wrapping below zero.
    return lstrcmpiA(text.c_str() + text.size() - suffix.size(), suffix.c_str()) == 0;
}

void uploadLevel(GLenum target, int level, const Rgba8Image& img) {
    glTexImage2D(target, level, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.pixels.data());
}

// Every level down to 1x1: the stored ones first, then halvings of the last
// stored one, so that mipmapped minification always has a complete texture.
void uploadChain(GLenum target, const image::DdsImage& dds,
                 const std::vector<image::DdsLevel>& levels) {
    Rgba8Image last;
    int level = 0;
    for (const image::DdsLevel& stored : levels) {
        last = image::levelToRgba(dds, stored);
        uploadLevel(target, level++, last);
    }
    // Both sides must reach 1, hence the or. If the last stored level is 4x4 at level 5, 2x2 and
    // 1x1 follow as levels 6 and 7.
    while (last.width > 1 || last.height > 1) {
        last = image::halve(last);
        uploadLevel(target, level++, last);
    }
}

// Leaves the new texture bound, which the uploads that follow depend on. The unpack alignment is
// context state and stays 1 afterwards.
uint32_t newTexture(GLenum target) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return name;
}

uint32_t loadDds(const std::vector<uint8_t>& bytes, bool cube) {
    image::DdsImage dds;
    std::string error;
    // A cube file asked for as 2D, or the reverse, is refused here, before a texture name is
    // generated.
    if (!image::parseDds(bytes, dds, error) || dds.cube != cube || dds.levelCount() == 0) {
        return 0;
    }
    if (!cube) {
        uint32_t name = newTexture(GL_TEXTURE_2D);
        uploadChain(GL_TEXTURE_2D, dds, dds.faces[0]);
        return name;
    }
    uint32_t name = newTexture(GL_TEXTURE_CUBE_MAP);
    for (size_t face = 0; face < dds.faces.size(); ++face) {
        // The six face targets are consecutive constants in the order +X, -X, +Y, -Y, +Z, -Z, so
        // face 2 goes to +Y.
        uploadChain(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), dds,
                    dds.faces[face]);
    }
    return name;
}

uint32_t loadBmp(const std::vector<uint8_t>& bytes) {
    int width = 0, height = 0, channels = 0;
    // The final 4 forces four channels per pixel in the result, whatever the file holds.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                            &height, &channels, 4);
    if (pixels == nullptr) {
        return 0;
    }
    Rgba8Image top(width, height);
    // The length is read from top.pixels before assign replaces its contents, so it is the size
    // the constructor gave it.
    top.pixels.assign(pixels, pixels + top.pixels.size());
    stbi_image_free(pixels);
    uint32_t name = newTexture(GL_TEXTURE_2D);
    int level = 0;
    for (const Rgba8Image& img : image::buildMipChain(top)) {
        uploadLevel(GL_TEXTURE_2D, level++, img);
    }
    return name;
}

// The two operations the library calls, with the host side of the thiscall
// convention: the object in ECX, the arguments on the stack, popped here.
uint32_t record(HandMadeTextureService* self, int slot, const char* path, uint32_t flags,
                uint32_t* target) {
    std::string file = path != nullptr ? path : "";
    bool cube = slot == 7;
    uint32_t texture = loadTextureFile(file, cube);
    uint32_t written = texture != 0 ? (cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D) : 0;
    // After a failed load the caller's target keeps its old value, while the log shows 0.
    if (texture != 0 && target != nullptr) {
        *target = written;
    }
    self->calls.push_back({slot, file, flags, written, texture, wglGetCurrentContext()});
    return texture;
}

uint32_t __attribute__((thiscall))
loadTexture2D(HandMadeTextureService* self, const char* path, uint32_t flags, uint32_t* target) {
    return record(self, 3, path, flags, target);
}

uint32_t __attribute__((thiscall))
loadTextureCube(HandMadeTextureService* self, const char* path, uint32_t flags, uint32_t* target) {
    return record(self, 7, path, flags, target);
}

// The other slots take no arguments, so a call cannot unbalance the stack;
// it is only counted.
void __attribute__((thiscall)) unexpected(HandMadeTextureService* self) {
    ++self->unexpectedCalls;
}

// Slots count from 1, so slot 3 is index 2 and slot 7 is index 6. The order is the interface:
// moving an entry changes which function a caller reaches.
const void* const kTable[7] = {
    reinterpret_cast<const void*>(&unexpected),      reinterpret_cast<const void*>(&unexpected),
    reinterpret_cast<const void*>(&loadTexture2D),   reinterpret_cast<const void*>(&unexpected),
    reinterpret_cast<const void*>(&unexpected),      reinterpret_cast<const void*>(&unexpected),
    reinterpret_cast<const void*>(&loadTextureCube),
};

}  // namespace

HandMadeTextureService::HandMadeTextureService() : table(kTable) {}

std::vector<ServiceCall> HandMadeTextureService::callsEndingWith(const std::string& suffix) const {
    std::vector<ServiceCall> found;
    for (const ServiceCall& call : calls) {
        if (endsWithNoCase(call.path, suffix)) {
            found.push_back(call);
        }
    }
    return found;
}

uint32_t loadTextureFile(const std::string& path, bool cube) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, &bytes)) {
        return 0;
    }
    if (endsWithNoCase(path, ".dds")) {
        return loadDds(bytes, cube);
    }
    // A ".bmp" asked for as a cube map falls through to 0, since it holds a single picture.
    if (!cube && endsWithNoCase(path, ".bmp")) {
        return loadBmp(bytes);
    }
    return 0;
}
