// The four texture maps: loaded once through the host's texture service and
// bound to units 0-3 for the program in use.
#include "common/Paths.h"
#include "glcaps/GlslEntryPoints.h"
#include "glsl/GlslShaderObject.h"
#include "plugin/TextureService.h"

namespace {

enum class Folder { Material, Illumination };

// Indexed like textureSlots; the sampler of each is kSlotSamplers[i].
struct MapDescription {
    Folder folder;
    const char* files[3];  // tried in order; null ends the list
    bool cube;
    GLint wrap;
};

const MapDescription kMaps[kTextureSlotCount] = {
    {Folder::Material, {"diffusemap.dds", "diffusemap.bmp", nullptr}, false, GL_REPEAT},
    {Folder::Illumination,
     {"specilluminationmap_ogl.dds", "specilluminationmap.dds", "specilluminationmap.bmp"},
     false,
     GL_CLAMP_TO_EDGE},
    {Folder::Material, {"normalmap.dds", "normalmap.bmp", nullptr}, false, GL_REPEAT},
    {Folder::Material, {"cubemap.dds", nullptr, nullptr}, true, GL_CLAMP_TO_EDGE},
};

// The service leaves the new texture bound, so the parameters go to that
// binding without a bind of our own.
void setSamplingParameters(const MapDescription& map) {
    if (map.cube) {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, map.wrap);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, map.wrap);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, map.wrap);
        return;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, map.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, map.wrap);
}

}  // namespace

bool GlslShaderObject::loadTextures() {
    const TextureSlot* maps = setInBuild().maps;
    for (int i = 0; i < kTextureSlotCount; ++i) {
        if (!maps[i].needed || maps[i].loaded) {
            continue;
        }
        // Maps before a failed one keep what they loaded; later ones wait for
        // the next build.
        if (!loadMap(i)) {
            return false;
        }
    }
    return true;
}

bool GlslShaderObject::loadMap(int index) {
    // A host that has not installed its service cannot load anything.
    if (textureService == nullptr) {
        return false;
    }
    // A set of a context that shares nothing with the first: a service that
    // keeps one texture per path may hand out a name of another context,
    // which here is no texture at all.
    const bool checkName = owner.buildingSet() > 0;
    const MapDescription& map = kMaps[index];
    const std::string& folder = map.folder == Folder::Material ? materialSubdir : illumSubdir;
    uint32_t name = 0;
    uint32_t target = 0;
    for (const char* file : map.files) {
        if (file == nullptr) {
            break;
        }
        const std::string path = textureDir + folder + common::pathSuffix(file);
        name = map.cube ? textureService->loadTextureCube(path.c_str(), 0, &target)
                        : textureService->loadTexture2D(path.c_str(), 0, &target);
        if (name != 0 && checkName && glIsTexture(name) == GL_FALSE) {
            name = 0;
        }
        if (name != 0) {
            break;
        }
    }
    if (name == 0) {
        return false;
    }
    setSamplingParameters(map);
    TextureSlot& slot = setInBuild().maps[index];
    slot.textureName = name;
    slot.textureTarget = target;
    slot.loaded = true;
    return true;
}

// A sampler is set to its unit even when its map did not load, so that the
// program never samples another unit's map. The textures are bound at every
// call (the host may bind others between draws); the samplers' values never
// change, so with the shadow they are set once per build of the program.
void GlslShaderObject::bindSamplers(SetProgram& program) {
    const TextureSlot* maps = textureSlots();
    if (!program.sent.samplersNeeded()) {
        // The common case: the textures only. Unrolled, each slot's row of
        // the location table is a constant.
#pragma GCC unroll 4
        for (int i = 0; i < kTextureSlotCount; ++i) {
            const TextureSlot& slot = maps[i];
            if (slot.needed && slot.loaded && program.location(kSlotSamplers[i]) >= 0) {
                arb::glActiveTexture(GL_TEXTURE0 + i);
                glBindTexture(slot.textureTarget, slot.textureName);
            }
        }
        return;
    }
    for (int i = 0; i < kTextureSlotCount; ++i) {
        const GLint location = program.location(kSlotSamplers[i]);
        if (location < 0) {
            continue;
        }
        const TextureSlot& slot = maps[i];
        if (slot.needed && slot.loaded) {
            arb::glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(slot.textureTarget, slot.textureName);
        }
        arb::glUniform1iARB(location, i);
    }
    program.sent.samplersWereSet();
}
