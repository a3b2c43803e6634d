/*
 * Expands the entry list into names and stores each lookup at the same index, which is its
 * GlslEntry value.
 */
#include "glcaps/GlslEntryPoints.h"

#include "glcaps/GlErrors.h"

namespace glcaps {

const char* const kGlslEntryPointNames[kGlslEntryPointCount] = {
#define TQS_ENTRY_NAME(entry, name, type) #name,
    TQS_GLSL_ENTRY_POINTS(TQS_ENTRY_NAME)
#undef TQS_ENTRY_NAME
};

platform::GenericProc gGlslEntryPoints[kGlslEntryPointCount] = {};
int gGlslEntryPointsLoaded = 0;

bool loadGlslEntryPoints() {
    if (gGlslEntryPointsLoaded != 0) {
        return true;
    }
    for (int i = 0; i < kGlslEntryPointCount; ++i) {
        gGlslEntryPoints[i] = platform::getProcAddress(kGlslEntryPointNames[i]);
        if (gGlslEntryPoints[i] == nullptr) {
            // The flag stays 0, so the next call starts over from the first name.
            return false;
        }
    }
    // Set before the drain: a pending OpenGL error fails this call, yet later calls answer true.
    gGlslEntryPointsLoaded = 1;
    return drainGlErrors();
}

}  // namespace glcaps
