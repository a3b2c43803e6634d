#include "bench/mesa/HandBuild.h"

#include <fstream>
#include <iterator>

#include "host/OffscreenContext.h"

namespace bench {

namespace {

// The names the object looks up in each program, standard and its own.
const char* const kUniformNames[] = {
    "eyeDir",      "lightDir0",   "lightColor0",      "lightDir1",  "lightColor1",   "matColor",
    "diffMap2D",   "illumMap2D",  "normalMap2D",      "envMapCUBE", "ambientLight",  "lightDir2",
    "lightColor2", "lightSpec0",  "lightSpec1",       "lightSpec2", "lightType",     "transparency",
    "dispOffset",  "doubleSided", "specularMaterial", "zUnitVec",   "specularScale", "shininess"};

struct Arb {
    PFNGLCREATESHADEROBJECTARBPROC createShader;
    PFNGLSHADERSOURCEARBPROC shaderSource;
    PFNGLCOMPILESHADERARBPROC compileShader;
    PFNGLCREATEPROGRAMOBJECTARBPROC createProgram;
    PFNGLATTACHOBJECTARBPROC attach;
    PFNGLLINKPROGRAMARBPROC link;
    PFNGLGETOBJECTPARAMETERIVARBPROC getParameter;
    PFNGLGETUNIFORMLOCATIONARBPROC getUniformLocation;
    PFNGLDELETEOBJECTARBPROC deleteObject;
};

const Arb& arbFunctions() {
    static const Arb arb = {
        reinterpret_cast<PFNGLCREATESHADEROBJECTARBPROC>(
            host::getGlProc("glCreateShaderObjectARB")),
        reinterpret_cast<PFNGLSHADERSOURCEARBPROC>(host::getGlProc("glShaderSourceARB")),
        reinterpret_cast<PFNGLCOMPILESHADERARBPROC>(host::getGlProc("glCompileShaderARB")),
        reinterpret_cast<PFNGLCREATEPROGRAMOBJECTARBPROC>(
            host::getGlProc("glCreateProgramObjectARB")),
        reinterpret_cast<PFNGLATTACHOBJECTARBPROC>(host::getGlProc("glAttachObjectARB")),
        reinterpret_cast<PFNGLLINKPROGRAMARBPROC>(host::getGlProc("glLinkProgramARB")),
        reinterpret_cast<PFNGLGETOBJECTPARAMETERIVARBPROC>(
            host::getGlProc("glGetObjectParameterivARB")),
        reinterpret_cast<PFNGLGETUNIFORMLOCATIONARBPROC>(
            host::getGlProc("glGetUniformLocationARB")),
        reinterpret_cast<PFNGLDELETEOBJECTARBPROC>(host::getGlProc("glDeleteObjectARB")),
    };
    return arb;
}

bool compiled(const Arb& arb, GLenum type, const std::string& path, GLhandleARB& shader) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        return false;
    }
    shader = arb.createShader(type);
    const GLcharARB* source = text.c_str();
    const GLint length = static_cast<GLint>(text.size());
    arb.shaderSource(shader, 1, &source, &length);
    arb.compileShader(shader);
    GLint status = 0;
    arb.getParameter(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    return status != 0;
}

GLhandleARB program(const Arb& arb, const std::string& vertexPath,
                    const std::string& fragmentPath) {
    GLhandleARB vertex = 0;
    GLhandleARB fragment = 0;
    if (!compiled(arb, GL_VERTEX_SHADER_ARB, vertexPath, vertex) ||
        !compiled(arb, GL_FRAGMENT_SHADER_ARB, fragmentPath, fragment)) {
        return 0;
    }
    const GLhandleARB p = arb.createProgram();
    arb.attach(p, vertex);
    arb.attach(p, fragment);
    arb.deleteObject(vertex);
    arb.deleteObject(fragment);
    arb.link(p);
    GLint status = 0;
    arb.getParameter(p, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (status == 0) {
        return 0;
    }
    for (const char* name : kUniformNames) {
        arb.getUniformLocation(p, name);
    }
    return p;
}

}  // namespace

bool buildByHand(const std::string& dataDir, HandPrograms& out, std::string& error) {
    const Arb& arb = arbFunctions();
    if (!arb.createShader || !arb.link || !arb.getUniformLocation || !arb.deleteObject) {
        error = "an ARB entry point is missing";
        return false;
    }
    const std::string gl2 = dataDir + "/gl2/";
    out.perspective = program(arb, gl2 + "kv_Bump.vert", gl2 + "kv_Bump.frag");
    out.ortho = program(arb, gl2 + "kv_Bump_ortho.vert", gl2 + "kv_Bump_ortho.frag");
    if (out.perspective == 0 || out.ortho == 0) {
        error = "a demo program did not build";
        return false;
    }
    return true;
}

void deleteProgram(GLhandleARB p) {
    if (p != 0) {
        arbFunctions().deleteObject(p);
    }
}

}  // namespace bench
