#include "host/preview/CgCompileCheck.h"

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace preview {
namespace {

// The few entry points of the runtime the check calls, by the C interface of
// <Cg/cg.h>; handles are opaque and the enumerations are ints.
using Handle = void*;
using CreateContext = Handle (*)();
using DestroyContext = void (*)(Handle);
using CreateProgramFromFile = Handle (*)(Handle, int, const char*, int, const char*, const char**);
using DestroyProgram = void (*)(Handle);
using GetError = int (*)();
using GetErrorString = const char* (*)(int);
using GetLastListing = const char* (*)(Handle);
using GetProgramString = const char* (*)(Handle, int);

const int kCgSource = 4112;         // CG_SOURCE
const int kProfileVp20 = 6146;      // CG_PROFILE_VP20
const int kProfileFp20 = 6147;      // CG_PROFILE_FP20
const int kCompiledProgram = 4106;  // CG_COMPILED_PROGRAM

#if defined(_WIN32)
void* openLibrary(const char* library) {
    return reinterpret_cast<void*>(LoadLibraryA(library));
}
void* symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
std::string openError() {
    return "LoadLibrary failed";
}
#else
void* openLibrary(const char* library) {
    return dlopen(library, RTLD_NOW | RTLD_LOCAL);
}
void* symbol(void* library, const char* name) {
    return dlsym(library, name);
}
std::string openError() {
    const char* e = dlerror();
    return e != nullptr ? e : "dlopen failed";
}
#endif

template <typename F>
bool resolve(void* library, const char* name, F& fn, std::string& missing) {
    fn = reinterpret_cast<F>(symbol(library, name));
    if (fn == nullptr && missing.empty()) {
        missing = name;
    }
    return fn != nullptr;
}

void printListing(const char* listing) {
    std::string text = listing != nullptr ? listing : "";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            std::printf("      | %s\n", text.substr(start, end - start).c_str());
        }
        start = end + 1;
    }
}

// The material's naming: kv_<name>v.cg is a vertex program.
bool isVertexProgram(const std::string& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, "v.cg") == 0;
}

}  // namespace

#if defined(_WIN32)
const char* const kCgRuntimeLibrary = "cg.dll";
#else
const char* const kCgRuntimeLibrary = "libCg.so";
#endif

CgCompileResult compileCgPrograms(const std::vector<CgCompileTarget>& programs,
                                  const char* libraryName, std::vector<std::string>* compiled) {
    // The library stays loaded: the runtime keeps process-wide state.
    void* library = openLibrary(libraryName);
    if (library == nullptr) {
        std::printf("  no Cg compiler ran: %s could not be loaded (%s)\n", libraryName,
                    openError().c_str());
        return CgCompileResult::NotRun;
    }
    CreateContext createContext = nullptr;
    DestroyContext destroyContext = nullptr;
    CreateProgramFromFile createProgram = nullptr;
    DestroyProgram destroyProgram = nullptr;
    GetError getError = nullptr;
    GetErrorString getErrorString = nullptr;
    GetLastListing getLastListing = nullptr;
    std::string missing;
    resolve(library, "cgCreateContext", createContext, missing);
    resolve(library, "cgDestroyContext", destroyContext, missing);
    resolve(library, "cgCreateProgramFromFile", createProgram, missing);
    resolve(library, "cgDestroyProgram", destroyProgram, missing);
    resolve(library, "cgGetError", getError, missing);
    resolve(library, "cgGetErrorString", getErrorString, missing);
    resolve(library, "cgGetLastListing", getLastListing, missing);
    if (!missing.empty()) {
        std::printf("  no Cg compiler ran: %s has no %s\n", libraryName, missing.c_str());
        return CgCompileResult::NotRun;
    }
    // Only for the compiled texts, which a caller may ask for.
    const auto getProgramString =
        reinterpret_cast<GetProgramString>(symbol(library, "cgGetProgramString"));
    Handle context = createContext();
    getError();
    bool ok = true;
    for (const CgCompileTarget& p : programs) {
        const bool vertex = isVertexProgram(p.file);
        const char* profile = vertex ? "vp20" : "fp20";
        Handle program = createProgram(context, kCgSource, p.path.c_str(),
                                       vertex ? kProfileVp20 : kProfileFp20, "main", nullptr);
        const int error = getError();
        if (compiled != nullptr) {
            const char* text = program != nullptr && error == 0 && getProgramString != nullptr
                                   ? getProgramString(program, kCompiledProgram)
                                   : nullptr;
            compiled->push_back(text != nullptr ? text : "");
        }
        if (program != nullptr && error == 0) {
            std::printf("  %s: compiles for %s (%s)\n", p.file.c_str(), profile, libraryName);
            destroyProgram(program);
            continue;
        }
        std::printf("  %s: PROBLEM: does not compile for %s: %s\n", p.file.c_str(), profile,
                    getErrorString(error));
        printListing(getLastListing(context));
        if (program != nullptr) {
            destroyProgram(program);
        }
        ok = false;
    }
    destroyContext(context);
    return ok ? CgCompileResult::Compiled : CgCompileResult::Failed;
}

}  // namespace preview
