// The check's Cg compile step: the Cg programs compiled for their profiles
// by NVIDIA's Cg runtime, loaded at run time so that the tool works without
// it. No OpenGL is needed for compiling.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace preview {

struct CgCompileTarget {
    std::string file;  // kv_<name>v.cg compiles for vp20, kv_<name>p.cg for fp20
    std::string path;
};

// The Cg runtime the tool loads: cg.dll on Windows, libCg.so elsewhere.
extern const char* const kCgRuntimeLibrary;

enum class CgCompileResult {
    Compiled,  // every program compiled for its profile
    Failed,    // some program did not
    NotRun,    // the runtime could not be loaded: nothing was compiled
};

// Compiles the programs with the Cg runtime loaded from libraryName (the
// tool passes kCgRuntimeLibrary). Prints one
// line per program, with the compiler's listing as a PROBLEM for one that
// fails; or one line saying that no Cg compiler ran when the runtime cannot
// be loaded or lacks an entry point the check calls. With compiled given,
// appends each program's compiled text (empty where it did not compile).
CgCompileResult compileCgPrograms(const std::vector<CgCompileTarget>& programs,
                                  const char* libraryName,
                                  std::vector<std::string>* compiled = nullptr);

// The same compiles, stopping at the first program that fails: `text` says
// it (the path, the profile, the runtime's message and at most maxLines of
// its listing). Compiled leaves `text` empty; NotRun says why in `text`.
CgCompileResult firstCgCompileFailure(const std::vector<CgCompileTarget>& programs,
                                      const char* libraryName, size_t maxLines, std::string& text);

}  // namespace preview
