/* cgGL.dll as a Wine builtin DLL: the exports of cggl.spec, each a call into
 * the Linux i386 libCgGL, which finds the GLX context Wine's WGL made current.
 * The stack is realigned on entry, as in CgForward.c. */
#include <windows.h>

#define CG_API
#define CGGL_API
#include <Cg/cgGL.h>

#define FORWARD __attribute__((force_align_arg_pointer))

FORWARD CGbool fwd_cgGLIsProfileSupported(CGprofile profile) {
    return cgGLIsProfileSupported(profile);
}
FORWARD void fwd_cgGLLoadProgram(CGprogram program) {
    cgGLLoadProgram(program);
}
FORWARD GLuint fwd_cgGLGetProgramID(CGprogram program) {
    return cgGLGetProgramID(program);
}
FORWARD void fwd_cgGLBindProgram(CGprogram program) {
    cgGLBindProgram(program);
}
FORWARD void fwd_cgGLEnableProfile(CGprofile profile) {
    cgGLEnableProfile(profile);
}
FORWARD void fwd_cgGLDisableProfile(CGprofile profile) {
    cgGLDisableProfile(profile);
}
FORWARD void fwd_cgGLSetParameter1f(CGparameter param, float x) {
    cgGLSetParameter1f(param, x);
}
FORWARD void fwd_cgGLSetParameter4f(CGparameter param, float x, float y, float z, float w) {
    cgGLSetParameter4f(param, x, y, z, w);
}
FORWARD void fwd_cgGLSetParameter3fv(CGparameter param, const float* v) {
    cgGLSetParameter3fv(param, v);
}
FORWARD void fwd_cgGLSetParameter4fv(CGparameter param, const float* v) {
    cgGLSetParameter4fv(param, v);
}
FORWARD void fwd_cgGLSetStateMatrixParameter(CGparameter param, CGGLenum matrix,
                                             CGGLenum transform) {
    cgGLSetStateMatrixParameter(param, matrix, transform);
}
FORWARD void fwd_cgGLSetTextureParameter(CGparameter param, GLuint texture) {
    cgGLSetTextureParameter(param, texture);
}
FORWARD void fwd_cgGLEnableTextureParameter(CGparameter param) {
    cgGLEnableTextureParameter(param);
}
FORWARD void fwd_cgGLDisableTextureParameter(CGparameter param) {
    cgGLDisableTextureParameter(param);
}
