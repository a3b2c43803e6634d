// The stand-in's cg.dll entry points: contexts, programs compiled from files,
// named parameters and the error state.
#include <algorithm>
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

// Binary mode keeps the bytes as they are on disk, line endings included. A null or unopenable
// path returns false and leaves text untouched, while an empty file counts as a success with empty
// text.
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

// The shape of a type as rows by columns. Samplers are 0 by 0, and that zero column count is what
// the numeric setters and cgGetParameterValuefr test to refuse them.
struct TypeName {
    const char* name;
    CGtype type;
    int rows;
    int columns;
};

// The numeric and sampler types of the declarations the stand-in reads.
const TypeName kTypes[] = {
    {"float", CG_FLOAT, 1, 1},
    {"float1", CG_FLOAT1, 1, 1},
    {"float2", CG_FLOAT2, 1, 2},
    {"float3", CG_FLOAT3, 1, 3},
    {"float4", CG_FLOAT4, 1, 4},
    {"float2x2", CG_FLOAT2x2, 2, 2},
    {"float3x3", CG_FLOAT3x3, 3, 3},
    {"float4x4", CG_FLOAT4x4, 4, 4},
    {"half", CG_HALF, 1, 1},
    {"half2", CG_HALF2, 1, 2},
    {"half3", CG_HALF3, 1, 3},
    {"half4", CG_HALF4, 1, 4},
    {"half4x4", CG_HALF4x4, 4, 4},
    {"fixed", CG_FIXED, 1, 1},
    {"fixed2", CG_FIXED2, 1, 2},
    {"fixed3", CG_FIXED3, 1, 3},
    {"fixed4", CG_FIXED4, 1, 4},
    {"int", CG_INT, 1, 1},
    {"int4", CG_INT4, 1, 4},
    {"bool", CG_BOOL, 1, 1},
    {"sampler1D", CG_SAMPLER1D, 0, 0},
    {"sampler2D", CG_SAMPLER2D, 0, 0},
    {"sampler3D", CG_SAMPLER3D, 0, 0},
    {"samplerCUBE", CG_SAMPLERCUBE, 0, 0},
    {"samplerRECT", CG_SAMPLERRECT, 0, 0},
};

// Other type names are taken for structures, which no setter of the back end
// takes.
void setType(CgParameterObject& param, const cgrt::ScannedParameter& scanned) {
    // An array returns before its shape and value are set, so its element type is not kept and
    // those fields stay as the new object had them.
    if (scanned.array) {
        param.type = CG_ARRAY;
        return;
    }
    // The structure type is the fallback, set first and overwritten when the table knows the name.
    // The names in the table are distinct, so at most one row matches.
    param.type = CG_STRUCT;
    for (const TypeName& known : kTypes) {
        if (scanned.type == known.name) {
            param.type = known.type;
            param.rows = known.rows;
            param.columns = known.columns;
        }
    }
    // One zero per component: float3 gets 3, float3x3 gets 9 and a sampler none. The setters and
    // cgGetParameterValuefr take their component count from this size.
    param.value.assign(static_cast<size_t>(param.rows * param.columns), 0.0f);
}

