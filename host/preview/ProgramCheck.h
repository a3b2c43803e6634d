// Compiling and linking one GLSL source pair the way the plug-in does
// (GL_ARB_shader_objects), but keeping the driver's info logs, and listing
// which of the material's uniforms the linked program declares.
#pragma once

#include <string>
#include <vector>

#include "host/GlFunctions.h"

namespace preview {

struct ProgramReport {
    std::string problem;  // empty when the pair compiled and linked
    std::string log;      // the driver's info log of the failing step
    std::vector<std::string> declared;
    std::vector<std::string> lacking;
};

ProgramReport checkProgram(const host::GlFunctions& gl, const std::string& vertexPath,
                           const std::string& fragmentPath,
                           const std::vector<const char*>& uniforms);

}  // namespace preview
