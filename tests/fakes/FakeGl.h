// A recording fake of the OpenGL 1.1 and GLU functions the library calls, of
// the ARB shader-object entry points it resolves, and of the window-system
// seam. Test programs link it in place of the system's OpenGL: the library
// still calls OpenGL by its published names.
//
// Every call is recorded with its arguments (unless recording is off) and
// counted (unless the fake is bare, for benchmarks). State is kept well enough to assert on what a
// component left behind: programs, shaders, uniform values per program, textures and their
// parameters, bindings per unit, the blend function and enables.
//
// Misuse raises the error a real driver raises, so suites can catch it:
// glUniform* whose size or kind does not match the declaration (vec3 data into
// a vec4, floats into a sampler, an array upload into a single value), unknown
// uniform locations, using a program that is not linked, invalid texture
// filter or wrap values, GL_REGISTER_COMBINERS_NV without its extension, and
// glGet* of a state variable the fake does not model (GL_INVALID_ENUM, output
// left untouched).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "glcaps/GlHeaders.h"
#include "glcaps/GlslEntryPoints.h"
#include "platform/PixelFormatRule.h"
#include "tests/fakes/FakeUniformParser.h"

namespace fakegl {

// The pixel format's double-buffer flag (PFD_DOUBLEBUFFER): present on an
// ordinary window's format, and no part of the rule.
constexpr uint32_t kPfdDoubleBuffer = 0x01;

struct Call {
    std::string fn;            // published name, e.g. "glTexParameteri"
    std::vector<double> args;  // numeric arguments in order (pointers omitted)
    std::string text;          // string argument, if any (uniform or proc name)
};

struct Light {
    bool enabled = false;
    float position[4] = {0, 0, 1, 0};
    float diffuse[4] = {0, 0, 0, 1};
    float specular[4] = {0, 0, 0, 1};
    float ambient[4] = {0, 0, 0, 1};
    float spotCutoff = 180.0f;
};

struct ShaderObj {
    int group = 0;  // the share group it was made in
    GLenum type = 0;
    std::string source;  // exactly the bytes handed to glShaderSourceARB
    bool compiled = false;
    bool deleted = false;
};

struct ProgramObj {
    int group = 0;  // the share group it was made in
    std::vector<GLhandleARB> attached;
    std::string attachedSources;  // sources of the attached shaders, in order
    bool linked = false;
    bool deleted = false;
    // Locations of the names that the attached sources declare as uniform,
    // numbered in order of first declaration after a successful link.
    std::map<std::string, GLint> uniformLocations;
    // Last value sent to each location (ints are stored as floats).
    std::map<GLint, std::vector<float>> uniformValues;
    // The declaration behind each location: glUniform* calls whose size or
    // kind does not match it raise GL_INVALID_OPERATION, as drivers do.
    std::map<GLint, UniformDeclaration> uniformDeclarations;
};

struct Texture {
    int group = 0;      // the share group it was made in
    GLenum target = 0;  // first target it was bound to
    std::map<GLenum, GLint> parameters;
};

struct State {
    // ---- configuration -------------------------------------------------
    bool recording = true;
    // Benchmarks: every call does only what later calls depend on (the
    // program in use, uniform locations, lights, enables, bindings, the
    // error queue) and nothing else: no log, no counts, no error
    // injections, no checks of uniform uploads or of the targets textures are
    // bound to, and no stored uniform values.
    // Run a code path once with it off to check those first.
    bool bare = false;
    std::string extensions =
        "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader "
        "GL_ARB_shading_language_100 GL_ARB_multitexture";
    std::string windowSystemExtensions = "WGL_ARB_extensions_string";
    std::set<std::string> withheldProcs;  // names the proc lookup answers null for
    std::deque<GLenum> pendingErrors;     // glGetError pops from the front
    // Errors raised when the nth call (1-based) of a function is made.
    struct ErrorInjection {
        std::string fn;
        int nth;
        GLenum error;
    };
    std::vector<ErrorInjection> errorInjections;
    GLint maxTextureUnits = 8;
    Light lights[8];
    float lightModelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    bool lightModelTwoSide = false;
    uint32_t pixelFormatFlags =
        platform::kPfdDrawToWindow | platform::kPfdSupportOpenGl | kPfdDoubleBuffer;
    const void* currentContext = reinterpret_cast<const void*>(0x1000);
    // The share group of each context; a context not listed is in group 0,
    // so by default every context shares its objects with every other. Names
    // are unique across groups: a name made in another group is unknown in
    // the current one (GL_INVALID_VALUE for a program or shader, GL_FALSE
    // from glIsTexture).
    std::map<const void*, int> shareGroups;
    // NV vertex program objects by (share group, name): their program
    // strings. glGetProgramivNV and glGetProgramStringNV resolve only while
    // nvProgramQueries is on; a name unknown in the current group raises
    // GL_INVALID_OPERATION, as NV_vertex_program says.
    bool nvProgramQueries = false;
    std::map<std::pair<int, GLuint>, std::string> nvPrograms;
    const void* currentDrawable = reinterpret_cast<const void*>(0x2000);
    // Sources containing one of these substrings fail to compile / to link.
    std::vector<std::string> compileFailMarkers;
    std::vector<std::string> linkFailMarkers;

