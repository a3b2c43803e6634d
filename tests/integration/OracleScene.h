// What the picture comparisons against another renderer share: the
// fixed-function lights and material of a case, a pixel-by-pixel comparison
// of two pictures and, when it fails, the pictures left for a look.
#pragma once

#include <string>

#include "host/image/Image.h"

namespace itest {

struct Light {
    bool on = false;
    float position[4] = {0, 0, 1, 0};  // eye space
    float diffuse[3] = {0, 0, 0};
    float ambient[3] = {0, 0, 0};
    float specular[3] = {0, 0, 0};
    float spotDirection[3] = {0, 0, -1};
    float spotCutoff = 180.0f;
};

// The sphere of the comparisons has its centre at (0, 0, -3.6) in eye
// space, radius 1.
Light directional(float x, float y, float z, float r, float g, float b);
Light positional(float x, float y, float z, float w, float r, float g, float b);
Light spot(Light l, float dx, float dy, float dz, float cutoff);
Light withAmbient(Light l, float r, float g, float b);
Light withSpecular(Light l, float r, float g, float b);
// A light that is off but carries bright values, so that reading it as on
// would show.
Light switchedOff(Light l);

// Lights 0 to 2 (positions given in eye space), the light-model ambient and
// two-sidedness; GL_LIGHTING on. Spot exponent 0 and no attenuation.
void applyLights(const float modelAmbient[3], const Light lights[3], bool twoSided,
                 bool localViewer);

// Fixed-function material state, front and back; no texturing on units 0
// to 3.
struct FixedFunctionMaterial {
    float ambient[3] = {1, 1, 1};
    float diffuse[3] = {1, 1, 1};
    float emission[3] = {0, 0, 0};
    float specular[3] = {0, 0, 0};
    float shininess = 0.0f;
};
void applyFixedFunctionMaterial(const FixedFunctionMaterial& m);

struct Comparison {
    int overTolerance = 0;
    int worst = 0;
    int worstX = 0, worstY = 0;
    int litPixels = 0;             // second-picture pixels brighter than 16 in some channel
    int coveredPixels = 0;         // pixels that are not black in either picture
    double meanOverCovered = 0.0;  // mean largest channel difference there
};

// The largest channel difference of every pixel, counted against a
// tolerance in levels of 255.
Comparison compare(const image::Rgba8Image& a, const image::Rgba8Image& b, int tolerance);

// The failure text of a comparison: the count, the worst pixel of both
// pictures and where both pictures and their difference (times 8) were
// written, under names starting with `name` and labelled by aLabel, bLabel.
std::string describeFailure(const std::string& name, const Comparison& r, int tolerance,
                            const image::Rgba8Image& a, const char* aLabel,
                            const image::Rgba8Image& b, const char* bLabel);

// Fails the current test when fewer than a tenth of b's pixels are lit (the
// case would prove nothing) or when a pixel differs by more than the
// tolerance (with describeFailure's text); returns the comparison.
Comparison expectAgreement(const std::string& name, const image::Rgba8Image& a, const char* aLabel,
                           const image::Rgba8Image& b, const char* bLabel, int tolerance);

}  // namespace itest
