// ARB vertex and fragment programs share one name space with the
// application's own, and NV programs live in it too, where the application
// may load or bind any positive name at any moment. So the layer holds no
// name between draws: each draw with combiners loads its program under a
// name taken for that draw and deletes it after. What is kept is the
// translated text, by the state's shape; the driver's load of a text it has
// seen is cheap (Mesa keeps compiled shaders by their hash).
#include "tools/legacy-gl/DrawProgram.h"

#include <cstdio>
#include <map>
#include <string>

#include "tools/legacy-gl/Real.h"
#include "tools/legacy-gl/State.h"
#include "tools/legacy-gl/fragment/FragmentProgram.h"

namespace legacygl {
namespace {

// Texts by shape key; empty where the combiners make no program or the
// driver refused the text (it is not offered again).
std::map<std::string, std::string>& texts() {
    static std::map<std::string, std::string> cache;
    return cache;
}

}  // namespace

GLuint makeDrawProgram(const FragmentState& state) {
    const std::string key = fragmentShapeKey(state);
    auto found = texts().find(key);
    const bool known = found != texts().end();
    const std::string text = known ? found->second : translateFragmentProgram(state);
    if (text.empty()) {
        texts().emplace(key, text);
        return 0;
    }
    if (!known && logging()) {
        logCall("fragment program:\n%s", text.c_str());
    }
    // An error the application left pending is kept for it, after the
    // load's own error is taken away.
    const GLenum earlier = REAL(glGetError);
    GLuint program = 0;
    REAL(glGenProgramsARB, 1, &program);
    REAL(glBindProgramARB, GL_FRAGMENT_PROGRAM_ARB, program);
    REAL(glProgramStringARB, GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
         static_cast<GLsizei>(text.size()), text.data());
    GLint position = -1;
    REAL(glGetIntegerv, GL_PROGRAM_ERROR_POSITION_ARB, &position);
    if (position != -1) {
        const GLubyte* message = REAL(glGetString, GL_PROGRAM_ERROR_STRING_ARB);
        std::fprintf(stderr, "legacy-gl: the driver refused the fragment program at %d: %s\n%s",
                     position, message != nullptr ? reinterpret_cast<const char*>(message) : "",
                     text.c_str());
        REAL(glDeleteProgramsARB, 1, &program);
        program = 0;
        while (REAL(glGetError) != GL_NO_ERROR) {
        }
    }
    if (earlier != GL_NO_ERROR) {
        raise(earlier);
    }
    texts().emplace(key, program != 0 ? text : std::string());
    return program;
}

void releaseDrawProgram(GLuint program) {
    if (program != 0) {
        REAL(glDeleteProgramsARB, 1, &program);
    }
}

}  // namespace legacygl
