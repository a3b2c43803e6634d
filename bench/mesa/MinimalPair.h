// The minimal sequence on Linux (Mesa through EGL): the calls that a GLSL
// begin + end cannot avoid, written by hand and independent of the library.
#pragma once

#include "glcaps/GlHeaders.h"

namespace bench {

struct MinimalPlan {
    PFNGLUSEPROGRAMOBJECTARBPROC useProgram = nullptr;
    PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
    GLhandleARB program = 0;
    GLenum target[4] = {};
    GLuint texture[4] = {};
};

// Resolves the two extension functions with eglGetProcAddress and takes the
// program and the maps as the library's begin left them bound (the caller
// makes such a begin just before). Null on success, else a reason.
const char* makeMinimalPlan(MinimalPlan& plan);

// With three lights on (two directional, one positional in the "studio"
// preset): the current context (1), the program on and off (2), the light
// state (18), the maps on their units and back to unit 0 (9), five error
// checks: 35 calls.
void minimalPair(const MinimalPlan& plan);

}  // namespace bench
