#include "glcaps/GlslEntryPoints.h"

#include "glcaps/GlErrors.h"

namespace glcaps {

const char* const kGlslEntryPointNames[kGlslEntryPointCount] = {
    "glAttachObjectARB",
    "glBindAttribLocationARB",
    "glCompileShaderARB",
    "glCreateProgramObjectARB",
    "glCreateShaderObjectARB",
    "glDeleteObjectARB",
    "glDetachObjectARB",
    "glDisableVertexAttribArrayARB",
    "glEnableVertexAttribArrayARB",
    "glGetActiveAttribARB",
    "glGetActiveUniformARB",
    "glGetAttribLocationARB",
    "glGetAttachedObjectsARB",
    "glGetHandleARB",
    "glGetInfoLogARB",
    "glGetObjectParameterivARB",
    "glGetObjectParameterfvARB",
    "glGetShaderSourceARB",
    "glGetUniformivARB",
    "glGetUniformfvARB",
    "glGetUniformLocationARB",
    "glGetVertexAttribivARB",
    "glGetVertexAttribfvARB",
    "glGetVertexAttribdvARB",
    "glGetVertexAttribPointervARB",
    "glLinkProgramARB",
    "glShaderSourceARB",
    "glUniform1iARB",
    "glUniform2iARB",
    "glUniform3iARB",
    "glUniform4iARB",
    "glUniform1fARB",
    "glUniform2fARB",
    "glUniform3fARB",
    "glUniform4fARB",
    "glUniform1ivARB",
    "glUniform2ivARB",
    "glUniform3ivARB",
    "glUniform4ivARB",
    "glUniform1fvARB",
    "glUniform2fvARB",
    "glUniform3fvARB",
    "glUniform4fvARB",
    "glUseProgramObjectARB",
    "glValidateProgramARB",
    "glVertexAttrib1fARB",
    "glVertexAttrib2fARB",
    "glVertexAttrib3fARB",
    "glVertexAttrib4fARB",
    "glVertexAttrib1sARB",
    "glVertexAttrib2sARB",
    "glVertexAttrib3sARB",
    "glVertexAttrib4sARB",
    "glVertexAttrib1dARB",
    "glVertexAttrib2dARB",
    "glVertexAttrib3dARB",
    "glVertexAttrib4dARB",
    "glVertexAttribPointerARB",
    "glActiveTexture",
    "glClientActiveTexture",
};

platform::GenericProc gGlslEntryPoints[kGlslEntryPointCount] = {};
int gGlslEntryPointsLoaded = 0;

bool loadGlslEntryPoints() {
    if (gGlslEntryPointsLoaded != 0) {
        return true;
    }
    for (int i = 0; i < kGlslEntryPointCount; ++i) {
        gGlslEntryPoints[i] = platform::getProcAddress(kGlslEntryPointNames[i]);
        if (gGlslEntryPoints[i] == nullptr) {
            return false;
        }
    }
    gGlslEntryPointsLoaded = 1;
    return drainGlErrors();
}

}  // namespace glcaps
