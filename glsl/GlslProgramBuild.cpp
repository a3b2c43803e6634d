// initialize, and the building (or taking) of a program set's two programs.
#include <cstdio>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "common/Paths.h"
#include "common/RegularFile.h"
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

// A comment no other program writes: the registry's address and the entry's
// serial. Formatted into a buffer of the caller's, since building runs under
// the allocation guard and its clean-up must not allocate.
void formatMarker(char (&text)[kMarkerSize], uint32_t serial) {
    std::snprintf(text, sizeof text, "// tqs_PlasticMT11040u program of %p, entry %lu\n",
                  static_cast<const void*>(&GlslShareGroupOwner::registry()),
                  static_cast<unsigned long>(serial));
}

// The bytes of a source file, read as loadShaderSource reads them; false
// when it is not a regular file or cannot be read.
bool readSource(const std::string& path, std::string& text) {
    std::vector<char> bytes;
    if (!common::readRegularFile(path, bytes,
                                 static_cast<size_t>(std::numeric_limits<GLint>::max()))) {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Deletes a program made in this call unless the registry took it over,
// also when an allocation fails on the way.
struct MadeProgram {
    GLhandleARB name = arb::glCreateProgramObjectARB();
    MadeProgram() = default;
    MadeProgram(const MadeProgram&) = delete;
    MadeProgram& operator=(const MadeProgram&) = delete;
    ~MadeProgram() { deleteIfAny(name); }
    GLhandleARB release() { return std::exchange(name, 0); }
};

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
    if (!linkVariant(set, 0, vertexFile, fragmentFile, altVertexFile, altFragmentFile)) {
        return false;
    }
    if (!linkVariant(set, 1, orthoVertexFile, orthoFragmentFile, orthoAltVertexFile,
                     orthoAltFragmentFile)) {
        GlslShareGroupOwner::registry().release(*this, set.programs[0], platform::currentContext());
        set.programs[0] = nullptr;
        return false;
    }
    lookUpExtraUniforms();
    markNeededMaps(set);
    return true;
}

// Takes the registry's program for these sources when the current context
// sees one, else compiles and links it from the first files or, when those
// do not read or compile, from the fallback files, and registers it.
bool GlslShaderObject::linkVariant(ProgramSet& set, int variant, const std::string& vertex,
                                   const std::string& fragment, const std::string& altVertex,
                                   const std::string& altFragment) {
    const std::string firstVertexPath = common::joinPath(shaderDir, vertex);
    const std::string firstFragmentPath = common::joinPath(shaderDir, fragment);
    const std::string altVertexPath = common::joinPath(shaderDir, altVertex);
    const std::string altFragmentPath = common::joinPath(shaderDir, altFragment);
    ProgramKey key;
    key.kind = typeid(*this).name();
    key.variant = variant;
    key.firstRead =
        readSource(firstVertexPath, key.vertex) && readSource(firstFragmentPath, key.fragment);
    // The fallback texts are read only when a program of these first texts
    // fell back, or this build does.
    bool altAsked = false;
    bool altRead = false;
    auto readFallback = [&] {
        if (!altAsked) {
            altAsked = true;
            altRead = readSource(altVertexPath, key.altVertex) &&
                      readSource(altFragmentPath, key.altFragment);
        }
        return altRead;
    };
    SharedProgram* taken = GlslShareGroupOwner::registry().take(*this, [&](const ProgramKey& k) {
        if (std::strcmp(k.kind, key.kind) != 0 || k.variant != variant ||
            k.firstRead != key.firstRead ||
            (k.firstRead && (k.vertex != key.vertex || k.fragment != key.fragment))) {
            return false;
        }
        return !k.fellBack ||
               (readFallback() && k.altVertex == key.altVertex && k.altFragment == key.altFragment);
    });
    if (taken != nullptr) {
        vertexPath = taken->key.fellBack ? altVertexPath : firstVertexPath;
        fragmentPath = taken->key.fellBack ? altFragmentPath : firstFragmentPath;
        set.programs[variant] = taken;
        return true;
    }
    vertexPath = firstVertexPath;
    fragmentPath = firstFragmentPath;
    MadeProgram program;
    bool attached = false;
    bool firstCompiled = false;
    if (key.firstRead) {
        const ShaderPair first;
        firstCompiled =
            compileText(first.vertex, key.vertex) && compileText(first.fragment, key.fragment);
        if (firstCompiled) {
            attached = compileAndAttach(program.name, first.vertex, first.fragment);
        }
    }
    if (!firstCompiled) {
        vertexPath = altVertexPath;
        fragmentPath = altFragmentPath;
        key.fellBack = true;
        if (readFallback()) {
            const ShaderPair fallback;
            attached = compileText(fallback.vertex, key.altVertex) &&
                       compileText(fallback.fragment, key.altFragment) &&
                       compileAndAttach(program.name, fallback.vertex, fallback.fragment);
        }
    }
    if (!attached || !linkProgram(program.name)) {
        return false;
    }
    markOwned(program.name, GlslShareGroupOwner::registry().nextSerial());
    SharedProgram* made =
        GlslShareGroupOwner::registry().make(std::move(key), platform::currentContext());
    made->program = program.release();
    lookUpStdUniforms(*made);
    set.programs[variant] = made;
    return true;
}

bool GlslShaderObject::finish(ProgramSet& set) {
    const bool loaded = loadTextures();
    set.errorAtEnd = !glcaps::drainGlErrors();
    return loaded && !set.errorAtEnd;
}

// A map that did not load leaves its unit unbound; an error is not drawn
// through.
bool GlslShaderObject::drawable(const ProgramSet& set) {
    return !set.errorAtEnd;
}

void GlslShaderObject::markOwned(GLhandleARB program, uint32_t serial) {
    char text[kMarkerSize];
    formatMarker(text, serial);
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

bool GlslShaderObject::marks(GLhandleARB program, uint32_t serial) const {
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
    formatMarker(expected, serial);
    // Attached last, the marker is looked for from the end.
    for (GLsizei i = (count < kMaxAttached ? count : kMaxAttached); i-- > 0;) {
        char source[kMarkerSize] = {};
        GLsizei length = 0;
        arb::glGetShaderSourceARB(attached[i], kMarkerSize, &length, source);
        if (std::strcmp(source, expected) == 0) {
            return true;
        }
    }
    return false;
}

// Attaches a compiled pair; an error raised here fails the program outright.
bool GlslShaderObject::compileAndAttach(GLhandleARB program, GLhandleARB vertexShader,
                                        GLhandleARB fragmentShader) {
    arb::glAttachObjectARB(program, vertexShader);
    arb::glAttachObjectARB(program, fragmentShader);
    return glcaps::drainGlErrors();
}

bool GlslShaderObject::compileText(GLhandleARB shader, const std::string& text) {
    if (shader == 0) {
        return false;
    }
    // The length is the file's: CR LF stays two bytes, and no zero byte
    // ends the text inside it.
    const GLcharARB* source = text.data();
    const GLint length = static_cast<GLint>(text.size());
    arb::glShaderSourceARB(shader, 1, &source, &length);
    if (!glcaps::drainGlErrors()) {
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
        if (set.programs[0]->location(kSlotSamplers[i]) >= 0 ||
            set.programs[1]->location(kSlotSamplers[i]) >= 0) {
            set.maps[i].needed = true;
        }
    }
}
