// An OpenGL rendering context with a colour and depth framebuffer of fixed
// size that is never shown: an EGL pbuffer on Mesa's surfaceless platform on
// Linux (a framebuffer object when pbuffers are not offered), a hidden
// window on Windows. Contexts can share textures and programs, as a host's
// several viewers do.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

using GlProc = void (*)();

class OffscreenContext {
  public:
    // A compatibility context (fixed-function matrices and lights work) with
    // an RGBA8 colour and 24-bit depth framebuffer. shareWith, when given,
    // shares its objects with the new context. Null with a reason on failure.
    static std::unique_ptr<OffscreenContext> create(int width, int height,
                                                    const OffscreenContext* shareWith,
                                                    std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes this context current on the calling thread, with its
    // framebuffer bound for drawing and reading.
    bool makeCurrent();
    static void releaseCurrent();

    int width() const { return width_; }
    int height() const { return height_; }

    struct Impl;

  private:
    OffscreenContext(int width, int height, std::unique_ptr<Impl> impl);
    int width_;
    int height_;
    std::unique_ptr<Impl> impl_;
};

// `count` contexts of one size, each sharing its objects with the first, as
// a host's viewers do; empty, with a reason, when one cannot be made.
inline std::vector<std::unique_ptr<OffscreenContext>> createSharedContexts(int count, int width,
                                                                           int height,
                                                                           std::string& error) {
    std::vector<std::unique_ptr<OffscreenContext>> contexts;
    for (int i = 0; i < count; ++i) {
        auto context =
            OffscreenContext::create(width, height, i == 0 ? nullptr : contexts[0].get(), error);
        if (!context) {
            return {};
        }
        contexts.push_back(std::move(context));
    }
    return contexts;
}

// Resolves an OpenGL entry point for the current context; null if absent.
GlProc getGlProc(const char* name);

}  // namespace host
