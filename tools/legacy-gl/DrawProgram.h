// The fragment program of one draw with register combiners.
#pragma once

#include "tools/legacy-gl/GlHeaders.h"
#include "tools/legacy-gl/fragment/FragmentState.h"

namespace legacygl {

// The state's program in the current share group, made and loaded at the
// first draw of its shape and kept for the draws after; 0 when the
// combiners make no program or the driver refused it. The binding of
// GL_FRAGMENT_PROGRAM_ARB is unspecified afterwards.
GLuint makeDrawProgram(const FragmentState& state);

}  // namespace legacygl
