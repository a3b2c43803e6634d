// Exit statuses of tqs-preview; --help lists them.
#pragma once

namespace preview {

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,        // bad command line
    kExitEnvironment = 2,  // no OpenGL context, or the plug-in did not load
    kExitUnsupported = 3,  // isSupported answered false
    kExitInitializeFailed = 4,
    kExitDrawFailed = 5,      // begin or end answered false
    kExitWriteFailed = 6,     // the picture could not be written
    kExitCheckFailed = 7,     // --check found a problem
    kExitNothingCovered = 8,  // the material covers no pixel of the picture
    kExitFallbackUsed = 9,    // --strict, and a fallback program or map was used
};

}  // namespace preview
