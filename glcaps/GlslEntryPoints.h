// The process-wide table of the sixty GLSL entry points, filled once through
// the window-system seam. GLSL operations call the eighteen they use through
// the wrappers in namespace arb below, which read the table directly.
#pragma once

#include "glcaps/GlHeaders.h"
#include "platform/WindowSystem.h"

namespace glcaps {

enum class GlslEntry : int {
    AttachObject,
    BindAttribLocation,
    CompileShader,
    CreateProgramObject,
    CreateShaderObject,
    DeleteObject,
    DetachObject,
    DisableVertexAttribArray,
    EnableVertexAttribArray,
    GetActiveAttrib,
    GetActiveUniform,
    GetAttribLocation,
    GetAttachedObjects,
    GetHandle,
    GetInfoLog,
    GetObjectParameteriv,
    GetObjectParameterfv,
    GetShaderSource,
    GetUniformiv,
    GetUniformfv,
    GetUniformLocation,
    GetVertexAttribiv,
    GetVertexAttribfv,
    GetVertexAttribdv,
    GetVertexAttribPointerv,
    LinkProgram,
    ShaderSource,
    Uniform1i,
    Uniform2i,
    Uniform3i,
    Uniform4i,
    Uniform1f,
    Uniform2f,
    Uniform3f,
    Uniform4f,
    Uniform1iv,
    Uniform2iv,
    Uniform3iv,
    Uniform4iv,
    Uniform1fv,
    Uniform2fv,
    Uniform3fv,
    Uniform4fv,
    UseProgramObject,
    ValidateProgram,
    VertexAttrib1f,
    VertexAttrib2f,
    VertexAttrib3f,
    VertexAttrib4f,
    VertexAttrib1s,
    VertexAttrib2s,
    VertexAttrib3s,
    VertexAttrib4s,
    VertexAttrib1d,
    VertexAttrib2d,
    VertexAttrib3d,
    VertexAttrib4d,
    VertexAttribPointer,
    ActiveTexture,
    ClientActiveTexture,
    Count
};

constexpr int kGlslEntryPointCount = static_cast<int>(GlslEntry::Count);
static_assert(kGlslEntryPointCount == 60, "sixty entry points");

// The published names, in resolution order.
extern const char* const kGlslEntryPointNames[kGlslEntryPointCount];

// Process-wide state: each entry holds what the lookup last returned for its
// name; the flag is 1 once all sixty resolved and is never cleared.
extern platform::GenericProc gGlslEntryPoints[kGlslEntryPointCount];
extern int gGlslEntryPointsLoaded;

// Resolves the sixty names in order, stopping at the first that fails. True
// when all resolved and no OpenGL error is pending. A second call after a
// successful one makes no lookup.
bool loadGlslEntryPoints();

inline bool glslEntryPointsLoaded() {
    return gGlslEntryPointsLoaded != 0;
}

template <typename Fn>
inline Fn glslEntry(GlslEntry e) {
    return reinterpret_cast<Fn>(gGlslEntryPoints[static_cast<int>(e)]);
}

}  // namespace glcaps

// Calls through the table. Callers check glslEntryPointsLoaded() first: an
// unresolved entry is null.
namespace arb {

using glcaps::GlslEntry;
using glcaps::glslEntry;

inline GLhandleARB glCreateProgramObjectARB() {
    return glslEntry<PFNGLCREATEPROGRAMOBJECTARBPROC>(GlslEntry::CreateProgramObject)();
}
inline GLhandleARB glCreateShaderObjectARB(GLenum type) {
    return glslEntry<PFNGLCREATESHADEROBJECTARBPROC>(GlslEntry::CreateShaderObject)(type);
}
inline void glShaderSourceARB(GLhandleARB shader, GLsizei count, const GLcharARB** text,
                              const GLint* length) {
    glslEntry<PFNGLSHADERSOURCEARBPROC>(GlslEntry::ShaderSource)(shader, count, text, length);
}
inline void glCompileShaderARB(GLhandleARB shader) {
    glslEntry<PFNGLCOMPILESHADERARBPROC>(GlslEntry::CompileShader)(shader);
}
inline void glGetObjectParameterivARB(GLhandleARB object, GLenum pname, GLint* params) {
    glslEntry<PFNGLGETOBJECTPARAMETERIVARBPROC>(GlslEntry::GetObjectParameteriv)(object, pname,
                                                                                 params);
}
inline void glAttachObjectARB(GLhandleARB program, GLhandleARB shader) {
    glslEntry<PFNGLATTACHOBJECTARBPROC>(GlslEntry::AttachObject)(program, shader);
}
inline void glLinkProgramARB(GLhandleARB program) {
    glslEntry<PFNGLLINKPROGRAMARBPROC>(GlslEntry::LinkProgram)(program);
}
inline void glDeleteObjectARB(GLhandleARB object) {
    glslEntry<PFNGLDELETEOBJECTARBPROC>(GlslEntry::DeleteObject)(object);
}
// Read back when the object asks whether a program it once made is still
// its own.
inline void glGetAttachedObjectsARB(GLhandleARB program, GLsizei maxCount, GLsizei* count,
                                    GLhandleARB* objects) {
    glslEntry<PFNGLGETATTACHEDOBJECTSARBPROC>(GlslEntry::GetAttachedObjects)(program, maxCount,
                                                                             count, objects);
}
inline void glGetShaderSourceARB(GLhandleARB shader, GLsizei maxLength, GLsizei* length,
                                 GLcharARB* source) {
    glslEntry<PFNGLGETSHADERSOURCEARBPROC>(GlslEntry::GetShaderSource)(shader, maxLength, length,
                                                                       source);
}
inline GLint glGetUniformLocationARB(GLhandleARB program, const GLcharARB* name) {
    return glslEntry<PFNGLGETUNIFORMLOCATIONARBPROC>(GlslEntry::GetUniformLocation)(program, name);
}
inline void glUseProgramObjectARB(GLhandleARB program) {
    glslEntry<PFNGLUSEPROGRAMOBJECTARBPROC>(GlslEntry::UseProgramObject)(program);
}
inline void glUniform1iARB(GLint location, GLint value) {
    glslEntry<PFNGLUNIFORM1IARBPROC>(GlslEntry::Uniform1i)(location, value);
}
inline void glUniform1fARB(GLint location, GLfloat value) {
    glslEntry<PFNGLUNIFORM1FARBPROC>(GlslEntry::Uniform1f)(location, value);
}
inline void glUniform1fvARB(GLint location, GLsizei count, const GLfloat* value) {
    glslEntry<PFNGLUNIFORM1FVARBPROC>(GlslEntry::Uniform1fv)(location, count, value);
}
inline void glUniform3fvARB(GLint location, GLsizei count, const GLfloat* value) {
    glslEntry<PFNGLUNIFORM3FVARBPROC>(GlslEntry::Uniform3fv)(location, count, value);
}
inline void glUniform4fvARB(GLint location, GLsizei count, const GLfloat* value) {
    glslEntry<PFNGLUNIFORM4FVARBPROC>(GlslEntry::Uniform4fv)(location, count, value);
}
inline void glActiveTexture(GLenum unit) {
    glslEntry<PFNGLACTIVETEXTUREPROC>(GlslEntry::ActiveTexture)(unit);
}

}  // namespace arb
