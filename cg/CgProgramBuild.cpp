// initialize of the Cg shader object: the Cg context, the program pair of
// the current projection kind, its parameters and the base maps.
#include <cstring>
#include <initializer_list>

#include "cg/CgReport.h"
#include "cg/CgShaderObject.h"
#include "cg/CgTextureLoad.h"
#include "common/Paths.h"
#include "common/RegularFile.h"
#include "glcaps/GlErrors.h"
#include "platform/WindowSystem.h"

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
    adoptingMembers = false;
    if (owner.building()) {
        owner.abandon(*this);
    }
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

CgProgramPair CgShaderObject::selectedPair() const {
    CgProgramPair pair;
    pair.vertex = vertexProgram;
    pair.fragment = fragmentProgram;
    pair.worldViewProj = worldViewProjParam;
    pair.world = worldParam;
    pair.worldIT = worldITParam;
    pair.doubleSided = doubleSidedParam;
    pair.diffuseMap = diffuseMapParam;
    pair.normalMap = normalMapParam;
    pair.environmentMap = environmentMapParam;
    pair.transparency = transparencyParam;
    return pair;
}

void CgShaderObject::selectPair(const CgProgramPair& pair) {
    vertexProgram = pair.vertex;
    fragmentProgram = pair.fragment;
    worldViewProjParam = pair.worldViewProj;
    worldParam = pair.world;
    worldITParam = pair.worldIT;
    doubleSidedParam = pair.doubleSided;
    diffuseMapParam = pair.diffuseMap;
    normalMapParam = pair.normalMap;
    environmentMapParam = pair.environmentMap;
    transparencyParam = pair.transparency;
}

void CgShaderObject::exchangePairs() {
    const CgProgramPair selected = selectedPair();
    selectPair(otherPair);
    otherPair = selected;
}

// The three maps of the base, in the order the service is asked for them.
void CgShaderObject::loadBaseMaps() {
    diffuseTexture =
        loadServiceTexture(textureService, common::joinPath(textureDir, "DiffuseMap.dds"), false);
    normalTexture =
        loadServiceTexture(textureService, common::joinPath(textureDir, "NormalMap.dds"), false);
    environmentTexture =
        loadServiceTexture(textureService, common::joinPath(textureDir, "CubeMap.dds"), true);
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
        // in the context the object already has: a new context with every
        // call would leak.
        if (cgContext == nullptr) {
            cgContext = cgCreateContext();
        }
        cgSetErrorCallback(ignoreCgError);
    }
    // The set serving this context gives its programs back (destroyed now
    // when they are this context's group's); the other sets are built again
    // from the new programs by the next context that uses them.
    storeMembers(owner.inUse());
    owner.restart(*this, platform::currentContext());
    clearMembers();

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
    // What a set of another share group is created from: the vertex
    // program's compiled text, and the fragment program's source as the
    // runtime read it. Runtime defect (Cg 3.1.0013): an fp20 program created
    // from its compiled text has no sampler parameters (the "//var
    // sampler2D" lines are dropped), so its maps could not be set.
    for (int i = 0; i < 2; ++i) {
        const int variant = (i == 0) == perspective ? 1 : 0;
        const char* vertexText = cgGetProgramString(pairs[i].vertex, CG_COMPILED_PROGRAM);
        const char* fragmentText = cgGetProgramString(pairs[i].fragment, CG_PROGRAM_SOURCE);
        compiledText[variant][0] = vertexText != nullptr ? vertexText : "";
        compiledText[variant][1] = fragmentText != nullptr ? fragmentText : "";
    }

    loadBaseMaps();

    for (CgProgramPair& pair : pairs) {
        cgGLLoadProgram(pair.fragment);
        lookUpFragmentParameters(pair);
    }
    // The selected pair into the members (which clearMembers emptied), the
    // other one kept beside it.
    otherPair = pairs[0];
    exchangePairs();
    otherPair = pairs[1];
    // They become the programs of the set in use.
    adoptingMembers = true;
    owner.build(*this);
    adoptingMembers = false;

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
    clearMembers();
    return false;
}

void CgShaderObject::storeMembers(CgSetState& state) const {
    state.pairs[perspectiveFlag != 0 ? 1 : 0] = selectedPair();
    state.pairs[perspectiveFlag != 0 ? 0 : 1] = otherPair;
    state.diffuseTexture = diffuseTexture;
    state.normalTexture = normalTexture;
    state.environmentTexture = environmentTexture;
}

void CgShaderObject::loadMembers(const CgSetState& state) {
    selectPair(state.pairs[perspectiveFlag != 0 ? 1 : 0]);
    otherPair = state.pairs[perspectiveFlag != 0 ? 0 : 1];
    diffuseTexture = state.diffuseTexture;
    normalTexture = state.normalTexture;
    environmentTexture = state.environmentTexture;
}

