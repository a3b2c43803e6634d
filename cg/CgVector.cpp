/*
 * Divides a vector by its length: (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
 */
#include "cg/CgVector.h"

#include <cmath>

void normalize3(float x, float y, float z, float out[3]) {
    float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        length = 1.0f;
    }
    out[0] = x / length;
    out[1] = y / length;
    out[2] = z / length;
}
