#include "bench/mesa/HandBuild.h"

#include <fstream>
#include <iterator>

#include "host/GlFunctions.h"
#include "host/preview/MaterialNames.h"

namespace bench {

namespace {

// The host's table, resolved once: the entry points are not what is timed.
const host::GlFunctions& glFunctions() {
    static const host::GlFunctions gl = host::loadGlFunctions();
    return gl;
}

// Compiles and links as tqs-preview's program check does (host/preview/
// ProgramCheck.cpp), but on its own: the check reads info logs and deletes
// what it built, while this is the object's initialize with nothing added,
// timed alone, its programs deleted outside the timing. Either extra inside
// the timing would change what the benchmark measures.
bool compiled(const host::GlFunctions& gl, GLenum type, const std::string& path,
              GLhandleARB& shader) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        return false;
    }
    shader = gl.createShaderObject(type);
    const GLcharARB* source = text.c_str();
    const GLint length = static_cast<GLint>(text.size());
    gl.shaderSource(shader, 1, &source, &length);
    gl.compileShader(shader);
    GLint status = 0;
    gl.getObjectParameteriv(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    return status != 0;
}

GLhandleARB program(const host::GlFunctions& gl, const std::string& vertexPath,
                    const std::string& fragmentPath) {
    GLhandleARB vertex = 0;
    GLhandleARB fragment = 0;
    if (!compiled(gl, GL_VERTEX_SHADER_ARB, vertexPath, vertex) ||
        !compiled(gl, GL_FRAGMENT_SHADER_ARB, fragmentPath, fragment)) {
        return 0;
    }
    const GLhandleARB p = gl.createProgramObject();
    gl.attachObject(p, vertex);
    gl.attachObject(p, fragment);
    gl.deleteObject(vertex);
    gl.deleteObject(fragment);
    gl.linkProgram(p);
    GLint status = 0;
    gl.getObjectParameteriv(p, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (status == 0) {
        return 0;
    }
    // The names the object looks up in each program, standard and its own.
    for (const char* name : preview::glslUniforms()) {
        gl.getUniformLocation(p, name);
    }
    return p;
}

}  // namespace

bool buildByHand(const std::string& dataDir, HandPrograms& out, std::string& error) {
    const host::GlFunctions& gl = glFunctions();
    if (!gl.hasShaderObjects()) {
        error = "an ARB entry point is missing";
        return false;
    }
    const std::string gl2 = dataDir + "/gl2/";
    out.perspective = program(gl, gl2 + "kv_Bump.vert", gl2 + "kv_Bump.frag");
    out.ortho = program(gl, gl2 + "kv_Bump_ortho.vert", gl2 + "kv_Bump_ortho.frag");
    if (out.perspective == 0 || out.ortho == 0) {
        error = "a demo program did not build";
        return false;
    }
    return true;
}

void deleteProgram(GLhandleARB p) {
    if (p != 0) {
        glFunctions().deleteObject(p);
    }
}

}  // namespace bench
