// The Cg branch's error reporters: each takes at most one pending error and
// prints it to standard output. The checks are inline (a draw makes about
// ten); the printing is not.
#pragma once

#include "cg/CgApi.h"
#include "glcaps/GlHeaders.h"

// Out of line, called only for a pending code; false, so that a check can
// end in `return code == GL_NO_ERROR || printGlError(code);`.
bool printGlError(GLenum code);
bool printCgError(CGerror code);

// One glGetError; prints "ERROR: OpenGL: <text>" and a blank line for a
// pending code. True when there was none.
inline bool reportGlError() {
    const GLenum code = glGetError();
    return code == GL_NO_ERROR || printGlError(code);
}

// One cgGetError; prints "ERROR: Cg: <text>" for a pending code. True when
// there was none.
inline bool reportCgError() {
    const CGerror code = cgGetError();
    return code == CG_NO_ERROR || printCgError(code);
}
