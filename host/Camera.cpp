#include "host/Camera.h"

#include <cmath>

#include "glcaps/GlHeaders.h"

namespace host {
namespace {

constexpr float kDistance = 3.6f;
constexpr float kFovDegrees = 36.0f;
constexpr float kHalfHeight = 1.25f;
constexpr float kNear = 0.5f;
constexpr float kFar = 20.0f;

Matrix4 lookAtOrigin(float ex, float ey, float ez) {
    // Forward from the eye to the origin; right and up complete the frame.
    float fx = -ex, fy = -ey, fz = -ez;
    const float fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    fx /= fl;
    fy /= fl;
    fz /= fl;
    float rx = fy * 0.0f - fz * 1.0f, ry = fz * 0.0f - fx * 0.0f, rz = fx * 1.0f - fy * 0.0f;
    const float rl = std::sqrt(rx * rx + ry * ry + rz * rz);
    rx /= rl;
    ry /= rl;
    rz /= rl;
    const float ux = ry * fz - rz * fy, uy = rz * fx - rx * fz, uz = rx * fy - ry * fx;
    Matrix4 m = {rx, ux, -fx, 0, ry, uy, -fy, 0, rz, uz, -fz, 0, 0, 0, 0, 1};
    m[12] = -(rx * ex + ry * ey + rz * ez);
    m[13] = -(ux * ex + uy * ey + uz * ez);
    m[14] = fx * ex + fy * ey + fz * ez;
    return m;
}

}  // namespace

Camera makeCamera(bool perspective, float aspect, float dirX, float dirY, float dirZ) {
    const float len = std::sqrt(dirX * dirX + dirY * dirY + dirZ * dirZ);
    Camera c;
    c.perspective = perspective;
    c.view = lookAtOrigin(dirX / len * kDistance, dirY / len * kDistance, dirZ / len * kDistance);
    c.projection = Matrix4{};
    if (perspective) {
        const float f = 1.0f / std::tan(kFovDegrees * 3.14159265f / 360.0f);
        c.projection[0] = f / aspect;
        c.projection[5] = f;
        c.projection[10] = (kFar + kNear) / (kNear - kFar);
        c.projection[11] = -1.0f;
        c.projection[14] = 2.0f * kFar * kNear / (kNear - kFar);
    } else {
        const float h = kHalfHeight;
        const float w = h * aspect;
        c.projection[0] = 1.0f / w;
        c.projection[5] = 1.0f / h;
        c.projection[10] = -2.0f / (kFar - kNear);
        c.projection[14] = -(kFar + kNear) / (kFar - kNear);
        c.projection[15] = 1.0f;
    }
    return c;
}

void loadCamera(const Camera& camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.view.data());
}

}  // namespace host
