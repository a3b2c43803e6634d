// The one include point of NVIDIA's Cg runtime (cg.dll, libCg) and of its
// OpenGL binding (cgGL.dll, libCgGL) for the Cg back end: the toolkit's own
// headers. The DLL imports both libraries by their published names (see
// cg.def and cgGL.def); the tests link a stand-in built against the same
// declarations.
#pragma once

// <Cg/cgGL.h> includes <GL/gl.h>; on Windows that needs <windows.h> first.
#include "glcaps/GlHeaders.h"

#include <Cg/cg.h>
#include <Cg/cgGL.h>

// The runtime's entry points use the C calling convention on Windows
// (CGENTRY is __cdecl there); callbacks handed to it are declared with it.
#define CGAPI_CALL CGENTRY
