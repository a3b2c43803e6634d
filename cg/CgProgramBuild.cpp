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

namespace {

void lookUpVertexParameters(CgProgramPair& pair) {
    pair.worldViewProj = firstNamedParameter(pair.vertex, {"WorldViewProj", "ModelViewProj"});
    pair.world = cgGetNamedParameter(pair.vertex, "World");
    pair.worldIT = cgGetNamedParameter(pair.vertex, "WorldIT");
    pair.doubleSided = cgGetNamedParameter(pair.vertex, "doubleSided");
}

void lookUpFragmentParameters(CgProgramPair& pair) {
    pair.diffuseMap = firstNamedParameter(pair.fragment, {"DiffuseMap", "DiffMap", "ColorMap"});
    pair.normalMap = firstNamedParameter(pair.fragment, {"NormalMap", "TanNormalMap"});
    pair.environmentMap = cgGetNamedParameter(pair.fragment, "EnvironmentMap");
    pair.transparency = cgGetNamedParameter(pair.fragment, "Transparency");
}

}  // namespace

void CgShaderObject::exchangePairs() {
    CgProgramPair selected;
    selected.vertex = vertexProgram;
    selected.fragment = fragmentProgram;
    selected.worldViewProj = worldViewProjParam;
    selected.world = worldParam;
    selected.worldIT = worldITParam;
    selected.doubleSided = doubleSidedParam;
    selected.diffuseMap = diffuseMapParam;
    selected.normalMap = normalMapParam;
    selected.environmentMap = environmentMapParam;
    selected.transparency = transparencyParam;
    vertexProgram = otherPair.vertex;
    fragmentProgram = otherPair.fragment;
    worldViewProjParam = otherPair.worldViewProj;
    worldParam = otherPair.world;
    worldITParam = otherPair.worldIT;
    doubleSidedParam = otherPair.doubleSided;
    diffuseMapParam = otherPair.diffuseMap;
    normalMapParam = otherPair.normalMap;
    environmentMapParam = otherPair.environmentMap;
    transparencyParam = otherPair.transparency;
    otherPair = selected;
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
        // in the context the object already has, after releasing the pairs
        // it held: a new context and overwritten programs would leak with
        // every call.
        invalidate();
        if (cgContext == nullptr) {
            cgContext = cgCreateContext();
        }
        cgSetErrorCallback(ignoreCgError);
    } else {
        invalidate();
    }

    // Both projections' pairs, the selected one first. Any program that
    // does not compile fails the whole initialize: a host that draws the
    // other projection later would otherwise find out only then.
    const bool perspective = perspectiveFlag != 0;
    const std::string otherVertexPath =
        common::joinPath(shaderDir, perspective ? orthoVertexFile : vertexFile);
    const std::string otherFragmentPath =
        common::joinPath(shaderDir, perspective ? orthoFragmentFile : fragmentFile);
    CgProgramPair pairs[2];
    const std::string* paths[2][2] = {{&vertexPath, &fragmentPath},
                                      {&otherVertexPath, &otherFragmentPath}};
    for (int i = 0; i < 2; ++i) {
        pairs[i].vertex = compileProgram(cgContext, *paths[i][0], vertexProfile);
        if (pairs[i].vertex == nullptr) {
            return failInitialize(pairs, *paths[i][0]);
        }
        cgGLLoadProgram(pairs[i].vertex);
        lookUpVertexParameters(pairs[i]);
        pairs[i].fragment = compileProgram(cgContext, *paths[i][1], fragmentProfile);
        if (pairs[i].fragment == nullptr) {
            return failInitialize(pairs, *paths[i][1]);
        }
    }

    diffuseTexture =
        loadServiceTexture(textureService, common::joinPath(textureDir, "DiffuseMap.dds"), false);
    normalTexture =
        loadServiceTexture(textureService, common::joinPath(textureDir, "NormalMap.dds"), false);
    environmentTexture =
        loadServiceTexture(textureService, common::joinPath(textureDir, "CubeMap.dds"), true);

    for (CgProgramPair& pair : pairs) {
        cgGLLoadProgram(pair.fragment);
        lookUpFragmentParameters(pair);
    }
    // The selected pair into the members (which invalidate emptied), the
    // other one kept beside it.
    otherPair = pairs[0];
    exchangePairs();
    otherPair = pairs[1];

    if (directory != nullptr) {
        initializeAbandoned = false;
        pairInitialized = true;
    }
    reportGlError();
    return true;
}

// A program of either pair did not compile: the runtime's message with the
// file, and none of the four programs kept.
bool CgShaderObject::failInitialize(CgProgramPair (&pairs)[2], const std::string& path) {
    printCgProgramError(cgContext, path);
    reportGlError();
    for (CgProgramPair& pair : pairs) {
        for (CGprogram program : {pair.vertex, pair.fragment}) {
            if (program != nullptr) {
                cgDestroyProgram(program);
            }
        }
    }
    invalidate();
    return false;
}
