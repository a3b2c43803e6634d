// One frame of tqs-preview: the host's viewer state (clear colour, backdrop,
// lights, blending, camera), the material's begin, the part, end; with the
// samples the part covered counted by an occlusion query, and the program
// the material bound.
#pragma once

#include <cstdint>
#include <string>

#include "host/Camera.h"
#include "host/GlFunctions.h"
#include "host/Mesh.h"
#include "host/image/Image.h"
#include "host/preview/Options.h"
#include "host/preview/Session.h"

namespace preview {

class Session;

// Where frames are drawn: the current framebuffer, or a multisampled
// framebuffer object resolved into it when the picture is read.
class RenderTarget {
  public:
    // samples <= 1: the current framebuffer. An exit code: kExitUsage with
    // a reason for more samples than the driver offers, kExitEnvironment
    // when it offers no multisampled framebuffer objects.
    int create(int width, int height, int samples, std::string& error);
    void bind() const;
    // Resolves into the framebuffer that was bound at create, leaves that
    // one bound, and reads the picture back.
    image::Rgba8Image resolveAndRead() const;
    // Resolves only (a window shows the result).
    void resolve() const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_ = 0;
    int height_ = 0;
    unsigned framebuffer_ = 0;  // 0: none of our own
    int previous_ = 0;
};

struct View {
    float direction[3];
    std::string lights;
    bool perspective;
    float distance;
};

struct FrameResult {
    int status = 0;        // exit code: 0, kExitDrawFailed or kExitNothingCovered
    BoundProgram program;  // what Session::identifyBoundProgram said (GLSL)
    bool samplesKnown = false;
    uint64_t samples = 0;  // samples of the part that passed the depth test
};

// Draws one frame of the session's material into the bound target.
FrameResult drawFrame(Session& session, const Options& options, const View& view,
                      const host::Mesh& mesh, int width, int height);

// The view of the command line.
View commandLineView(const Options& options);

}  // namespace preview
