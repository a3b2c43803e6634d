#include "cg/CgReport.h"

#include <cstdio>

#include "cg/CgApi.h"
#include "glcaps/GlHeaders.h"

namespace {

// printf must never see a null text, whatever a runtime answers.
const char* orUnknown(const char* text) {
    return text != nullptr ? text : "unknown error";
}

}  // namespace

bool reportGlError() {
    GLenum code = glGetError();
    if (code == GL_NO_ERROR) {
        return true;
    }
    std::printf("ERROR: OpenGL: %s\n\n",
                orUnknown(reinterpret_cast<const char*>(gluErrorString(code))));
    return false;
}

bool reportCgError() {
    CGerror code = cgGetError();
    if (code == CG_NO_ERROR) {
        return true;
    }
    std::printf("ERROR: Cg: %s\n", orUnknown(cgGetErrorString(code)));
    return false;
}