// Compares addresses only and never follows the handle, so a handle that was not made here can be
// passed in.
bool knownContext(CGcontext context) {
    for (const auto& owned : runtime().contexts) {
        if (owned.get() == context) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

// What cgCreateProgramFromFile and cgCreateProgram share once the text is
// at hand: the checks the stand-in can make, then a new program.
CGprogram programFromText(CGcontext context, const std::string& file, const std::string& text,
                          CGprofile profile, const char* entry) {
    // A null entry name means "main".
    cgrt::SourceScan scan = cgrt::scanSource(text, entry == nullptr ? "main" : entry);
    // Not a compiler: it refuses what it can tell without one.
    const char* fault = nullptr;
    // The first fault found is the one reported, so unbalanced brackets hide a missing entry or an
    // unsupported texture lookup.
    if (scan.unbalanced) {
        fault = "syntax error: brackets do not pair up";
    } else if (!scan.hasEntry) {
        fault = "no program defined";
    } else if (profile == CG_PROFILE_VP20 && scan.looksUpTextures) {
        fault = "texture lookups are not supported in this profile";
    }
    if (fault != nullptr) {
        // The listing is filled before the error is raised, so code that reacts to the error can
        // already read it. Text without its entry passed to cgCreateProgram gives "(text): error:
        // no program defined" and a newline.
        runtime().listing = file + ": error: " + fault + "\n";
        raiseError(cgstandin::kCompilerError);
        return nullptr;
    }
    // A successful compile clears the last listing, after which cgGetLastListing returns null.
    runtime().listing.clear();
    auto program = std::make_unique<CgProgramObject>();
    program->context = context;
    program->file = file;
    program->profile = profile;
    program->text = text;
    // The counter only goes up here, and cgDestroyProgram does not lower it, so a new program does
    // not take over the id of a destroyed one.
    program->id = ++runtime().programIds;
    for (const cgrt::ScannedParameter& scanned : scan.parameters) {
        auto param = std::make_unique<CgParameterObject>();
        param->program = program.get();
        param->name = scanned.name;
        setType(*param, scanned);
        // Registers the raw address before the move below empties param. Moving the unique_ptr
        // does not move the object, so the address stays good as the parameter's handle.
        runtime().liveParameters.insert(param.get());
        program->parameters.push_back(std::move(param));
    }
    // The handle has to be taken before the program is moved into the map, because program is null
    // afterwards.
    CGprogram handle = program.get();
    runtime().programs.emplace(handle, std::move(program));
    ++runtime().programsCreated;
    return handle;
}

}  // namespace

extern "C" {

CGcontext CGAPI_CALL cgCreateContext(void) {
    auto& contexts = runtime().contexts;
    contexts.push_back(std::make_unique<CgContextObject>());
    // The id is the number of contexts including this one, so the first gets 1. The handle points
    // to the heap object and survives growth of the vector.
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
    // Every attempt is listed, even one that a check below refuses. The checks run in the order
    // context, program type, profile, file, and the first to fail decides the error.
    runtime().compiledFiles.push_back(file);
    if (context == nullptr || !knownContext(context)) {
        raiseError(cgstandin::kInvalidContext);
        return nullptr;
    }
    if (programType != CG_SOURCE) {
        raiseError(cgstandin::kInvalidEnumerant);
        return nullptr;
    }
    // The runtime hands an unknown profile to its compiler, which refuses it.
    if (!cgrt::knownProfile(profile)) {
        // Set before the file is opened, so an unknown profile with a missing file gives a
        // compiler error and not a read error.
        runtime().listing = "unknown profile";
        raiseError(cgstandin::kCompilerError);
        return nullptr;
    }
    std::string text;
    // Takes the original pointer, not the copy in file, so that a null path is still seen as null
    // and ends as a read error.
    if (!readFile(programFile, text)) {
        raiseError(cgstandin::kFileReadError);
        return nullptr;
    }
    return programFromText(context, file, text, profile, entry);
}

CGprogram CGAPI_CALL cgCreateProgram(CGcontext context, CGenum programType, const char* program,
                                     CGprofile profile, const char* entry, const char** args) {
    (void)args;
    // "(text)" takes the place of a file name in the log, in the program's file field and in
    // listings. Nothing is added to compiledFiles on this path.
    record("cgCreateProgram", "(text)",
           {static_cast<float>(programType), static_cast<float>(profile)});
    if (context == nullptr || !knownContext(context)) {
        raiseError(cgstandin::kInvalidContext);
        return nullptr;
    }
    if (programType != CG_SOURCE && programType != CG_OBJECT) {
        raiseError(cgstandin::kInvalidEnumerant);
        return nullptr;
    }
    if (!cgrt::knownProfile(profile)) {
        runtime().listing = "unknown profile";
        raiseError(cgstandin::kCompilerError);
        return nullptr;
    }
    // Must come before the call below, which builds a std::string from the pointer.
    if (program == nullptr) {
        raiseError(cgstandin::kCompilerError);
        return nullptr;
    }
    return programFromText(context, "(text)", program, profile, entry);
}

const char* CGAPI_CALL cgGetProgramString(CGprogram program, CGenum pname) {
    record("cgGetProgramString", "", {static_cast<float>(pname)});
    CgProgramObject* live = cgrt::liveProgram(program);
    if (live == nullptr) {
        raiseError(cgstandin::kInvalidProgram);
        return "";
    }
    if (pname != CG_COMPILED_PROGRAM && pname != CG_PROGRAM_SOURCE) {
        raiseError(cgstandin::kInvalidEnumerant);
        return "";
    }
    // Both accepted names give the text the program was made from, since nothing is translated.
    // The pointer belongs to the program object.
    return live->text.c_str();
}

void CGAPI_CALL cgDestroyProgram(CGprogram program) {
    CgProgramObject* live = cgrt::liveProgram(program);
    record("cgDestroyProgram", live == nullptr ? "<unknown>" : live->file);
    if (live == nullptr) {
        raiseError(cgstandin::kInvalidProgram);
        return;
    }
    // A program may be bound under a profile, so its bindings are nulled before the handle stops
    // being live.
    for (auto& binding : runtime().bound) {
        if (binding.second == program) {
            binding.second = nullptr;
        }
    }
    for (const auto& param : live->parameters) {
        runtime().liveParameters.erase(param.get());
    }
    // Only a loaded program is announced, matching the programLoaded call in cgGLLoadProgram. It
    // happens while the object is still in the map.
    if (live->loaded && runtime().programDestroyed != nullptr) {
        runtime().programDestroyed(live->id);
    }
    auto it = runtime().programs.find(program);
    // The object moves to the destroyed list and is not freed. While it is held there its address
    // cannot be reused, so a stale handle cannot match a newer program.
    runtime().destroyed.push_back(std::move(it->second));
    runtime().programs.erase(it);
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
        // The match is exact and the program keeps ownership. The handle stops being live when
        // cgDestroyProgram runs on its program.
        if (param->name == wanted) {
            return param.get();
        }
    }
    return nullptr;
}

const char* CGAPI_CALL cgGetLastListing(CGcontext context) {
    (void)context;
    // One listing serves all contexts. The pointer refers to the runtime's own string, so copy the
    // text before another program is created.
    return runtime().listing.empty() ? nullptr : runtime().listing.c_str();
}

CGtype CGAPI_CALL cgGetParameterType(CGparameter param) {
    CgParameterObject* live = cgrt::liveParameter(param);
    if (live == nullptr) {
        raiseError(cgstandin::kInvalidParameter);
        return CG_UNKNOWN_TYPE;
    }
    return live->type;
}

// Row-major, as the runtime gives matrices unless told otherwise.
int CGAPI_CALL cgGetParameterValuefr(CGparameter param, int nelements, float* vals) {
    CgParameterObject* live = cgrt::liveParameter(param);
    if (live == nullptr) {
        raiseError(cgstandin::kInvalidParameter);
        return 0;
    }
    if (live->columns == 0) {
        raiseError(cgstandin::kNotNumeric);
        return 0;
    }
    const int count = static_cast<int>(live->value.size());
    // All or nothing: a float4x4 needs nelements of at least 16 and then returns 16, while 15
    // raises the error and leaves vals untouched.
    if (vals == nullptr || nelements < count) {
        raiseError(CG_NOT_ENOUGH_DATA_ERROR);
        return 0;
    }
    std::copy(live->value.begin(), live->value.end(), vals);
    return count;
}

CGerror CGAPI_CALL cgGetError(void) {
    if (!runtime().bare) {
        record("cgGetError", "");
    }
    // Reading the error also clears it, so a second call returns CG_NO_ERROR unless another error
    // was raised in between.
    int code = runtime().pendingError;
    runtime().pendingError = CG_NO_ERROR;
    return static_cast<CGerror>(code);
}

const char* CGAPI_CALL cgGetErrorString(CGerror error) {
    record("cgGetErrorString", "", {static_cast<float>(error)});
    // The runtime's own texts for the errors the stand-in raises.
    switch (static_cast<int>(error)) {
        case CG_NO_ERROR:
            return "No error has occurred.";
        case CG_COMPILER_ERROR:
            return "The compile returned an error.";
        case CG_INVALID_PARAMETER_ERROR:
            return "The parameter used is invalid.";
        case CG_INVALID_PROFILE_ERROR:
            return "The profile is not supported.";
        case CG_PROGRAM_NOT_LOADED_ERROR:
            return "The program must be loaded before this operation may be used.";
        case CG_NOT_MATRIX_PARAM_ERROR:
            return "The parameter is not of matrix type.";
        case CG_INVALID_ENUMERANT_ERROR:
            return "The enumerant parameter has an invalid value.";
        case CG_NOT_4x4_MATRIX_ERROR:
            return "The parameter must be a 4x4 matrix type.";
        case CG_FILE_READ_ERROR:
            return "The file could not be read.";
        case CG_INVALID_CONTEXT_HANDLE_ERROR:
            return "Invalid context handle.";
        case CG_INVALID_PROGRAM_HANDLE_ERROR:
            return "Invalid program handle.";
        case CG_INVALID_PARAM_HANDLE_ERROR:
            return "Invalid parameter handle.";
        case CG_NOT_ENOUGH_DATA_ERROR:
            return "Not enough data was provided.";
        case CG_NON_NUMERIC_PARAMETER_ERROR:
            return "The parameter is not of a numeric type.";
        // A code without a case of its own still gets a string, so the result is never null.
        default:
            return "CG ERROR : Unknown error.";
    }
}

}  // extern "C"
