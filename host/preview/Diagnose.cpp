/*
 * Turns the driver's strings and extension list into text a user can act on. missingExtensions
 * tests what one back end wants, and explainUnsupported builds its paragraph from that result and
 * describeDriver. Nothing is cached: the functions ask OpenGL on each call, so a context must be
 * current.
 */
#include "host/preview/Diagnose.h"

#include <cstring>

#include "glcaps/GlHeaders.h"
#include "host/GlFunctions.h"

namespace preview {
namespace {

// glGetString returns null on an error, and a std::string must not be built from null, hence the
// placeholder.
std::string glString(GLenum name) {
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "(unknown)";
}

// The GLSL check accepts a name anywhere in the string, as the plug-in does.
bool listedAnywhere(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // strstr must not be given null, so a list that cannot be had counts as naming nothing.
    return list != nullptr && std::strstr(list, name) != nullptr;
}

}  // namespace

std::string describeDriver() {
    return glString(GL_RENDERER) + " (" + glString(GL_VENDOR) + "), OpenGL " + glString(GL_VERSION);
}

std::vector<std::string> missingExtensions(Backend backend) {
    std::vector<std::string> missing;
    if (backend == Backend::Glsl) {
        for (const char* name : {"GL_ARB_shader_objects", "GL_ARB_vertex_shader",
                                 "GL_ARB_fragment_shader", "GL_ARB_shading_language_100"}) {
            if (!listedAnywhere(name)) {
                missing.push_back(name);
            }
        }
        return missing;
    }
    for (const char* name : {"GL_NV_register_combiners", "GL_ARB_multitexture"}) {
        if (!host::hasExtension(name)) {
            missing.push_back(name);
        }
    }
    // Either extension is enough, so the pair is reported as one entry, and only when both are
    // absent.
    if (!host::hasExtension("GL_ARB_vertex_program") &&
        !host::hasExtension("GL_NV_vertex_program")) {
        missing.push_back("GL_ARB_vertex_program or GL_NV_vertex_program");
    }
    return missing;
}

std::string explainUnsupported(Backend backend) {
    const std::vector<std::string> missing = missingExtensions(backend);
    std::string text = "The " + std::string(backend == Backend::Cg ? "Cg" : "GLSL") +
                       " back end cannot run on this driver: " + describeDriver() + ".\n";
    // The extension list cannot explain the refusal here, so the text says so and returns before
    // the "Missing extension" sentence.
    if (missing.empty()) {
        text +=
            "Every extension its support check looks for is listed, yet isSupported "
            "answered false";
        if (backend == Backend::Cg) {
            text +=
                " (an entry point of GL_NV_register_combiners or GL_ARB_multitexture "
                "could not be resolved)";
        }
        return text + ".\n";
    }
    text += "Missing extension" + std::string(missing.size() > 1 ? "s" : "") + ":";
    for (const std::string& m : missing) {
        text += " " + m;
    }
    text += ".\n";
    if (backend == Backend::Cg) {
        // Adjacent literals join into one string across the #ifndef, so each branch must supply
        // the ending and the semicolon.
        text +=
            "The Cg programs target the vp20/fp20 profiles, which need NVIDIA's register "
            "combiners (GeForce 3 and 4 class hardware and NVIDIA's drivers). Other "
            "drivers, Mesa included, do not offer them. "
#ifndef _WIN32
            "On Mesa, --legacy-gl adds them through the legacy-GL layer (tools/legacy-gl), "
            "so the real Cg runtime draws the material; or use --backend glsl.\n";
#else
            "Use --backend glsl.\n";
#endif
    } else {
        text +=
            "The GLSL back end needs the ARB shader-object extensions of OpenGL 1.5 "
            "class drivers.\n";
    }
    return text;
}

}  // namespace preview
