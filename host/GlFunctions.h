// The entry points beyond OpenGL 1.1 that the host itself calls, resolved
// for the current context (Windows' opengl32 exports only 1.1). Core names
// are tried first, then the ARB/EXT forms.
#pragma once

#include "glcaps/GlHeaders.h"

namespace host {

struct GlFunctions {
    PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTexture = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC compressedTexImage2D = nullptr;

    // ARB shader objects, for the data directory check.
    PFNGLCREATESHADEROBJECTARBPROC createShaderObject = nullptr;
    PFNGLSHADERSOURCEARBPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERARBPROC compileShader = nullptr;
    PFNGLCREATEPROGRAMOBJECTARBPROC createProgramObject = nullptr;
    PFNGLATTACHOBJECTARBPROC attachObject = nullptr;
    PFNGLLINKPROGRAMARBPROC linkProgram = nullptr;
    PFNGLGETOBJECTPARAMETERIVARBPROC getObjectParameteriv = nullptr;
    PFNGLGETINFOLOGARBPROC getInfoLog = nullptr;
    PFNGLGETUNIFORMLOCATIONARBPROC getUniformLocation = nullptr;
    PFNGLDELETEOBJECTARBPROC deleteObject = nullptr;
    PFNGLGETHANDLEARBPROC getHandle = nullptr;
    PFNGLUSEPROGRAMOBJECTARBPROC useProgramObject = nullptr;
    PFNGLUNIFORM1IARBPROC uniform1i = nullptr;
    // What a program holds: its uniforms, its shaders and their sources.
    PFNGLGETACTIVEUNIFORMARBPROC getActiveUniform = nullptr;
    PFNGLGETATTACHEDOBJECTSARBPROC getAttachedObjects = nullptr;
    PFNGLGETSHADERSOURCEARBPROC getShaderSource = nullptr;

    // Core 2.0 query used to count live program objects.
    PFNGLISPROGRAMPROC isProgram = nullptr;

    // Framebuffer objects, for contexts without a drawable.
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    bool hasShaderObjects() const;
};

// Resolves the table for the current context. Entries the driver lacks stay
// null; callers test what they need.
GlFunctions loadGlFunctions();

// Whether the current context lists the extension as a whole word.
bool hasExtension(const char* name);

}  // namespace host
