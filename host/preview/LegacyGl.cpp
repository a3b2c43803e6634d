/*
 * Restarts the process with the legacy-GL layer in its environment, because the dynamic loader
 * reads these variables only at start-up. The arguments are scanned by hand and passed on
 * unchanged; the environment mark tells the second run to carry on.
 */
#include "host/preview/LegacyGl.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/preview/ExecutablePath.h"
#include "host/preview/ExitCodes.h"

#ifndef TQS_LEGACY_GL_DIR
#define TQS_LEGACY_GL_DIR ""
#endif

namespace preview {
namespace {

// Set in the new start, so it does not start again.
constexpr const char* kStartedMark = "TQS_PREVIEW_LEGACY_GL";

// Puts the new entry first so that it wins, and keeps what was there: "/a" before "/b" gives
// "/a:/b". An empty old value adds no separator, since an empty LD_LIBRARY_PATH element means the
// current directory.
std::string prepended(const char* variable, const std::string& value, char separator) {
    const char* old = std::getenv(variable);
    if (old == nullptr || *old == '\0') {
        return value;
    }
    return value + separator + old;
}

}  // namespace

bool startThroughLegacyGl(int argc, char** argv, int& status) {
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        asked = asked || std::strcmp(argv[i], "--legacy-gl") == 0;
    }
    if (!asked || std::getenv(kStartedMark) != nullptr) {
        return true;
    }
    const std::string dir = TQS_LEGACY_GL_DIR;
    const std::string layer = dir + "/libGL.so.1";
    if (dir.empty() || access(layer.c_str(), R_OK) != 0) {
        std::fprintf(stderr,
                     "tqs-preview: --legacy-gl: no legacy-GL layer at '%s' (build the target "
                     "legacy_gl of the linux preset)\n",
                     layer.c_str());
        status = kExitEnvironment;
        return false;
    }
    setenv("LD_LIBRARY_PATH", prepended("LD_LIBRARY_PATH", dir, ':').c_str(), 1);
    setenv("LD_PRELOAD", prepended("LD_PRELOAD", layer, ' ').c_str(), 1);
    setenv(kStartedMark, "1", 1);
    const std::string self = executablePath();
    // On success execv does not return, so the lines below run only on failure.
    execv(self.c_str(), argv);
    std::fprintf(stderr, "tqs-preview: --legacy-gl: could not start %s again: %s\n", self.c_str(),
                 std::strerror(errno));
    status = kExitEnvironment;
    return false;
}

}  // namespace preview
