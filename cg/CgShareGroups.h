// The Cg back end's program sets, one per share group met (common/
// ShareGroupOwner.h). A vp20 program is an NV program object of the share
// group that was current at cgGLLoadProgram; fp20 is combiner and
// texture-shader state set at every bind, in any context. So a context that
// shares objects with none met before gets a set of its own: both pairs
// created again from the compiled text in the object's one Cg context and
// loaded there, with their own parameter handles and their own maps.
#pragma once

#include <cstdint>

#include "cg/CgApi.h"
#include "common/ShareGroupOwner.h"

// The programs of one projection's pair. The vertex program is the one
// whose NV program object tells a share group; none is {nullptr, nullptr}.
struct CgPairPrograms {
    CGprogram vertex = nullptr;
    CGprogram fragment = nullptr;
};

// One registry entry: a pair of one set.
struct CgPairRecord {
    CgPairPrograms program;
    // Read by the registry; NV programs are deleted like any other in their
    // own group (bench/legacy-gl/NvDeleteTable.cpp), so it stays false.
    bool boundElsewhere = false;
};

// The programs, handles and maps of one projection's pair in one set.
struct CgProgramPair {
    CGprogram vertex = nullptr;
    CGprogram fragment = nullptr;
    CGparameter worldViewProj = nullptr;
    CGparameter world = nullptr;
    CGparameter worldIT = nullptr;
    CGparameter doubleSided = nullptr;
    CGparameter diffuseMap = nullptr;
    CGparameter normalMap = nullptr;
    CGparameter environmentMap = nullptr;
    CGparameter transparency = nullptr;
};

// What an object keeps per set besides the registry's entries: both pairs'
// handles (index 1 perspective, 0 orthographic) and the maps the texture
// service gave in that set's group.
struct CgSetState {
    CgProgramPair pairs[2];
    uint32_t diffuseTexture = 0;
    uint32_t normalTexture = 0;
    uint32_t environmentTexture = 0;
};

// Sets at most: the first and one per context that shares with none met
// before; past it the set whose latest begin is oldest is given back.
constexpr int kCgSetCount = 8;

struct CgSetTraits {
    using Program = CgPairPrograms;
    using Record = CgPairRecord;
    // Entries are never taken by another build: each object's programs live
    // in its own Cg context.
    using Key = int;
    using SetData = CgSetState;
    static constexpr int kSetCount = kCgSetCount;
    static constexpr int kVariantCount = 2;
    // NV programs went with any context of their group current, no crash
    // and no wrong pixel (bench/legacy-gl/NvDeleteTable.cpp).
    static constexpr bool kDeleteInItsGroup = true;
};
using CgShareGroupOwner = common::ShareGroupOwner<CgSetTraits>;
using CgProgramSet = CgShareGroupOwner::Set;
