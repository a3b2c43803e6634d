// What a draw reads from GL beyond the layer's own records: the colour sum
// NV vertex programs imply, and the formats of the textures the texture
// shader stages sample.
#pragma once

#include "tools/legacy-gl/GlHeaders.h"
#include "tools/legacy-gl/State.h"

namespace legacygl {

// Around a draw with fixed-function fragment processing: while an NV vertex
// program is bound and enabled, the colour sum is in operation whatever
// GL_COLOR_SUM says, for a program that writes a secondary colour (one that
// does not adds nothing, so it draws without); ARB programs keep the
// enable's meaning.
void colorSumBeforeDraw(ContextState& s);
void colorSumAfterDraw(ContextState& s);

// A GLSL program is current or a display list is being compiled: the draw
// is not the layer's to change (a program has no colour sum or combiners, a
// list would record the change).
bool drawTakenElsewhere();

// The internal format of the texture at level 0 of target on the active
// unit, in the names the fragment translator types: NV's signed formats for
// the snorm ones the layer stores them as.
GLenum sampledTextureFormat(GLenum target);

}  // namespace legacygl
