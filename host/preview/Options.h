// The command line of tqs-preview: one CLI11 declaration per option gives
// its parsing, its checks and its line of --help.
#pragma once

#include <cstdint>
#include <string>

namespace preview {

// The shading back end: the factory's mode 0 (Cg) or 1 (GLSL).
enum class Backend { Glsl, Cg };

// "glsl" or "cg", as the command line spells it.
inline const char* backendName(Backend b) {
    return b == Backend::Cg ? "cg" : "glsl";
}

struct Options {
    enum class Mode { Render, Check, Help, Version };
    Mode mode = Mode::Render;
    std::string helpText;  // filled for Mode::Help
    Backend backend = Backend::Glsl;
    bool backendGiven = false;  // --check looks at one side only when given
    std::string dataDir;
    std::string defaultDataDir;  // the built data directory, for its maps
    std::string pluginPath;
    std::string output;
    int width = 512;
    int height = 512;
    bool sizeGiven = false;
    bool perspective = true;
    std::string lights = "studio";
    uint32_t color = 0xA05020;       // 0x00BBGGRR: a mid blue
    uint32_t background = 0xD9D1CC;  // 0x00BBGGRR: a light blue-grey
    bool materialLighting = true;
    float transparency = 0.0f;
    uint32_t blendFactor = 0;
    // What a host's material editor sets; the defaults are the GLSL leaf
    // object's construction values, so the GLSL pictures are those of an
    // object nobody edited.
    bool materialSpecular = false;
    float specular = 0.8f;
    float shininess = 0.7f;
    float ambientFactor = 1.0f;
    float diffuseFactor = 1.0f;
    bool twoSided = false;
    std::string mesh = "sphere";           // "sphere", "bushing" or an OBJ file
    float view[3] = {0.35f, 0.45f, 1.0f};  // normalised once given
    float fov = 36.0f;
    float distance = 3.6f;
    int msaa = 0;  // samples; 0: none
    bool checker = false;
    bool sheet = false;
    int turntable = 0;
    bool strict = false;
    bool verbose = false;
    bool window = false;    // Linux only
    bool watch = false;     // Linux only
    bool legacyGl = false;  // Linux only: started again through the legacy-GL layer
    std::string screenshot;
};

// Parses argv; false with a message in error for a bad command line.
// defaultData and defaultPlugin fill the paths that are not given and are
// shown in the help.
bool parseOptions(int argc, char** argv, const std::string& defaultData,
                  const std::string& defaultPlugin, Options& out, std::string& error);

// "#RRGGBB" or a number in the host's 0xBBGGRR packing, as 0x00BBGGRR.
bool parseColor(const std::string& text, uint32_t& out);

// "X,Y,Z" of finite numbers, not all zero, read and normalised in double
// precision (so 1e-300,0,0 and 1e300,1e300,0 are directions too).
bool parseDirection(const std::string& text, float out[3]);

// none (0), or a destination factor OpenGL 1.1's glBlendFunc accepts, by
// name or enum value; GL_ZERO cannot be given, since 0 means none.
bool parseBlendFactor(const std::string& text, uint32_t& out);

}  // namespace preview
