#include "glsl/GlslTexEnvShader.h"

#include "common/Paths.h"
#include "glcaps/GlErrors.h"
#include "glcaps/GlslEntryPoints.h"

namespace {

const char* const kExtraUniformNames[kExtraUniformCount] = {"specularMaterial", "zUnitVec",
                                                            "specularScale", "shininess"};

// Sends one of the leaf's uniforms when the program uses it and its value
// differs from the one the program holds.
template <int N>
void sendExtra(SetProgram& program, ExtraUniform u, const GLfloat* value) {
    const int index = static_cast<int>(u);
    const GLint location = program.extraLocations[index];
    // Recorded even when the program does not use it, so that the test of
    // all four in uploadExtraUniforms can hold for such a program too.
    if (!program.sent.extraChanges<N>(index, value) || location < 0) {
        return;
    }
    if constexpr (N == 4) {
        arb::glUniform4fvARB(location, 1, value);
    } else if constexpr (N == 3) {
        arb::glUniform3fvARB(location, 1, value);
    } else {
        arb::glUniform1fvARB(location, 1, value);
    }
}

}  // namespace

// "DITexEnvShader" is the shader name the host reads in place (shaderName).
GlslTexEnvShader::GlslTexEnvShader(uint32_t hostArgument)
    : GlslMaterialShader(hostArgument, "DITexEnvShader") {
    parameters.reservedFlag = false;
    parameters.useMaterialSpecular = false;
    parameters.useMaterialLighting = false;
    parameters.ambientOffset = 0.0f;
    parameters.specular = 0.8f;
    parameters.ambientFactor = 1.0f;
    parameters.diffuseFactor = 1.0f;
    parameters.shininess = 0.7f;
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
    // Called back from the texture service in the middle of a build.
    if (building()) {
        return false;
    }
    return guardInitialize([&] {
        if (directory == nullptr) {
            return false;
        }
        // An error left pending by the host's own work must not fail the
        // build.
        glcaps::drainGlErrors();
        chooseSourceFiles();
        materialSubdir = common::pathSuffix(materialName);
        illumSubdir = common::pathSuffix("bumpShaders");
        if (!initializeSteps(directory)) {
            return false;
        }
        return glcaps::drainGlErrors();
    });
}

bool GlslTexEnvShader::begin(uint32_t color, const float*, const float* viewMatrix, uint32_t,
                             BoolByte perspective, const float*, uint32_t) {
    // Called back from the texture service in the middle of a build.
    if (building()) {
        return false;
    }
    glcaps::drainGlErrors();
    if (!GlslShaderObject::begin(color, nullptr, viewMatrix, 0, perspective, nullptr, 0)) {
        return false;
    }
    uploadExtraUniforms();
    if (!glcaps::drainGlErrors()) {
        unbindAfterFailure();
        return false;
    }
    programInUse().sent.trustExtra();
    return true;
}

bool GlslTexEnvShader::end() {
    return GlslShaderObject::end();
}

bool GlslTexEnvShader::loadTextures() {
    return GlslShaderObject::loadTextures();
}

void GlslTexEnvShader::lookUpExtraUniforms() {
    for (SetProgram* p : setInBuild().programs) {
        for (int u = 0; u < kExtraUniformCount; ++u) {
            p->extraLocations[u] = arb::glGetUniformLocationARB(p->program, kExtraUniformNames[u]);
        }
    }
}

void GlslTexEnvShader::uploadExtraUniforms() {
    SetProgram& inUse = programInUse();
    const common::MaterialParameters& p = parameters;
    const float level = p.useMaterialSpecular ? p.specular : p.defaultSpecular;
    const float shine = p.useMaterialSpecular ? p.shininess : p.defaultShininess;
    // The fourth component is the shininess level taken onto the range of
    // OpenGL's GL_SHININESS exponent, 0 to 128: the programs divide it by 128
    // again to find the row of the illumination map's table (0 to 1) that
    // holds the highlight for that gloss.
    const GLfloat material[4] = {level, level, level, shine * 128.0f};
    const GLfloat zUnit[3] = {0.0f, 0.0f, 1.0f};
    // The highlights' strength: the programs multiply it with the rgb of
    // specularMaterial and the light's specular colour, so a highlight peaks
    // at 1.75 times the level with material specular off (the default level
    // being 1) and at 1.75 times its square with it on. No rule gives 1.75:
    // it is this material's fixed choice of how bright its highlight is, and
    // it follows the level whatever useMaterialSpecular says.
    const GLfloat scale = p.specular * 1.75f;
    const GLfloat shininess = p.shininess;
    // They seldom change: tested at once first.
    const GLfloat* const values[kExtraUniformCount] = {material, zUnit, &scale, &shininess};
    if (inUse.sent.extraHold<4, 3, 1, 1>(values)) {
        return;
    }
    sendExtra<4>(inUse, ExtraUniform::SpecularMaterial, material);
    sendExtra<3>(inUse, ExtraUniform::ZUnitVec, zUnit);
    sendExtra<1>(inUse, ExtraUniform::SpecularScale, &scale);
    sendExtra<1>(inUse, ExtraUniform::Shininess, &shininess);
}
