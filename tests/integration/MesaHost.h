// What every integration suite shares: one offscreen Mesa context for the
// process, the plug-in loaded from its built path with dlopen as a host
// loads it, the demo data directories, and picture measurements.
#pragma once

#include <cstdint>
#include <string>

#include "host/Camera.h"
#include "host/GlFunctions.h"
#include "host/HostTextureService.h"
#include "host/OffscreenContext.h"
#include "host/PluginLoader.h"
#include "host/image/Image.h"
#include "plugin/ShaderObject.h"

namespace itest {

constexpr int kSize = 128;

std::string dataDir();
std::string variantsDir();
std::string pluginPath();
std::string previewPath();

// The process's first context (created on first use and made current).
host::OffscreenContext& mainContext();
const host::PluginLibrary& plugin();
const host::GlFunctions& gl();

// A new GLSL object (factory mode 1) using the given service, not yet
// initialised. Objects are never destroyed, as with a real host.
ShaderObject* newGlslMaterial(host::HostTextureService& service);

struct DrawSetup {
    std::string lights = "key";
    std::string mesh = "sphere";
    bool perspective = true;
    uint32_t color = 0xFFFFFF;
    float background[3] = {0.0f, 0.0f, 0.0f};
    bool blend = false;
};

// Clears, applies the lights and draws one begin/end bracket; fails the
// current test when begin or end answers false.
image::Rgba8Image drawFrame(ShaderObject& material, const DrawSetup& setup);

// The program object current right now (GL_CURRENT_PROGRAM).
GLuint currentProgram();

// Program objects alive in the shared namespace (names 1 to 4096).
int liveProgramCount();

struct Rgb {
    double r = 0, g = 0, b = 0;
    double luminance() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// Mean colour (0 to 255) of the pixels in [x0, x1) x [y0, y1), rows from the
// top, counting only pixels that differ from the background when one is given.
Rgb meanColour(const image::Rgba8Image& img, int x0, int y0, int x1, int y1,
               const float* background = nullptr);

// Fraction of pixels that differ from the background colour.
double coverage(const image::Rgba8Image& img, const float background[3]);

// Mean absolute luminance step between horizontal neighbours inside the
// region: high for a grained surface, low for a smooth one.
double roughness(const image::Rgba8Image& img, int x0, int y0, int x1, int y1);

}  // namespace itest
