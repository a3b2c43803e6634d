#include "glsl/GlslTexEnvShader.h"

#include "glcaps/GlErrors.h"
#include "glcaps/GlslEntryPoints.h"
#include "plugin/Paths.h"

namespace {

const char* const kExtraUniformNames[kExtraUniformCount] = {"specularMaterial", "zUnitVec",
                                                            "specularScale", "shininess"};

}  // namespace

GlslTexEnvShader::GlslTexEnvShader(uint32_t hostArgument)
    : GlslMaterialShader(hostArgument, "DITexEnvShader") {
    reservedFlag = false;
    useMaterialSpecular = false;
    useMaterialLighting = false;
    ambientOffset = 0.0f;
    specularLevel = 0.8f;
    ambientFactor = 1.0f;
    diffuseFactor = 1.0f;
    shininessLevel = 0.7f;
}

void GlslTexEnvShader::chooseSourceFiles() {
    if (!programNameSet) {
        // Without a program name there are no fallback sources.
        vertexFile = "kv_TexEnv.vert";
        fragmentFile = "kv_TexEnv.frag";
        orthoVertexFile = "kv_TexEnv_ortho.vert";
        orthoFragmentFile = "kv_TexEnv_ortho.frag";
        return;
    }
    const std::string base = "kv_" + programName;
    vertexFile = base + ".vert";
    fragmentFile = base + ".frag";
    orthoVertexFile = base + "_ortho.vert";
    orthoFragmentFile = base + "_ortho.frag";
    altVertexFile = base + "_alt.vert";
    altFragmentFile = base + "_alt.frag";
    orthoAltVertexFile = base + "_ortho_alt.vert";
    orthoAltFragmentFile = base + "_ortho_alt.frag";
}

bool GlslTexEnvShader::initialize(const char* directory) {
    return guardInitialize([&] {
        if (directory == nullptr) {
            return false;
        }
        // An error left pending by the host's own work must not fail the
        // build.
        glcaps::drainGlErrors();
        chooseSourceFiles();
        materialSubdir = pathSuffix(materialName);
        illumSubdir = pathSuffix("bumpShaders");
        if (!initializeFirstSlot(directory)) {
            return false;
        }
        return glcaps::drainGlErrors();
    });
}

bool GlslTexEnvShader::begin(uint32_t color, const float*, const float* viewMatrix, uint32_t,
                             BoolByte perspective, const float*, uint32_t) {
    glcaps::drainGlErrors();
    if (!GlslShaderObject::begin(color, nullptr, viewMatrix, 0, perspective, nullptr, 0)) {
        return false;
    }
    uploadExtraUniforms();
    if (!glcaps::drainGlErrors()) {
        programInUse().sent.forget();
        return false;
    }
    programInUse().sent.extraKnown = true;
    return true;
}

bool GlslTexEnvShader::end() {
    return GlslShaderObject::end();
}

bool GlslTexEnvShader::loadTextures() {
    return GlslShaderObject::loadTextures();
}

void GlslTexEnvShader::lookUpExtraUniforms() {
    for (SlotProgram& p : slots[contextSlot].programs) {
        for (int u = 0; u < kExtraUniformCount; ++u) {
            p.extraLocations[u] = arb::glGetUniformLocationARB(p.program, kExtraUniformNames[u]);
        }
    }
}

void GlslTexEnvShader::uploadExtraUniforms() {
    SlotProgram& inUse = programInUse();
    auto location = [&inUse](ExtraUniform u) { return inUse.extraLocations[static_cast<int>(u)]; };
    const float level = useMaterialSpecular ? specularLevel : defaultSpecularLevel;
    const float shine = useMaterialSpecular ? shininessLevel : defaultShininessLevel;
    if (location(ExtraUniform::SpecularMaterial) >= 0) {
        const GLfloat v[4] = {level, level, level, shine * 128.0f};
        if (inUse.extraChanges<4>(static_cast<int>(ExtraUniform::SpecularMaterial), v)) {
            arb::glUniform4fvARB(location(ExtraUniform::SpecularMaterial), 1, v);
        }
    }
    if (location(ExtraUniform::ZUnitVec) >= 0) {
        const GLfloat v[3] = {0.0f, 0.0f, 1.0f};
        if (inUse.extraChanges<3>(static_cast<int>(ExtraUniform::ZUnitVec), v)) {
            arb::glUniform3fvARB(location(ExtraUniform::ZUnitVec), 1, v);
        }
    }
    if (location(ExtraUniform::SpecularScale) >= 0) {
        const GLfloat v = specularLevel * 1.75f;
        if (inUse.extraChanges<1>(static_cast<int>(ExtraUniform::SpecularScale), &v)) {
            arb::glUniform1fvARB(location(ExtraUniform::SpecularScale), 1, &v);
        }
    }
    if (location(ExtraUniform::Shininess) >= 0) {
        const GLfloat v = shininessLevel;
        if (inUse.extraChanges<1>(static_cast<int>(ExtraUniform::Shininess), &v)) {
            arb::glUniform1fvARB(location(ExtraUniform::Shininess), 1, &v);
        }
    }
}
