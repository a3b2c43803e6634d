// A program set: the perspective and the orthographic program an object
// draws with in one share group, and the maps they sample. The programs are
// entries of the back end's registry, shared by every object whose build
// would link the same program there, each with its uniform locations and its
// record of sent values; the maps are the object's own. Program objects and
// textures live in a share group, so one set serves every context of the
// group it was built in.
#pragma once

#include <cstdint>
#include <string>

#include "common/ShareGroupOwner.h"
#include "glcaps/GlHeaders.h"
#include "glsl/GlslUniforms.h"
#include "glsl/UniformShadow.h"
#include "platform/WindowSystem.h"

inline namespace TQS_GLSL_VARIANT {

// At most this many sets: the first and one per context that does not share
// objects with any context met before; past it the set whose latest begin is
// oldest is given back. Maps are never deleted, so the bound keeps what
// unshared contexts cost finite.
constexpr int kProgramSetCount = 8;

// One texture map: whether a program samples it and what the host's texture
// service gave for it.
struct TextureSlot {
    bool needed = false;
    bool loaded = false;
    uint32_t textureName = 0;
    uint32_t textureTarget = 0;
};

// One linked program and the locations of the uniforms it is fed, standard
// and the leaf's own alike, with the record of what it was sent. -1 means the
// program does not use the uniform (or no build has looked it up yet).
struct SetProgram {
    GLhandleARB program = 0;
    GLint locations[kStdUniformCount];
    GLint extraLocations[kExtraUniformCapacity];
    UniformShadow sent;
    // A begin bound it in a context other than the one it was linked in: it
    // is never deleted (see common/PendingDeletions.h).
    bool boundElsewhere = false;

    SetProgram() { forgetLocations(); }
    GLint location(StdUniform u) const { return locations[static_cast<int>(u)]; }
    void forgetLocations() {
        for (GLint& l : locations) {
            l = -1;
        }
        for (GLint& l : extraLocations) {
            l = -1;
        }
    }
};

// What makes two builds link the same program: the kind of object (its
// uniforms), the projection variant, the first pair's source texts as read
// and, when the build fell back to them, the fallback pair's texts.
struct ProgramKey {
    const char* kind = "";
    int variant = 0;
    bool firstRead = false;
    std::string vertex;
    std::string fragment;
    bool fellBack = false;
    std::string altVertex;
    std::string altFragment;
};

// An object's own part of a set.
struct SetMaps {
    TextureSlot maps[kTextureSlotCount];
    // The final error check of the latest build (or retry of its maps)
    // failed: the set is not drawn with until a retry passes it.
    bool errorAtEnd = false;
};

// What the share-group owner needs to know of this back end.
struct GlslSetTraits {
    using Program = GLhandleARB;
    using Record = SetProgram;
    using Key = ProgramKey;
    using SetData = SetMaps;
    static constexpr int kSetCount = kProgramSetCount;
    static constexpr int kVariantCount = kProjectionVariantCount;
};
using GlslShareGroupOwner = common::ShareGroupOwner<GlslSetTraits>;
using ProgramSet = GlslShareGroupOwner::Set;
using SharedProgram = GlslShareGroupOwner::Entry;

}  // namespace TQS_GLSL_VARIANT
