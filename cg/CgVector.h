// Vector helpers of the Cg draw setup.
#pragma once

// (x, y, z) divided by its length. A zero vector stays zero: its length
// counts as 1, as on the GLSL path, so no non-finite value reaches a program.
void normalize3(float x, float y, float z, float out[3]);
