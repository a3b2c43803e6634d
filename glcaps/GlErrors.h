#pragma once

#include "glcaps/GlHeaders.h"

namespace glcaps {

// True when glGetError reports no error; otherwise reads it until it reports
// none and answers false. Inline: every begin and end ends with it.
inline bool drainGlErrors() {
    if (glGetError() == GL_NO_ERROR) {
        return true;
    }
    // A lost context can answer GL_CONTEXT_LOST forever; bound the loop so a
    // broken driver cannot hang the host.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return false;
}

}  // namespace glcaps
