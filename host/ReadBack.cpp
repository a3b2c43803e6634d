/*
 * Copies the current framebuffer into an image, then reverses its rows in place.
 */
#include "host/ReadBack.h"

#include <algorithm>

#include "glcaps/GlHeaders.h"

namespace host {

image::Rgba8Image readFramebuffer(int width, int height) {
    image::Rgba8Image img(width, height);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // OpenGL's first row is the bottom one.
    const size_t row = static_cast<size_t>(width) * 4;
    // Stops at the middle, so an odd height leaves its centre row alone: height 5 swaps 0 with 4
    // and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(img.pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                         img.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         img.pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    }
    return img;
}

}  // namespace host
