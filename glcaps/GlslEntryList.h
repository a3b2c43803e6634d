// The sixty GLSL entry points in resolution order: one line each, giving the
// enumerator, the published name and its function-pointer type. The enum, the
// name table and the typed accessors are all made from this list.
// glClientActiveTexture takes the ARB pointer type, of the same signature:
// not every gl.h declares the core one.
#pragma once

// clang-format off
#define TQS_GLSL_ENTRY_POINTS(X) \
    X(AttachObject, glAttachObjectARB, PFNGLATTACHOBJECTARBPROC) \
    X(BindAttribLocation, glBindAttribLocationARB, PFNGLBINDATTRIBLOCATIONARBPROC) \
    X(CompileShader, glCompileShaderARB, PFNGLCOMPILESHADERARBPROC) \
    X(CreateProgramObject, glCreateProgramObjectARB, PFNGLCREATEPROGRAMOBJECTARBPROC) \
    X(CreateShaderObject, glCreateShaderObjectARB, PFNGLCREATESHADEROBJECTARBPROC) \
    X(DeleteObject, glDeleteObjectARB, PFNGLDELETEOBJECTARBPROC) \
    X(DetachObject, glDetachObjectARB, PFNGLDETACHOBJECTARBPROC) \
    X(DisableVertexAttribArray, glDisableVertexAttribArrayARB, PFNGLDISABLEVERTEXATTRIBARRAYARBPROC) \
    X(EnableVertexAttribArray, glEnableVertexAttribArrayARB, PFNGLENABLEVERTEXATTRIBARRAYARBPROC) \
    X(GetActiveAttrib, glGetActiveAttribARB, PFNGLGETACTIVEATTRIBARBPROC) \
    X(GetActiveUniform, glGetActiveUniformARB, PFNGLGETACTIVEUNIFORMARBPROC) \
    X(GetAttribLocation, glGetAttribLocationARB, PFNGLGETATTRIBLOCATIONARBPROC) \
    X(GetAttachedObjects, glGetAttachedObjectsARB, PFNGLGETATTACHEDOBJECTSARBPROC) \
    X(GetHandle, glGetHandleARB, PFNGLGETHANDLEARBPROC) \
    X(GetInfoLog, glGetInfoLogARB, PFNGLGETINFOLOGARBPROC) \
    X(GetObjectParameteriv, glGetObjectParameterivARB, PFNGLGETOBJECTPARAMETERIVARBPROC) \
    X(GetObjectParameterfv, glGetObjectParameterfvARB, PFNGLGETOBJECTPARAMETERFVARBPROC) \
    X(GetShaderSource, glGetShaderSourceARB, PFNGLGETSHADERSOURCEARBPROC) \
    X(GetUniformiv, glGetUniformivARB, PFNGLGETUNIFORMIVARBPROC) \
    X(GetUniformfv, glGetUniformfvARB, PFNGLGETUNIFORMFVARBPROC) \
    X(GetUniformLocation, glGetUniformLocationARB, PFNGLGETUNIFORMLOCATIONARBPROC) \
    X(GetVertexAttribiv, glGetVertexAttribivARB, PFNGLGETVERTEXATTRIBIVARBPROC) \
    X(GetVertexAttribfv, glGetVertexAttribfvARB, PFNGLGETVERTEXATTRIBFVARBPROC) \
    X(GetVertexAttribdv, glGetVertexAttribdvARB, PFNGLGETVERTEXATTRIBDVARBPROC) \
    X(GetVertexAttribPointerv, glGetVertexAttribPointervARB, PFNGLGETVERTEXATTRIBPOINTERVARBPROC) \
    X(LinkProgram, glLinkProgramARB, PFNGLLINKPROGRAMARBPROC) \
    X(ShaderSource, glShaderSourceARB, PFNGLSHADERSOURCEARBPROC) \
    X(Uniform1i, glUniform1iARB, PFNGLUNIFORM1IARBPROC) \
    X(Uniform2i, glUniform2iARB, PFNGLUNIFORM2IARBPROC) \
    X(Uniform3i, glUniform3iARB, PFNGLUNIFORM3IARBPROC) \
    X(Uniform4i, glUniform4iARB, PFNGLUNIFORM4IARBPROC) \
    X(Uniform1f, glUniform1fARB, PFNGLUNIFORM1FARBPROC) \
    X(Uniform2f, glUniform2fARB, PFNGLUNIFORM2FARBPROC) \
    X(Uniform3f, glUniform3fARB, PFNGLUNIFORM3FARBPROC) \
    X(Uniform4f, glUniform4fARB, PFNGLUNIFORM4FARBPROC) \
    X(Uniform1iv, glUniform1ivARB, PFNGLUNIFORM1IVARBPROC) \
    X(Uniform2iv, glUniform2ivARB, PFNGLUNIFORM2IVARBPROC) \
    X(Uniform3iv, glUniform3ivARB, PFNGLUNIFORM3IVARBPROC) \
    X(Uniform4iv, glUniform4ivARB, PFNGLUNIFORM4IVARBPROC) \
    X(Uniform1fv, glUniform1fvARB, PFNGLUNIFORM1FVARBPROC) \
    X(Uniform2fv, glUniform2fvARB, PFNGLUNIFORM2FVARBPROC) \
    X(Uniform3fv, glUniform3fvARB, PFNGLUNIFORM3FVARBPROC) \
    X(Uniform4fv, glUniform4fvARB, PFNGLUNIFORM4FVARBPROC) \
    X(UseProgramObject, glUseProgramObjectARB, PFNGLUSEPROGRAMOBJECTARBPROC) \
    X(ValidateProgram, glValidateProgramARB, PFNGLVALIDATEPROGRAMARBPROC) \
    X(VertexAttrib1f, glVertexAttrib1fARB, PFNGLVERTEXATTRIB1FARBPROC) \
    X(VertexAttrib2f, glVertexAttrib2fARB, PFNGLVERTEXATTRIB2FARBPROC) \
    X(VertexAttrib3f, glVertexAttrib3fARB, PFNGLVERTEXATTRIB3FARBPROC) \
    X(VertexAttrib4f, glVertexAttrib4fARB, PFNGLVERTEXATTRIB4FARBPROC) \
    X(VertexAttrib1s, glVertexAttrib1sARB, PFNGLVERTEXATTRIB1SARBPROC) \
    X(VertexAttrib2s, glVertexAttrib2sARB, PFNGLVERTEXATTRIB2SARBPROC) \
    X(VertexAttrib3s, glVertexAttrib3sARB, PFNGLVERTEXATTRIB3SARBPROC) \
    X(VertexAttrib4s, glVertexAttrib4sARB, PFNGLVERTEXATTRIB4SARBPROC) \
    X(VertexAttrib1d, glVertexAttrib1dARB, PFNGLVERTEXATTRIB1DARBPROC) \
    X(VertexAttrib2d, glVertexAttrib2dARB, PFNGLVERTEXATTRIB2DARBPROC) \
    X(VertexAttrib3d, glVertexAttrib3dARB, PFNGLVERTEXATTRIB3DARBPROC) \
    X(VertexAttrib4d, glVertexAttrib4dARB, PFNGLVERTEXATTRIB4DARBPROC) \
    X(VertexAttribPointer, glVertexAttribPointerARB, PFNGLVERTEXATTRIBPOINTERARBPROC) \
    X(ActiveTexture, glActiveTexture, PFNGLACTIVETEXTUREPROC) \
    X(ClientActiveTexture, glClientActiveTexture, PFNGLCLIENTACTIVETEXTUREARBPROC)
// clang-format on
