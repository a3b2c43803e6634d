// Program life cycle of the Cg shader object: construction, initialize,
// invalidate, and the end / suspend / resume bracket.
#include "cg/CgShaderObject.h"

#include <cstring>
#include <initializer_list>

#include "cg/CgReport.h"
#include "glcaps/GlHeaders.h"
#include "glcaps/SupportChecks.h"
#include "plugin/Paths.h"
#include "plugin/TextureService.h"

namespace {

// The runtime calls its error callback for every error; errors are read back
// with cgGetError instead, so the callback has nothing to do.
void CGAPI_CALL ignoreCgError() {}

}  // namespace

bool changesBlendFunction(uint32_t factor) {
    return factor != 0 && factor != GL_ONE_MINUS_SRC_ALPHA;
}

uint32_t loadServiceTexture(TextureService* service, const std::string& path, bool cube) {
    if (service == nullptr) {
        return 0;
    }
    uint32_t target = 0;  // the Cg side binds through the runtime, not by target
    return cube ? service->loadTextureCube(path.c_str(), 0, &target)
                : service->loadTexture2D(path.c_str(), 0, &target);
}

CgShaderObject::CgShaderObject(uint32_t hostArgument, const char* name)
    : ShaderObject(hostArgument, name),
      perspectiveFlag(0),
      cgContext(nullptr),
      vertexProgram(nullptr),
      fragmentProgram(nullptr),
      vertexProfile(CG_PROFILE_UNKNOWN),
      fragmentProfile(CG_PROFILE_UNKNOWN),
      programBound(false),
      worldViewProjParam(nullptr),
      worldParam(nullptr),
      worldITParam(nullptr),
      doubleSidedParam(nullptr),
      diffuseMapParam(nullptr),
      normalMapParam(nullptr),
      environmentMapParam(nullptr),
      transparencyParam(nullptr),
      diffuseTexture(0),
      normalTexture(0),
      environmentTexture(0),
      eyeDirection{0.0f, 0.0f, 0.0f, 0.0f},
      lightVectors{},
      lightDiffuse{},
      materialColor{0.0f, 0.0f, 0.0f, 1.0f},
      ambientSum{},
      useMaterialLighting(false),
      reservedFlag(false),
      useMaterialSpecular(false),
      specular(0.0f),
      shininess(0.0f),
      ambientOffset(0.0f),
      ambientFactor(0.0f),
      diffuseFactor(1.0f),
      materialTransparency(0.0f),
      transparency(0.0f),
      blendDstFactor(0),
      defaultSpecular(0.0f),
      defaultShininess(1.0f) {
    copyName(vendor, "NVIDIA");
    copyName(renderers, "NV20;NV25;NV30");
}

bool CgShaderObject::isSupported() {
    return glcaps::cgSupported();
}

void CgShaderObject::selectProgramPaths() {
    const bool perspective = perspectiveFlag != 0;
    vertexPath = joinPath(shaderDir, perspective ? vertexFile : orthoVertexFile);
    fragmentPath = joinPath(shaderDir, perspective ? fragmentFile : orthoFragmentFile);
}

// Tries the names in order; a later name only when the earlier yields nothing.
static CGparameter firstNamedParameter(CGprogram program,
                                       std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (CGparameter param = cgGetNamedParameter(program, name)) {
            return param;
        }
    }
    return nullptr;
}

static CGprogram compileProgram(CGcontext context, const std::string& path, CGprofile profile) {
    return cgCreateProgramFromFile(context, CG_SOURCE, path.c_str(), profile, "main", nullptr);
}

