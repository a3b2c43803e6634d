/*
 * Clears the frame, leaving depth testing on, and draws a mesh between a material's begin and end.
 */
#include "host/Scene.h"

#include "glcaps/GlHeaders.h"
#include "plugin/ShaderObject.h"

namespace host {

void clearFrame(float red, float green, float blue) {
    glClearColor(red, green, blue, 1.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // Fragments at equal depth pass, so geometry drawn again at the same depth is not rejected.
    glDepthFunc(GL_LEQUAL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool drawWithMaterial(ShaderObject& material, const Camera& camera, const Mesh& mesh,
                      uint32_t color, const GlFunctions& gl, std::string& failure) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kBox[6] = {-1, -1, -1, 1, 1, 1};
    loadCamera(camera);
    const bool began =
        material.begin(color, kIdentity, camera.view.data(), 0, camera.perspective, kBox, 0);
    drawMesh(mesh, gl);
    const bool ended = material.end();
    // end has run even after a failed begin; when both fail, begin is the step reported.
    failure.clear();
    if (!began) {
        failure = "begin";
    } else if (!ended) {
        failure = "end";
    }
    return began && ended;
}

}  // namespace host
