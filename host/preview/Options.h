// The command line of tqs-preview.
#pragma once

#include <cstdint>
#include <string>

namespace preview {

struct Options {
    enum class Mode { Render, Check, Help, Version };
    Mode mode = Mode::Render;
    std::string backend = "glsl";  // "glsl" or "cg"
    std::string dataDir;
    std::string pluginPath;
    std::string output;
    int width = 512;
    int height = 512;
    bool perspective = true;
    std::string lights = "studio";
    uint32_t color = 0xA05020;  // 0x00BBGGRR: a mid blue
    bool materialLighting = true;
    float transparency = 0.0f;
    uint32_t blendFactor = 0;
    bool twoSided = false;
    std::string mesh = "sphere";
    float view[3] = {0.35f, 0.45f, 1.0f};
    bool checker = false;
};

// Parses argv; false with a message in error for a bad command line.
// defaultData and defaultPlugin fill the paths that are not given.
bool parseOptions(int argc, char** argv, const std::string& defaultData,
                  const std::string& defaultPlugin, Options& out, std::string& error);

// The full --help text.
std::string helpText(const std::string& defaultData, const std::string& defaultPlugin);

}  // namespace preview
