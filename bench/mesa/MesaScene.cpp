/*
 * Prepares the drawing state that the Mesa benchmarks share and offers the steps of a frame on top
 * of it. makeMesaScene has to run first, because it leaves a context current for the OpenGL calls
 * of the other functions. makeMesaObject then ties a factory object to the scene's texture
 * service, and startFrame, placeMesh and beginWith read the scene without changing it.
 */
#include "bench/mesa/MesaScene.h"

#include <cstdlib>

#include "glcaps/GlHeaders.h"
#include "host/Lights.h"
#include "host/Scene.h"
#include "plugin/Factory.h"

namespace bench {

std::unique_ptr<MesaScene> makeMesaScene(std::string& error) {
    // The same renderer everywhere, and every build a real compile.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // These overwrite the user's setting, while the 0 above keeps one already made. Mesa versions
    // differ in which of the two names they read.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
    auto scene = std::make_unique<MesaScene>();
    scene->first = host::OffscreenContext::create(kFrameSize, kFrameSize, nullptr, error);
    if (!scene->first) {
        return nullptr;
    }
    scene->second =
        host::OffscreenContext::create(kFrameSize, kFrameSize, scene->first.get(), error);
    if (!scene->second || !scene->first->makeCurrent()) {
        // makeCurrent has no error parameter, so its failure needs a text here.
        if (error.empty()) {
            error = "cannot make the first context current";
        }
        return nullptr;
    }
    scene->gl = host::loadGlFunctions();
    scene->textures.setQuiet(true);
    scene->camera = host::makeCamera(true, 1.0f, 0.3f, 0.4f, 1.0f);
    scene->mesh = host::makeSphere(8, 6, 1.0f);
    // A 40 x 25 grid filling the view, each sphere a few pixels across.
    for (int i = 0; i < kMeshesPerFrame; ++i) {
        // i = 0 lands at (-1, -1); i = 999 is column 39, row 24, and lands at (1, 1).
        scene->placements[i][0] = -1.0f + 2.0f * static_cast<float>(i % 40) / 39.0f;
        scene->placements[i][1] = -1.0f + 2.0f * static_cast<float>(i / 40) / 24.0f;
        scene->placements[i][2] = 0.0f;
    }
    return scene;
}

GlslTexEnvShader* makeMesaObject(MesaScene& scene) {
    auto* object = static_cast<GlslTexEnvShader*>(createShaderObject(0, 1));
    if (object == nullptr) {
        return nullptr;
    }
    // Set before initialize, which needs the service for its maps. The object keeps a pointer into
    // the scene, so the scene must outlive its use.
    object->textureService = &scene.textures;
    if (!object->isSupported() || !object->initialize(TQS_BENCH_DATA_DIR)) {
        return nullptr;
    }
    return object;
}

void startFrame(const MesaScene& scene) {
    host::clearFrame(0.1f, 0.1f, 0.12f);
    host::loadCamera(scene.camera);
    host::applyLightPreset("studio");
    // Loaded again so that placeMesh starts from the camera, whatever the preset did to the
    // matrices.
    host::loadCamera(scene.camera);
}

void placeMesh(const MesaScene& scene, int i) {
    glPushMatrix();
    // Translating before scaling keeps the offset at full size; only the sphere shrinks.
    glTranslatef(scene.placements[i][0], scene.placements[i][1], scene.placements[i][2]);
    glScalef(0.03f, 0.03f, 0.03f);
}

bool beginWith(ShaderObject& object, const MesaScene& scene) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kBox[6] = {-1, -1, -1, 1, 1, 1};
    return object.begin(scene.color, kIdentity, scene.camera.view.data(), 0, true, kBox, 0);
}

int liveProgramCount(const MesaScene& scene) {
    int count = 0;
    for (GLuint name = 1; name <= 4096; ++name) {
        count += scene.gl.isProgram(name) ? 1 : 0;
    }
    return count;
}

}  // namespace bench