void CgShaderObject::loadSet(const CgProgramSet& set) {
    CgSetState state = set;
    for (int v = 0; v < 2; ++v) {
        if (set.programs[v] == nullptr) {
            state.pairs[v] = CgProgramPair();
        }
    }
    loadMembers(state);
}

// Programs and handles only: the maps stay until the next build asks again.
void CgShaderObject::clearMembers() {
    CgSetState none;
    none.diffuseTexture = diffuseTexture;
    none.normalTexture = normalTexture;
    none.environmentTexture = environmentTexture;
    loadMembers(none);
}

// The vertex program's NV program object in the current context holds the
// program's compiled text: the context is of the group it was loaded in (a
// name the group does not know raises an error, which settle drains).
bool CgShaderObject::owns(CgPairPrograms pair, uint32_t /*serial*/) {
    if (pair.vertex == nullptr) {
        return false;
    }
    const auto getProgramiv =
        reinterpret_cast<PFNGLGETPROGRAMIVNVPROC>(platform::getProcAddress("glGetProgramivNV"));
    const auto getProgramString = reinterpret_cast<PFNGLGETPROGRAMSTRINGNVPROC>(
        platform::getProcAddress("glGetProgramStringNV"));
    // A driver without the NV queries cannot tell: the program is taken to be
    // seen, as every context took it before there were sets.
    if (getProgramiv == nullptr || getProgramString == nullptr) {
        return true;
    }
    const char* text = cgGetProgramString(pair.vertex, CG_COMPILED_PROGRAM);
    const GLuint id = cgGLGetProgramID(pair.vertex);
    if (text == nullptr || id == 0) {
        return false;
    }
    GLint length = 0;
    getProgramiv(id, GL_PROGRAM_LENGTH_NV, &length);
    if (length <= 0 || static_cast<size_t>(length) != std::strlen(text)) {
        return false;
    }
    std::string loaded(static_cast<size_t>(length) + 1, '\0');
    getProgramString(id, GL_PROGRAM_STRING_NV, reinterpret_cast<GLubyte*>(&loaded[0]));
    return std::memcmp(loaded.data(), text, static_cast<size_t>(length)) == 0;
}

void CgShaderObject::destroy(CgPairPrograms pair) {
    for (CGprogram program : {pair.vertex, pair.fragment}) {
        if (program != nullptr) {
            cgDestroyProgram(program);
        }
    }
}

void CgShaderObject::settle() {
    glcaps::drainGlErrors();
}

// initialize's programs, or both pairs created from its texts and loaded in
// the current context, with their handles.
bool CgShaderObject::link(CgProgramSet& set) {
    if (adoptingMembers) {
        storeMembers(set);
        for (int v = 0; v < 2; ++v) {
            auto* entry = CgShareGroupOwner::registry().make(0, platform::currentContext());
            entry->program = {set.pairs[v].vertex, set.pairs[v].fragment};
            set.programs[v] = entry;
        }
        return true;
    }
    for (int v = 0; v < 2; ++v) {
        if (!createPair(set, v)) {
            owner.giveBack(*this, owner.buildingSet());
            return false;
        }
    }
    loadSet(set);
    if (leafLookUp != nullptr) {
        leafLookUp(*this);
    }
    storeMembers(set);
    return true;
}

bool CgShaderObject::createPair(CgProgramSet& set, int variant) {
    const std::string(&text)[2] = compiledText[variant];
    if (cgContext == nullptr || text[0].empty() || text[1].empty()) {
        return false;
    }
    CgProgramPair& pair = set.pairs[variant];
    pair = CgProgramPair();
    pair.vertex =
        cgCreateProgram(cgContext, CG_OBJECT, text[0].c_str(), vertexProfile, "main", nullptr);
    if (pair.vertex != nullptr) {
        pair.fragment = cgCreateProgram(cgContext, CG_SOURCE, text[1].c_str(), fragmentProfile,
                                        "main", nullptr);
    }
    if (pair.vertex == nullptr || pair.fragment == nullptr) {
        reportCgError();
        destroy({pair.vertex, pair.fragment});
        pair = CgProgramPair();
        return false;
    }
    cgGLLoadProgram(pair.vertex);
    cgGLLoadProgram(pair.fragment);
    lookUpVertexParameters(pair);
    lookUpFragmentParameters(pair);
    auto* entry = CgShareGroupOwner::registry().make(0, platform::currentContext());
    entry->program = {pair.vertex, pair.fragment};
    set.programs[variant] = entry;
    return reportCgError();
}

// The set's own maps, asked of the service with its context current.
bool CgShaderObject::finish(CgProgramSet& set) {
    if (adoptingMembers) {
        return true;
    }
    loadSet(set);
    loadBaseMaps();
    const bool loaded = leafMaps == nullptr || leafMaps(*this);
    storeMembers(set);
    return reportGlError() && loaded;
}
