// The one exported function of the module, "createShaderObject" (C linkage,
// undecorated, the C calling convention). A host finds it with
// GetProcAddress or dlsym and calls it through a CreateShaderObjectFunction
// pointer. Installed for hosts beside ShaderObject.h; it includes no other
// header of this project.
#pragma once

#include <cstdint>

class ShaderObject;

// Mode 0 builds the Cg object, mode 1 the GLSL object; any other mode, or an
// allocation that fails, gives null (nothing is allocated, nothing said).
// hostArg is stored in the object's hostArg member and never read. Call it
// with the host's OpenGL context current: the GLSL object resolves its
// entry points while it is built. The new object has loaded nothing; the
// host goes on as ShaderObject.h says (textureService, isSupported,
// initialize, begin/end). The host owns the object from then on; the
// library keeps no reference to it and never frees it, so it lives until
// the module is unloaded.
using CreateShaderObjectFunction = ShaderObject*(uint32_t hostArg, uint32_t mode);

// Only the library's own build exports it; to a host this is a plain
// declaration.
#if !defined(TQS_BUILDING_PLUGIN)
#define TQS_EXPORT
#elif defined(_WIN32)
#define TQS_EXPORT __declspec(dllexport)
#else
#define TQS_EXPORT __attribute__((visibility("default")))
#endif

extern "C" TQS_EXPORT CreateShaderObjectFunction createShaderObject;
