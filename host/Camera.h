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

// Looks at the origin from 3.6 units along (dirX, dirY, dirZ), y up:
// perspective with a 36 degree vertical field of view, or orthographic
// showing 1.25 units above and below the centre.
Camera makeCamera(bool perspective, float aspect, float dirX, float dirY, float dirZ);

// Loads the projection into GL_PROJECTION and the view into GL_MODELVIEW.
void loadCamera(const Camera& camera);

}  // namespace host
