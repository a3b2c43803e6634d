// The host's texture service in three moods: it loads everything, it loads
// nothing, or it decides per request (and then sometimes reports a target
// that is not a texture target at all).
#pragma once

#include <cstdint>

#include "plugin/TextureService.h"
#include "tests/reliability/Entropy.h"

namespace reliability {

class RandomTextureService final : public TextureService {
  public:
    enum class Mood { LoadsAll, LoadsNothing, Erratic };

    RandomTextureService(Mood mood, Entropy& entropy) : mood_(mood), entropy_(entropy) {}
    virtual ~RandomTextureService() = default;

    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override;
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override;

    int requests() const { return requests_; }

  private:
    uint32_t load(const char* path, uint32_t* target, bool cube);

    Mood mood_;
    Entropy& entropy_;
    int requests_ = 0;
};

}  // namespace reliability
