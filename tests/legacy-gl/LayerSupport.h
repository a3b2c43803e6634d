// What the legacy-GL layer's suites share: one small Mesa context, entry
// points fetched through eglGetProcAddress (so through the layer when it is
// preloaded), a full-window quad and the pixel at the centre.
#pragma once

#include <EGL/egl.h>

#include <string>

#include "glcaps/GlHeaders.h"
#include "host/OffscreenContext.h"

namespace lgt {

constexpr int kSize = 32;

host::OffscreenContext& context();

// Whether the layer answers in this process, with the reason when it does
// not: its extensions in the string, and an NV entry point defined by the
// layer's own file. Asks the current context, or makes this file's one.
bool layerActive(std::string& why);

// The file that defines the function at fn.
std::string definingFile(const void* fn);

template <typename Fn>
Fn proc(const char* name) {
    return reinterpret_cast<Fn>(eglGetProcAddress(name));
}

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

// The colour at (x, y), rows from the bottom as GL counts them.
Pixel pixelAt(int x, int y);
inline Pixel centre() {
    return pixelAt(kSize / 2, kSize / 2);
}

// Clears to black and draws one quad over the whole window with the
// vertex attributes given (position z = 0, w = 1).
struct QuadAttributes {
    float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    float normal[3] = {0.6f, 0.4f, 0.2f};
    float texcoord0[4] = {0.4f, 0.8f, 0.2f, 1.0f};
};
void drawQuad(const QuadAttributes& attributes = QuadAttributes());

// The state the suites draw with, as GL starts it whatever ran before in
// the process: identity matrices on every unit, the current attributes'
// initial values, no lighting, texturing, blending, fog or programs, NV
// program parameters zero and untracked.
void resetState();

}  // namespace lgt
