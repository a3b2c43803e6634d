// initialize, the building of a program set's two programs and their release.
#include <cstdio>
#include <cstring>

#include "common/Paths.h"
#include "glcaps/GlErrors.h"
#include "glcaps/GlslEntryPoints.h"
#include "glsl/GlslShaderObject.h"
#include "platform/WindowSystem.h"

namespace {

void deleteIfAny(GLhandleARB object) {
    if (object != 0) {
        arb::glDeleteObjectARB(object);
    }
}

bool objectStatus(GLhandleARB object, GLenum which) {
    GLint status = 0;
    arb::glGetObjectParameterivARB(object, which, &status);
    return status != 0;
}

bool linkProgram(GLhandleARB program) {
    arb::glLinkProgramARB(program);
    return objectStatus(program, GL_OBJECT_LINK_STATUS_ARB);
}

// Large enough for the marker text and for telling a longer source apart.
constexpr int kMarkerSize = 96;

// A comment no other object or build writes: this object's address and the
// build's number. Formatted into a buffer of the caller's, since building
// runs under the allocation guard and its clean-up must not allocate.
void formatMarker(char (&text)[kMarkerSize], const void* owner, uint32_t build) {
    std::snprintf(text, sizeof text, "// tqs_PlasticMT11040u program of %p, build %lu\n", owner,
                  static_cast<unsigned long>(build));
}

// The shader objects of one compile attempt; deleted when the attempt ends,
// also when an allocation fails while they exist (attached ones live on
// inside the program).
struct ShaderPair {
    GLhandleARB vertex = arb::glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    GLhandleARB fragment = arb::glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    ShaderPair() = default;
    ShaderPair(const ShaderPair&) = delete;
    ShaderPair& operator=(const ShaderPair&) = delete;
    ~ShaderPair() {
        deleteIfAny(vertex);
        deleteIfAny(fragment);
    }
};

}  // namespace

bool GlslShaderObject::initialize(const char* directory) {
    // Called back from the texture service in the middle of a build: the
    // set being built must stay as it is.
    if (building()) {
        return false;
    }
    return guardInitialize([&] { return initializeSteps(directory); });
}

bool GlslShaderObject::initializeSteps(const char* directory) {
    // Without a directory or a resolved table there is nothing to build from;
    // refuse before touching anything.
    if (directory == nullptr || !glcaps::glslEntryPointsLoaded()) {
        return false;
    }
    if (!glcaps::drainGlErrors()) {
        return false;
    }
    if (!platform::pixelFormatAcceptable()) {
        return false;
    }
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (units < kTextureSlotCount) {
        return false;
    }
    // The set that serves this context already keeps serving it (its maps
    // are this context's); a context met for the first time takes the first.
    // The others are built again by the next context that uses them.
    owner.restart(*this, platform::currentContext());
    textureDir = common::joinPath(directory, "textures");
    shaderDir = common::joinPath(directory, "gl2");
    const bool built = buildPrograms();
    initializeAbandoned = false;
    return built;
}

bool GlslShaderObject::buildPrograms() {
    return owner.build(*this);
}

void GlslShaderObject::destroy(GLhandleARB program) {
    arb::glDeleteObjectARB(program);
}

void GlslShaderObject::settle() {
    glcaps::drainGlErrors();
}

bool GlslShaderObject::contextUsable() {
    return glcaps::drainGlErrors() && platform::pixelFormatAcceptable();
}

bool GlslShaderObject::link(ProgramSet& set) {
    // New programs hold none of the values the old ones were sent.
    for (SetProgram& p : set.programs) {
        p.sent.forget();
    }
    GLhandleARB& perspective = set.programs[0].program;
    GLhandleARB& ortho = set.programs[1].program;
    // Programs made here are this call's own, in the current context: a
    // failed build deletes them without asking whose they are.
    if (!buildProgram(perspective, vertexFile, fragmentFile, altVertexFile, altFragmentFile) ||
        !linkProgram(perspective)) {
        deleteIfAny(perspective);
        perspective = 0;
        return false;
    }
    if (!buildProgram(ortho, orthoVertexFile, orthoFragmentFile, orthoAltVertexFile,
                      orthoAltFragmentFile) ||
        !linkProgram(ortho)) {
        deleteIfAny(perspective);
        deleteIfAny(ortho);
        perspective = 0;
        ortho = 0;
        return false;
    }
    markOwned(perspective, set.build);
    markOwned(ortho, set.build);
    lookUpStdUniforms(set.programs[0]);
    lookUpStdUniforms(set.programs[1]);
    lookUpExtraUniforms();
    markNeededMaps(set);
    return true;
}

