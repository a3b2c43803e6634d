// The GLSL begin + end of the DLL under Wine on Mesa, timed next to the
// minimal sequence: the OpenGL calls that a begin + end with three lights on
// cannot avoid, written here by hand and made through the same opengl32 in
// the same run. The library is loaded by path and driven by slot numbers,
// like a host built with another compiler.
//
//   tqs_wine_timing.exe --plugin=PATH --data-dir=PATH [--repetitions=N]
//                       [--blocks=N] [--pairs=N]
//
// Each repetition alternates blocks of `pairs` library pairs and `pairs`
// minimal pairs (`blocks` of each, the side that goes first swapping every
// block) and takes the ratio of the median block times; the summary gives
// the median of those ratios with their spread.
#include <windows.h>

#include <GL/gl.h>

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "Interleaved.h"
#include "PluginObject.h"
#include "RawObject.h"
#include "bench/MinimalSequence.h"

namespace {

constexpr uint32_t kGlslMode = 1;
constexpr int kSize = 64;
constexpr int kMaps = 4;

using UseProgram = void(APIENTRY*)(GLhandleARB);
using GetHandle = GLhandleARB(APIENTRY*)(GLenum);
using ActiveTexture = void(APIENTRY*)(GLenum);

// What the minimal sequence needs to know beforehand: the program the
// library binds and the maps it binds to units 0 to 3.
struct Minimal {
    // The fields are named like those of bench::MinimalPlan, which goes to the same
    // bench::minimalSequence; keep the two alike.
    UseProgram useProgram = nullptr;
    ActiveTexture activeTexture = nullptr;
    GLhandleARB program = 0;
    GLenum target[kMaps] = {};
    GLuint texture[kMaps] = {};
};

// The volatile store keeps the sequence's result in use, so the compiler cannot drop it.
volatile uintptr_t sink;

// The 35 calls of the minimal sequence with the scene's lights.
void minimalPair(const Minimal& m) {
    sink = bench::minimalSequence(m, wglGetCurrentContext);
}

// The object is an opaque pointer, reached only through the raw helpers. view is the modelview
// matrix that main reads back after setLights, and it is handed to every begin.
struct Library {
    void* object = nullptr;
    float view[16] = {};
};

// One timed unit on the library's side. The arguments match those of planMinimal, so the minimal
// sequence replays the state that this same begin sets up.
bool libraryPair(const Library& l) {
    const float aux[16] = {};
    const float box[6] = {-1, -1, -1, 1, 1, 1};
    const bool began =
        raw::callBool(l.object, raw::kBegin, uint32_t{0x00336699}, static_cast<const float*>(aux),
                      static_cast<const float*>(l.view), raw::Word{0}, raw::Word{1},
                      static_cast<const float*>(box), raw::Word{0});
    // end stands left of && so that it runs even when begin answered false; the other way round, a
    // failed begin would skip it.
    return raw::callBool(l.object, raw::kEnd) && began;
}

// Sets a perspective projection, a view and three lights, and leaves GL_MODELVIEW selected with
// the view on it, which main then reads. Nothing here is restored, so the state lasts through all
// the timing.
void setLights() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // At the distance of 2.5 used below, the half-width seen is 0.6 / 1.5 * 2.5 = 1.0.
    glFrustum(-0.6, 0.6, -0.6, 0.6, 1.5, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Has to come before the lights, because OpenGL transforms a light's position by the modelview
    // matrix of the moment. The spot at (0, 2, 2) is thus stored as (0, 2, -0.5) in eye space.
    glTranslatef(0.0f, 0.0f, -2.5f);
    glEnable(GL_LIGHTING);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float dim[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    // A last component of 0 makes the light directional, so the translation leaves key and fill
    // alone; the 1 in spot makes it positional.
    const float key[4] = {0.3f, 0.5f, 1.0f, 0.0f};
    const float fill[4] = {-0.6f, 0.2f, 0.8f, 0.0f};
    const float spot[4] = {0.0f, 2.0f, 2.0f, 1.0f};
    const float spotDirection[3] = {0.0f, -0.7f, -0.7f};
    const float* positions[3] = {key, fill, spot};
    for (int i = 0; i < 3; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        glLightfv(light, GL_POSITION, positions[i]);
        glLightfv(light, GL_DIFFUSE, white);
        glLightfv(light, GL_SPECULAR, white);
        glLightfv(light, GL_AMBIENT, dim);
        glEnable(light);
    }
    glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, spotDirection);
    glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30.0f);
}

