// Cases that both back ends' draw-setup suites run, so that the GLSL and the
// Cg begin are held to the same numbers. Each suite asserts what its side
// sends: a GLSL uniform, a Cg parameter.
#pragma once

#include "tests/support/NamedCase.h"

namespace tqs::test {

// Elements 2, 6 and 10 of the view matrix, and the eye direction sent for
// them.
struct EyeDirectionCase {
    const char* name;
    float m2, m6, m10;
    float x, y, z;
};
TQS_NAMED_CASE(EyeDirectionCase)

inline constexpr EyeDirectionCase kEyeDirectionCases[] = {
    // Length 2: (0, 0, 2) / 2.
    {"AlongZ", 0, 0, 2, 0, 0, 1},
    // Length sqrt(9 + 16) = 5: (3/5, 0, -4/5).
    {"Oblique", 3, 0, -4, 0.6f, 0, -0.8f},
    // Length sqrt(4 + 9 + 36) = 7: (2/7, -3/7, 6/7); m[6] is the only source
    // of y, so a transposed read (m[9]) cannot pass.
    {"AllThree", 2, -3, 6, 0.2857143f, -0.4285714f, 0.8571429f},
    // A zero length counts as 1, so the vector stays zero and finite.
    {"ZeroLength", 0, 0, 0, 0, 0, 0},
};

// The transparency sent for the two setters, by the material-lighting flag.
struct TransparencyCase {
    const char* name;
    bool materialLighting;
    float materialTransparency;
    float transparency;
    float sent;
};
TQS_NAMED_CASE(TransparencyCase)

inline constexpr TransparencyCase kTransparencyCases[] = {
    // Material lighting on: 1 - the material's 0.25 = 0.75.
    {"MaterialLighting", true, 0.25f, 0.4f, 0.75f},
    // Off: 1 - the host's 0.4 = 0.6 (0.4 is not its own complement, so a
    // missing "1 -" shows).
    {"HostTransparency", false, 0.25f, 0.4f, 0.6f},
};

}  // namespace tqs::test
