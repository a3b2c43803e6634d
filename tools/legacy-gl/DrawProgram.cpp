// ARB vertex and fragment programs share one name space with the
// application's own, and NV programs live in it too, where the application
// may load or bind any positive name at any moment. The layer keeps each
// shape's program under a name from the driver's generator (which never
// gives a name in use) and gives the name up when the application names it
// (ProgramNames.cpp). The translated texts are kept for every share group.
#include "tools/legacy-gl/DrawProgram.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// A generated name the application has not named. The generator may give a
// name the application bound only into a display list (compiled, so not yet
// made): those are given back once a free one is found.
GLuint freshName(const LayerPrograms& ours) {
    std::vector<GLuint> refused;
    GLuint program = 0;
    for (;;) {
        REAL(glGenProgramsARB, 1, &program);
        if (program == 0 || ours.claimed.count(program) == 0) {
            break;
        }
        refused.push_back(program);
    }
    if (!refused.empty()) {
        REAL(glDeleteProgramsARB, static_cast<GLsizei>(refused.size()), refused.data());
    }
    return program;
}

// Loads text under a new name of the layer's, 0 when the driver refuses it.
GLuint load(LayerPrograms& ours, const std::string& text) {
    // An error the application left pending is kept for it, after the
    // load's own error is taken away.
    const GLenum earlier = REAL(glGetError);
    GLuint program = freshName(ours);
    if (program == 0) {
        // Never a load into the default program, which is the application's.
        while (REAL(glGetError) != GL_NO_ERROR) {
        }
        if (earlier != GL_NO_ERROR) {
            raise(earlier);
        }
        return 0;
    }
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
    return program;
}

}  // namespace

GLuint makeDrawProgram(const FragmentState& state) {
    const std::string key = fragmentShapeKey(state);
    LayerPrograms& ours = current().group.layerPrograms;
    auto kept = ours.byShape.find(key);
    if (kept != ours.byShape.end()) {
        return kept->second;
    }
    auto found = texts().find(key);
    const bool known = found != texts().end();
    const std::string text = known ? found->second : translateFragmentProgram(state);
    if (!known && logging() && !text.empty()) {
        logCall("fragment program:\n%s", text.c_str());
    }
    const GLuint program = text.empty() ? 0 : load(ours, text);
    if (!known) {
        texts().emplace(key, program != 0 ? text : std::string());
    }
    if (program != 0) {
        ours.byShape.emplace(key, program);
        ours.names.insert(program);
    }
    return program;
}

}  // namespace legacygl