    // ---- observed state ---------------------------------------------------
    std::vector<Call> calls;
    std::map<std::string, int> callCounts;  // kept when recording is off, not when bare
    std::map<GLhandleARB, ShaderObj> shaders;
    std::map<GLhandleARB, ProgramObj> programs;
    GLhandleARB currentProgram = 0;
    GLhandleARB nextHandle = 1;
    std::map<GLuint, Texture> textures;
    GLuint nextTexture = 1;
    GLenum activeTexture = GL_TEXTURE0;
    GLenum clientActiveTexture = GL_TEXTURE0;
    std::map<GLenum, std::map<GLenum, GLuint>> bindings;  // unit -> target -> name
    std::set<GLenum> enabled;                             // caps enabled by glEnable
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    int unusedEntryPointCalls = 0;  // calls of resolved entry points the fake leaves out
};

// The one fake context of the process. reset() restores every default.
// It leaves the library's process-wide entry-point table alone (objects built
// before a reset keep working); resetGlslEntryPoints() empties it.
namespace detail {
extern State* gState;  // null until the first use
State& firstState();   // makes the state on first use
}  // namespace detail

// Inline so that the many calls per function of the fake cost next to
// nothing; the state is made on first use, whatever the order of static
// initialisation.
inline State& state() {
    return detail::gState != nullptr ? *detail::gState : detail::firstState();
}
void reset();

// For tests only: back to a fresh process's table (all null, not loaded).
inline void resetGlslEntryPoints() {
    for (platform::GenericProc& entry : glcaps::gGlslEntryPoints) {
        entry = nullptr;
    }
    glcaps::gGlslEntryPointsLoaded = 0;
}

// ---- helpers for assertions ------------------------------------------------
std::vector<Call> callsTo(const std::string& fn);
int countOf(const std::string& fn);
// Index of the first call to fn at or after `from` in state().calls; -1 if none.
int indexOf(const std::string& fn, int from = 0);
// Names of all recorded calls in order.
std::vector<std::string> callNames();
// Forgets the recorded calls and the call counts (countOf and the nth call
// of an error injection count from here).
void clearCalls();
// The share group of the current context.
int currentGroup();
// Programs created and not deleted (in every group, or in one).
int liveProgramCount();
int liveProgramCount(int group);
// Last value sent to the uniform `name` of program `program` (empty if none).
std::vector<float> uniformValue(GLhandleARB program, const std::string& name);
// Currently bound texture of a unit and target.
GLuint boundTexture(GLenum unit, GLenum target);
// Makes a new texture object (as a texture service would) and binds it to
// target on the active unit. It records no call: the calls are the service's.
GLuint createBoundTexture(GLenum target);

// Sets a fixed-function light in one call.
void setLight(int index, bool enabled, const float position[4], const float diffuse[4],
              const float specular[4], const float ambient[4], float spotCutoff = 180.0f);

}  // namespace fakegl
