/*
 * Answers 2D and cube texture loads for tests without reading files. Both public loaders pass
 * through load(), which logs the request first and then either refuses it with 0 or creates a
 * texture bound in the fake OpenGL state.
 */
#include "tests/fakes/FakeTextureService.h"

#include "glcaps/GlHeaders.h"
#include "tests/fakes/FakeGl.h"

uint32_t FakeTextureService::loadTexture2D(const char* path, uint32_t flags, uint32_t* target) {
    return load(path, flags, target, false);
}

uint32_t FakeTextureService::loadTextureCube(const char* path, uint32_t flags, uint32_t* target) {
    return load(path, flags, target, true);
}

std::vector<std::string> FakeTextureService::requestedPaths() const {
    std::vector<std::string> out;
    out.reserve(requests.size());
    for (const Request& request : requests) {
        out.push_back(request.path);
    }
    return out;
}

uint32_t FakeTextureService::load(const char* path, uint32_t flags, uint32_t* target, bool cube) {
    std::string name = path != nullptr ? path : "";
    requests.push_back(Request{name, cube, flags});
    // A null path fails even with acceptAll, though it was logged as an empty path. On failure
    // *target is left untouched.
    if (path == nullptr || (!acceptAll && available.count(name) == 0)) {
        return 0;
    }
    GLenum glTarget = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    GLuint texture = fakegl::createBoundTexture(glTarget);
    if (target != nullptr) {
        *target = glTarget;
    }
    return texture;
}
