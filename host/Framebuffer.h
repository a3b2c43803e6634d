// A framebuffer object with RGBA8 colour and 24-bit depth, for contexts
// whose own drawable cannot be read back reliably or does not exist.
#pragma once

#include <string>

#include "glcaps/GlHeaders.h"

namespace host {

// Creates and binds the framebuffer in the current context; 0 with a reason
// when framebuffer objects are missing or the result is incomplete.
GLuint createOffscreenFramebuffer(int width, int height, std::string& error);

void bindOffscreenFramebuffer(GLuint framebuffer);

}  // namespace host
