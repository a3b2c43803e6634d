// Wavefront OBJ parts for the reference host: read with tinyobjloader, every
// face index checked against what the file defines, faces triangulated by
// ear clipping on their own plane, centred on the bounding box and scaled
// so the farthest vertex is 1 unit from the centre, as the built-in parts
// are.
#pragma once

#include <cstddef>
#include <string>

#include "host/Mesh.h"

namespace host {

// Repeats of the maps per unit of the scaled part where the file gives no
// map coordinates (about the built-in sphere's grain).
constexpr float kGeneratedGrain = 1.0f;

// What loading found and made, for the one line the tool prints.
struct ObjReport {
    size_t vertices = 0;   // positions the file defines
    size_t faces = 0;      // faces of three or more corners
    size_t triangles = 0;  // after triangulation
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
// False with a one-line reason when the file cannot be read, holds no face,
// has an index out of range (naming the face, the kind of index, the index
// as written and how many the file defines) or a coordinate that is not a
// finite number.
bool loadObjMesh(const std::string& path, Mesh& mesh, std::string& error,
                 ObjReport* report = nullptr);

// "8 vertices, 6 faces (12 triangles); normals generated; ..." for a report.
std::string describeObjReport(const ObjReport& report);

}  // namespace host
