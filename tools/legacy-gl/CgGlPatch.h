// The one change the layer makes to NVIDIA's libCgGL 3.1.0013: its fp20 bind
// refuses to set up texture shaders on any driver it did not initialise them
// on itself, judging by flags taken from the extension string and asking the
// driver nothing. The layer sets that build's "texture shaders initialised"
// byte, after checking the file's MD5 and the instruction that tests it;
// any other build is left alone with one line on standard error.
#pragma once

namespace legacygl {

// Once per process, when libCgGL is loaded; later calls do nothing.
void patchCgGlTextureShaderCheck();

}  // namespace legacygl
