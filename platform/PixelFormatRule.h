// The Windows pixel-format rule, kept apart from the calls that read the
// flags so that it can be tested on its own.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t kPfdDrawToWindow = 0x04;
constexpr uint32_t kPfdSupportOpenGl = 0x20;
constexpr uint32_t kPfdGenericFormat = 0x40;

// Either drawing flag is enough; a generic (software) format always fails.
inline bool pixelFormatFlagsAcceptable(uint32_t flags) {
    return (flags & (kPfdDrawToWindow | kPfdSupportOpenGl)) != 0 &&
           (flags & kPfdGenericFormat) == 0;
}

}  // namespace platform
