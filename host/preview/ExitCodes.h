// Exit statuses of tqs-preview; --help lists them.
#pragma once

namespace preview {

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,        // bad command line, or a request the driver cannot meet
    kExitEnvironment = 2,  // no OpenGL context, or the plug-in did not load
    kExitUnsupported = 3,  // isSupported answered false
    kExitInitializeFailed = 4,
    kExitDrawFailed = 5,      // begin or end answered false
    kExitWriteFailed = 6,     // the picture could not be written
    kExitCheckFailed = 7,     // --check found a problem
    kExitNothingCovered = 8,  // the material covers no pixel of the picture
    kExitFallbackUsed = 9,    // --strict, and a fallback program or map was used
    kExitOutOfMemory = 10,    // an allocation failed
};

// The most pixels a picture, or a whole sheet, may have: 8192 x 8192, the
// largest single picture, so a sheet is refused before it is allocated.
constexpr long long kMaxPicturePixels = 8192LL * 8192LL;

}  // namespace preview
