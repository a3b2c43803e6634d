// A program set: the perspective and the orthographic program of one build,
// with their uniform locations and records of sent values, and the maps they
// sample. Program objects and textures live in a share group, so one set
// serves every context of the group it was built in.
#pragma once

#include <cstdint>

#include "common/ShareGroupOwner.h"
#include "glcaps/GlHeaders.h"
#include "glsl/GlslUniforms.h"
#include "glsl/UniformShadow.h"
#include "platform/WindowSystem.h"

inline namespace TQS_GLSL_VARIANT {

// At most this many sets: the first and one per context that does not share
// objects with any context met before. Maps are never deleted, so the bound
// keeps what unshared contexts cost finite.
constexpr int kProgramSetCount = 8;

// One texture map: whether a program samples it and what the host's texture
// service gave for it.
struct TextureSlot {
    bool needed = false;
    bool loaded = false;
    uint32_t textureName = 0;
    uint32_t textureTarget = 0;
};

// One program of a set and the locations of the uniforms it is fed, standard
// and the leaf's own alike. -1 means the program does not use the uniform (or
// no build has looked it up yet).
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

struct ProgramSet {
    // Indexed by projection variant: 0 perspective, 1 orthographic.
    SetProgram programs[kProjectionVariantCount];
    // Kept when the programs are built again: each map loads once per set.
    TextureSlot maps[kTextureSlotCount];
    // The context current when the programs were linked: they are deleted
    // only while it is current (see common/PendingDeletions.h).
    platform::ContextHandle linkedIn = nullptr;
    // The number of the build that made the programs; their ownership
    // marker carries it.
    uint32_t build = 0;
    // Both programs linked and their locations looked up: only the maps and
    // the final error check may still be missing.
    bool linked = false;
    // The last build (or retry of its maps) of this set returned true.
    bool built = false;
    // Built before the latest initialize: its sources and folders may be out
    // of date, so the next context that uses it builds it again.
    bool stale = false;

    // The programs gone (deleted, pending or forgotten by the caller); the
    // maps stay.
    void forgetPrograms() {
        for (SetProgram& p : programs) {
            p = SetProgram{};
        }
        linkedIn = nullptr;
        build = 0;
        linked = false;
        built = false;
        stale = false;
    }
};

// What the share-group owner needs to know of this back end's sets.
struct GlslSetTraits {
    using Program = GLhandleARB;
    using Set = ProgramSet;
    static constexpr int kSetCount = kProgramSetCount;
};
using GlslShareGroupOwner = common::ShareGroupOwner<GlslSetTraits>;

}  // namespace TQS_GLSL_VARIANT
