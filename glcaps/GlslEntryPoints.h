// The process-wide table of the sixty GLSL entry points, filled once through
// the window-system seam. GLSL operations call the eighteen they use through
// the wrappers in namespace arb below, which read the table directly.
#pragma once

#include "glcaps/GlHeaders.h"
#include "glcaps/GlslEntryList.h"
#include "platform/WindowSystem.h"

namespace glcaps {

enum class GlslEntry : int {
#define TQS_ENTRY_ENUM(entry, name, type) entry,
    TQS_GLSL_ENTRY_POINTS(TQS_ENTRY_ENUM)
#undef TQS_ENTRY_ENUM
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

// The function-pointer type of each entry, from the list.
template <GlslEntry E>
struct GlslEntryType;
#define TQS_ENTRY_TYPE(entry, name, type)    \
    template <>                              \
    struct GlslEntryType<GlslEntry::entry> { \
        using Type = type;                   \
    };
TQS_GLSL_ENTRY_POINTS(TQS_ENTRY_TYPE)
#undef TQS_ENTRY_TYPE

// The table's entry E with its own type (null while unresolved).
template <GlslEntry E>
inline typename GlslEntryType<E>::Type glslProc() {
    return reinterpret_cast<typename GlslEntryType<E>::Type>(gGlslEntryPoints[static_cast<int>(E)]);
}

}  // namespace glcaps

// Calls through the table. Callers check glslEntryPointsLoaded() first: an
// unresolved entry is null.
namespace arb {

using glcaps::GlslEntry;
using glcaps::glslProc;

inline GLhandleARB glCreateProgramObjectARB() {
    return glslProc<GlslEntry::CreateProgramObject>()();
}
inline GLhandleARB glCreateShaderObjectARB(GLenum type) {
    return glslProc<GlslEntry::CreateShaderObject>()(type);
}
inline void glShaderSourceARB(GLhandleARB shader, GLsizei count, const GLcharARB** text,
                              const GLint* length) {
    glslProc<GlslEntry::ShaderSource>()(shader, count, text, length);
}
inline void glCompileShaderARB(GLhandleARB shader) {
    glslProc<GlslEntry::CompileShader>()(shader);
}
inline void glGetObjectParameterivARB(GLhandleARB object, GLenum pname, GLint* params) {
    glslProc<GlslEntry::GetObjectParameteriv>()(object, pname, params);
}
inline void glAttachObjectARB(GLhandleARB program, GLhandleARB shader) {
    glslProc<GlslEntry::AttachObject>()(program, shader);
}
inline void glLinkProgramARB(GLhandleARB program) {
    glslProc<GlslEntry::LinkProgram>()(program);
}
inline void glDeleteObjectARB(GLhandleARB object) {
    glslProc<GlslEntry::DeleteObject>()(object);
}
// Read back when the object asks whether a program it once made is still
// its own.
inline void glGetAttachedObjectsARB(GLhandleARB program, GLsizei maxCount, GLsizei* count,
                                    GLhandleARB* objects) {
    glslProc<GlslEntry::GetAttachedObjects>()(program, maxCount, count, objects);
}
inline void glGetShaderSourceARB(GLhandleARB shader, GLsizei maxLength, GLsizei* length,
                                 GLcharARB* source) {
    glslProc<GlslEntry::GetShaderSource>()(shader, maxLength, length, source);
}
inline GLint glGetUniformLocationARB(GLhandleARB program, const GLcharARB* name) {
    return glslProc<GlslEntry::GetUniformLocation>()(program, name);
}
inline void glUseProgramObjectARB(GLhandleARB program) {
    glslProc<GlslEntry::UseProgramObject>()(program);
}
inline void glUniform1iARB(GLint location, GLint value) {
    glslProc<GlslEntry::Uniform1i>()(location, value);
}
inline void glUniform1fARB(GLint location, GLfloat value) {
    glslProc<GlslEntry::Uniform1f>()(location, value);
}
inline void glUniform1fvARB(GLint location, GLsizei count, const GLfloat* value) {
    glslProc<GlslEntry::Uniform1fv>()(location, count, value);
}
inline void glUniform3fvARB(GLint location, GLsizei count, const GLfloat* value) {
    glslProc<GlslEntry::Uniform3fv>()(location, count, value);
}
inline void glUniform4fvARB(GLint location, GLsizei count, const GLfloat* value) {
    glslProc<GlslEntry::Uniform4fv>()(location, count, value);
}
inline void glActiveTexture(GLenum unit) {
    glslProc<GlslEntry::ActiveTexture>()(unit);
}

}  // namespace arb
