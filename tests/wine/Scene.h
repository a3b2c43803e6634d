// The test scene: a lit, subdivided tile in front of a perspective camera,
// drawn with everything the material's programs read (normals, map
// coordinates on unit 0, tangents on unit 1), and measurements of the
// pictures it gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GlEntryPoints.h"

constexpr float kBackground[3] = {0.0f, 0.0f, 0.25f};

// Clears to kBackground and sets camera, light model and lights 0 to 2.
void setUpScene(int width, int height);
// The model-view matrix the tile is drawn with, as the host passes it.
void currentViewMatrix(float out[16]);
void drawTile(const GlEntryPoints& gl);
// The tile's own placement, multiplied onto the model-view matrix, and the
// tile drawn with the matrices as they are. A host whose material reads the
// matrices at begin (the Cg runtime does) places the part before begin.
void applyTileTransform();
void drawTileInPlace(const GlEntryPoints& gl);

struct PictureStats {
    double meanRgb[3] = {0, 0, 0};
    double meanAlpha = 0;
    double luminanceSpread = 0;  // standard deviation
    double coveredFraction = 0;  // pixels that are not the background
};

// Over the centre square of half the picture's size, where the tile lies.
PictureStats measureCentre(const std::vector<uint8_t>& rgba, int width, int height);

// Over the centre square as well, where the tile lies.
double meanCentreDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                            int height);

// Saves a read-back picture (bottom row first) as a binary PPM into the
// picture directory of the test run, when one was given.
void savePicture(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height);

// Mean absolute difference per channel (RGB) of two pictures of one size.
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
