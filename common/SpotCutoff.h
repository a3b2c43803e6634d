// The spot cutoff OpenGL gives a light that shines in every direction: the
// one value outside 0..90 that GL_SPOT_CUTOFF accepts. Both back ends count
// a positional light with this cutoff as a point light.
#pragma once

namespace common {

constexpr float kPointLightCutoff = 180.0f;

}  // namespace common
