// initialize of CgTexBumpShader: program files, profiles, parameters and
// the material's maps.
#include <string>

#include "cg/CgReport.h"
#include "cg/CgTexBumpShader.h"
#include "cg/CgTextureLoad.h"
#include "common/Paths.h"
#include "glcaps/GlHeaders.h"

namespace {

// Filtering and wrapping of the map the service has just left bound.
void setMapParameters(GLint wrap, bool wrapR) {
    // Linear filtering between mip levels needs a map with its complete mip chain; OpenGL treats a
    // texture with missing levels as incomplete and samples it as if no map were there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (wrapR) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, wrap);
    }
}

}  // namespace

bool CgTexBumpShader::initialize(const char* directory) {
    // The steps build strings and may throw std::bad_alloc, so they run as a lambda inside the
    // guard and not directly.
    return guardInitialize([&] { return initializeSteps(directory); });
}

bool CgTexBumpShader::initializeSteps(const char* directory) {
    reportGlError();
    if (programNameSet) {
        vertexFile = programVertexFile;
        fragmentFile = programFragmentFile;
        orthoVertexFile = programOrthoVertexFile;
        orthoFragmentFile = programOrthoFragmentFile;
    } else {
        vertexFile = "kv_TexBumpv.cg";
        fragmentFile = "kv_TexBumpp.cg";
        orthoVertexFile = "kv_ortho_TexBumpv.cg";
        orthoFragmentFile = "kv_ortho_TexBumpp.cg";
    }
    vertexProfile = CG_PROFILE_VP20;
    fragmentProfile = CG_PROFILE_FP20;

    if (!CgShaderObject::initializeSteps(directory)) {
        return false;
    }
    lookUpSetParameters();
    if (!loadTextures()) {
        return false;
    }
    reportGlError();
    reportCgError();
    return true;
}

// Each pair's handles, the other pair's with it exchanged into the members
// for the moment.
void CgTexBumpShader::lookUpSetParameters() {
    PairParameters(&set)[2] = pairParams[owner.setInUse()];
    const int selected = perspectiveFlag != 0 ? 1 : 0;
    lookUpParameters(set[selected]);
    exchangePairs();
    lookUpParameters(set[1 - selected]);
    exchangePairs();
}

void CgTexBumpShader::lookUpParameters(PairParameters& p) {
    p.eyeDirParam = cgGetNamedParameter(vertexProgram, "EyeDir");
    if (diffuseMapEnabled) {
        diffuseMapParam = cgGetNamedParameter(fragmentProgram, "DiffuseMap");
    }
    normalMapParam = cgGetNamedParameter(fragmentProgram, "NormalMap");
    environmentMapParam = cgGetNamedParameter(fragmentProgram, "IlluminationMap");
    p.specularScaleParam = cgGetNamedParameter(fragmentProgram, "SpecularScale");

    // Which program declares each light parameter is fixed by the shipped
    // program pair.
    struct LightNames {
        const char* dir;
        const char* color;
        CGprogram colorProgram;
        const char* spec;
        CGprogram specProgram;
    };
    const LightNames names[kLights] = {
        {"LightDir1", "LightColor1", fragmentProgram, "LightSpec1", fragmentProgram},
        {"LightDir2", "LightColor2", fragmentProgram, "LightSpec2", vertexProgram},
        {"LightDir3", "LightColor3", vertexProgram, "LightSpec3", vertexProgram},
    };
    for (int i = 0; i < kLights; ++i) {
        p.lightDirParams[i] = cgGetNamedParameter(vertexProgram, names[i].dir);
        p.lightColorParams[i] = cgGetNamedParameter(names[i].colorProgram, names[i].color);
        p.lightSpecParams[i] = cgGetNamedParameter(names[i].specProgram, names[i].spec);
    }
    p.lightTypeParam = cgGetNamedParameter(vertexProgram, "LightType");
    p.diffuseMaterialParam = cgGetNamedParameter(fragmentProgram, "DiffuseMaterial");
    p.ambientLightParam = cgGetNamedParameter(fragmentProgram, "AmbientLight");
}

// The texture parameters go to whatever is bound to GL_TEXTURE_2D, which is
// the new map only when the service gave one: after a refused load they
// would rewrite the texture bound before (another map, or the host's).
bool CgTexBumpShader::loadTextures() {
    // With textureDir "textures" and materialName "M", the normal map's path on Linux is
    // textures/M/NormalMap.dds.
    const std::string materialDir = common::joinPath(textureDir, materialName);
    if (diffuseMapEnabled) {
        diffuseTexture = loadServiceTexture(textureService,
                                            common::joinPath(materialDir, "DiffuseMap.dds"), false);
        if (diffuseTexture == 0) {
            return false;
        }
        setMapParameters(GL_REPEAT, false);
    }
    normalTexture =
        loadServiceTexture(textureService, common::joinPath(materialDir, "NormalMap.dds"), false);
    if (normalTexture == 0) {
        return false;
    }
    setMapParameters(GL_REPEAT, false);
    // This map comes from the folder bumpShaders beside the material folders, so materialName has
    // no part in its path.
    environmentTexture = loadServiceTexture(
        textureService,
        common::joinPath(common::joinPath(textureDir, "bumpShaders"), "SpecIlluminationMap.dds"),
        false);
    if (environmentTexture == 0) {
        return false;
    }
    // A lookup table must not tile: with GL_REPEAT, filtering at one edge would blend in values
    // from the opposite edge.
    setMapParameters(GL_CLAMP_TO_EDGE, true);
    return true;
}
