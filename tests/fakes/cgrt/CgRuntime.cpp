// The stand-in's cg.dll entry points: contexts, programs compiled from files,
// named parameters and the error state.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "cg/CgApi.h"
#include "tests/fakes/cgrt/SourceScan.h"
#include "tests/fakes/cgrt/StandInState.h"

using cgrt::raiseError;
using cgrt::record;
using cgrt::runtime;

namespace {

bool readFile(const char* path, std::string& text) {
    if (path == nullptr) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool knownContext(CGcontext context) {
    for (const auto& owned : runtime().contexts) {
        if (owned.get() == context) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" {

CGcontext CGAPI_CALL cgCreateContext(void) {
    auto& contexts = runtime().contexts;
    contexts.push_back(std::make_unique<CgContextObject>());
    contexts.back()->id = static_cast<int>(contexts.size());
    record("cgCreateContext", "");
    return contexts.back().get();
}

void CGAPI_CALL cgSetErrorCallback(CGerrorCallbackFunc func) {
    record("cgSetErrorCallback", "");
    runtime().callback = func;
}

CGprogram CGAPI_CALL cgCreateProgramFromFile(CGcontext context, CGenum programType,
                                             const char* programFile, CGprofile profile,
                                             const char* entry, const char** args) {
    (void)args;
    const std::string file = programFile == nullptr ? "" : programFile;
    record("cgCreateProgramFromFile", file,
           {static_cast<float>(programType), static_cast<float>(profile)});
    runtime().compiledFiles.push_back(file);
    if (context == nullptr || !knownContext(context)) {
        raiseError(cgstandin::kInvalidContext);
        return nullptr;
    }
    if (programType != CG_SOURCE) {
        raiseError(cgstandin::kInvalidEnumerant);
        return nullptr;
    }
    if (!cgrt::knownProfile(profile)) {
        raiseError(cgstandin::kInvalidProfile);
        return nullptr;
    }
    std::string text;
    if (!readFile(programFile, text)) {
        raiseError(cgstandin::kFileReadError);
        return nullptr;
    }
    cgrt::SourceScan scan = cgrt::scanSource(text, entry == nullptr ? "main" : entry);
    if (!scan.hasEntry) {
        raiseError(cgstandin::kCompilerError);
        return nullptr;
    }
    auto program = std::make_unique<CgProgramObject>();
    program->context = context;
    program->file = file;
    program->profile = profile;
    for (const std::string& name : scan.parameters) {
        auto param = std::make_unique<CgParameterObject>();
        param->program = program.get();
        param->name = name;
        runtime().liveParameters.insert(param.get());
        program->parameters.push_back(std::move(param));
    }
    CGprogram handle = program.get();
    runtime().programs.emplace(handle, std::move(program));
    ++runtime().programsCreated;
    return handle;
}

void CGAPI_CALL cgDestroyProgram(CGprogram program) {
    CgProgramObject* live = cgrt::liveProgram(program);
    record("cgDestroyProgram", live == nullptr ? "<unknown>" : live->file);
    if (live == nullptr) {
        raiseError(cgstandin::kInvalidProgram);
        return;
    }
    for (auto& binding : runtime().bound) {
        if (binding.second == program) {
            binding.second = nullptr;
        }
    }
    for (const auto& param : live->parameters) {
        runtime().liveParameters.erase(param.get());
    }
    runtime().programs.erase(program);
    ++runtime().programsDestroyed;
}

CGparameter CGAPI_CALL cgGetNamedParameter(CGprogram program, const char* name) {
    const std::string wanted = name == nullptr ? "" : name;
    record("cgGetNamedParameter", wanted);
    CgProgramObject* live = cgrt::liveProgram(program);
    if (live == nullptr) {
        raiseError(cgstandin::kInvalidProgram);
        return nullptr;
    }
    // A name the program does not declare yields no handle and no error.
    for (auto& param : live->parameters) {
        if (param->name == wanted) {
            return param.get();
        }
    }
    return nullptr;
}

CGerror CGAPI_CALL cgGetError(void) {
    if (!runtime().bare) {
        record("cgGetError", "");
    }
    int code = runtime().pendingError;
    runtime().pendingError = CG_NO_ERROR;
    return static_cast<CGerror>(code);
}

const char* CGAPI_CALL cgGetErrorString(CGerror error) {
    record("cgGetErrorString", "", {static_cast<float>(error)});
    switch (static_cast<int>(error)) {
        case CG_NO_ERROR:
            return "No error has occurred.";
        case cgstandin::kCompilerError:
            return "The program could not be compiled: no entry function.";
        case cgstandin::kFileReadError:
            return "The program file could not be read.";
        case cgstandin::kInvalidContext:
            return "The context handle is not valid.";
        case cgstandin::kInvalidProgram:
            return "The program handle is not valid.";
        case cgstandin::kInvalidParameter:
            return "The parameter handle is not valid.";
        case cgstandin::kInvalidProfile:
            return "The profile is not supported.";
        case cgstandin::kInvalidEnumerant:
            return "The enumerant is not valid.";
        case cgstandin::kProgramNotLoaded:
            return "The program has not been loaded.";
        default:
            return "Unknown error.";
    }
}

}  // extern "C"
