#include "host/Camera.h"

#include <algorithm>
#include <cmath>

#include "glcaps/GlHeaders.h"

namespace host {
namespace {

constexpr float kDefaultDistance = 3.6f;
constexpr float kHalfHeight = 1.25f;
constexpr float kNear = 0.5f;
constexpr float kFar = 20.0f;

struct V3 {
    float x, y, z;
};

V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

V3 normalized(V3 a) {
    const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x / l, a.y / l, a.z / l};
}

// A unit vector along a, scaled first by its largest component so that
// neither 1e20 nor 1e-30 overflows or vanishes when squared.
V3 direction(const float d[3]) {
    const float largest = std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])});
    if (!(largest > 0.0f) || !std::isfinite(largest)) {
        return {0.0f, 0.0f, 1.0f};
    }
    return normalized({d[0] / largest, d[1] / largest, d[2] / largest});
}

Matrix4 lookAt(V3 eye, V3 target) {
    // Forward from the eye to the target; right and up complete the frame.
    const V3 f = normalized({target.x - eye.x, target.y - eye.y, target.z - eye.z});
    V3 up = {0.0f, 1.0f, 0.0f};
    V3 r = cross(f, up);
    // Looking along y the y axis gives no right vector: take the one that a
    // view slightly off the axis would have.
    if (r.x * r.x + r.y * r.y + r.z * r.z < 1e-8f) {
        up = {0.0f, 0.0f, f.y < 0.0f ? -1.0f : 1.0f};
        r = cross(f, up);
    }
    r = normalized(r);
    const V3 u = cross(r, f);
    Matrix4 m = {r.x, u.x, -f.x, 0, r.y, u.y, -f.y, 0, r.z, u.z, -f.z, 0, 0, 0, 0, 1};
    m[12] = -(r.x * eye.x + r.y * eye.y + r.z * eye.z);
    m[13] = -(u.x * eye.x + u.y * eye.y + u.z * eye.z);
    m[14] = f.x * eye.x + f.y * eye.y + f.z * eye.z;
    return m;
}

}  // namespace

Camera makeCamera(const CameraSettings& s) {
    const V3 dir = direction(s.direction);
    const float radius = s.radius > 0.0f ? s.radius : 1.0f;
    const float d = s.distance * radius;
    const V3 centre = {s.centre[0], s.centre[1], s.centre[2]};
    // The default range for the default distance; a farther or nearer eye
    // moves the planes along so the sphere stays between them.
    const float zNear = radius * std::min(kNear, 0.25f * s.distance);
    const float zFar = radius * std::max(kFar, s.distance + 10.0f);
    Camera c;
    c.perspective = s.perspective;
    c.view = lookAt({centre.x + dir.x * d, centre.y + dir.y * d, centre.z + dir.z * d}, centre);
    c.projection = Matrix4{};
    if (s.perspective) {
        const float f = 1.0f / std::tan(s.fovDegrees * 3.14159265f / 360.0f);
        c.projection[0] = f / s.aspect;
        c.projection[5] = f;
        c.projection[10] = (zFar + zNear) / (zNear - zFar);
        c.projection[11] = -1.0f;
        c.projection[14] = 2.0f * zFar * zNear / (zNear - zFar);
    } else {
        const float h = kHalfHeight * d / kDefaultDistance;
        const float w = h * s.aspect;
        c.projection[0] = 1.0f / w;
        c.projection[5] = 1.0f / h;
        c.projection[10] = -2.0f / (zFar - zNear);
        c.projection[14] = -(zFar + zNear) / (zFar - zNear);
        c.projection[15] = 1.0f;
    }
    return c;
}

Camera makeCamera(bool perspective, float aspect, float dirX, float dirY, float dirZ) {
    CameraSettings s;
    s.perspective = perspective;
    s.aspect = aspect;
    s.direction[0] = dirX;
    s.direction[1] = dirY;
    s.direction[2] = dirZ;
    return makeCamera(s);
}

void loadCamera(const Camera& camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.view.data());
}

}  // namespace host
