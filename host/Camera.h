// Projection and view matrices (OpenGL column-major) for the reference host,
// loaded into the fixed-function matrix stacks; the view matrix is also what
// the host hands to the material's begin.
#pragma once

#include <array>

namespace host {

using Matrix4 = std::array<float, 16>;

struct Camera {
    Matrix4 projection;
    Matrix4 view;
    bool perspective;
};

struct CameraSettings {
    bool perspective = true;
    float aspect = 1.0f;
    float direction[3] = {0.0f, 0.0f, 1.0f};  // from the part to the eye
    float fovDegrees = 36.0f;                 // vertical, perspective only
    float distance = 3.6f;                    // eye to the centre, in radii
    // The sphere to frame: the eye looks at its centre, and distances (and
    // the orthographic height) count in its radius.
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float radius = 1.0f;
};

// Looks at the centre from `distance` radii along the direction, y up on the
// screen; a view straight down the y axis has -z (from above) or +z (from
// below) up instead, as a CAD top or bottom view does. Perspective with the
// given vertical field of view, or orthographic showing 1.25 radii above and
// below the centre at the default distance (scaled with the distance, so
// both kinds zoom alike). Any finite direction but 0,0,0 gives a view, however
// large or small its components.
Camera makeCamera(const CameraSettings& settings);

// The defaults above with the given projection, aspect and direction.
Camera makeCamera(bool perspective, float aspect, float dirX, float dirY, float dirZ);

// Loads the projection into GL_PROJECTION and the view into GL_MODELVIEW.
void loadCamera(const Camera& camera);

}  // namespace host
