// The scene of the benchmarks on Mesa (llvmpipe through EGL): offscreen
// contexts sharing their objects, the reference host's texture service and
// lights, GLSL objects from the factory initialised on the demo data, and a
// frame of many small meshes.
#pragma once

#include <memory>

#include "glsl/GlslTexEnvShader.h"
#include "host/Camera.h"
#include "host/GlFunctions.h"
#include "host/HostTextureService.h"
#include "host/Mesh.h"
#include "host/OffscreenContext.h"

namespace bench {

constexpr int kFrameSize = 256;
constexpr int kMeshesPerFrame = 1000;

struct MesaScene {
    std::unique_ptr<host::OffscreenContext> first;
    std::unique_ptr<host::OffscreenContext> second;  // shares with first
    host::GlFunctions gl;
    host::HostTextureService textures;
    host::Camera camera;
    host::Mesh mesh;  // a small sphere
    float placements[kMeshesPerFrame][3];
    uint32_t color = 0x00336699;
};

// Software rendering, no shader cache on disk, two contexts, the "studio"
// lights; the first context is current afterwards. Null with a reason.
std::unique_ptr<MesaScene> makeMesaScene(std::string& error);

// A GLSL object from the factory, initialised in the current context; null
// when that fails.
GlslTexEnvShader* makeMesaObject(MesaScene& scene);

// Clear, camera and lights: what a viewer does before its geometry.
void startFrame(const MesaScene& scene);
// Places mesh i of the frame on the modelview stack (push; pop it after).
void placeMesh(const MesaScene& scene, int i);

// begin with the scene's colour, camera and perspective projection.
bool beginWith(ShaderObject& object, const MesaScene& scene);

// Program objects alive in the shared namespace.
int liveProgramCount(const MesaScene& scene);

}  // namespace bench
