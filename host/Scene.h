// One frame as a host's viewer draws it with a material: clear, camera,
// begin, the geometry, end.
#pragma once

#include <cstdint>
#include <string>

#include "host/Camera.h"
#include "host/GlFunctions.h"
#include "host/Mesh.h"

class ShaderObject;

namespace host {

// Clears colour and depth and enables depth testing.
void clearFrame(float red, float green, float blue);

// Loads the camera, then begin (colour 0x00BBGGRR, the camera's view matrix
// and projection kind), draws the mesh, end. False with the failing step in
// failure when begin or end answers false; the mesh is drawn either way, as
// a host's viewer draws its geometry whatever the material says.
bool drawWithMaterial(ShaderObject& material, const Camera& camera, const Mesh& mesh,
                      uint32_t color, const GlFunctions& gl, std::string& failure);

}  // namespace host
