// initialize and the building of a context slot's two programs.
#include "glcaps/GlErrors.h"
#include "glcaps/GlslEntryPoints.h"
#include "glsl/GlslShaderObject.h"
#include "platform/WindowSystem.h"
#include "plugin/Paths.h"

namespace {

// The sampler of each texture slot, in slot order.
constexpr StdUniform kSlotSamplers[kTextureSlotCount] = {
    StdUniform::DiffMap2D, StdUniform::IllumMap2D, StdUniform::NormalMap2D, StdUniform::EnvMapCube};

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

}  // namespace

bool GlslShaderObject::initialize(const char* directory) {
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
    contextSlot = 0;
    recycleSlotPrograms(0);
    contexts[0] = platform::currentContext();
    textureDir = joinPath(directory, "textures");
    shaderDir = joinPath(directory, "gl2");
    return buildPrograms();
}

bool GlslShaderObject::buildPrograms() {
    const int s = contextSlot;
    if (!buildProgram(perspectivePrograms[s], vertexFile, fragmentFile, altVertexFile,
                      altFragmentFile) ||
        !linkProgram(perspectivePrograms[s])) {
        deleteIfAny(perspectivePrograms[s]);
        perspectivePrograms[s] = 0;
        return false;
    }
    if (!buildProgram(orthoPrograms[s], orthoVertexFile, orthoFragmentFile, orthoAltVertexFile,
                      orthoAltFragmentFile) ||
        !linkProgram(orthoPrograms[s])) {
        deleteIfAny(perspectivePrograms[s]);
        deleteIfAny(orthoPrograms[s]);
        perspectivePrograms[s] = 0;
        orthoPrograms[s] = 0;
        return false;
    }
    lookUpStdUniforms(perspectivePrograms[s], s * 2);
    lookUpStdUniforms(orthoPrograms[s], s * 2 + 1);
    lookUpExtraUniforms();
    markNeededMaps(s);
    if (!loadTextures()) {
        return false;
    }
    return glcaps::drainGlErrors();
}

void GlslShaderObject::recycleSlotPrograms(int s) {
    const platform::ContextHandle current = platform::currentContext();
    int kept = 0;
    bool deleted = false;
    for (int i = 0; i < retiredProgramCount; ++i) {
        if (retiredPrograms[i].context == current) {
            arb::glDeleteObjectARB(retiredPrograms[i].program);
            deleted = true;
        } else {
            retiredPrograms[kept++] = retiredPrograms[i];
        }
    }
    retiredProgramCount = kept;
    if (deleted) {
        // A name its context has lost since (the host deleted the context or
        // the program) only raises an error; it must not fail the build.
        glcaps::drainGlErrors();
    }
    retireProgram(contexts[s], perspectivePrograms[s]);
    retireProgram(contexts[s], orthoPrograms[s]);
}

void GlslShaderObject::retireProgram(platform::ContextHandle context, GLhandleARB& program) {
    if (program == 0) {
        return;
    }
    if (retiredProgramCount == kMaxRetiredPrograms) {
        // More contexts than a host has viewers: forget the oldest, which is
        // what happened to every replaced program before.
        for (int i = 1; i < kMaxRetiredPrograms; ++i) {
            retiredPrograms[i - 1] = retiredPrograms[i];
        }
        --retiredProgramCount;
    }
    retiredPrograms[retiredProgramCount++] = RetiredProgram{context, program};
    program = 0;
}

// Creates the program into the slot's handle and gives it a
// compiled and attached shader pair, from the first files or, when those do
// not read or compile, from the fallback files. Linking is the caller's.
bool GlslShaderObject::buildProgram(GLhandleARB& program, const std::string& vertex,
                                    const std::string& fragment, const std::string& altVertex,
                                    const std::string& altFragment) {
    vertexPath = joinPath(shaderDir, vertex);
    fragmentPath = joinPath(shaderDir, fragment);
    program = arb::glCreateProgramObjectARB();
    GLhandleARB vertexShader = arb::glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    GLhandleARB fragmentShader = arb::glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    bool compiled =
        compileShader(vertexShader, vertexPath) && compileShader(fragmentShader, fragmentPath);
    bool attached = compiled && compileAndAttach(program, vertexShader, fragmentShader);
    if (!compiled) {
        vertexPath = joinPath(shaderDir, altVertex);
        fragmentPath = joinPath(shaderDir, altFragment);
        deleteIfAny(vertexShader);
        deleteIfAny(fragmentShader);
        vertexShader = arb::glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
        fragmentShader = arb::glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
        compiled =
            compileShader(vertexShader, vertexPath) && compileShader(fragmentShader, fragmentPath);
        attached = compiled && compileAndAttach(program, vertexShader, fragmentShader);
    }
    // Attached shaders live on inside the program.
    deleteIfAny(vertexShader);
    deleteIfAny(fragmentShader);
    return attached;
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

void GlslShaderObject::lookUpStdUniforms(GLhandleARB program, int column) {
    for (int u = 0; u < kStdUniformCount; ++u) {
        const StdUniform uniform = static_cast<StdUniform>(u);
        locationAt(uniform, column) =
            arb::glGetUniformLocationARB(program, stdUniformName(uniform));
    }
}

// A map is needed once either program of the slot samples it; nothing makes
// it unneeded again.
void GlslShaderObject::markNeededMaps(int slot) {
    for (int i = 0; i < kTextureSlotCount; ++i) {
        if (locationAt(kSlotSamplers[i], slot * 2) >= 0 ||
            locationAt(kSlotSamplers[i], slot * 2 + 1) >= 0) {
            textureSlots[i].needed = true;
        }
    }
}
