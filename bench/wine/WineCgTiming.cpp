// The Cg begin + end of the DLL under Wine on NVIDIA's runtime (cg.dll and
// cgGL.dll the Wine builtins of tools/cg-wine, the i386 legacy-GL layer in
// the process), timed next to the same runtime calls made here by hand
// through the same cg.dll and cgGL.dll, on a pair this program compiles from
// the same files in a context of its own. The library is loaded by path and
// driven by slot numbers, like a host built with another compiler.
//
//   tqs_wine_cg_timing.exe --plugin=PATH --data-dir=PATH [--repetitions=N]
//                          [--blocks=N] [--pairs=N]
//
// Each repetition alternates blocks of `pairs` library pairs and `pairs` pairs
// by hand (`blocks` of each, the side that goes first swapping every block)
// and takes the ratio of the median block times; the summary gives the median
// of those ratios with their spread.
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "Interleaved.h"
#include "PluginObject.h"
#include "RawObject.h"

namespace {

// The mode readyObject hands to createShaderObject as its second argument.
constexpr uint32_t kCgMode = 0;
constexpr int kSize = 64;
// The Cg runtime's values (its published headers).
constexpr int kCgSource = 4112;
// These two numbers go both to createProgramFromFile and to enableProfile and disableProfile. They
// have to agree in all three places, or byHandPair would switch on a profile other than the one
// its programs were compiled for.
constexpr int kVp20 = 6146;
constexpr int kFp20 = 6147;
// kIdentity and kInverseTranspose are transforms, the last argument of setStateMatrixParameter;
// kModelView and kModelViewProjection are matrices, the argument before it. Both are plain ints,
// so the compiler does not notice a swap.
constexpr int kIdentity = 0;
constexpr int kInverseTranspose = 3;
constexpr int kModelView = 4;
constexpr int kModelViewProjection = 7;

// F is deduced from the pointer passed in, so the export is cast to whatever signature that member
// declares and a wrong declaration still compiles. A missing export leaves `out` null and answers
// false.
template <typename F>
bool resolve(HMODULE module, const char* name, F& out) {
    out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return out != nullptr;
}

// The runtime's entry points as the DLL imports them.
struct Runtime {
    // __cdecl is spelled out on each pointer because on 32-bit x86 the convention decides who
    // removes the arguments from the stack; a mismatch would corrupt it at run time.
    void*(__cdecl* createContext)() = nullptr;
    void*(__cdecl* createProgramFromFile)(void*, int, const char*, int, const char*,
                                          const char**) = nullptr;
    void*(__cdecl* getNamedParameter)(void*, const char*) = nullptr;
    int(__cdecl* getError)() = nullptr;
    void(__cdecl* loadProgram)(void*) = nullptr;
    void(__cdecl* bindProgram)(void*) = nullptr;
    void(__cdecl* enableProfile)(int) = nullptr;
    void(__cdecl* disableProfile)(int) = nullptr;
    void(__cdecl* setParameter1f)(void*, float) = nullptr;
    void(__cdecl* setParameter4f)(void*, float, float, float, float) = nullptr;
    void(__cdecl* setParameter3fv)(void*, const float*) = nullptr;
    void(__cdecl* setParameter4fv)(void*, const float*) = nullptr;
    void(__cdecl* setStateMatrixParameter)(void*, int, int) = nullptr;
    void(__cdecl* setTextureParameter)(void*, GLuint) = nullptr;
    void(__cdecl* enableTextureParameter)(void*) = nullptr;
    void(__cdecl* disableTextureParameter)(void*) = nullptr;

