/*
 * Builds a GLSL vertex and fragment pair through the GL_ARB_shader_objects calls and reports the
 * first step that fails, or how the linked program's uniforms compare with a given list. Each file
 * is read and compiled in turn, then the two are linked; a failure fills problem and skips the
 * later build steps. The program exists only for the check and is deleted before the report is
 * returned. A GL context must be current throughout, except for closestName, which needs none.
 */
#include "host/preview/ProgramCheck.h"

#include <algorithm>

#include "host/FileLookup.h"

namespace preview {
namespace {

// The driver's length counts the terminating null, so 1 means an empty log; written leaves it out,
// and resizing to it drops the null from the string.
std::string infoLog(const host::GlFunctions& gl, GLhandleARB object) {
    GLint length = 0;
    gl.getObjectParameteriv(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 1) {
        return "(the driver gave no info log)";
    }
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    gl.getInfoLog(object, length, &written, &log[0]);
    log.resize(static_cast<size_t>(written));
    return log;
}

// Compiles one stage; the shader object is returned for attaching, 0 with
// report.problem set on failure.
GLhandleARB compile(const host::GlFunctions& gl, GLenum type, const std::string& path,
                    ProgramReport& report) {
    std::string source, why;
    if (!host::readRegularFile(path, source, why)) {
        report.problem = "cannot read " + path + ": " + why;
        return 0;
    }
    GLhandleARB shader = gl.createShaderObject(type);
    const GLcharARB* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    gl.shaderSource(shader, 1, &text, &length);
    gl.compileShader(shader);
    GLint ok = 0;
    gl.getObjectParameteriv(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
    if (!ok) {
        report.problem = "compiling " + path + " failed";
        // The log belongs to the shader object, so it has to be fetched before the object is
        // deleted.
        report.log = infoLog(gl, shader);
        gl.deleteObject(shader);
        return 0;
    }
    return shader;
}

// Levenshtein distance.
size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the table is kept and overwritten; diagonal saves the value of the previous row
    // that the last write replaced. For "ab" against "b" the row goes 0,1 then 1,1 then 2,1, and
    // the answer is 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::vector<std::string> activeUniforms(const host::GlFunctions& gl, GLhandleARB program) {
    std::vector<std::string> names;
    GLint count = 0, longest = 0;
    gl.getObjectParameteriv(program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    gl.getObjectParameteriv(program, GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH_ARB, &longest);
    std::string name(static_cast<size_t>(std::max(longest, 1)) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.getActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                            &length, &size, &type, &name[0]);
        std::string n = name.substr(0, static_cast<size_t>(std::max(length, 0)));
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) {
            n.resize(n.size() - 3);
        }
        if (n.compare(0, 3, "gl_") != 0) {
            names.push_back(n);
        }
    }
    return names;
}

}  // namespace

// Ties go to the earlier candidate, since only a smaller distance replaces best; an empty list
// gives an empty string. Case counts as a difference.
std::string closestName(const std::string& name, const std::vector<const char*>& names) {
    std::string best;
    size_t bestDistance = 0;
    for (const char* candidate : names) {
        const size_t d = editDistance(name, candidate);
        if (best.empty() || d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

ProgramReport checkProgram(const host::GlFunctions& gl, const std::string& vertexPath,
                           const std::string& fragmentPath,
                           const std::vector<const char*>& uniforms) {
    ProgramReport report;
    const GLhandleARB vertex = compile(gl, GL_VERTEX_SHADER_ARB, vertexPath, report);
    if (vertex == 0) {
        return report;
    }
    const GLhandleARB fragment = compile(gl, GL_FRAGMENT_SHADER_ARB, fragmentPath, report);
    if (fragment == 0) {
        gl.deleteObject(vertex);
        return report;
    }
    const GLhandleARB program = gl.createProgramObject();
    gl.attachObject(program, vertex);
    gl.attachObject(program, fragment);
    // Attached shaders are only marked for deletion here; they live until the program is deleted,
    // so nothing below has to free them.
    gl.deleteObject(vertex);
    gl.deleteObject(fragment);
    gl.linkProgram(program);
    GLint linked = 0;
    gl.getObjectParameteriv(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        report.problem = "linking " + vertexPath + " with " + fragmentPath + " failed";
        report.log = infoLog(gl, program);
    } else {
        // A negative location also covers a uniform that the source declares but the linker
        // dropped as unused, so lacking means not active rather than not mentioned. With an empty
        // list, each name from activeUniforms lands in unknown.
        for (const char* name : uniforms) {
            (gl.getUniformLocation(program, name) >= 0 ? report.declared : report.lacking)
                .push_back(name);
        }
        if (gl.getActiveUniform != nullptr) {
            for (const std::string& name : activeUniforms(gl, program)) {
                const bool known =
                    std::find_if(uniforms.begin(), uniforms.end(),
                                 [&](const char* u) { return name == u; }) != uniforms.end();
                if (!known) {
                    report.unknown.push_back(name);
                }
            }
        }
    }
    gl.deleteObject(program);
    // Errors raised by the calls above are drained, so that a later glGetError does not report
    // them as its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    return report;
}

}  // namespace preview
