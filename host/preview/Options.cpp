#include "host/preview/Options.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/Lights.h"

namespace preview {
namespace {

bool parseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

bool parseUnsigned(const std::string& text, uint32_t& out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || end == nullptr || *end != '\0' || v > 0xFFFFFFFFul) {
        return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    uint32_t a = 0, b = 0;
    if (!parseUnsigned(text.substr(0, x), a) || !parseUnsigned(text.substr(x + 1), b) || a < 8 ||
        b < 8 || a > 8192 || b > 8192) {
        return false;
    }
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool parseVector(const std::string& text, float out[3]) {
    std::stringstream in(text);
    std::string part;
    for (int i = 0; i < 3; ++i) {
        if (!std::getline(in, part, ',') || !parseFloat(part, out[i])) {
            return false;
        }
    }
    return in.peek() == EOF && (out[0] != 0 || out[1] != 0 || out[2] != 0);
}

bool parseBlend(const std::string& text, uint32_t& out) {
    if (text == "none") {
        out = 0;
    } else if (text == "one") {
        out = 1;  // GL_ONE
    } else if (text == "one_minus_src_alpha") {
        out = 0x0303;
    } else if (text == "src_alpha") {
        out = 0x0302;
    } else {
        return parseUnsigned(text, out);
    }
    return true;
}

bool knownPreset(const std::string& name) {
    for (const host::LightPreset& p : host::lightPresets()) {
        if (name == p.name) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string helpText(const std::string& defaultData, const std::string& defaultPlugin) {
    std::ostringstream out;
    out << "Usage: tqs-preview [OPTIONS] --output PICTURE.png\n"
           "       tqs-preview --check DATA_DIR [--plugin PATH]\n"
           "\n"
           "Renders the PlasticMT11040 \"Bump\" material of the plug-in on an offscreen\n"
           "OpenGL context, loading the plug-in library by path as a host does, and\n"
           "writes the picture as PNG.\n"
           "\n"
           "Options:\n"
           "  --backend cg|glsl      shading back end (factory mode 0 or 1); default glsl\n"
           "  --data DIR             data directory holding gl2/, cg/ and textures/;\n"
           "                         default "
        << (defaultData.empty() ? "(none built)" : defaultData)
        << "\n"
           "  --plugin PATH          plug-in library to load; default\n"
           "                         "
        << (defaultPlugin.empty() ? "(none built)" : defaultPlugin)
        << "\n"
           "  --output FILE          PNG picture to write (required to render)\n"
           "  --size WxH             picture size in pixels, 8 to 8192; default 512x512\n"
           "  --projection perspective|ortho\n"
           "                         projection kind handed to begin; default perspective\n"
           "  --lights PRESET        fixed-function light set-up; default studio:\n";
    for (const host::LightPreset& p : host::lightPresets()) {
        out << "                           " << p.name << ": " << p.description << "\n";
    }
    out << "  --color 0xBBGGRR       material colour as the host packs it (red in the\n"
           "                         low byte); default 0xA05020 (mid blue)\n"
           "  --no-material-lighting leave material lighting off: the GLSL material then\n"
           "                         ignores the colour and uses --transparency as the\n"
           "                         plain transparency\n"
           "  --transparency T       0 (opaque) to 1; default 0. Blending is enabled when\n"
           "                         T > 0 or a blend factor is given\n"
           "  --blend FACTOR         destination blend factor used with GL_SRC_ALPHA:\n"
           "                         none, one, src_alpha, one_minus_src_alpha or an\n"
           "                         OpenGL enum value; default none (left alone)\n"
           "  --two-sided            two-sided lighting (GL_LIGHT_MODEL_TWO_SIDE)\n"
           "  --mesh sphere|bushing  geometry; default sphere\n"
           "  --view X,Y,Z           direction from the part to the eye; default\n"
           "                         0.35,0.45,1\n"
           "  --checker              draw a checkerboard backdrop (shows transparency)\n"
           "  --check DATA_DIR       diagnose a data directory on this driver: compile and\n"
           "                         link each GLSL source pair (driver info logs on\n"
           "                         failure), list the material's uniforms each program\n"
           "                         declares or lacks, try every texture the material\n"
           "                         would request, and list the Cg parameters\n"
           "  --help                 this text\n"
           "  --version              the project version\n"
           "\n"
           "Exit status:\n"
           "  0  success (picture written, or --check found nothing wrong)\n"
           "  1  bad command line\n"
           "  2  no OpenGL context could be created, or the plug-in did not load\n"
           "  3  the material's isSupported answered false on this driver\n"
           "  4  initialize answered false\n"
           "  5  begin or end answered false\n"
           "  6  the picture could not be written\n"
           "  7  --check found a problem\n";
    return out.str();
}

bool parseOptions(int argc, char** argv, const std::string& defaultData,
                  const std::string& defaultPlugin, Options& out, std::string& error) {
    Options o;
    o.dataDir = defaultData;
    o.pluginPath = defaultPlugin;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.mode = Options::Mode::Help;
        } else if (arg == "--version") {
            o.mode = Options::Mode::Version;
        } else if (arg == "--check") {
            if (!value(v)) {
                return false;
            }
            o.mode = Options::Mode::Check;
            o.dataDir = v;
        } else if (arg == "--backend") {
            if (!value(v)) {
                return false;
            }
            if (v != "cg" && v != "glsl") {
                error = "--backend takes cg or glsl, not \"" + v + "\"";
                return false;
            }
            o.backend = v;
        } else if (arg == "--data") {
            if (!value(o.dataDir)) {
                return false;
            }
        } else if (arg == "--plugin") {
            if (!value(o.pluginPath)) {
                return false;
            }
        } else if (arg == "--output") {
            if (!value(o.output)) {
                return false;
            }
        } else if (arg == "--size") {
            if (!value(v)) {
                return false;
            }
            if (!parseSize(v, o.width, o.height)) {
                error = "--size takes WIDTHxHEIGHT (8 to 8192 each), not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--projection") {
            if (!value(v)) {
                return false;
            }
            if (v != "perspective" && v != "ortho") {
                error = "--projection takes perspective or ortho, not \"" + v + "\"";
                return false;
            }
            o.perspective = v == "perspective";
        } else if (arg == "--lights") {
            if (!value(v)) {
                return false;
            }
            if (!knownPreset(v)) {
                error = "unknown light preset \"" + v + "\" (see --help)";
                return false;
            }
            o.lights = v;
        } else if (arg == "--color") {
            if (!value(v)) {
                return false;
            }
            if (!parseUnsigned(v, o.color)) {
                error = "--color takes a number such as 0xA05020, not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--no-material-lighting") {
            o.materialLighting = false;
        } else if (arg == "--transparency") {
            if (!value(v)) {
                return false;
            }
            if (!parseFloat(v, o.transparency) || o.transparency < 0 || o.transparency > 1) {
                error = "--transparency takes a number from 0 to 1, not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--blend") {
            if (!value(v)) {
                return false;
            }
            if (!parseBlend(v, o.blendFactor)) {
                error = "--blend takes none, one, src_alpha, one_minus_src_alpha or a number";
                return false;
            }
        } else if (arg == "--two-sided") {
            o.twoSided = true;
        } else if (arg == "--mesh") {
            if (!value(v)) {
                return false;
            }
            if (v != "sphere" && v != "bushing") {
                error = "--mesh takes sphere or bushing, not \"" + v + "\"";
                return false;
            }
            o.mesh = v;
        } else if (arg == "--view") {
            if (!value(v)) {
                return false;
            }
            if (!parseVector(v, o.view)) {
                error = "--view takes X,Y,Z (not all zero), not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--checker") {
            o.checker = true;
        } else {
            error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
    }
    if (o.mode == Options::Mode::Render) {
        if (o.output.empty()) {
            error = "--output PICTURE.png is required to render (see --help)";
            return false;
        }
        if (o.dataDir.empty()) {
            error = "no data directory: give --data DIR";
            return false;
        }
    }
    if (o.mode == Options::Mode::Render && o.pluginPath.empty()) {
        error = "no plug-in library: give --plugin PATH";
        return false;
    }
    out = o;
    return true;
}

}  // namespace preview
