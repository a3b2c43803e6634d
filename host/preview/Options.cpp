/*
 * Turns the command line into an Options value, or into a one-line error for the caller to print.
 * parseOptions registers each option with CLI11, and most valued ones go through small text
 * parsers that return false on bad input; addParsed turns that false into an exception, which
 * parseOptions catches. Callbacks write into a local Options during app.parse, and the checks that
 * span several options run after it. The caller's object is assigned on success, so a refused
 * command line leaves it untouched.
 */
#include "host/preview/Options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "glcaps/GlHeaders.h"
#include "host/Lights.h"
#include "host/preview/ExitCodes.h"
#include "host/preview/Sheet.h"

namespace preview {
namespace {

// The whole text must be one number: strtof stops at the first character it cannot use, so "1.5x"
// leaves end on 'x' and is refused. "inf", "nan" and values too large for a float fail the
// isfinite test. out is written even on failure, so callers parse into a temporary.
bool parseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(out);
}

// Base 0 lets the prefix choose the radix: "0x10" is 16, "16" is 16 and "010" is octal 8. out
// keeps its old value on failure.
bool parseUnsigned(const std::string& text, uint32_t& out) {
    // strtoull accepts a minus sign and wraps the value round instead of failing, so a leading
    // sign is refused before the call.
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // Text without digits leaves end at its start, where the character is not the terminator, so
    // it fails here too. A number too large for 64 bits comes back as the largest one and fails
    // the 32-bit limit.
    if (end == nullptr || *end != '\0' || v > 0xFFFFFFFFull) {
        return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

// Both bounds are inclusive and must not be negative, because they are compared as unsigned
// values. out is written once the range holds.
bool parseInt(const std::string& text, int lo, int hi, int& out) {
    uint32_t v = 0;
    if (!parseUnsigned(text, v) || v < static_cast<uint32_t>(lo) || v > static_cast<uint32_t>(hi)) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Splits at the first 'x': "640x480" gives 640 and 480. A hexadecimal width therefore cannot be
// given, since "0x200x512" splits into "0" and "200x512" and 0 is below 8. w may already be
// changed when the height is refused.
bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    return x != std::string::npos && parseInt(text.substr(0, x), 8, 8192, w) &&
           parseInt(text.substr(x + 1), 8, 8192, h);
}

bool endsWithObj(const std::string& s) {
    if (s.size() < 4) {
        return false;
    }
    // Works on a copy of the last four characters, so "Part.OBJ" matches as well as "part.obj".
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail) {
        // The cast to unsigned char matters for file names outside ASCII: tolower has undefined
        // behaviour for a negative char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return tail == ".obj";
}

// Takes the packing with red in the low byte and prints red first: 0xA05020 becomes "#2050A0".
// Bits above the low 24 are dropped. This is the reverse of the '#' form in parseColor and
// supplies the defaults in the help text.
std::string hexColor(uint32_t bbggrr) {
    // Holds '#', six digits and the terminator, exactly eight bytes.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", bbggrr & 0xFF, (bbggrr >> 8) & 0xFF,
                  (bbggrr >> 16) & 0xFF);
    return text;
}

// An option whose text is parsed by `parse`; a refusal names what it takes.
CLI::Option* addParsed(CLI::App& app, const std::string& name, const std::string& typeName,
                       const std::string& description, const std::string& takes,
                       std::function<bool(const std::string&)> parse) {
    // The callback runs later, inside app.parse, so it holds copies of name, takes and parse
    // rather than references to arguments that are gone by then.
    CLI::Option* option = app.add_option_function<std::string>(
        name,
        [name, takes, parse](const std::string& v) {
            if (!parse(v)) {
                // ValidationError is one of CLI11's ParseError types, so the handler in
                // parseOptions turns it into the error text.
                throw CLI::ValidationError(name, "takes " + takes + ", not \"" + v + "\"");
            }
        },
        description);
    option->type_name(typeName);
    return option;
}

// target is captured by reference and written during app.parse, so it must outlive the app.
// parseOptions meets this by passing members of its own local Options. Both bounds are inclusive.
CLI::Option* addNumber(CLI::App& app, const std::string& name, float& target, float lo, float hi,
                       const std::string& description) {
    // The refusal text is built from the same lo and hi that the callback tests, so the message
    // follows when a range is changed.
    std::ostringstream takes;
    takes << "a finite number from " << lo << " to " << hi;
    return addParsed(app, name, "N", description, takes.str(),
                     [&target, lo, hi](const std::string& v) {
                         float f = 0;
                         if (!parseFloat(v, f) || f < lo || f > hi) {
                             return false;
                         }
                         target = f;
                         return true;
                     });
}

// Shown as the footer of --help. The numbers are plain text, so a changed exit code has to be
// changed here by hand as well.
const char* kExitStatus =
    "An option that takes a value may be given once. Files and folders that\n"
    "cannot be used are named with the system's reason (no such file,\n"
    "permission denied, not a folder, a FIFO).\n"
    "\n"
    "Exit status:\n"
    "  0  success (picture written, or --check found nothing wrong)\n"
    "  1  bad command line (an option that takes a value given twice\n"
    "     included), the --mesh file cannot be read, or a request this\n"
    "     driver cannot meet (--msaa beyond its samples)\n"
    "  2  no OpenGL context could be created, or the plug-in did not load\n"
    "  3  the material's isSupported answered false on this driver (--check:\n"
    "     no back end it checked passes its support check here)\n"
    "  4  the data folder is missing (or lacks gl2/ or cg/), or initialize answered false\n"
    "  5  begin or end answered false\n"
    "  6  the picture could not be written (its folder is checked before\n"
    "     anything is loaded; the line gives the system's reason)\n"
    "  7  --check found a problem\n"
    "  8  the material covers no pixel of the picture (the part is out of view)\n"
    "  9  --strict, and a fallback program or map was used (nothing written)\n"
    "  10 memory ran out\n";

}  // namespace

// Reads three comma-separated numbers and scales them to length 1. For "3,0,4" the largest is 4,
// the scaled values are 0.75, 0 and 1, their length is 1.25, and the result is 0.6, 0, 0.8. out is
// written after the last check, so a refusal leaves the previous direction in place.
bool parseDirection(const std::string& text, float out[3]) {
    std::stringstream in(text);
    std::string part;
    double v[3];
    for (double& c : v) {
        // Fails when fewer than three parts are present, and an empty part as in "1,,2" is refused
        // here because strtod would read it as 0.
        if (!std::getline(in, part, ',') || part.empty()) {
            return false;
        }
        char* end = nullptr;
        c = std::strtod(part.c_str(), &end);
        if (end == nullptr || *end != '\0' || !std::isfinite(c)) {
            return false;
        }
    }
    // Characters left after the third part mean too many components: "1,2,3,4" still has the '4'
    // waiting.
    if (in.peek() != EOF) {
        return false;
    }
    // Scaled by the largest component first, so neither the squares of
    // 1e300 overflow nor those of 1e-300 vanish.
    const double largest = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    // Must come before the division below, which would turn 0,0,0 into NaN. An exact comparison is
    // enough, since any nonzero size can be scaled.
    if (largest == 0.0) {
        return false;
    }
    // After the scaling one component has magnitude 1 and the others at most 1, so the sum of
    // squares lies between 1 and 3 and its root is never zero.
    double length = 0.0;
    for (double& c : v) {
        c /= largest;
        length += c * c;
    }
    length = std::sqrt(length);
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(v[i] / length);
    }
    return true;
}

