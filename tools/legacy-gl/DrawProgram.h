// The fragment program of one draw with register combiners.
#pragma once

#include "tools/legacy-gl/GlHeaders.h"
#include "tools/legacy-gl/fragment/FragmentState.h"

namespace legacygl {

// The state's program, loaded under a name the layer takes for this draw
// and left bound to GL_FRAGMENT_PROGRAM_ARB; 0 (binding unspecified) when
// the combiners make no program or the driver refused it.
GLuint makeDrawProgram(const FragmentState& state);

// Deletes a program makeDrawProgram made, once the draw is over.
void releaseDrawProgram(GLuint program);

}  // namespace legacygl
