// Tileable noise for the generated maps: every function repeats with the
// given period so that the maps tile under GL_REPEAT without seams.
#pragma once

#include <cstdint>

namespace texgen {

// Smooth value noise in [0, 1] on a lattice of `period` cells per unit.
float valueNoise(float u, float v, int period, uint32_t seed);

// Distance (in cell units) from (u, v) to the nearest of one random point per
// cell, on a lattice of `period` cells per unit.
float cellDistance(float u, float v, int period, uint32_t seed);

}  // namespace texgen
