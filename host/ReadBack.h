// Reading the drawn picture back from the current framebuffer.
#pragma once

#include "host/image/Image.h"

namespace host {

// The colour buffer as RGBA bytes, rows top to bottom.
image::Rgba8Image readFramebuffer(int width, int height);

}  // namespace host