bool GlslShaderObject::finish(ProgramSet&) {
    return loadTextures() && glcaps::drainGlErrors();
}

void GlslShaderObject::markOwned(GLhandleARB program, uint32_t build) {
    char text[kMarkerSize];
    formatMarker(text, this, build);
    const GLhandleARB marker = arb::glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    if (marker == 0) {
        return;
    }
    const GLcharARB* source = text;
    const GLint length = static_cast<GLint>(std::strlen(text));
    arb::glShaderSourceARB(marker, 1, &source, &length);
    // Attached after linking, it never takes part in the program: it only
    // names the owner. Flagged for deletion, it goes with the program.
    arb::glAttachObjectARB(program, marker);
    arb::glDeleteObjectARB(marker);
}

bool GlslShaderObject::marks(GLhandleARB program, uint32_t build) const {
    GLint type = 0;
    arb::glGetObjectParameterivARB(program, GL_OBJECT_TYPE_ARB, &type);
    if (type != GL_PROGRAM_OBJECT_ARB) {
        return false;
    }
    // The program's own pair and the marker; a few more leave room for
    // whatever else a foreign program may hold.
    constexpr GLsizei kMaxAttached = 8;
    GLhandleARB attached[kMaxAttached] = {};
    GLsizei count = 0;
    arb::glGetAttachedObjectsARB(program, kMaxAttached, &count, attached);
    char expected[kMarkerSize];
    formatMarker(expected, this, build);
    for (GLsizei i = 0; i < count && i < kMaxAttached; ++i) {
        char source[kMarkerSize] = {};
        GLsizei length = 0;
        arb::glGetShaderSourceARB(attached[i], kMarkerSize, &length, source);
        if (std::strcmp(source, expected) == 0) {
            return true;
        }
    }
    return false;
}

// Creates the program into the set's handle and gives it a
// compiled and attached shader pair, from the first files or, when those do
// not read or compile, from the fallback files. Linking is the caller's.
bool GlslShaderObject::buildProgram(GLhandleARB& program, const std::string& vertex,
                                    const std::string& fragment, const std::string& altVertex,
                                    const std::string& altFragment) {
    vertexPath = common::joinPath(shaderDir, vertex);
    fragmentPath = common::joinPath(shaderDir, fragment);
    program = arb::glCreateProgramObjectARB();
    {
        const ShaderPair first;
        if (compileShader(first.vertex, vertexPath) &&
            compileShader(first.fragment, fragmentPath)) {
            return compileAndAttach(program, first.vertex, first.fragment);
        }
    }
    vertexPath = common::joinPath(shaderDir, altVertex);
    fragmentPath = common::joinPath(shaderDir, altFragment);
    const ShaderPair fallback;
    return compileShader(fallback.vertex, vertexPath) &&
           compileShader(fallback.fragment, fragmentPath) &&
           compileAndAttach(program, fallback.vertex, fallback.fragment);
}

// Attaches a compiled pair; an error raised here fails the program outright.
bool GlslShaderObject::compileAndAttach(GLhandleARB program, GLhandleARB vertexShader,
                                        GLhandleARB fragmentShader) {
    arb::glAttachObjectARB(program, vertexShader);
    arb::glAttachObjectARB(program, fragmentShader);
    return glcaps::drainGlErrors();
}

bool GlslShaderObject::compileShader(GLhandleARB shader, const std::string& path) {
    if (!loadShaderSource(shader, path)) {
        return false;
    }
    arb::glCompileShaderARB(shader);
    return objectStatus(shader, GL_OBJECT_COMPILE_STATUS_ARB);
}

void GlslShaderObject::lookUpStdUniforms(SetProgram& program) {
    for (int u = 0; u < kStdUniformCount; ++u) {
        program.locations[u] = arb::glGetUniformLocationARB(
            program.program, stdUniformName(static_cast<StdUniform>(u)));
    }
}

// A map is needed once either program of the set samples it; nothing makes
// it unneeded again.
void GlslShaderObject::markNeededMaps(ProgramSet& set) {
    for (int i = 0; i < kTextureSlotCount; ++i) {
        if (set.programs[0].location(kSlotSamplers[i]) >= 0 ||
            set.programs[1].location(kSlotSamplers[i]) >= 0) {
            set.maps[i].needed = true;
        }
    }
}
