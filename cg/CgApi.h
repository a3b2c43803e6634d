// The parts of NVIDIA's Cg runtime (cg.dll) and of its OpenGL binding
// (cgGL.dll) that the Cg back end calls, declared from what the back end
// expects of them. The product imports both libraries by their published
// names (see cg.def and cgGL.def); the tests link a stand-in.
#pragma once

// The runtime's entry points use the C calling convention on Windows; naming
// it keeps the imports right even if the default convention is changed.
#if defined(_WIN32)
#define CGAPI_CALL __cdecl
#else
#define CGAPI_CALL
#endif

extern "C" {

// The enumerations are 32-bit ints, as in the runtime's C interface; a fixed
// underlying type makes every value the runtime returns a valid one.

// Opaque handles; null means absent.
struct CgContextObject;
struct CgProgramObject;
struct CgParameterObject;
typedef CgContextObject* CGcontext;
typedef CgProgramObject* CGprogram;
typedef CgParameterObject* CGparameter;

typedef int CGbool;

enum CGenum : int {
    CG_SOURCE = 4112,  // the program text is Cg source to compile
};

enum CGprofile : int {
    CG_PROFILE_UNKNOWN = 0,  // not yet chosen
    CG_PROFILE_VP20 = 6146,
    CG_PROFILE_FP20 = 6147,
};

// Only "no error" has a fixed value; every other code is the runtime's own
// and is turned into text by cgGetErrorString.
enum CGerror : int {
    CG_NO_ERROR = 0,
};

enum CGGLenum : int {
    CG_GL_MATRIX_IDENTITY = 0,
    CG_GL_MATRIX_INVERSE_TRANSPOSE = 3,
    CG_GL_MODELVIEW_MATRIX = 4,
    CG_GL_MODELVIEW_PROJECTION_MATRIX = 7,
};

typedef void(CGAPI_CALL* CGerrorCallbackFunc)(void);

// ---- cg.dll ------------------------------------------------------------------
CGcontext CGAPI_CALL cgCreateContext(void);
void CGAPI_CALL cgSetErrorCallback(CGerrorCallbackFunc func);
CGprogram CGAPI_CALL cgCreateProgramFromFile(CGcontext context, CGenum programType,
                                             const char* programFile, CGprofile profile,
                                             const char* entry, const char** args);
void CGAPI_CALL cgDestroyProgram(CGprogram program);
CGparameter CGAPI_CALL cgGetNamedParameter(CGprogram program, const char* name);
CGerror CGAPI_CALL cgGetError(void);
const char* CGAPI_CALL cgGetErrorString(CGerror error);

// ---- cgGL.dll ----------------------------------------------------------------
void CGAPI_CALL cgGLLoadProgram(CGprogram program);
void CGAPI_CALL cgGLBindProgram(CGprogram program);
void CGAPI_CALL cgGLEnableProfile(CGprofile profile);
void CGAPI_CALL cgGLDisableProfile(CGprofile profile);
void CGAPI_CALL cgGLSetParameter1f(CGparameter param, float x);
void CGAPI_CALL cgGLSetParameter4f(CGparameter param, float x, float y, float z, float w);
void CGAPI_CALL cgGLSetParameter3fv(CGparameter param, const float* v);
void CGAPI_CALL cgGLSetParameter4fv(CGparameter param, const float* v);
void CGAPI_CALL cgGLSetStateMatrixParameter(CGparameter param, CGGLenum matrix, CGGLenum transform);
void CGAPI_CALL cgGLSetTextureParameter(CGparameter param, unsigned int texture);
void CGAPI_CALL cgGLEnableTextureParameter(CGparameter param);
void CGAPI_CALL cgGLDisableTextureParameter(CGparameter param);

}  // extern "C"
