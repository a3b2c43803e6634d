// Wavefront OBJ parts for the reference host: read by our own pass, every
// number checked against one grammar and every face index against what the
// file defines, faces triangulated on their own plane in O(n log n)
// (host/Triangulate.h), centred on the bounding box and scaled so the
// farthest vertex is 1 unit from the centre, as the built-in parts are.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "host/Mesh.h"

namespace host {

// Repeats of the maps per unit of the scaled part where the file gives no
// map coordinates (about the built-in sphere's grain).
constexpr float kGeneratedGrain = 1.0f;

// What loading found and made, for the one line the tool prints.
struct ObjReport {
    size_t vertices = 0;       // positions the file defines
    size_t faces = 0;          // faces of three or more corners
    size_t triangles = 0;      // after triangulation
    size_t zeroAreaFaces = 0;  // faces that gave no triangle with an area
    // Faces whose projection on their plane is not simple (they cross or
    // touch themselves): cut as a fan, as well as that goes.
    size_t fannedFaces = 0;
    bool normalsGenerated = false;
    bool mapCoordsGenerated = false;
    // Map coordinates given, but no triangle spans an area of them: the
    // grain cannot follow the surface (every corner shares one coordinate).
    bool mapCoordsDegenerate = false;
};

// Normals the file lacks are the area-weighted average of the faces around
// each position. Map coordinates it lacks are projected along the face
// normal's dominant axis (box mapping), kGeneratedGrain repeats per unit;
// corners of faces on different axes stay separate vertices. Tangents,
// which OBJ cannot hold, follow the map coordinates with Mesh's convention.
// False with a one-line reason when the file cannot be read, holds no face
// or only faces of zero area, has an index out of range (naming the face,
// the kind of index, the index as written and how many the file defines), or
// a v, vt or vn line whose words are not numbers of the grammar (an optional
// sign, digits with an optional point, an optional exponent: no inf, nan or
// hexadecimal), lie beyond the float range (1e39) or are too few or too
// many (naming the line, the definition and the text).
//
// A load that takes longer than a second calls progress.line with a line
// such as "triangulating: face 300000 of 1000000 after 1.2 s", at most once
// a second (the times can be set, for a test).
struct ObjProgress {
    std::function<void(const std::string& line)> line;
    std::chrono::milliseconds after{1000};
    std::chrono::milliseconds every{1000};
};
bool loadObjMesh(const std::string& path, Mesh& mesh, std::string& error,
                 ObjReport* report = nullptr, const ObjProgress& progress = {});

// "8 vertices, 6 faces (12 triangles); normals generated; ..." for a report.
std::string describeObjReport(const ObjReport& report);

}  // namespace host