bool parseBlendFactor(const std::string& text, uint32_t& out) {
    // The destination factors of OpenGL 1.1's glBlendFunc but GL_ZERO:
    // setBlendFactor's 0 leaves the host's blend function alone.
    static const struct {
        const char* name;
        uint32_t value;
    } kFactors[] = {
        {"none", 0},
        {"one", GL_ONE},
        {"src_color", GL_SRC_COLOR},
        {"one_minus_src_color", GL_ONE_MINUS_SRC_COLOR},
        {"src_alpha", GL_SRC_ALPHA},
        {"one_minus_src_alpha", GL_ONE_MINUS_SRC_ALPHA},
        {"dst_alpha", GL_DST_ALPHA},
        {"one_minus_dst_alpha", GL_ONE_MINUS_DST_ALPHA},
    };
    // A factor may be given by name or by number: "src_alpha" and "0x0302" both yield
    // GL_SRC_ALPHA. A number that is not in the table is refused like an unknown name.
    uint32_t number = 0;
    const bool isNumber = parseUnsigned(text, number);
    for (const auto& f : kFactors) {
        // isNumber is needed because number stays 0 when the text is not numeric; without it a
        // misspelt name would match the 0 of "none".
        if (text == f.name || (isNumber && number == f.value)) {
            out = f.value;
            return true;
        }
    }
    return false;
}

