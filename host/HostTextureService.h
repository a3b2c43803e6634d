// The reference host's texture service: DDS (uncompressed 24/32-bit, DXT1,
// DXT3, DXT5; 2D or cube; mipmaps completed) and BMP files, names matched
// without regard to case. On success the new texture stays bound to its
// target and the target is written; on failure the answer is 0, the
// previous binding is kept and the reason goes to standard error.
#pragma once

#include <string>
#include <vector>

#include "plugin/TextureService.h"

namespace host {

class HostTextureService final : public TextureService {
  public:
    struct Request {
        std::string path;      // as the plug-in asked
        std::string resolved;  // the file used, empty when none matched
        bool cube = false;
        uint32_t texture = 0;  // 0 when the load failed
        std::string error;     // reason of a failure
    };

    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override;
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override;

    // Every request in order, successful or not.
    const std::vector<Request>& requests() const { return requests_; }

    // When quiet, failures are recorded but not printed.
    void setQuiet(bool quiet) { quiet_ = quiet; }

    ~HostTextureService() = default;

  private:
    uint32_t load(const char* path, bool cube, uint32_t* target);
    std::vector<Request> requests_;
    bool quiet_ = false;
};

}  // namespace host
