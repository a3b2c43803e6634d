/* cg.dll as a Wine builtin DLL: the exports of cg.spec, each a call into the
 * Linux i386 libCg. Windows code calls with a 4-byte aligned stack, the Linux
 * library assumes 16, hence the realignment on every entry. */
#include <windows.h>

#include <sys/stat.h>

#define CG_API
#include <Cg/cg.h>

#define FORWARD __attribute__((force_align_arg_pointer))

FORWARD CGcontext fwd_cgCreateContext(void) {
    return cgCreateContext();
}
FORWARD void fwd_cgDestroyContext(CGcontext context) {
    cgDestroyContext(context);
}
FORWARD void fwd_cgSetErrorCallback(CGerrorCallbackFunc func) {
    cgSetErrorCallback(func);
}
FORWARD CGerrorCallbackFunc fwd_cgGetErrorCallback(void) {
    return cgGetErrorCallback();
}

/* The runtime reads the file itself, so the Windows path becomes a Unix one.
 * libCg crashes on a folder; a folder, or a path with no Unix name, is handed
 * on as an empty name, which the runtime refuses with its own file-read error
 * (error callback and cgGetError as for any unreadable file). */
FORWARD CGprogram fwd_cgCreateProgramFromFile(CGcontext context, CGenum type, const char* file,
                                              CGprofile profile, const char* entry,
                                              const char** args) {
    char* unixName = NULL;
    if (file != NULL) {
        int length = MultiByteToWideChar(CP_ACP, 0, file, -1, NULL, 0);
        WCHAR* wide = length > 0 ? HeapAlloc(GetProcessHeap(), 0, length * sizeof(WCHAR)) : NULL;
        if (wide != NULL && MultiByteToWideChar(CP_ACP, 0, file, -1, wide, length) == length) {
            unixName = wine_get_unix_file_name(wide);
        }
        HeapFree(GetProcessHeap(), 0, wide);
    }
    struct stat info;
    const int readable = unixName != NULL && stat(unixName, &info) == 0 && !S_ISDIR(info.st_mode);
    CGprogram program =
        cgCreateProgramFromFile(context, type, readable ? unixName : "", profile, entry, args);
    HeapFree(GetProcessHeap(), 0, unixName);
    return program;
}

FORWARD CGprogram fwd_cgCreateProgram(CGcontext context, CGenum type, const char* program,
                                     CGprofile profile, const char* entry, const char** args) {
    return cgCreateProgram(context, type, program, profile, entry, args);
}

FORWARD void fwd_cgDestroyProgram(CGprogram program) {
    cgDestroyProgram(program);
}
FORWARD CGparameter fwd_cgGetNamedParameter(CGprogram program, const char* name) {
    return cgGetNamedParameter(program, name);
}
FORWARD CGerror fwd_cgGetError(void) {
    return cgGetError();
}
FORWARD const char* fwd_cgGetErrorString(CGerror error) {
    return cgGetErrorString(error);
}
FORWARD const char* fwd_cgGetLastListing(CGcontext context) {
    return cgGetLastListing(context);
}
FORWARD CGbool fwd_cgIsProgram(CGprogram program) {
    return cgIsProgram(program);
}
FORWARD const char* fwd_cgGetProgramString(CGprogram program, CGenum which) {
    return cgGetProgramString(program, which);
}
