// The fragment state turned into ARB_fragment_program text.
//
// The text depends only on the state's shape (registers, mappings, usages,
// scales, biases, outputs, operations, targets, fog mode), never on values,
// so a layer caches one program per distinct text. The values go in as
// program.local parameters, which fragmentProgramLocals fills (global or
// per-stage constants chosen there, so enabling per-stage constants does not
// change the text):
//
//   local[2s], local[2s+1]   constant colours 0 and 1 seen by general stage s
//   local[16], local[17]     the global constants, read by the final combiner
//   local[18+3u]             unit u offset matrix (a1, a2, a3, a4)
//   local[19+3u]             unit u (offset scale, offset bias, 0, 0)
//   local[20+3u]             unit u constant eye vector (x, y, z, 0)
//
// Fog colour and parameters come from state.fog.
//
// Covered: every general and final combiner input, mapping, usage, scale,
// bias, dot product, mux and output register, per-stage constants, the colour
// sum clamp, the FOG register for each fog mode; the texture-shader
// operations of NV_texture_shader and the two 3D ones of NV_texture_shader2,
// with the stage consistency rules (an inconsistent stage works as NONE).
// Not reproduced:
//   - precision: all arithmetic is floating point, not 9-bit fixed point;
//     values are clamped where the register file holds them ([-1, 1] after
//     each general combiner, [0, 1] for constants and where the final
//     combiner maps its inputs);
//   - a dependent fetch's level of detail is the one the ARB program's TEX
//     derives from the computed coordinates;
//   - NV_texture_shader3's operations and remapping modes (inconsistent,
//     so NONE), DSDT_MAG_VIB's vibrance, HILO/DSDT border values and the
//     HI/LO/DS/DT/MAG scale and bias of pixel transfer (the layer's texture
//     storage);
//   - texture shaders without register combiners (the texture environment
//     after the shader stages): the text is empty whenever combiners are off.
#pragma once

#include "tools/legacy-gl/fragment/FragmentState.h"

#include <array>
#include <string>

namespace legacygl {

constexpr int kLocalStageConstants = 0;
constexpr int kLocalGlobalConstants = 16;
constexpr int kLocalTextureShader = 18;
constexpr int kFragmentLocalCount = kLocalTextureShader + 3 * kTextureShaderUnits;

using FragmentLocals = std::array<Color, kFragmentLocalCount>;

// The program text ("!!ARBfp1.0" ... "END"). With register combiners
// disabled the result is empty: the layer then leaves fixed-function
// fragment processing in place.
std::string translateFragmentProgram(const FragmentState& state);

// A short key of the state's shape: two states with the same key translate
// to the same text, so a layer can look its program up without translating.
std::string fragmentShapeKey(const FragmentState& state);

// The program.local values the text of the same state reads.
FragmentLocals fragmentProgramLocals(const FragmentState& state);

// GL_SHADER_CONSISTENT_NV of a unit: its own texture and operation, and
// the stages its operation depends on.
bool shaderStageConsistent(const FragmentState& state, int unit);

}  // namespace legacygl
