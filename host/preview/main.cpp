// tqs-preview: renders the plug-in's material offscreen and writes a PNG, or
// diagnoses a data directory on the current driver (--check). See --help.
#include <cstdio>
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

int main(int argc, char** argv) {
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
