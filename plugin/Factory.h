// The one exported function of the module.
#pragma once

#include <cstdint>

#include "plugin/ShaderObject.h"

#if defined(_WIN32)
#define TQS_EXPORT __declspec(dllexport)
#else
#define TQS_EXPORT __attribute__((visibility("default")))
#endif

// Mode 0 builds the Cg object, mode 1 the GLSL object; any other mode, or an
// allocation that fails, gives null. The host owns the object from then on.
extern "C" TQS_EXPORT ShaderObject* createShaderObject(uint32_t hostArg, uint32_t mode);
