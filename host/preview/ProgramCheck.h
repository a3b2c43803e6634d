// Compiling and linking one GLSL source pair the way the plug-in does
// (GL_ARB_shader_objects), but keeping the driver's info logs, and listing
// which of the material's uniforms the linked program declares.
#pragma once

#include <string>
#include <vector>

#include "host/GlFunctions.h"

namespace preview {

struct ProgramReport {
    std::string problem;                // empty when the pair compiled and linked
    std::string log;                    // the driver's info log of the failing step
    std::vector<std::string> declared;  // of the material's uniforms
    std::vector<std::string> lacking;   // of the material's uniforms
    // Active uniforms of the program that are not the material's (gl_
    // names left out, "[0]" of arrays stripped): nothing ever sets them.
    std::vector<std::string> unknown;
};

// Of the names, the one fewest single-character edits away from name.
std::string closestName(const std::string& name, const std::vector<const char*>& names);

ProgramReport checkProgram(const host::GlFunctions& gl, const std::string& vertexPath,
                           const std::string& fragmentPath,
                           const std::vector<const char*>& uniforms);

}  // namespace preview
