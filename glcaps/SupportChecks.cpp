#include "glcaps/SupportChecks.h"

#include <cstring>

#include "glcaps/ExtensionLoader.h"
#include "glcaps/GlHeaders.h"

namespace glcaps {

bool glslSupported() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr) {
        return false;
    }
    static const char* const kNames[] = {"GL_ARB_shader_objects", "GL_ARB_vertex_shader",
                                         "GL_ARB_fragment_shader", "GL_ARB_shading_language_100"};
    for (const char* name : kNames) {
        if (std::strstr(extensions, name) == nullptr) {
            return false;
        }
    }
    return true;
}

bool cgSupported() {
    // The extension loader copies the strings it matches; a host out of
    // memory gets "not supported", never an exception in its own frames.
    try {
        if (!extensionsSupported("GL_NV_register_combiners GL_ARB_multitexture ")) {
            return false;
        }
        if (extensionSupported("GL_ARB_vertex_program")) {
            return true;
        }
        return extensionSupported("GL_NV_vertex_program");
    } catch (...) {
        return false;
    }
}

}  // namespace glcaps
