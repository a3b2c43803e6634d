// The hand-written counterpart of the GLSL object's initialize on Mesa: the
// same four source files read, compiled and linked into the same two
// programs, and the same uniform names looked up, with nothing else.
#pragma once

#include <string>

#include "glcaps/GlHeaders.h"

namespace bench {

struct HandPrograms {
    GLhandleARB perspective = 0;
    GLhandleARB ortho = 0;
};

// Builds kv_Bump.vert/.frag and kv_Bump_ortho.vert/.frag from the data
// directory's "gl2" folder. False with a reason when a step fails.
bool buildByHand(const std::string& dataDir, HandPrograms& out, std::string& error);

void deleteProgram(GLhandleARB program);

}  // namespace bench