    // GetModuleHandleA only finds modules already in the process and loads nothing, so this has to
    // run after readyObject has loaded the library. That is also how both sides come to use the
    // same runtime modules. The chain stops at the first name not found and leaves the later
    // pointers null, so after false none of the table should be used.
    bool resolveAll() {
        HMODULE cg = GetModuleHandleA("cg.dll");
        HMODULE gl = GetModuleHandleA("cgGL.dll");
        return cg != nullptr && gl != nullptr && resolve(cg, "cgCreateContext", createContext) &&
               resolve(cg, "cgCreateProgramFromFile", createProgramFromFile) &&
               resolve(cg, "cgGetNamedParameter", getNamedParameter) &&
               resolve(cg, "cgGetError", getError) && resolve(gl, "cgGLLoadProgram", loadProgram) &&
               resolve(gl, "cgGLBindProgram", bindProgram) &&
               resolve(gl, "cgGLEnableProfile", enableProfile) &&
               resolve(gl, "cgGLDisableProfile", disableProfile) &&
               resolve(gl, "cgGLSetParameter1f", setParameter1f) &&
               resolve(gl, "cgGLSetParameter4f", setParameter4f) &&
               resolve(gl, "cgGLSetParameter3fv", setParameter3fv) &&
               resolve(gl, "cgGLSetParameter4fv", setParameter4fv) &&
               resolve(gl, "cgGLSetStateMatrixParameter", setStateMatrixParameter) &&
               resolve(gl, "cgGLSetTextureParameter", setTextureParameter) &&
               resolve(gl, "cgGLEnableTextureParameter", enableTextureParameter) &&
               resolve(gl, "cgGLDisableTextureParameter", disableTextureParameter);
    }
};

// The perspective pair compiled and loaded here, its parameters, two maps.
struct ByHand {
    Runtime rt;
    // The handles below are filled by prepare and stay null for a parameter that the program does
    // not declare.
    void* vertex = nullptr;
    void* fragment = nullptr;
    void* worldViewProj = nullptr;
    void* world = nullptr;
    void* worldIT = nullptr;
    void* doubleSided = nullptr;
    void* transparency = nullptr;
    void* eyeDir = nullptr;
    void* lightDir[3] = {};
    void* lightColor[3] = {};
    void* lightSpec[3] = {};
    void* lightType = nullptr;
    void* specularScale = nullptr;
    void* ambient = nullptr;
    void* diffuseMaterial = nullptr;
    void* normalMap = nullptr;
    void* illuminationMap = nullptr;
    GLuint normalTexture = 0;
    GLuint illuminationTexture = 0;
    // Counted afresh by each byHandPair. The handles do not change after prepare, so each pair
    // gives the same number.
    int calls = 0;  // runtime calls of one pair
};

// Needs an OpenGL context current, for loading the programs and maps, and the library already
// loaded, for resolveAll. On false, `error` names the step and h is only partly filled.
bool prepare(const std::string& data, ByHand& h, std::string& error) {
    if (!h.rt.resolveAll()) {
        error = "cg.dll or cgGL.dll lacks an entry point, or is not loaded";
        return false;
    }
    // The handle is not kept beyond this function, and the context is never destroyed: its
    // programs and parameters have to stay valid for as long as byHandPair uses them.
    void* context = h.rt.createContext();
    const std::string shaders = data + "\\cg\\";
    h.vertex = h.rt.createProgramFromFile(context, kCgSource, (shaders + "kv_Bumpv.cg").c_str(),
                                          kVp20, "main", nullptr);
    h.fragment = h.rt.createProgramFromFile(context, kCgSource, (shaders + "kv_Bumpp.cg").c_str(),
                                            kFp20, "main", nullptr);
    // Tested before the handles go on to loadProgram and the parameter lookups.
    if (h.vertex == nullptr || h.fragment == nullptr) {
        error = "the perspective pair did not compile";
        return false;
    }
    // A program has to be loaded before it can be bound, and byHandPair only binds; this keeps the
    // one-time cost out of the timed pairs.
    h.rt.loadProgram(h.vertex);
    h.rt.loadProgram(h.fragment);
    // Looks up `a`, and tries `b` only if `a` is missing and a second name was given. Without
    // WorldViewProj, for example, the handle of ModelViewProj is taken; if neither exists the
    // result is null.
    auto named = [&](void* program, const char* a, const char* b = nullptr) {
        void* p = h.rt.getNamedParameter(program, a);
        return p != nullptr || b == nullptr ? p : h.rt.getNamedParameter(program, b);
    };
    h.worldViewProj = named(h.vertex, "WorldViewProj", "ModelViewProj");
    h.world = named(h.vertex, "World");
    h.worldIT = named(h.vertex, "WorldIT");
    h.doubleSided = named(h.vertex, "doubleSided");
    h.transparency = named(h.fragment, "Transparency");
    h.eyeDir = named(h.vertex, "EyeDir");
    const char* dirs[3] = {"LightDir1", "LightDir2", "LightDir3"};
    const char* colors[3] = {"LightColor1", "LightColor2", "LightColor3"};
    const char* specs[3] = {"LightSpec1", "LightSpec2", "LightSpec3"};
    // The light values are split between the two programs. For i = 1, LightDir2 and LightSpec2
    // come from the vertex program but LightColor2 from the fragment program; for i = 2 all three
    // come from the vertex program.
    for (int i = 0; i < 3; ++i) {
        h.lightDir[i] = named(h.vertex, dirs[i]);
        h.lightColor[i] = named(i < 2 ? h.fragment : h.vertex, colors[i]);
        h.lightSpec[i] = named(i < 1 ? h.fragment : h.vertex, specs[i]);
    }
    h.lightType = named(h.vertex, "LightType");
    h.specularScale = named(h.fragment, "SpecularScale");
    h.ambient = named(h.fragment, "AmbientLight");
    h.diffuseMaterial = named(h.fragment, "DiffuseMaterial");
    h.normalMap = named(h.fragment, "NormalMap");
    h.illuminationMap = named(h.fragment, "IlluminationMap");
    h.normalTexture = loadTextureFile(data + "\\textures\\PlasticMT11040\\NormalMap.dds", false);
    h.illuminationTexture =
        loadTextureFile(data + "\\textures\\bumpShaders\\SpecIlluminationMap.dds", false);
    if (h.normalTexture == 0 || h.illuminationTexture == 0) {
        error = "a map did not load";
        return false;
    }
    // The runtime holds an error until it is read, so this one read covers the compiling, loading
    // and lookups above.
    if (h.rt.getError() != 0) {
        error = "the runtime reported an error while preparing";
        return false;
    }
    return true;
}

// Takes the error values byHandPair has read; a volatile store cannot be optimised away, so they
// count as used.
volatile int sink;

// The runtime calls of the library's begin + end, by hand: the error checks,
// profiles and bindings, the values the pair declares, the maps.
void byHandPair(ByHand& h) {
    const Runtime& rt = h.rt;
    // Static, so that no time goes into building it in each pair. setParameter3fv is given the
    // same array and reads its first three floats.
    static const float v4[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    int calls = 0;
    // Skips a parameter the pair does not declare and counts only calls really made.
    auto set4fv = [&](void* p) {
        if (p != nullptr) {
            rt.setParameter4fv(p, v4);
            ++calls;
        }
    };
    int seen = rt.getError();
    rt.enableProfile(kVp20);
    rt.enableProfile(kFp20);
    rt.bindProgram(h.vertex);
    rt.bindProgram(h.fragment);
    // The count is kept by hand in groups, here one getError, two profiles and two bindings, so a
    // call added or removed needs its group changed too. The unconditional calls come to 5 + 4 + 1
    // + 6 + 5 = 21, and up to 13 more depend on which parameters exist, which makes 34 at most.
    calls += 5;
    if (h.transparency != nullptr) {
        rt.setParameter1f(h.transparency, 1.0f);
        ++calls;
    }
    if (h.doubleSided != nullptr) {
        rt.setParameter1f(h.doubleSided, 1.0f);
        ++calls;
    }
    // These read the OpenGL matrices as they stand at the call, so setLights must have run before.
    // WorldIT gets the inverse transpose of the modelview matrix, the form that normals need.
    rt.setStateMatrixParameter(h.worldViewProj, kModelViewProjection, kIdentity);
    rt.setStateMatrixParameter(h.worldIT, kModelView, kInverseTranspose);
    rt.setStateMatrixParameter(h.world, kModelView, kIdentity);
    rt.setParameter3fv(h.eyeDir, v4);
    calls += 4;
    for (int i = 0; i < 3; ++i) {
        if (h.lightDir[i] != nullptr) {
            rt.setParameter4f(h.lightDir[i], 0.3f, 0.5f, 0.8f, 1.0f);
            ++calls;
        }
        set4fv(h.lightColor[i]);
        set4fv(h.lightSpec[i]);
    }
    set4fv(h.lightType);
    rt.setParameter1f(h.specularScale, 0.0f);
    ++calls;
    set4fv(h.ambient);
    rt.setParameter4fv(h.diffuseMaterial, v4);
    rt.setTextureParameter(h.normalMap, h.normalTexture);
    rt.enableTextureParameter(h.normalMap);
    rt.setTextureParameter(h.illuminationMap, h.illuminationTexture);
    rt.enableTextureParameter(h.illuminationMap);
    seen += rt.getError();
    // One setParameter4fv, four texture calls and the getError.
    calls += 6;
    // end
    rt.disableTextureParameter(h.normalMap);
    rt.disableTextureParameter(h.illuminationMap);
    rt.disableProfile(kVp20);
    rt.disableProfile(kFp20);
    seen += rt.getError();
    calls += 5;
    h.calls = calls;
    sink = seen;
}

// The object comes from readyObject and is not freed here; `view` is the modelview matrix, copied
// once after setLights.
struct Library {
    void* object = nullptr;
    float view[16] = {};
};

bool libraryPair(const Library& l) {
    const float aux[16] = {};
    const float box[6] = {-1, -1, -1, 1, 1, 1};
    const bool began =
        raw::callBool(l.object, raw::kBegin, uint32_t{0x00336699}, static_cast<const float*>(aux),
                      static_cast<const float*>(l.view), raw::Word{0}, raw::Word{1},
                      static_cast<const float*>(box), raw::Word{0});
    // End is the left operand on purpose: it runs even when begin answered false. The other way
    // round, && would skip it and leave that begin without its end.
    return raw::callBool(l.object, raw::kEnd) && began;
}

// glLightfv transforms a position by the modelview matrix current at that moment, so the
// translation has to come before the lights. The spot at (0, 2, 2) is stored at (0, 2, -0.5) in
// eye space, while key and fill, with w = 0, are directions that the translation does not change.
// The modelview matrix is left as the current one for both sides to read.
void setLights() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.6, 0.6, -0.6, 0.6, 1.5, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.5f);
    glEnable(GL_LIGHTING);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float dim[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    const float key[4] = {0.3f, 0.5f, 1.0f, 0.0f};
    const float fill[4] = {-0.6f, 0.2f, 0.8f, 0.0f};
    const float spot[4] = {0.0f, 2.0f, 2.0f, 1.0f};
    const float* positions[3] = {key, fill, spot};
    for (int i = 0; i < 3; ++i) {
        // OpenGL defines the light names as consecutive values, so adding the index is valid.
        const GLenum light = GL_LIGHT0 + i;
        glLightfv(light, GL_POSITION, positions[i]);
        glLightfv(light, GL_DIFFUSE, white);
        glLightfv(light, GL_SPECULAR, white);
        glLightfv(light, GL_AMBIENT, dim);
        glEnable(light);
    }
}

}  // namespace

