// The check's Cg compile step: the Cg programs compiled for their profiles
// by NVIDIA's Cg runtime, loaded at run time so that the tool works without
// it. No OpenGL is needed for compiling.
#pragma once

#include <string>
#include <vector>

namespace preview {

struct CgCompileTarget {
    std::string file;  // kv_<name>v.cg compiles for vp20, kv_<name>p.cg for fp20
    std::string path;
};

// Prints one line per program, with the compiler's listing as a PROBLEM for
// one that fails; or one line saying that no Cg compiler ran when the
// runtime cannot be loaded. Returns false only when a program failed.
bool compileCgPrograms(const std::vector<CgCompileTarget>& programs);

}  // namespace preview
