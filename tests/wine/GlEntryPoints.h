// The few OpenGL 1.3/2.0 entry points the tests use themselves, resolved for
// the current context with wglGetProcAddress (opengl32.dll exports only 1.1).
#pragma once

#include <windows.h>

#include <GL/gl.h>

struct GlEntryPoints {
    void(APIENTRY* multiTexCoord4f)(GLenum unit, GLfloat s, GLfloat t, GLfloat r,
                                    GLfloat q) = nullptr;
    GLint(APIENTRY* getUniformLocation)(GLuint program, const char* name) = nullptr;
    void(APIENTRY* getUniformfv)(GLuint program, GLint location, GLfloat* values) = nullptr;

    // False when any of them is missing.
    bool resolve();
};

// The program object current in the current context (0 when none).
GLuint currentProgram();
