// The Cg draw setup's normalisation, inline: begin runs it four times per
// draw (the eye direction and the three light vectors).
#pragma once

#include <cmath>

// (x, y, z) divided by its length. A zero vector stays zero: its length
// counts as 1, as on the GLSL path, so no non-finite value reaches a program.
inline void normalize3(float x, float y, float z, float out[3]) {
    float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        length = 1.0f;
    }
    out[0] = x / length;
    out[1] = y / length;
    out[2] = z / length;
}
