#include "cg/CgReport.h"

#include <cstdio>

namespace {

// printf must never see a null text, whatever a runtime answers.
const char* orUnknown(const char* text) {
    return text != nullptr ? text : "unknown error";
}

}  // namespace

bool printGlError(GLenum code) {
    std::printf("ERROR: OpenGL: %s\n\n",
                orUnknown(reinterpret_cast<const char*>(gluErrorString(code))));
    return false;
}

bool printCgError(CGerror code) {
    std::printf("ERROR: Cg: %s\n", orUnknown(cgGetErrorString(code)));
    return false;
}
