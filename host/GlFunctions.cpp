/*
 * Fills a table of OpenGL function pointers by asking the platform's getGlProc for each name, and
 * searches the driver's extension list. Both need a current context. The table is returned by
 * value and nothing is cached, so each call looks every name up again; a caller that needs it
 * often should keep its copy.
 */
#include "host/GlFunctions.h"

#include <cstring>
#include <string>

#include "host/OffscreenContext.h"

namespace host {
namespace {

// The slot's own type decides the cast, so a name paired with the wrong slot would still compile.
// The slot becomes null when neither name is found.
template <typename Fn>
void resolve(Fn& slot, const char* name, const char* alternative = nullptr) {
    GlProc p = getGlProc(name);
    if (p == nullptr && alternative != nullptr) {
        p = getGlProc(alternative);
    }
    slot = reinterpret_cast<Fn>(p);
}

}  // namespace

// Covers what is needed to compile, link and inspect a program. getHandle, useProgramObject,
// uniform1i and the later queries are not included, so test those separately.
bool GlFunctions::hasShaderObjects() const {
    return createShaderObject && shaderSource && compileShader && createProgramObject &&
           attachObject && linkProgram && getObjectParameteriv && getInfoLog &&
           getUniformLocation && deleteObject;
}

GlFunctions loadGlFunctions() {
    GlFunctions f;
    resolve(f.activeTexture, "glActiveTexture", "glActiveTextureARB");
    resolve(f.clientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");
    resolve(f.compressedTexImage2D, "glCompressedTexImage2D", "glCompressedTexImage2DARB");
    // The ARB shader object calls have no second name: the core functions split shaders from
    // programs and use other handle types, so they are no drop-in replacements.
    resolve(f.createShaderObject, "glCreateShaderObjectARB");
    resolve(f.shaderSource, "glShaderSourceARB");
    resolve(f.compileShader, "glCompileShaderARB");
    resolve(f.createProgramObject, "glCreateProgramObjectARB");
    resolve(f.attachObject, "glAttachObjectARB");
    resolve(f.linkProgram, "glLinkProgramARB");
    resolve(f.getObjectParameteriv, "glGetObjectParameterivARB");
    resolve(f.getInfoLog, "glGetInfoLogARB");
    resolve(f.getUniformLocation, "glGetUniformLocationARB");
    resolve(f.deleteObject, "glDeleteObjectARB");
    resolve(f.getHandle, "glGetHandleARB");
    resolve(f.useProgramObject, "glUseProgramObjectARB");
    resolve(f.uniform1i, "glUniform1iARB");
    resolve(f.getActiveUniform, "glGetActiveUniformARB");
    resolve(f.getAttachedObjects, "glGetAttachedObjectsARB");
    resolve(f.getShaderSource, "glGetShaderSourceARB");
    resolve(f.isProgram, "glIsProgram");
    resolve(f.genFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
    resolve(f.bindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
    resolve(f.genRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT");
    resolve(f.bindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT");
    resolve(f.renderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT");
    resolve(f.framebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT");
    resolve(f.checkFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT");
    return f;
}

bool hasExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // An empty name has to be refused here, because strstr would find it at every position.
    if (list == nullptr || name == nullptr || *name == '\0') {
        return false;
    }
    const size_t len = std::strlen(name);
    // A hit may be only part of a longer name: "GL_EXT_texture" is found in "GL_EXT_texture3D",
    // but the next character is '3', so the search goes on one character later. Testing p == list
    // first avoids reading before the string.
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[len] == '\0' || p[len] == ' ';
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}

}  // namespace host
