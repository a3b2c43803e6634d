/*
 * Answers texture requests with a new texture from the fake driver, or with 0 for a failure, as
 * the mood decides; the 2D and cube requests share one path and differ only in the target.
 */
#include "tests/reliability/RandomTextureService.h"

#include "glcaps/GlHeaders.h"
#include "tests/fakes/FakeGl.h"

namespace reliability {

uint32_t RandomTextureService::loadTexture2D(const char* path, uint32_t, uint32_t* target) {
    return load(path, target, false);
}

uint32_t RandomTextureService::loadTextureCube(const char* path, uint32_t, uint32_t* target) {
    return load(path, target, true);
}

uint32_t RandomTextureService::load(const char* path, uint32_t* target, bool cube) {
    ++requests_;
    if (path == nullptr || mood_ == Mood::LoadsNothing) {
        return 0;
    }
    if (mood_ == Mood::Erratic && entropy_.percent(40)) {
        return 0;
    }
    const GLenum glTarget = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    const GLuint name = fakegl::createBoundTexture(glTarget);
    if (target != nullptr) {
        // The texture is created properly even then: the caller gets a name together with a target
        // that does not fit it.
        const bool bogus = mood_ == Mood::Erratic && entropy_.percent(10);
        *target = bogus ? 0xDEADu : glTarget;
    }
    return name;
}

}  // namespace reliability
