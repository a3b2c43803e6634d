// The first initialize of the demo material in a process, with its maps
// loaded through the reference host's texture service, for instruction
// counts under callgrind: collection is switched on only inside
// tqs_measured_initialize (valgrind --toggle-collect=tqs_measured_initialize).
//   tqs_bench_first_initialize cache-on|cache-off
// cache-on leaves Mesa's shader cache as the user has it (a run before the
// measured one fills it); cache-off makes every program a real compile.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/HostTextureService.h"
#include "host/OffscreenContext.h"
#include "plugin/Factory.h"
#include "plugin/ShaderObject.h"

extern "C" __attribute__((noinline)) bool tqs_measured_initialize(ShaderObject* object,
                                                                  const char* directory) {
    return object->initialize(directory);
}

int main(int argc, char** argv) {
    if (argc != 2 ||
        (std::strcmp(argv[1], "cache-on") != 0 && std::strcmp(argv[1], "cache-off") != 0)) {
        std::fprintf(stderr, "usage: %s cache-on|cache-off\n", argv[0]);
        return 2;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (std::strcmp(argv[1], "cache-off") == 0) {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
    }
    std::string error;
    auto context = host::OffscreenContext::create(256, 256, nullptr, error);
    if (!context || !context->makeCurrent()) {
        std::fprintf(stderr, "no Mesa context: %s\n", error.c_str());
        return 1;
    }
    host::HostTextureService textures;
    textures.setQuiet(true);
    ShaderObject* object = createShaderObject(0, 1);
    if (object == nullptr || !object->isSupported()) {
        std::fprintf(stderr, "the GLSL object is not supported here\n");
        return 1;
    }
    object->textureService = &textures;
    const bool ok = tqs_measured_initialize(object, TQS_BENCH_DATA_DIR);
    int loaded = 0;
    for (const auto& request : textures.requests()) {
        loaded += request.texture != 0 ? 1 : 0;
    }
    // The host never destroys shader objects; this one ends with the process.
    std::printf("initialize %s, %d of %zu maps loaded\n", ok ? "succeeded" : "failed", loaded,
                textures.requests().size());
    return ok && loaded == static_cast<int>(textures.requests().size()) ? 0 : 1;
}
