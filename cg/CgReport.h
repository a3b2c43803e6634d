// The Cg branch's error reporters: each takes at most one pending error and
// prints it to standard output. The checks are inline (a draw makes about
// ten); the printing is not.
#pragma once

#include <string>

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

// After a program of `path` failed to compile: the pending Cg error as
// "ERROR: Cg: <text>", then the path (when there is one) and the runtime's listing (the
// compiler's messages) when it gives one. Nothing when no error is pending
// (a path refused before the runtime was asked).
void printCgProgramError(CGcontext context, const std::string& path);