// The program and maps a library begin leaves bound.
bool planMinimal(const Library& l, Minimal& m, std::string& error) {
    // wglGetProcAddress needs a current OpenGL context, so the window must exist by now. The step
    // through void* avoids compiler warnings about casts between unlike function types.
    m.useProgram = reinterpret_cast<UseProgram>(
        reinterpret_cast<void*>(wglGetProcAddress("glUseProgramObjectARB")));
    m.activeTexture = reinterpret_cast<ActiveTexture>(
        reinterpret_cast<void*>(wglGetProcAddress("glActiveTextureARB")));
    const auto getHandle =
        reinterpret_cast<GetHandle>(reinterpret_cast<void*>(wglGetProcAddress("glGetHandleARB")));
    if (m.useProgram == nullptr || m.activeTexture == nullptr || getHandle == nullptr) {
        error = "ARB_shader_objects or ARB_multitexture entry points missing";
        return false;
    }
    const float aux[16] = {};
    const float box[6] = {-1, -1, -1, 1, 1, 1};
    // A real begin, left open while its bindings are read and closed by the end below.
    if (!raw::callBool(l.object, raw::kBegin, uint32_t{0x00336699}, static_cast<const float*>(aux),
                       static_cast<const float*>(l.view), raw::Word{0}, raw::Word{1},
                       static_cast<const float*>(box), raw::Word{0})) {
        error = "begin answered false";
        return false;
    }
    m.program = getHandle(GL_PROGRAM_OBJECT_ARB);
    for (int i = 0; i < kMaps; ++i) {
        m.activeTexture(GL_TEXTURE0_ARB + i);
        GLint plain = 0;
        GLint cube = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &plain);
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP_ARB, &cube);
        // The cube map wins when a unit has both kinds bound: with cube 7 and plain 3 the plan
        // takes the cube target and name 7.
        m.target[i] = cube != 0 ? GL_TEXTURE_CUBE_MAP_ARB : GL_TEXTURE_2D;
        m.texture[i] = static_cast<GLuint>(cube != 0 ? cube : plain);
        if (m.texture[i] == 0) {
            // No return here: the loop has to finish so that the active unit goes back to 0 and
            // end closes the begin. A later error replaces this text.
            error = "no map bound to unit " + std::to_string(i) + " after begin";
        }
    }
    m.activeTexture(GL_TEXTURE0_ARB);
    if (!raw::callBool(l.object, raw::kEnd)) {
        error = "end answered false";
    }
    if (m.program == 0) {
        error = "no program bound after begin";
    }
    // Success is read from the text alone, so the caller must pass an empty error.
    return error.empty();
}

}  // namespace

int main(int argc, char** argv) {
    timing::Options options;
    if (!timing::parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --plugin=PATH --data-dir=PATH [--repetitions=N] [--blocks=N] "
                     "[--pairs=N]\n",
                     argv[0]);
        return 2;
    }
    GlWindow window(kSize, kSize, "timing");
    if (!window.failure().empty()) {
        std::fprintf(stderr, "window: %s\n", window.failure().c_str());
        return 1;
    }
    Library library;
    library.object = timing::readyObject(options.plugin, options.data, kGlslMode,
                                         "the GLSL object is not supported or does not initialise");
    if (library.object == nullptr) {
        return 1;
    }
    setLights();
    glGetFloatv(GL_MODELVIEW_MATRIX, library.view);
    Minimal minimal;
    std::string error;
    if (!planMinimal(library, minimal, error)) {
        std::fprintf(stderr, "minimal sequence: %s\n", error.c_str());
        return 1;
    }
    if (glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "an OpenGL error after the set-up\n");
        return 1;
    }
    // Warm-up and repetitions: both sides alternate block by block.
    timing::Summary s;
    const bool ok = timing::run(
        options, "minimal", [&] { return libraryPair(library); }, [&] { minimalPair(minimal); }, s);
    if (!ok) {
        std::fprintf(stderr, "begin or end answered false while timed\n");
        return 1;
    }
    std::printf(
        "wine pair: library %.1f ns, minimal %.1f ns, ratio %.3f (min %.3f, max %.3f, cv %.1f%%, "
        "%d repetitions of %d blocks of %d pairs, minimal 35 calls)\n",
        s.library * 1e9, s.reference * 1e9, s.ratio, s.minRatio, s.maxRatio, s.cvPercent,
        options.repetitions, options.blocks, options.pairs);
    return 0;
}
