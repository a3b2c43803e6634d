/*
 * Loads a 2D or cube map from disk into a new OpenGL texture and logs the request. Both public
 * calls go through load, which matches the path without regard to case, has decode read the whole
 * file into memory, and then creates, fills and checks the texture. Decoding comes before the
 * first OpenGL call, so a file that cannot be decoded leaves the context as it was. The outcome of
 * each request is appended to requests_. A current OpenGL context is needed.
 */
#include "host/HostTextureService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include <stb/stb_image.h>

#include "glcaps/GlHeaders.h"
#include "host/FileLookup.h"
#include "host/GlFunctions.h"
#include "host/TextureUpload.h"
#include "host/image/DdsFile.h"

namespace host {
namespace {

// Compares from the last character backwards. The length check comes first because std::equal
// walks the whole suffix and would run past the start of a shorter s. The casts are needed because
// tolower is undefined for negative char values.
bool endsWithIgnoringCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // In one read: a byte at a time through a stream iterator costs more than
    // the upload of the maps.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which must be caught before the cast to size_t turns it into a
    // huge size.
    if (size < 0) {
        return false;
    }
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A short read counts as a failure; an empty file passes with no bytes.
    return in.gcount() == size;
}

// Decodes the file into an upload for the bound texture; the texture object
// is only touched once the file is known to be good.
struct Decoded {
    bool isDds = false;
    image::DdsImage dds;
    image::Rgba8Image bmp;
};

bool decode(const std::string& file, bool cube, Decoded& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readFile(file, bytes)) {
        const std::string why = fileProblem(file);
        error = "cannot read the file" + (why.empty() ? std::string() : ": " + why);
        return false;
    }
    if (endsWithIgnoringCase(file, ".dds")) {
        out.isDds = true;
        if (!image::parseDds(bytes, out.dds, error)) {
            return false;
        }
        if (cube && !out.dds.cube) {
            error = "a 2D map where a cube map was asked for";
            return false;
        }
        if (!cube && out.dds.cube) {
            error = "a cube map where a 2D map was asked for";
            return false;
        }
        return true;
    }
    if (endsWithIgnoringCase(file, ".bmp")) {
        if (cube) {
            error = "cube maps are read from .dds files only";
            return false;
        }
        // Asking for 4 channels makes stb expand the pixels to RGBA whatever the file holds, so
        // the copy below takes w * h * 4 bytes: 262144 for a 256 by 256 image.
        int w = 0, h = 0, comp = 0;
        unsigned char* pixels =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
        if (pixels == nullptr) {
            error = std::string("not a readable BMP file (") + stbi_failure_reason() + ")";
            return false;
        }
        out.bmp = image::Rgba8Image(w, h);
        std::copy(pixels, pixels + static_cast<size_t>(w) * h * 4, out.bmp.pixels.begin());
        stbi_image_free(pixels);
        return true;
    }
    error = "unsupported file type (.dds and .bmp are read)";
    return false;
}

}  // namespace

uint32_t HostTextureService::loadTexture2D(const char* path, uint32_t, uint32_t* target) {
    return load(path, false, target);
}

uint32_t HostTextureService::loadTextureCube(const char* path, uint32_t, uint32_t* target) {
    return load(path, true, target);
}

uint32_t HostTextureService::load(const char* path, bool cube, uint32_t* target) {
    Request request;
    request.path = path ? path : "";
    request.cube = cube;
    const FoundFile found = lookUpFileIgnoringCase(request.path);
    request.resolved = found.found() ? found.path : std::string();
    Decoded decoded;
    if (request.resolved.empty()) {
        request.error = found.reason;
    } else if (decode(request.resolved, cube, decoded, request.error)) {
        const GLenum bindTarget = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        // Kept so that a refused upload can put the caller's binding back.
        GLint previous = 0;
        glGetIntegerv(cube ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &previous);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(bindTarget, name);
        if (decoded.isDds) {
            uploadDds(decoded.dds, loadGlFunctions(),
                      hasExtension("GL_EXT_texture_compression_s3tc"));
        } else {
            // No test of cube is needed, since decode refuses a .bmp for a cube map. The chain is
            // built because the minifying filter below reads mipmaps.
            uploadRgbaChain(GL_TEXTURE_2D, image::buildMipChain(decoded.bmp));
        }
        glTexParameteri(bindTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(bindTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // OpenGL holds an error until it is read, so one check covers the calls from glGenTextures
        // on.
        const GLenum glError = glGetError();
        if (glError == GL_NO_ERROR) {
            request.texture = name;
            if (target != nullptr) {
                *target = bindTarget;
            }
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "OpenGL refused the upload (error 0x%04X)", glError);
            request.error = text;
            // Rebinding comes before the deletion, because deleting a texture that is still bound
            // resets the binding to 0.
            glBindTexture(bindTarget, static_cast<GLuint>(previous));
            glDeleteTextures(1, &name);
        }
    }
    if (request.texture == 0 && !quiet_) {
        std::fprintf(stderr, "texture service: cannot load %s \"%s\": %s\n",
                     cube ? "cube map" : "2D map", request.path.c_str(), request.error.c_str());
    }
    // Taken before the move, after which request is not read.
    const uint32_t result = request.texture;
    requests_.push_back(std::move(request));
    return result;
}

}  // namespace host
