/*
 * Sets up and measures pictures for the integration suites. The context, the plug-in library and
 * the GL table are function-local statics, built on first use and kept for the rest of the
 * process; failing to create the context or load the library aborts the run. A material comes from
 * the loaded plug-in, drawFrame renders it into the current context and reads the pixels back, and
 * the measuring functions work on that image alone, without GL.
 */
#include "tests/integration/MesaHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "glcaps/GlHeaders.h"
#include "host/Lights.h"
#include "host/Mesh.h"
#include "host/ReadBack.h"
#include "host/Scene.h"

namespace itest {

std::string dataDir() {
    return TQS_TEST_DATA_DIR;
}
std::string variantsDir() {
    return TQS_TEST_VARIANTS_DIR;
}
std::string pluginPath() {
    return TQS_TEST_PLUGIN_PATH;
}
std::string previewPath() {
    return TQS_TEST_PREVIEW_PATH;
}

host::OffscreenContext& mainContext() {
    static std::unique_ptr<host::OffscreenContext> context = [] {
        // Software rendering whatever the machine has, so pictures agree.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        std::string error;
        // A null share context starts a new object namespace; viewers that should see its objects
        // must be created sharing with it.
        auto c = host::OffscreenContext::create(kSize, kSize, nullptr, error);
        if (!c) {
            std::fprintf(stderr, "no offscreen context: %s\n", error.c_str());
            std::abort();
        }
        return c;
    }();
    // Runs on every call, not just the first, so a test that switched contexts gets this one back.
    context->makeCurrent();
    return *context;
}

const host::PluginLibrary& plugin() {
    static std::unique_ptr<host::PluginLibrary> library = [] {
        std::string error;
        auto p = host::PluginLibrary::open(pluginPath(), error);
        if (!p) {
            std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
            std::abort();
        }
        return p;
    }();
    return *library;
}

const host::GlFunctions& gl() {
    // The comma operator makes the context current before the functions are resolved. Later calls
    // return the table without touching the current context.
    static const host::GlFunctions table = (mainContext(), host::loadGlFunctions());
    return table;
}

ShaderObject* newGlslMaterial(host::HostTextureService& service) {
    mainContext();
    ShaderObject* material = plugin().createShaderObject(0, host::kModeGlsl);
    // Only the address is stored, so the service must outlive every use of the material.
    material->textureService = &service;
    return material;
}

image::Rgba8Image drawFrame(ShaderObject& material, const DrawSetup& setup) {
    host::clearFrame(setup.background[0], setup.background[1], setup.background[2]);
    EXPECT_TRUE(host::applyLightPreset(setup.lights));
    if (setup.blend) {
        // GL state persists between frames, so blending is set explicitly either way and switched
        // off again after the draw.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    const host::Camera camera = host::makeCamera(setup.perspective, 1.0f, 0.0f, 0.0f, 1.0f);
    std::string failure;
    // A failed expectation does not return, so the frame is still read back and measured.
    EXPECT_TRUE(host::drawWithMaterial(material, camera, host::makeMeshByName(setup.mesh),
                                       setup.color, gl(), failure))
        << failure << " answered false";
    glDisable(GL_BLEND);
    return host::readFramebuffer(kSize, kSize);
}

GLuint currentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
}

int liveProgramCount() {
    int count = 0;
    for (GLuint name = 1; name <= 4096; ++name) {
        count += gl().isProgram(name) ? 1 : 0;
    }
    return count;
}

namespace {

bool isBackground(const uint8_t* p, const float* background) {
    for (int c = 0; c < 3; ++c) {
        // Allows two steps of rounding per channel: a background of 0.5 is 127.5, so bytes 126 to
        // 129 match. Alpha is ignored.
        if (std::abs(p[c] - background[c] * 255.0f) > 2.0f) {
            return false;
        }
    }
    return true;
}

double lum(const uint8_t* p) {
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

}  // namespace

Rgb meanColour(const image::Rgba8Image& img, int x0, int y0, int x1, int y1,
               const float* background) {
    Rgb sum;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = img.at(x, y);
            if (background != nullptr && isBackground(p, background)) {
                continue;
            }
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
            ++n;
        }
    }
    // With no pixel counted the result stays black.
    if (n > 0) {
        sum.r /= n;
        sum.g /= n;
        sum.b /= n;
    }
    return sum;
}

double coverage(const image::Rgba8Image& img, const float background[3]) {
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            n += isBackground(img.at(x, y), background) ? 0 : 1;
        }
    }
    return static_cast<double>(n) / (img.width * img.height);
}

double roughness(const image::Rgba8Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        // Stopping one short keeps the right neighbour inside the region. Luminances 10, 14, 8
        // give steps 4 and 6, so 5; a single column has no pairs and gives 0.
        for (int x = x0; x + 1 < x1; ++x) {
            sum += std::abs(lum(img.at(x + 1, y)) - lum(img.at(x, y)));
            ++n;
        }
    }
    return n ? sum / n : 0;
}

}  // namespace itest
