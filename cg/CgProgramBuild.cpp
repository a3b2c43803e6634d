// initialize of the Cg shader object: the Cg context, the program pair of
// the current projection kind, its parameters and the base maps.
#include <initializer_list>

#include "cg/CgReport.h"
#include "cg/CgShaderObject.h"
#include "cg/CgTextureLoad.h"
#include "common/Paths.h"
#include "common/RegularFile.h"

namespace {

// The runtime calls its error callback for every error; errors are read back
// with cgGetError instead, so the callback has nothing to do.
void CGAPI_CALL ignoreCgError() {}

}  // namespace

uint32_t loadServiceTexture(TextureService* service, const std::string& path, bool cube) {
    if (service == nullptr) {
        return 0;
    }
    uint32_t target = 0;  // the Cg side binds through the runtime, not by target
    return cube ? service->loadTextureCube(path.c_str(), 0, &target)
                : service->loadTexture2D(path.c_str(), 0, &target);
}

void CgShaderObject::selectProgramPaths() {
    const bool perspective = perspectiveFlag != 0;
    vertexPath = common::joinPath(shaderDir, perspective ? vertexFile : orthoVertexFile);
    fragmentPath = common::joinPath(shaderDir, perspective ? fragmentFile : orthoFragmentFile);
}

namespace {

// Tries the names in order; a later name only when the earlier yields nothing.
CGparameter firstNamedParameter(CGprogram program, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (CGparameter param = cgGetNamedParameter(program, name)) {
            return param;
        }
    }
    return nullptr;
}

// The runtime opens the file itself and would wait forever on a FIFO: such a
// path counts as a failed compile. A missing file or a folder goes to the
// runtime, which reports it as its error.
CGprogram compileProgram(CGcontext context, const std::string& path, CGprofile profile) {
    if (common::namesSpecialFile(path)) {
        return nullptr;
    }
    return cgCreateProgramFromFile(context, CG_SOURCE, path.c_str(), profile, "main", nullptr);
}

}  // namespace

void CgShaderObject::abandonInitialize() noexcept {
    invalidate();
    initializeAbandoned = true;
    pairInitialized = false;
}

bool CgShaderObject::initialize(const char* directory) {
    return guardInitialize([&] { return initializeSteps(directory); });
}

bool CgShaderObject::initializeSteps(const char* directory) {
    // The recompile of a begin (no directory) after an abandoned initialize
    // would read paths that are half rewritten.
    if (directory == nullptr && initializeAbandoned) {
        return false;
    }
    reportGlError();
    if (directory != nullptr) {
        pairInitialized = false;
        textureDir = common::joinPath(directory, "textures");
        shaderDir = common::joinPath(directory, "cg");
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
        loadServiceTexture(textureService, common::joinPath(textureDir, "DiffuseMap.dds"), false);
    normalTexture =
        loadServiceTexture(textureService, common::joinPath(textureDir, "NormalMap.dds"), false);
    environmentTexture =
        loadServiceTexture(textureService, common::joinPath(textureDir, "CubeMap.dds"), true);

    cgGLLoadProgram(fragmentProgram);
    diffuseMapParam = firstNamedParameter(fragmentProgram, {"DiffuseMap", "DiffMap", "ColorMap"});
    normalMapParam = firstNamedParameter(fragmentProgram, {"NormalMap", "TanNormalMap"});
    environmentMapParam = cgGetNamedParameter(fragmentProgram, "EnvironmentMap");
    transparencyParam = cgGetNamedParameter(fragmentProgram, "Transparency");

    if (directory != nullptr) {
        initializeAbandoned = false;
        pairInitialized = true;
    }
    reportGlError();
    return true;
}
