// The GL, GLX and EGL declarations the layer defines functions of. Included
// with default visibility, so each definition in the layer is exported under
// its published name while the rest of the library stays hidden.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifndef GLX_GLXEXT_PROTOTYPES
#define GLX_GLXEXT_PROTOTYPES 1
#endif

#pragma GCC visibility push(default)
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#pragma GCC visibility pop
