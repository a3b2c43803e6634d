/*
 * Supplies a shading comparison with a cached material, a flat grid panel, and one frame drawn
 * through the material or by fixed-function OpenGL. Both drawing paths share the same clear,
 * camera and model rotation and read back the same size, so their images can be compared pixel by
 * pixel. No lights are set here, so the caller sets them before drawing.
 */
#include "tests/integration/ShadingScene.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "common/Paths.h"
#include "glcaps/GlHeaders.h"
#include "host/ReadBack.h"
#include "host/Scene.h"
#include "tests/integration/MesaHost.h"

namespace itest {

const ProgramChoice kProgramChoices[4] = {
    {"Main", false, true},
    {"MainOrtho", false, false},
    {"Fallback", true, true},
    {"FallbackOrtho", true, false},
};

ShaderObject& shadingMaterial(const std::string& folder, bool fallback) {
    struct Entry {
        host::HostTextureService service;
        ShaderObject* material = nullptr;
    };
    static std::map<std::string, std::unique_ptr<Entry>> made;
    const std::string dir = common::joinPath(variantsDir(), folder + (fallback ? "-fallback" : ""));
    // A new directory gets a null entry, so the build below runs once for it; later callers share
    // that object, including settings earlier tests left on it.
    std::unique_ptr<Entry>& e = made[dir];
    if (!e) {
        e = std::make_unique<Entry>();
        e->material = newGlslMaterial(e->service);
        EXPECT_TRUE(e->material->isSupported());
        EXPECT_TRUE(e->material->initialize(dir.c_str())) << dir;
    }
    mainContext();
    return *e->material;
}

// Needs segments of at least 1, as s and t divide by it.
host::Mesh makePanel(int segments) {
    host::Mesh m;
    const float half = 1.2f;
    for (int r = 0; r <= segments; ++r) {
        for (int c = 0; c <= segments; ++c) {
            const float s = static_cast<float>(c) / static_cast<float>(segments);
            const float t = static_cast<float>(r) / static_cast<float>(segments);
            m.positions.insert(m.positions.end(), {-half + 2 * half * s, -half + 2 * half * t, 0});
            m.normals.insert(m.normals.end(), {0, 0, 1});
            m.mapCoords.insert(m.mapCoords.end(), {s, t});
            // cross(normal, tangent) = +y, the direction of increasing t.
            m.tangents.insert(m.tangents.end(), {1, 0, 0, 1});
        }
    }
    for (int r = 0; r < segments; ++r) {
        for (int c = 0; c < segments; ++c) {
            // Vertices run row by row, segments + 1 to a row: with 8 segments, r = 1 and c = 2
            // give a = 11, b = 12, d = 20, e = 21.
            const uint32_t a = static_cast<uint32_t>(r * (segments + 1) + c);
            const uint32_t b = a + 1;
            const uint32_t d = a + static_cast<uint32_t>(segments + 1);
            const uint32_t e = d + 1;
            // Counter-clockwise seen from +z.
            m.indices.insert(m.indices.end(), {a, b, d, b, e, d});
        }
    }
    return m;
}

namespace {

host::Camera loadFrame(const Frame& frame) {
    host::clearFrame(0.0f, 0.0f, 0.0f);
    glDisable(GL_BLEND);
    const host::Camera camera = host::makeCamera(frame.perspective, 1.0f, 0.0f, 0.0f, 1.0f);
    host::loadCamera(camera);
    // glRotatef multiplies on the right, so a vertex turns about x first, then y, then passes
    // through the view; the returned camera leaves the rotation out.
    glRotatef(frame.yawDegrees, 0.0f, 1.0f, 0.0f);
    glRotatef(frame.pitchDegrees, 1.0f, 0.0f, 0.0f);
    return camera;
}

}  // namespace

image::Rgba8Image drawThroughMaterial(ShaderObject& material, const Frame& frame) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kBox[6] = {-1, -1, -1, 1, 1, 1};
    const host::Camera camera = loadFrame(frame);
    // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value; drawing
    // goes on after a failure.
    EXPECT_TRUE(
        material.begin(frame.color, kIdentity, camera.view.data(), 0, frame.perspective, kBox, 0));
    host::drawMesh(*frame.mesh, gl());
    EXPECT_TRUE(material.end());
    return host::readFramebuffer(kSize, kSize);
}

image::Rgba8Image drawFixedFunction(const Frame& frame) {
    // A current program would replace fixed-function lighting.
    EXPECT_EQ(currentProgram(), 0u);
    loadFrame(frame);
    host::drawMesh(*frame.mesh, gl());
    return host::readFramebuffer(kSize, kSize);
}

}  // namespace itest
