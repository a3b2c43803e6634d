// tqs-preview: renders the plug-in's material offscreen and writes a PNG, or
// diagnoses a data directory on the current driver (--check). See --help.
#include <cstdio>
#include <new>
#include <string>

#include "host/preview/Check.h"
#include "host/preview/DefaultPaths.h"
#include "host/preview/ExecutablePath.h"
#include "host/preview/ExitCodes.h"
#ifndef _WIN32
#include "host/preview/LegacyGl.h"
#endif
#include "host/preview/Options.h"
#include "host/preview/Render.h"
#include "preview/Version.h"

#ifndef TQS_DEFAULT_PLUGIN
#define TQS_DEFAULT_PLUGIN ""
#endif
#ifndef TQS_DEFAULT_DATA_DIR
#define TQS_DEFAULT_DATA_DIR ""
#endif
#ifndef TQS_BUILD_PREVIEW_DIR
#define TQS_BUILD_PREVIEW_DIR ""
#endif
#ifndef TQS_INSTALLED_PLUGIN
#define TQS_INSTALLED_PLUGIN ""
#endif
#ifndef TQS_INSTALLED_DATA_DIR
#define TQS_INSTALLED_DATA_DIR ""
#endif

namespace {

int run(int argc, char** argv) {
#ifndef _WIN32
    int legacyGlStatus = preview::kExitOk;
    if (!preview::startThroughLegacyGl(argc, argv, legacyGlStatus)) {
        return legacyGlStatus;
    }
#endif
    const preview::DefaultPaths defaults = preview::defaultPaths(
        preview::executablePath(), TQS_BUILD_PREVIEW_DIR,
        {TQS_DEFAULT_PLUGIN, TQS_DEFAULT_DATA_DIR}, {TQS_INSTALLED_PLUGIN, TQS_INSTALLED_DATA_DIR});
    const std::string defaultData = defaults.dataDir;
    const std::string defaultPlugin = defaults.plugin;
    preview::Options options;
    std::string error;
    if (!preview::parseOptions(argc, argv, defaultData, defaultPlugin, options, error)) {
        std::fprintf(stderr, "tqs-preview: %s\n", error.c_str());
        return preview::kExitUsage;
    }
    switch (options.mode) {
        case preview::Options::Mode::Help:
            std::fputs(options.helpText.c_str(), stdout);
            return preview::kExitOk;
        case preview::Options::Mode::Version:
            std::printf("tqs-preview %s\n", TQS_PREVIEW_VERSION);
            return preview::kExitOk;
        case preview::Options::Mode::Check:
            return preview::runCheck(options);
        case preview::Options::Mode::Render:
            break;
    }
    return preview::runRender(options);
}

}  // namespace

int main(int argc, char** argv) {
    // Memory that runs out anywhere (a large picture, a large part) ends
    // the tool with a status of its own instead of an abort.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("tqs-preview: memory ran out (a smaller --size, or a smaller part, may fit)\n",
                   stderr);
        return preview::kExitOutOfMemory;
    }
}
