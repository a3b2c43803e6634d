// The scene of the benchmarks on the fake OpenGL: three lights of different
// kinds (so every branch of the light read-back runs), the extensions both
// back ends need, and the two objects as the factory makes them, initialised
// on the demo data directory.
#pragma once

#include <cstdint>

#include "cg/CgTexBumpShader.h"
#include "glsl/GlslTexEnvShader.h"
#include "tests/fakes/FakeTextureService.h"

namespace bench {

// The begin arguments every benchmark uses.
struct DrawArguments {
    uint32_t color = 0x00336699;
    float auxMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A view looking down a slanted axis: elements 2, 6 and 10 are not unit.
    float viewMatrix[16] = {0.8f,  0.36f, 0.48f, 0, 0, 0.8f, -0.6f, 0,
                            -0.6f, 0.48f, 0.64f, 0, 0, 0,    -3.6f, 1};
    float box[6] = {-1, -1, -1, 1, 1, 1};
    bool perspective = true;
};

const DrawArguments& drawArguments();

// Resets the fakes, turns recording off, sets the lights and extensions.
void resetFakeScene();

// Makes the fake OpenGL and the Cg stand-in bare: their calls then cost next
// to nothing (no log, no counts, no checks of uploads, no values recorded by
// name). For the measured loops, after every set-up that reads those back.
void makeFakesBare();

struct FakeObjects {
    GlslTexEnvShader* glsl = nullptr;
    CgTexBumpShader* cg = nullptr;
};

// Both objects from the factory, initialised and drawn once (so that the
// perspective Cg pair is compiled): the steady state of a viewer. Null
// members and a message in `error` on failure.
FakeObjects makeFakeObjects(FakeTextureService& textures, const char*& error);

bool beginWith(ShaderObject& object, const DrawArguments& args);

}  // namespace bench
