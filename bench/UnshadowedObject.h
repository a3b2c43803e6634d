// The GLSL object of tqs_glsl_unshadowed (every begin sends every uniform),
// made and named as the factory makes the library's, for the benchmarks'
// comparisons with the uniform shadow.
#pragma once

#include "plugin/ShaderObject.h"
#include "plugin/TextureService.h"

namespace bench {

// Initialised on dataDir with the current context; null when that fails.
ShaderObject* makeUnshadowedGlsl(TextureService* textures, const char* dataDir);

}  // namespace bench
