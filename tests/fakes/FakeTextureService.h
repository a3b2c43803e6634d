// A texture service for the unit tests: records every request and answers
// from a set of paths that "exist". A successful load creates a texture in the
// fake OpenGL and leaves it bound, as the host's service does.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "plugin/TextureService.h"

class FakeTextureService : public TextureService {
  public:
    struct Request {
        std::string path;
        bool cube;  // loadTextureCube rather than loadTexture2D
        uint32_t flags;
    };

    // Paths that load successfully. When acceptAll is true every path loads.
    std::set<std::string> available;
    bool acceptAll = false;
    std::vector<Request> requests;

    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override;
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override;

    std::vector<std::string> requestedPaths() const;

    virtual ~FakeTextureService() = default;

  private:
    uint32_t load(const char* path, uint32_t flags, uint32_t* target, bool cube);
};
