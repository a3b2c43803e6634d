/*
 * Prints error codes as text: both code printers share one null guard, and the program report
 * fetches its own code before adding path and listing.
 */
#include "cg/CgReport.h"

#include <cstdio>
#include <cstring>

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

void printCgProgramError(CGcontext context, const std::string& path) {
    // Reading clears the pending Cg error, so the code is kept for both the test and the print.
    const CGerror code = cgGetError();
    if (code == CG_NO_ERROR) {
        return;
    }
    printCgError(code);
    if (!path.empty()) {
        std::printf("%s\n", path.c_str());
    }
    const char* listing = context != nullptr ? cgGetLastListing(context) : nullptr;
    if (listing != nullptr && listing[0] != '\0') {
        // The test above rules out an empty listing, so length - 1 cannot wrap below zero.
        const size_t length = std::strlen(listing);
        std::printf("%s%s", listing, listing[length - 1] == '\n' ? "" : "\n");
    }
}
