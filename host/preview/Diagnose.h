// Plain-language reasons why a back end cannot run on the current driver;
// the plug-in itself only answers true or false.
#pragma once

#include <string>
#include <vector>

#include "host/preview/Options.h"

namespace preview {

// "RENDERER (VENDOR), OpenGL VERSION" of the current context.
std::string describeDriver();

// The extensions the back end's support check wants and the current context
// does not list. For "cg" a missing vertex-program extension is reported as
// "GL_ARB_vertex_program or GL_NV_vertex_program".
std::vector<std::string> missingExtensions(Backend backend);

// A paragraph explaining an isSupported answer of false.
std::string explainUnsupported(Backend backend);

}  // namespace preview
