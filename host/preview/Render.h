// tqs-preview's main mode: one picture of the material.
#pragma once

#include "host/preview/Options.h"

namespace preview {

// Renders and writes options.output; returns an exit code.
int runRender(const Options& options);

}  // namespace preview
