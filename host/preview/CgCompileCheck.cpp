/*
 * Loads the Cg runtime library while the program runs, compiles a list of Cg source files with it
 * and reports which ones fail. Both entry points run the same loop, which takes its function
 * pointers from the library, compiles the files one after another in a shared context and passes
 * each outcome to a callback. The callback's answer decides whether the loop goes on: one entry
 * point prints a line per program and continues to the end, the other stops at the first failure
 * and keeps its text. A runtime that cannot be used is reported as NotRun, apart from a program
 * that does not compile.
 */
#include "host/preview/CgCompileCheck.h"

#include <algorithm>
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

// These go through int parameters, so the C++ compiler cannot notice a value that disagrees with
// the runtime's header.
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
    // RTLD_NOW makes a library with unresolved symbols fail here, where it can be reported, and
    // not at a later call.
    return dlopen(library, RTLD_NOW | RTLD_LOCAL);
}
void* symbol(void* library, const char* name) {
    return dlsym(library, name);
}
// dlerror clears its message as it returns it, so it is called once, and before any other dl
// function could replace the text.
std::string openError() {
    const char* e = dlerror();
    return e != nullptr ? e : "dlopen failed";
}
#endif

// Sets fn to null when the name is absent, and records a name in missing just for the first
// failure. A caller can therefore do all its lookups in a row and test missing once.
template <typename F>
bool resolve(void* library, const char* name, F& fn, std::string& missing) {
    fn = reinterpret_cast<F>(symbol(library, name));
    if (fn == nullptr && missing.empty()) {
        missing = name;
    }
    return fn != nullptr;
}

// Splits at newlines and skips empty lines: "a\n\nb" prints a and b. A last line without a newline
// still prints, and null prints nothing.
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
    // The length test comes first because size() - 4 would wrap round for a shorter name. The
    // match is case-sensitive, and a name that fails it is compiled as a fragment program.
    return file.size() >= 4 && file.compare(file.size() - 4, 4, "v.cg") == 0;
}

}  // namespace

#if defined(_WIN32)
const char* const kCgRuntimeLibrary = "cg.dll";
#else
const char* const kCgRuntimeLibrary = "libCg.so";
#endif

namespace {

// One program's outcome: compiled, or the runtime's message and listing.
struct CgCompileOutcome {
    bool compiled = false;
    // Points at a string literal, so nothing has to free it.
    const char* profile = "";
    std::string message;
    std::string listing;
    // The compiler's output, when it compiled and the runtime can give it.
    std::string compiledText;
};

// Compiles each program in one new context of the runtime loaded from
// libraryName and hands each outcome to onProgram, which answers whether to
// go on. NotRun, with the reason, when the runtime cannot be used.
template <typename OnProgram>
CgCompileResult runCompiles(const std::vector<CgCompileTarget>& programs, const char* libraryName,
                            std::string& notRunReason, OnProgram onProgram) {
    // The library stays loaded: the runtime keeps process-wide state.
    void* library = openLibrary(libraryName);
    if (library == nullptr) {
        notRunReason = std::string(libraryName) + " could not be loaded (" + openError() + ")";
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
    // Checked before the first call through these pointers, as any of them may be null here.
    if (!missing.empty()) {
        notRunReason = std::string(libraryName) + " has no " + missing;
        return CgCompileResult::NotRun;
    }
    // Only for the compiled texts, which a caller may ask for.
    const auto getProgramString =
        reinterpret_cast<GetProgramString>(symbol(library, "cgGetProgramString"));
    Handle context = createContext();
    // Reading the error also resets it, so one left by creating the context is not blamed on the
    // first program.
    getError();
    bool ok = true;
    for (const CgCompileTarget& p : programs) {
        const bool vertex = isVertexProgram(p.file);
        CgCompileOutcome outcome;
        outcome.profile = vertex ? "vp20" : "fp20";
        Handle program = createProgram(context, kCgSource, p.path.c_str(),
                                       vertex ? kProfileVp20 : kProfileFp20, "main", nullptr);
        // Read once, straight after the compile, and kept: a second read would no longer return
        // this error, and the message below needs it.
        const int error = getError();
        outcome.compiled = program != nullptr && error == 0;
        if (outcome.compiled && getProgramString != nullptr) {
            // The runtime owns this text, so it is copied into the outcome before the program is
            // destroyed.
            const char* text = getProgramString(program, kCompiledProgram);
            outcome.compiledText = text != nullptr ? text : "";
        }
        if (!outcome.compiled) {
            const char* message = getErrorString(error);
            // The listing belongs to the context and a later compile can replace it, so it is
            // copied now.
            const char* listing = getLastListing(context);
            outcome.message = message != nullptr ? message : "";
            outcome.listing = listing != nullptr ? listing : "";
            ok = false;
        }
        // A handle can exist even though an error was set, so this tests the handle and not the
        // outcome.
        if (program != nullptr) {
            destroyProgram(program);
        }
        // Leaves the loop without returning, so that the context is still destroyed.
        if (!onProgram(p, outcome)) {
            break;
        }
    }
    destroyContext(context);
    // One failure makes the whole result Failed, even if later programs compile. An empty list
    // gives Compiled.
    return ok ? CgCompileResult::Compiled : CgCompileResult::Failed;
}

}  // namespace

// Appends one entry to compiled per program, empty for one that failed, so the new entries keep
// the order of programs. Nothing is appended when the result is NotRun.
CgCompileResult compileCgPrograms(const std::vector<CgCompileTarget>& programs,
                                  const char* libraryName, std::vector<std::string>* compiled) {
    std::string notRun;
    const CgCompileResult result = runCompiles(
        programs, libraryName, notRun, [&](const CgCompileTarget& p, const CgCompileOutcome& o) {
            if (compiled != nullptr) {
                compiled->push_back(o.compiledText);
            }
            if (o.compiled) {
                std::printf("  %s: compiles for %s (%s)\n", p.file.c_str(), o.profile, libraryName);
            } else {
                std::printf("  %s: PROBLEM: does not compile for %s: %s\n", p.file.c_str(),
                            o.profile, o.message.c_str());
                printListing(o.listing.c_str());
            }
            return true;
        });
    if (result == CgCompileResult::NotRun) {
        std::printf("  no Cg compiler ran: %s\n", notRun.c_str());
    }
    return result;
}

// Leaves text empty when all programs compile; otherwise it holds the first failure or the reason
// that nothing ran.
CgCompileResult firstCgCompileFailure(const std::vector<CgCompileTarget>& programs,
                                      const char* libraryName, size_t maxLines, std::string& text) {
    text.clear();
    std::string notRun;
    const CgCompileResult result = runCompiles(
        programs, libraryName, notRun, [&](const CgCompileTarget& p, const CgCompileOutcome& o) {
            if (o.compiled) {
                return true;
            }
            text = "the Cg program " + p.path + " does not compile for " + o.profile + ": " +
                   o.message;
            size_t start = 0;
            for (size_t line = 0; line < maxLines && start < o.listing.size(); ++line) {
                // find returns npos, the largest size_t, when no newline is left, so min turns it
                // into the end of the listing. With maxLines 2, "a\nb\nc" adds a and b. Empty
                // lines count towards the limit here.
                const size_t end = std::min(o.listing.find('\n', start), o.listing.size());
                text += "\n  | " + o.listing.substr(start, end - start);
                start = end + 1;
            }
            return false;
        });
    if (result == CgCompileResult::NotRun) {
        text = "no Cg compiler ran: " + notRun;
    }
    return result;
}

}  // namespace preview
