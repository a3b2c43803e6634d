// The host's blend factor: an OpenGL destination factor used with the source
// factor GL_SRC_ALPHA. Shared by both back ends.
#pragma once

#include <cstdint>

namespace common {

// True for the destination factors that begin and resume install with
// glBlendFunc: any but 0 and GL_ONE_MINUS_SRC_ALPHA (0x0303), which is the
// blend function suspend returns to and so needs no call.
inline bool changesBlendFunction(uint32_t factor) {
    return factor != 0 && factor != 0x0303u;
}

}  // namespace common