// Exits with 2 for bad options, 1 when a step fails or a library pair answers false, and 0 after
// the summary.
int main(int argc, char** argv) {
    timing::Options options;
    if (!timing::parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --plugin=PATH --data-dir=PATH [--repetitions=N] [--blocks=N] "
                     "[--pairs=N]\n",
                     argv[0]);
        return 2;
    }
    // Comes first because all the OpenGL work below needs its context, and stays in scope until
    // main returns.
    GlWindow window(kSize, kSize, "cg timing");
    if (!window.failure().empty()) {
        std::fprintf(stderr, "window: %s\n", window.failure().c_str());
        return 1;
    }
    Library library;
    // This also brings the library into the process, which prepare relies on to find cg.dll and
    // cgGL.dll.
    library.object = timing::readyObject(
        options.plugin, options.data, kCgMode,
        "the Cg object is not supported or does not initialise (is the legacy-GL "
        "layer in the process?)");
    if (library.object == nullptr) {
        return 1;
    }
    setLights();
    // Hands the library the same modelview matrix that the pair by hand reads from OpenGL state.
    glGetFloatv(GL_MODELVIEW_MATRIX, library.view);
    // The first perspective begin compiles the perspective pair: not timed.
    if (!libraryPair(library)) {
        std::fprintf(stderr, "the library's first begin + end answered false\n");
        return 1;
    }
    ByHand byHand;
    std::string error;
    if (!prepare(options.data, byHand, error)) {
        std::fprintf(stderr, "by hand: %s\n", error.c_str());
        return 1;
    }
    // One untimed pair, so that first-use costs and OpenGL errors show up before the timing.
    byHandPair(byHand);
    // OpenGL keeps an error flag until it is read, so an error found here may also stem from
    // setLights or from the library's first pair.
    if (byHand.rt.getError() != 0 || glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "a Cg or OpenGL error after the set-up\n");
        return 1;
    }
    // Warm-up and repetitions: both sides alternate block by block.
    timing::Summary s;
    // An answer of false from a single library pair, even in the warm-up, makes the whole run
    // false, and no summary is printed then.
    const bool ok = timing::run(
        options, "by hand", [&] { return libraryPair(library); }, [&] { byHandPair(byHand); }, s);
    if (!ok) {
        std::fprintf(stderr, "begin or end answered false while timed\n");
        return 1;
    }
    // The summary holds seconds per pair, so 2.5e-6 is printed as 2500.0 ns; the ratio is library
    // over by hand, and above 1 the library is the slower side.
    std::printf(
        "wine cg pair: library %.1f ns, by hand %.1f ns, ratio %.3f (min %.3f, max %.3f, cv "
        "%.1f%%, %d repetitions of %d blocks of %d pairs, by hand %d runtime calls)\n",
        s.library * 1e9, s.reference * 1e9, s.ratio, s.minRatio, s.maxRatio, s.cvPercent,
        options.repetitions, options.blocks, options.pairs, byHand.calls);
    return 0;
}