bool CgShaderObject::initialize(const char* directory) {
    reportGlError();
    if (directory != nullptr) {
        textureDir = joinPath(directory, "textures");
        shaderDir = joinPath(directory, "cg");
        selectProgramPaths();
        // Initializing again (another directory, another viewer) compiles
        // in the context the object already has, after releasing the pair it
        // held: a new context and overwritten programs would leak with every
        // call.
        invalidate();
        if (cgContext == nullptr) {
            cgContext = cgCreateContext();
        }
        cgSetErrorCallback(ignoreCgError);
    } else {
        invalidate();
    }

    vertexProgram = compileProgram(cgContext, vertexPath, vertexProfile);
    if (vertexProgram == nullptr) {
        reportGlError();
        return false;
    }
    cgGLLoadProgram(vertexProgram);
    worldViewProjParam = firstNamedParameter(vertexProgram, {"WorldViewProj", "ModelViewProj"});
    worldParam = cgGetNamedParameter(vertexProgram, "World");
    worldITParam = cgGetNamedParameter(vertexProgram, "WorldIT");
    doubleSidedParam = cgGetNamedParameter(vertexProgram, "doubleSided");

    fragmentProgram = compileProgram(cgContext, fragmentPath, fragmentProfile);
    if (fragmentProgram == nullptr) {
        reportGlError();
        return false;
    }

    diffuseTexture =
        loadServiceTexture(textureService, joinPath(textureDir, "DiffuseMap.dds"), false);
    normalTexture =
        loadServiceTexture(textureService, joinPath(textureDir, "NormalMap.dds"), false);
    environmentTexture =
        loadServiceTexture(textureService, joinPath(textureDir, "CubeMap.dds"), true);

    cgGLLoadProgram(fragmentProgram);
    diffuseMapParam = firstNamedParameter(fragmentProgram, {"DiffuseMap", "DiffMap", "ColorMap"});
    normalMapParam = firstNamedParameter(fragmentProgram, {"NormalMap", "TanNormalMap"});
    environmentMapParam = cgGetNamedParameter(fragmentProgram, "EnvironmentMap");
    transparencyParam = cgGetNamedParameter(fragmentProgram, "Transparency");

    reportGlError();
    return true;
}

void CgShaderObject::invalidate() {
    if (vertexProgram != nullptr) {
        cgDestroyProgram(vertexProgram);
    }
    if (fragmentProgram != nullptr) {
        cgDestroyProgram(fragmentProgram);
    }
    vertexProgram = nullptr;
    fragmentProgram = nullptr;
    worldViewProjParam = nullptr;
    worldParam = nullptr;
    worldITParam = nullptr;
    doubleSidedParam = nullptr;
    diffuseMapParam = nullptr;
    normalMapParam = nullptr;
    environmentMapParam = nullptr;
    transparencyParam = nullptr;
}

bool CgShaderObject::end() {
    reportGlError();
    cgGLDisableProfile(vertexProfile);
    cgGLDisableProfile(fragmentProfile);
    reportGlError();
    reportCgError();
    programBound = false;
    return true;
}

void CgShaderObject::suspend() {
    if (!programBound) {
        return;
    }
    reportGlError();
    for (CGprofile profile : {vertexProfile, fragmentProfile}) {
        if (profile != CG_PROFILE_UNKNOWN) {
            cgGLDisableProfile(profile);
        }
    }
    for (CGparameter param : {environmentMapParam, diffuseMapParam, normalMapParam}) {
        if (param != nullptr) {
            cgGLDisableTextureParameter(param);
        }
    }
    if (changesBlendFunction(blendDstFactor)) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    reportGlError();
    reportCgError();
    programBound = false;
}

void CgShaderObject::resume() {
    if (programBound) {
        return;
    }
    reportGlError();
    for (CGprofile profile : {vertexProfile, fragmentProfile}) {
        if (profile != CG_PROFILE_UNKNOWN) {
            cgGLEnableProfile(profile);
        }
    }
    for (CGparameter param : {environmentMapParam, diffuseMapParam, normalMapParam}) {
        if (param != nullptr) {
            cgGLEnableTextureParameter(param);
        }
    }
    if (changesBlendFunction(blendDstFactor)) {
        glBlendFunc(GL_SRC_ALPHA, blendDstFactor);
    }
    reportGlError();
    reportCgError();
    programBound = true;
}

bool CgShaderObject::setPerspective(const bool* perspective) {
    // Raw byte comparison: the host's byte need not be a canonical bool.
    uint8_t byte = 0;
    std::memcpy(&byte, perspective, 1);
    if (byte == perspectiveFlag) {
        return false;
    }
    perspectiveFlag = byte;
    return true;
}
