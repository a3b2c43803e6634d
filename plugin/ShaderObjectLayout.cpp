// Pins the member layout that a separately built 32-bit host relies on.
#include "plugin/ShaderObject.h"

#include <cstddef>

#if defined(_WIN32) && !defined(_WIN64)
// offsetof on a class with virtual operations is conditionally supported; GCC
// gives the real offsets, which is exactly what is being pinned here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ShaderObject, hostArg) == 4, "hostArg");
static_assert(offsetof(ShaderObject, renderers) == 8, "renderers");
static_assert(offsetof(ShaderObject, vendor) == 264, "vendor");
static_assert(offsetof(ShaderObject, shaderName) == 520, "shaderName");
static_assert(offsetof(ShaderObject, hostWord) == 776, "hostWord");
static_assert(offsetof(ShaderObject, upToDate) == 780, "upToDate");
static_assert(offsetof(ShaderObject, invalidated) == 781, "invalidated");
static_assert(offsetof(ShaderObject, textureService) == 784, "textureService");
static_assert(sizeof(ShaderObject) == 788, "size of the common part");
#pragma GCC diagnostic pop
static_assert(sizeof(HostList) == 12, "reserved59 takes three 32-bit words");
#endif
