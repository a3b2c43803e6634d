// How deleting an NV vertex program goes when contexts sharing objects have
// used it: pure OpenGL (NV_vertex_program) through EGL and the legacy-GL
// layer, no plug-in and no Cg runtime. Contexts A and B share objects, C
// shares nothing. Program P is loaded with A current and drawn with in the
// context(s) of the row; then P's name is deleted with the row's context
// current, and the child draws in A and in B with another program Q (loaded
// in A, drawn nowhere before), reading the centre pixel back each time. Each
// row runs in a child process of its own, so a crash is a result.
//
//   tqs_legacy_gl_nv_delete_table    the table (run with the layer preloaded)
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <EGL/egl.h>

#include "bench/mesa/ChildProcess.h"
#include "glcaps/GlHeaders.h"
#include "host/OffscreenContext.h"

namespace {

constexpr int kSize = 16;

// Red from P, green from Q: what the centre pixel shows says which ran.
const char kProgramP[] = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], c[0];\nEND";
const char kProgramQ[] = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], c[1];\nEND";

struct Nv {
    PFNGLGENPROGRAMSNVPROC gen = proc<PFNGLGENPROGRAMSNVPROC>("glGenProgramsNV");
    PFNGLLOADPROGRAMNVPROC load = proc<PFNGLLOADPROGRAMNVPROC>("glLoadProgramNV");
    PFNGLBINDPROGRAMNVPROC bind = proc<PFNGLBINDPROGRAMNVPROC>("glBindProgramNV");
    PFNGLDELETEPROGRAMSNVPROC remove = proc<PFNGLDELETEPROGRAMSNVPROC>("glDeleteProgramsNV");
    PFNGLISPROGRAMNVPROC isProgram = proc<PFNGLISPROGRAMNVPROC>("glIsProgramNV");
    PFNGLPROGRAMPARAMETER4FNVPROC parameter =
        proc<PFNGLPROGRAMPARAMETER4FNVPROC>("glProgramParameter4fNV");

    template <typename Fn>
    static Fn proc(const char* name) {
        return reinterpret_cast<Fn>(eglGetProcAddress(name));
    }
    bool ok() const { return gen && load && bind && remove && isProgram && parameter; }
};

GLuint loadProgram(const Nv& nv, const char* text) {
    GLuint id = 0;
    nv.gen(1, &id);
    nv.load(GL_VERTEX_PROGRAM_NV, id, static_cast<GLsizei>(std::strlen(text)),
            reinterpret_cast<const GLubyte*>(text));
    return glGetError() == GL_NO_ERROR ? id : 0;
}

// Draws a quad over the window with program id; the centre pixel as "r,g,b".
std::string drawWith(const Nv& nv, GLuint id) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    nv.bind(GL_VERTEX_PROGRAM_NV, id);
    nv.parameter(GL_VERTEX_PROGRAM_NV, 0, 1, 0, 0, 1);
    nv.parameter(GL_VERTEX_PROGRAM_NV, 1, 0, 1, 0, 1);
    glEnable(GL_VERTEX_PROGRAM_NV);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_VERTEX_PROGRAM_NV);
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    const GLenum error = glGetError();
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d,%d%s", p[0], p[1], p[2],
                  error == GL_NO_ERROR ? "" : " (error)");
    return text;
}

struct Row {
    const char* drawnIn;  // contexts that drew with P before the deletion
    char deletedIn;
};

const Row kRows[] = {
    {"A", 'A'}, {"A", 'B'},  {"A", 'C'},  {"B", 'A'},  {"B", 'B'},
    {"B", 'C'}, {"AB", 'A'}, {"AB", 'B'}, {"AB", 'C'}, {"", 'B'},
};

std::string runRow(const Row& row) {
    std::string error;
    auto a = host::OffscreenContext::create(kSize, kSize, nullptr, error);
    auto b = a ? host::OffscreenContext::create(kSize, kSize, a.get(), error) : nullptr;
    auto c = b ? host::OffscreenContext::create(kSize, kSize, nullptr, error) : nullptr;
    if (!c) {
        return "no context: " + error;
    }
    auto ctx = [&](char name) -> host::OffscreenContext& {
        return name == 'A' ? *a : name == 'B' ? *b : *c;
    };
    a->makeCurrent();
    const Nv nv;
    if (!nv.ok()) {
        return "no NV_vertex_program entry points (is the layer preloaded?)";
    }
    const GLuint p = loadProgram(nv, kProgramP);
    const GLuint q = loadProgram(nv, kProgramQ);
    if (p == 0 || q == 0) {
        return "the programs did not load";
    }
    std::string before;
    for (const char* w = row.drawnIn; *w != '\0'; ++w) {
        ctx(*w).makeCurrent();
        before += std::string(before.empty() ? "" : " ") + *w + ": " + drawWith(nv, p);
    }
    ctx(row.deletedIn).makeCurrent();
    const GLboolean knownThere = nv.isProgram(p);
    nv.remove(1, &p);
    const GLenum deleteError = glGetError();
    std::string after;
    for (char w : {'A', 'B'}) {
        ctx(w).makeCurrent();
        const GLboolean stillThere = nv.isProgram(p);
        after += std::string(after.empty() ? "" : "; ") + w + ": P " +
                 (stillThere ? "alive" : "gone") + ", Q draws " + drawWith(nv, q);
    }
    char line[512];
    std::snprintf(line, sizeof line, "| %s | %s | %c (P known there: %s, error %s) | %s |\n",
                  *row.drawnIn == '\0' ? "-" : row.drawnIn, before.empty() ? "-" : before.c_str(),
                  row.deletedIn, knownThere ? "yes" : "no",
                  deleteError == GL_NO_ERROR ? "none" : "raised", after.c_str());
    return line;
}

}  // namespace

int main() {
    std::printf(
        "NV vertex programs deleted across contexts (A and B share objects, C does not;\n"
        "P loaded in A, red; Q loaded in A, green), each row in a child process:\n\n");
    std::printf("| P drawn in | P's pixel there | deleted with | afterwards, in A and B |\n");
    std::printf("|---|---|---|---|\n");
    for (const Row& row : kRows) {
        const bench::ChildOutcome outcome =
            bench::runInChildProcess([&](int fd) { bench::writeAll(fd, runRow(row)); });
        if (outcome.signal != 0) {
            std::printf("| %s | - | %c | crashed (signal %d) |\n",
                        *row.drawnIn == '\0' ? "-" : row.drawnIn, row.deletedIn, outcome.signal);
        } else if (outcome.output.rfind("| ", 0) != 0) {
            std::printf("| %s | - | %c | failed: %s |\n", *row.drawnIn == '\0' ? "-" : row.drawnIn,
                        row.deletedIn, outcome.output.c_str());
        } else {
            std::fputs(outcome.output.c_str(), stdout);
        }
    }
    return 0;
}
