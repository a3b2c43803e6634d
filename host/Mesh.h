// Test geometry with everything the material reads per vertex: positions,
// normals, map coordinates (texture unit 0) and tangents with handedness
// (texture unit 1, as the GLSL sources expect). Drawn with OpenGL 1.x client
// arrays, as a CAD viewer of the material's time does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/GlFunctions.h"

namespace host {

struct Mesh {
    std::vector<float> positions;   // x y z
    std::vector<float> normals;     // x y z, unit length
    std::vector<float> mapCoords;   // s t
    std::vector<float> tangents;    // x y z along increasing s, w = +-1 (bitangent sign)
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

    size_t vertexCount() const { return positions.size() / 3; }
};

// Unit sphere about the origin; the grain repeats `repeat` times around it.
Mesh makeSphere(int slices, int stacks, float repeat);

// A small flanged bushing about the y axis: a flange, a boss and a bore,
// about 2 units wide, with flat and curved faces.
Mesh makeBushing(int segments);

// "sphere" or "bushing"; an empty mesh for any other name.
Mesh makeMeshByName(const std::string& name);

// A sphere holding every vertex: centred on the bounding box, its radius
// the farthest vertex's distance from there (0 for an empty mesh).
struct Bounds {
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};
Bounds boundingSphere(const Mesh& mesh);

// Draws the mesh with the current state (programs, matrices, lights).
void drawMesh(const Mesh& mesh, const GlFunctions& gl);

}  // namespace host
