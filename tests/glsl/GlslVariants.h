// Both builds of the GLSL leaf in one test program: the library's, with the
// uniform shadow, and tqs_glsl_unshadowed's, which sends every uniform at
// every begin. Each is reached through the interface and its programs only.
#pragma once

#include <array>
#include <cstdint>

#include "glcaps/GlHeaders.h"
#include "plugin/ShaderObject.h"

namespace glsltest {

enum class Variant { Shadowed, Unshadowed };

// A GlslTexEnvShader named as the factory names it ("PlasticMT11040",
// "Bump"); give it back to destroyTexEnv.
ShaderObject* makeTexEnv(Variant variant, uint32_t hostArg);
void destroyTexEnv(Variant variant, ShaderObject* object);
// Its programs: slot 0 perspective and orthographic, then slot 1's.
std::array<GLhandleARB, 4> programsOf(Variant variant, ShaderObject* object);

// The unshadowed build's side, compiled without the shadow.
namespace unshadowed_build {
ShaderObject* make(uint32_t hostArg);
void destroy(ShaderObject* object);
std::array<GLhandleARB, 4> programs(ShaderObject* object);
// Forgets the programs its objects share (those of a fake reset since).
void forgetSharedPrograms();
}  // namespace unshadowed_build

}  // namespace glsltest
