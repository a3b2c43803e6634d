// tqs-preview --check: what the current driver makes of a data directory.
#pragma once

#include "host/preview/Options.h"

namespace preview {

// Prints the report to standard output; returns an exit code.
int runCheck(const Options& options);

// The GLSL part of the report, for a render whose initialize failed. True
// when nothing wrong was found.
bool reportGlslData(const std::string& dataDir, const std::string& mapsDir, bool verbose);

}  // namespace preview