// Accepts "#RRGGBB" or a plain number that is already in the host's packing. "#2050A0" and
// "0xA05020" give the same colour.
bool parseColor(const std::string& text, uint32_t& out) {
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7) {
            return false;
        }
        // strtoul would stop quietly at a bad digit and return what it had read so far, so each of
        // the six is tested first.
        for (size_t i = 1; i < 7; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
                return false;
            }
        }
        const uint32_t rgb = static_cast<uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
        // Swaps red and blue and keeps green in place: 0x2050A0 gives 0x20, 0x5000 and 0xA00000,
        // together 0xA05020.
        out = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        return true;
    }
    return parseUnsigned(text, out);
}

// Returns true with out filled, or false with error set. A request for help also counts as success
// and is told apart by out.mode. The steps after app.parse depend on their order: repeated options
// are refused first, then the "given" marks are set, then the sheet's default size is chosen, then
// its area is checked.
bool parseOptions(int argc, char** argv, const std::string& defaultData,
                  const std::string& defaultPlugin, Options& out, std::string& error) {
    Options o;
    o.dataDir = defaultData;
    // Keeps the built-in folder even when --data or --check replaces dataDir.
    o.defaultDataDir = defaultData;
    o.pluginPath = defaultPlugin;

    CLI::App app(
        "Renders the PlasticMT11040 \"Bump\" material of the plug-in on an offscreen\n"
        "OpenGL context, loading the plug-in library by path as a host does, and\n"
        "writes the picture as PNG; or checks a data directory on this driver.",
        "tqs-preview");
    app.get_formatter()->column_width(34);
    // An option given twice is refused after parsing (see below), with a
    // line of our own rather than CLI11's.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "this text");
    bool version = false;
    app.add_flag("--version", version, "the project version");

    // Held apart from o.dataDir so that --check and --data do not overwrite each other during
    // parsing; the choice is made once parsing is done.
    std::string checkDir;
    CLI::Option* check =
        app.add_option("--check", checkDir,
                       "diagnose a data directory on this driver: compile and link\n"
                       "each GLSL source pair (driver info logs on failure), list the\n"
                       "material's uniforms each program declares or lacks, try every\n"
                       "texture the material would request, and list the Cg\n"
                       "parameters; with --backend, that side only");
    check->type_name("DATA_DIR");
    CLI::Option* backend = addParsed(app, "--backend", "cg|glsl",
                                     "shading back end (factory mode 0 or 1); default glsl",
                                     "cg or glsl", [&o](const std::string& v) {
                                         // The assignment comes before the test, so a bad word
                                         // briefly selects Glsl. That has no effect: returning
                                         // false ends the parse, and o is dropped. --projection
                                         // works the same way.
                                         o.backend = v == "cg" ? Backend::Cg : Backend::Glsl;
                                         return v == "cg" || v == "glsl";
                                     });
    app.add_option("--data", o.dataDir,
                   "data directory holding gl2/, cg/ and textures/; a folder\n"
                   "without textures/ (the source tree's data/) takes the maps\n"
                   "of the built data directory; default " +
                       (defaultData.empty() ? std::string("(none built)") : defaultData))
        ->type_name("DIR");
    app.add_option("--plugin", o.pluginPath,
                   "plug-in library to load; default " +
                       (defaultPlugin.empty() ? std::string("(none built)") : defaultPlugin))
        ->type_name("PATH");
    // Not marked as required for CLI11, because --version, --check and --window work without it;
    // the need is tested at the end instead.
    app.add_option("--output", o.output,
                   "PNG picture to write (required to render; with --turntable\n"
                   "the frames are NAME-000.png, NAME-001.png, ...; a NAME\n"
                   "without an extension gets .png)")
        ->type_name("FILE");
    CLI::Option* size = addParsed(app, "--size", "WxH",
                                  "picture size in pixels, 8 to 8192 a side; default 512x512\n"
                                  "(with --sheet: the size of each view, default 192x192; the\n"
                                  "whole sheet at most 8192x8192 = 67108864 pixels)",
                                  "WIDTHxHEIGHT (8 to 8192 each)", [&o](const std::string& v) {
                                      return parseSize(v, o.width, o.height);
                                  });
    addParsed(app, "--projection", "perspective|ortho",
              "projection kind handed to begin; default perspective", "perspective or ortho",
              [&o](const std::string& v) {
                  o.perspective = v == "perspective";
                  return v == "perspective" || v == "ortho";
              });
    // Help text, refusal text and the accepted names come from the same preset list, so a new
    // preset appears in each of them without a change here.
    std::string presets = "fixed-function light set-up; default studio:";
    for (const host::LightPreset& p : host::lightPresets()) {
        presets += std::string("\n  ") + p.name + ": " + p.description;
    }
    std::string presetNames;
    for (const host::LightPreset& p : host::lightPresets()) {
        presetNames += (presetNames.empty() ? "" : ", ") + std::string(p.name);
    }
    addParsed(app, "--lights", "PRESET", presets, "one of the light presets " + presetNames,
              [&o](const std::string& v) {
                  for (const host::LightPreset& p : host::lightPresets()) {
                      if (v == p.name) {
                          o.lights = v;
                          return true;
                      }
                  }
                  return false;
              });
    // The "#RRGGBB" default is computed from o.color, but the words in brackets are fixed text and
    // must be edited if that default changes.
    addParsed(app, "--color", "COLOR",
              "material colour: #RRGGBB, or a number in the host's 0xBBGGRR\n"
              "packing (red in the low byte); default " +
                  hexColor(o.color) + " (mid blue, 0xA05020)",
              "#RRGGBB or a number such as 0xA05020",
              [&o](const std::string& v) { return parseColor(v, o.color); });
    addParsed(app, "--background", "COLOR",
              "clear colour, in the forms --color takes; default " + hexColor(o.background),
              "#RRGGBB or a number such as 0xD9D1CC",
              [&o](const std::string& v) { return parseColor(v, o.background); });
    app.add_flag_callback(
        "--no-material-lighting", [&o] { o.materialLighting = false; },
        "leave material lighting off: the GLSL material then ignores\n"
        "the colour and uses --transparency as the plain transparency");
    addNumber(app, "--transparency", o.transparency, 0.0f, 1.0f,
              "0 (opaque) to 1; default 0. Blending is enabled when T > 0\n"
              "or a blend factor is given")
        ->type_name("T");
    addParsed(app, "--blend", "FACTOR",
              "destination blend factor the material sets with GL_SRC_ALPHA,\n"
              "one OpenGL 1.1 glBlendFunc takes: one, src_color,\n"
              "one_minus_src_color, src_alpha, one_minus_src_alpha,\n"
              "dst_alpha, one_minus_dst_alpha, or its enum value (0x0302\n"
              "...); none or 0 leaves the host's blend function alone (so\n"
              "zero cannot be given); default none",
              "none (0) or a destination factor of OpenGL 1.1: one, src_color, "
              "one_minus_src_color, src_alpha, one_minus_src_alpha, dst_alpha, "
              "one_minus_dst_alpha, or its enum value (zero cannot be given: 0 means none)",
              [&o](const std::string& v) { return parseBlendFactor(v, o.blendFactor); });
    CLI::Option* specular =
        addParsed(app, "--material-specular", "LEVEL",
                  "switch material specular on with this specular level, as a\n"
                  "host's material editor does (setUseMaterialSpecular, then\n"
                  "setSpecular); default off, level 0.8 (the GLSL object's own\n"
                  "values). GLSL: the highlight takes LEVEL and --shininess in\n"
                  "place of its defaults; Cg: the highlight is scaled by LEVEL\n"
                  "(off: no highlight) and the diffuse value by --diffuse-factor",
                  "a finite number from 0 to 10", [&o](const std::string& v) {
                      float f = 0;
                      if (!parseFloat(v, f) || f < 0.0f || f > 10.0f) {
                          return false;
                      }
                      o.specular = f;
                      return true;
                  });
    addNumber(app, "--shininess", o.shininess, 0.0f, 1.0f,
              "shininess with material specular on, 0 to 1 (the GLSL\n"
              "highlight's exponent is 128 times it); default 0.7. The\n"
              "Cg back end stores it and never reads it")
        ->type_name("S");
    addNumber(app, "--ambient-factor", o.ambientFactor, 0.0f, 10.0f,
              "factor of the ambient light under material lighting\n"
              "(setAmbientFactor), both back ends; default 1")
        ->type_name("F");
    addNumber(app, "--diffuse-factor", o.diffuseFactor, 0.0f, 10.0f,
              "factor of the diffuse material value (setDiffuseFactor):\n"
              "GLSL always, Cg with material specular on; default 1")
        ->type_name("F");
    app.add_flag("--two-sided", o.twoSided, "two-sided lighting (GL_LIGHT_MODEL_TWO_SIDE)");
    addParsed(app, "--mesh", "sphere|bushing|FILE.obj",
              "geometry; default sphere. An OBJ file is centred and scaled to\n"
              "a radius of 1, its faces triangulated on their own plane;\n"
              "map coordinates it lacks are projected along each face's\n"
              "axis (1 repeat per unit), tangents follow them. One line\n"
              "says what was loaded and made",
              "sphere, bushing or an existing .obj file", [&o](const std::string& v) {
                  o.mesh = v;
                  // The built-in names are compared first, so the disk is consulted just for names
                  // ending in .obj. This tests that the file exists; its contents are not read
                  // during parsing.
                  return v == "sphere" || v == "bushing" ||
                         (endsWithObj(v) && std::filesystem::is_regular_file(v));
              });
    addParsed(app, "--view", "X,Y,Z",
              "direction from the part to the eye, any finite one but 0,0,0,\n"
              "read and normalised in double precision (0,1,0 is the top\n"
              "view); default 0.35,0.45,1",
              "X,Y,Z (finite, not all zero)",
              [&o](const std::string& v) { return parseDirection(v, o.view); });
    addNumber(app, "--fov", o.fov, 1.0f, 150.0f,
              "vertical field of view in degrees (perspective), 1 to 150;\n"
              "default 36")
        ->type_name("DEGREES");
    addNumber(app, "--distance", o.distance, 1.2f, 100.0f,
              "eye distance from the centre of the part in radii of its\n"
              "bounding sphere, 1.2 to 100; an orthographic view zooms\n"
              "alike; default 3.6")
        ->type_name("D");
    addParsed(app, "--msaa", "N",
              "draw into a multisampled framebuffer of N samples (2, 4, 8 or\n"
              "16) for smooth silhouettes; default none",
              "2, 4, 8 or 16", [&o](const std::string& v) {
                  // parseInt has to run first, as it stores the value that the mask then tests. A
                  // power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5
                  // is 4 and is refused.
                  return parseInt(v, 2, 16, o.msaa) && (o.msaa & (o.msaa - 1)) == 0;
              });
    app.add_flag("--checker", o.checker, "draw a checkerboard backdrop (shows transparency)");
    CLI::Option* sheet =
        app.add_flag("--sheet", o.sheet,
                     "one picture with a labelled grid: views front, top, side and\n"
                     "iso (rows) by every light preset (columns)");
    CLI::Option* turntable =
        addParsed(app, "--turntable", "N",
                  "N frames (2 to 720) around the part's vertical axis, starting\n"
                  "at --view",
                  "a frame count from 2 to 720",
                  [&o](const std::string& v) { return parseInt(v, 2, 720, o.turntable); });
    app.add_flag("--strict", o.strict,
                 "treat a fallback (the plug-in's simpler programs, or a map\n"
                 "file other than its first choice) as an error (status 9): the\n"
                 "picture is then not written");
    app.add_flag("--verbose", o.verbose,
                 "also print every map file the plug-in asked for that the\n"
                 "texture service could not load");
    // CLI11 records an exclusion on both options, so the order on the command line does not
    // matter.
    sheet->excludes(turntable);
#ifndef _WIN32
    // On Windows this option and the ones down to --legacy-gl are not registered, so using one
    // there is a command-line error and their fields keep their defaults.
    CLI::Option* window =
        app.add_flag("--window", o.window,
                     "show the material in a window: drag to orbit, wheel to zoom,\n"
                     "L next light preset, P perspective/ortho, 1-4 front/top/\n"
                     "side/iso, Esc quit; reloads when a data file changes");
    CLI::Option* screenshot =
        app.add_option("--screenshot", o.screenshot,
                       "with --window: write the first frame to FILE (PNG), then exit");
    // --screenshot without --window is refused by CLI11 during the parse.
    screenshot->type_name("FILE")->needs(window);
    CLI::Option* watch = app.add_flag("--watch", o.watch,
                                      "render again whenever a file of the data folder changes\n"
                                      "(sources through initialize, maps through a new object);\n"
                                      "one line per picture; stop with Ctrl-C");
    window->excludes(sheet)->excludes(turntable)->excludes(watch);
    app.add_flag("--legacy-gl", o.legacyGl,
                 "start again through the legacy-GL layer (tools/legacy-gl), which\n"
                 "gives Mesa NVIDIA's vertex program, register combiner and\n"
                 "texture shader extensions, so --backend cg runs");
#endif
    app.footer(kExitStatus);

    try {
        // The option callbacks run inside this call and fill o; the defaults quoted in the help
        // were read from it beforehand.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to stand first or --help would
        // be reported as an error. The text is stored now because app ends with this function.
        o.mode = Options::Mode::Help;
        o.helpText = app.help();
        out = o;
        return true;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        error += " (see --help)";
        return false;
    }
    // A second --output or --mesh would silently win over the first: a
    // typing slip in a script, so a command-line error.
    for (const CLI::Option* given : app.get_options()) {
        // Flags expect no value and have a maximum of 0, so a repeated --verbose passes, while two
        // --mesh options are counted as 2 and refused.
        if (given->get_expected_max() > 0 && given->count() > 1) {
            error = given->get_name() + " is given " + std::to_string(given->count()) +
                    " times; it takes one value (see --help)";
            return false;
        }
    }
    // Giving the option is what switches material specular on, whatever the level:
    // "--material-specular 0" is on with level 0.
    o.materialSpecular = specular->count() > 0;
    // o.backend alone cannot tell the default glsl from an explicit "--backend glsl", so the fact
    // that it was given is kept separately.
    o.backendGiven = backend->count() > 0;
    o.sizeGiven = size->count() > 0;
    // Replaces the single-picture default with the smaller one for each view, before the sheet is
    // measured below. A size from the command line is left as it is.
    if (o.sheet && !o.sizeGiven) {
        o.width = o.height = 192;
    }
    if (o.sheet) {
        // 64-bit values keep the product below exact; two sides of 50000 would already overflow a
        // 32-bit int.
        long long sheetWidth = 0, sheetHeight = 0;
        sheetSize(o.width, o.height, sheetWidth, sheetHeight);
        // The limit is on the area, not on each side: 16384x4096 is exactly 67108864 pixels and
        // passes.
        if (sheetWidth * sheetHeight > kMaxPicturePixels) {
            error = "--sheet --size " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                    " makes a sheet of " + std::to_string(sheetWidth) + "x" +
                    std::to_string(sheetHeight) + " pixels; a picture holds at most " +
                    std::to_string(kMaxPicturePixels) + " (8192x8192)";
            return false;
        }
    }
    // --version wins over --check, and both skip the requirements of rendering tested in the last
    // branch.
    if (version) {
        o.mode = Options::Mode::Version;
    } else if (check->count() > 0) {
        o.mode = Options::Mode::Check;
        // The folder given to --check replaces one given with --data.
        o.dataDir = checkDir;
    } else {
        // A window can show the material without writing a picture, so --window lifts the need for
        // --output.
        if (o.output.empty() && !o.window) {
            error = "--output PICTURE.png is required to render (see --help)";
            return false;
        }
        // Reached when no default folder was passed in and --data was not given, or when --data
        // was given an empty text. The plug-in test below follows the same rule.
        if (o.dataDir.empty()) {
            error = "no data directory: give --data DIR";
            return false;
        }
        if (o.pluginPath.empty()) {
            error = "no plug-in library: give --plugin PATH";
            return false;
        }
    }
    out = o;
    return true;
}

}  // namespace preview
