#include "host/preview/Render.h"

#include <cstdio>
#include <memory>

#include "glcaps/GlHeaders.h"
#include "host/Camera.h"
#include "host/GlFunctions.h"
#include "host/HostTextureService.h"
#include "host/Lights.h"
#include "host/Mesh.h"
#include "host/OffscreenContext.h"
#include "host/PluginLoader.h"
#include "host/ReadBack.h"
#include "host/Scene.h"
#include "host/preview/Backdrop.h"
#include "host/preview/Check.h"
#include "host/preview/Diagnose.h"
#include "host/preview/ExitCodes.h"
#include "host/preview/PngWriter.h"
#include "plugin/ShaderObject.h"

namespace preview {
namespace {

void applyParameters(ShaderObject& material, const Options& o) {
    material.setUseMaterialLighting(o.materialLighting);
    material.setMaterialTransparency(o.transparency);
    material.setTransparency(o.transparency);
    material.setBlendFactor(o.blendFactor);
}

void explainInitializeFailure(const Options& o, const host::HostTextureService& service) {
    std::fprintf(stderr, "tqs-preview: initialize(\"%s\") answered false.\n", o.dataDir.c_str());
    for (const auto& r : service.requests()) {
        if (r.texture == 0) {
            std::fprintf(stderr, "  the material asked for \"%s\": %s\n", r.path.c_str(),
                         r.error.c_str());
        }
    }
    if (o.backend == "cg") {
        std::fprintf(stderr, "  The Cg runtime's own messages, if any, are on standard output.\n");
        return;
    }
    std::fprintf(stderr,
                 "  The GLSL back end reports no reason itself; here is what this driver "
                 "makes of the data directory:\n");
    std::fflush(stderr);
    reportGlslData(o.dataDir);
    std::fflush(stdout);
}

}  // namespace

int runRender(const Options& o) {
    std::string error;
    std::unique_ptr<host::OffscreenContext> context =
        host::OffscreenContext::create(o.width, o.height, nullptr, error);
    if (!context) {
        std::fprintf(stderr, "tqs-preview: no OpenGL context: %s\n", error.c_str());
        return kExitEnvironment;
    }
    std::unique_ptr<host::PluginLibrary> plugin = host::PluginLibrary::open(o.pluginPath, error);
    if (!plugin) {
        std::fprintf(stderr, "tqs-preview: cannot load the plug-in: %s\n", error.c_str());
        return kExitEnvironment;
    }
    const uint32_t mode = o.backend == "cg" ? host::kModeCg : host::kModeGlsl;
    ShaderObject* material = plugin->createShaderObject(0, mode);
    if (material == nullptr) {
        std::fprintf(stderr, "tqs-preview: createShaderObject(0, %u) returned null\n", mode);
        return kExitEnvironment;
    }
    // Owned by this function for the object's whole life: the object is
    // never destroyed, and the process ends right after.
    static host::HostTextureService service;
    material->textureService = &service;

    if (!material->isSupported()) {
        std::fprintf(stderr, "tqs-preview: isSupported answered false.\n%s",
                     explainUnsupported(o.backend).c_str());
        return kExitUnsupported;
    }
    applyParameters(*material, o);
    if (!material->initialize(o.dataDir.c_str())) {
        explainInitializeFailure(o, service);
        return kExitInitializeFailed;
    }

    const host::GlFunctions gl = host::loadGlFunctions();
    host::clearFrame(0.80f, 0.82f, 0.85f);
    if (o.checker) {
        drawCheckerBackdrop();
    }
    host::applyLightPreset(o.lights);
    host::setTwoSidedLighting(o.twoSided);
    if (o.transparency > 0.0f || o.blendFactor != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const host::Camera camera =
        host::makeCamera(o.perspective, static_cast<float>(o.width) / static_cast<float>(o.height),
                         o.view[0], o.view[1], o.view[2]);
    const host::Mesh mesh = host::makeMeshByName(o.mesh);
    std::string failure;
    if (!host::drawWithMaterial(*material, camera, mesh, o.color, gl, failure)) {
        std::fprintf(stderr,
                     "tqs-preview: %s answered false (an OpenGL error was pending or "
                     "raised while the material set up the draw).\n",
                     failure.c_str());
        return kExitDrawFailed;
    }
    const image::Rgba8Image picture = host::readFramebuffer(o.width, o.height);
    if (!writePng(o.output, picture)) {
        std::fprintf(stderr, "tqs-preview: cannot write %s\n", o.output.c_str());
        return kExitWriteFailed;
    }
    std::printf("wrote %s (%dx%d, %s, %s, lights %s) on %s\n", o.output.c_str(), o.width, o.height,
                o.backend.c_str(), o.perspective ? "perspective" : "orthographic", o.lights.c_str(),
                describeDriver().c_str());
    return kExitOk;
}

}  // namespace preview
