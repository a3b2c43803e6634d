// What the shading comparisons share: the material built on one of the
// comparison data directories, a flat panel mesh, and one frame drawn either
// through the material or with fixed-function lighting alone.
#pragma once

#include <ostream>
#include <string>

#include "host/Camera.h"
#include "host/Mesh.h"
#include "host/image/Image.h"
#include "plugin/ShaderObject.h"
#include "tests/support/NamedCase.h"

namespace itest {

// One of the four GLSL programs the object can draw with: the first pairs
// or the fallbacks (from a data directory that holds only those), with the
// perspective or the orthographic projection.
struct ProgramChoice {
    const char* name;
    bool fallback;
    bool perspective;
};
extern const ProgramChoice kProgramChoices[4];
TQS_NAMED_CASE(ProgramChoice)

// The material initialised on variants/<folder> (or <folder>-fallback), made
// once per directory and kept, as a host keeps its objects.
ShaderObject& shadingMaterial(const std::string& folder, bool fallback);

// A square panel in the xy plane, side 2.4, facing +z, tangent along +x,
// split into fine triangles.
host::Mesh makePanel(int segments);

struct Frame {
    const host::Mesh* mesh = nullptr;
    bool perspective = true;
    // Model rotation (degrees about the y axis, then about the x axis),
    // applied after the camera's view: the camera stays put.
    float yawDegrees = 0.0f;
    float pitchDegrees = 0.0f;
    uint32_t color = 0xFFFFFF;
};

// Clears to black, loads the camera (looking down -z from 3.6 units) and the
// model rotation, then begin / draw / end. Fails the current test when begin
// or end answers false.
image::Rgba8Image drawThroughMaterial(ShaderObject& material, const Frame& frame);

// The same frame with no program current and whatever fixed-function
// lighting and material state the caller has set.
image::Rgba8Image drawFixedFunction(const Frame& frame);

}  // namespace itest
