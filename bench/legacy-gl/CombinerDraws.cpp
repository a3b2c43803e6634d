// Draws with register combiners through the legacy-GL layer, for callgrind:
// a fixed number of one-quad draws, collection on only inside
// tqs_measured_draws.
//   tqs_bench_combiner_draws combiners|plain <draws>
// combiners: a four-stage combiner set-up made with the NV calls, so each
// draw binds the fragment program the layer made for that shape at the
// first draw; plain: the same quads with the combiners disabled (fixed-function
// fragments), the draw's cost without the layer's program. Run with the layer
// found as libGL.so.1 and preloaded (scripts/bench.sh does).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <EGL/egl.h>

#include "glcaps/GlHeaders.h"
#include "host/OffscreenContext.h"

namespace {

void quad() {
    glBegin(GL_QUADS);
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& xy : corners) {
        glVertex2f(xy[0], xy[1]);
    }
    glEnd();
}

}  // namespace

extern "C" __attribute__((noinline)) void tqs_measured_draws(long draws) {
    for (long i = 0; i < draws; ++i) {
        quad();
    }
    glFinish();
}

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "combiners") != 0 && std::strcmp(argv[1], "plain") != 0)) {
        std::fprintf(stderr, "usage: %s combiners|plain <draws>\n", argv[0]);
        return 2;
    }
    const bool combiners = std::strcmp(argv[1], "combiners") == 0;
    const long draws = std::strtol(argv[2], nullptr, 10);
    std::string error;
    std::unique_ptr<host::OffscreenContext> context =
        host::OffscreenContext::create(64, 64, nullptr, error);
    if (!context) {
        std::fprintf(stderr, "no offscreen context: %s\n", error.c_str());
        return 1;
    }
    const auto parameteri = reinterpret_cast<PFNGLCOMBINERPARAMETERINVPROC>(
        eglGetProcAddress("glCombinerParameteriNV"));
    const auto input =
        reinterpret_cast<PFNGLCOMBINERINPUTNVPROC>(eglGetProcAddress("glCombinerInputNV"));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (parameteri == nullptr || input == nullptr || extensions == nullptr ||
        std::strstr(extensions, "GL_NV_register_combiners") == nullptr) {
        std::fprintf(stderr, "the legacy-GL layer is not loaded (LD_PRELOAD)\n");
        return 1;
    }
    parameteri(GL_NUM_GENERAL_COMBINERS_NV, 4);
    for (int stage = 0; stage < 4; ++stage) {
        input(GL_COMBINER0_NV + stage, GL_RGB, GL_VARIABLE_C_NV, GL_SECONDARY_COLOR_NV,
              GL_EXPAND_NORMAL_NV, GL_RGB);
        input(GL_COMBINER0_NV + stage, GL_RGB, GL_VARIABLE_D_NV, GL_SPARE0_NV,
              GL_SIGNED_IDENTITY_NV, GL_RGB);
    }
    if (combiners) {
        glEnable(GL_REGISTER_COMBINERS_NV);
    }
    // One draw first, so that the translation and the driver's first
    // compile of the text are out of the measured part.
    quad();
    glFinish();
    tqs_measured_draws(draws);
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        std::fprintf(stderr, "GL error 0x%04X\n", err);
        return 1;
    }
    return 0;
}
