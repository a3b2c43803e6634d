// Documents how the driver takes the deletion of a program object that
// contexts sharing objects have used, and what it could do instead: relink
// the same program object in place with other shaders. Pure OpenGL through
// EGL, no plug-in.
// Every combination of where the program was linked, where it was drawn (or
// only made current) and
// which context was current when it was deleted runs in a child process of
// its own; afterwards the child draws twice in B and twice in A (in either
// order) with another program. The table says which combinations crash (and where) and which
// survive, next to the driver's GL_RENDERER and GL_VERSION. The second table
// relinks the program instead (detach its shaders, attach new ones, link)
// with A, B or C current, optionally while the other context still has it
// current, and then both contexts draw with the relinked program, each draw
// read back to show the new shaders took effect.
//
//   tqs_mesa_delete_defect            the whole table
//   tqs_mesa_delete_defect --verbose  also every child's own messages
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <EGL/egl.h>

#include "bench/mesa/ChildProcess.h"
#include "glcaps/GlHeaders.h"
#include "host/GlFunctions.h"
#include "host/OffscreenContext.h"

namespace {

enum class Where { kNone, kA, kB, kBoth, kC };

const char* whereName(Where w) {
    switch (w) {
        case Where::kNone:
            return "-";
        case Where::kA:
            return "A";
        case Where::kB:
            return "B";
        case Where::kBoth:
            return "A, B";
        case Where::kC:
            return "C";
    }
    return "?";
}

// A draw, or less than one: made current and not current again, or a
// triangle of zero area (nothing rasterised).
enum class Use { kDraw, kBindOnly, kZeroArea };

const char* useName(Use u) {
    switch (u) {
        case Use::kDraw:
            return "";
        case Use::kBindOnly:
            return " (made current, no draw)";
        case Use::kZeroArea:
            return " (a zero-area triangle)";
    }
    return "?";
}

struct Case {
    bool shared;    // B shares objects with A (C always does)
    Where linked;   // A or B
    Where drawn;    // none, A, B, both
    Where deleted;  // with A, B or C current; none: never deleted
    bool bFirst;    // afterwards B draws before A, else A before B
    Use use;        // what "drawn" did with the program
};

// The host's entry points; a driver without them cannot answer the table.
host::GlFunctions loadArb() {
    host::GlFunctions gl = host::loadGlFunctions();
    if (!gl.hasShaderObjects() || gl.useProgramObject == nullptr || gl.uniform1i == nullptr) {
        std::fprintf(stderr, "no ARB shader objects\n");
        std::_Exit(3);
    }
    return gl;
}

// A textured, lit program of the shape a material's is: matrices, a light,
// a sampler.
const char* const kVertex =
    "varying vec3 n;\n"
    "void main() {\n"
    "    n = gl_NormalMatrix * gl_Normal;\n"
    "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "    gl_Position = ftransform();\n"
    "}\n";
const char* const kFragment =
    "uniform sampler2D map;\n"
    "varying vec3 n;\n"
    "void main() {\n"
    "    float d = max(dot(normalize(n), normalize(gl_LightSource[0].position.xyz)), 0.0);\n"
    "    gl_FragColor = vec4(d, d, d, 1.0) * texture2D(map, gl_TexCoord[0].xy);\n"
    "}\n";

GLhandleARB buildProgram(const host::GlFunctions& gl) {
    GLhandleARB program = gl.createProgramObject();
    const char* sources[2] = {kVertex, kFragment};
    const GLenum kinds[2] = {GL_VERTEX_SHADER_ARB, GL_FRAGMENT_SHADER_ARB};
    for (int i = 0; i < 2; ++i) {
        GLhandleARB shader = gl.createShaderObject(kinds[i]);
        gl.shaderSource(shader, 1, &sources[i], nullptr);
        gl.compileShader(shader);
        gl.attachObject(program, shader);
        gl.deleteObject(shader);  // flagged: goes with the program
    }
    gl.linkProgram(program);
    GLint linked = 0;
    gl.getObjectParameteriv(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        std::fprintf(stderr, "link failed\n");
        std::_Exit(3);
    }
    return program;
}

// The child's progress, one line per step, to the parent.
int progressFd = -1;
void step(const char* what) {
    bench::writeAll(progressFd, std::string(what) + "\n");
}

void draw(const host::GlFunctions& gl, GLhandleARB program) {
    gl.useProgramObject(program);
    gl.uniform1i(gl.getUniformLocation(program, "map"), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, 0);
    glTexCoord2f(0, 1);
    glVertex3f(0, 1, 0);
    glEnd();
    gl.useProgramObject(0);
    glFinish();
}

struct Contexts {
    std::unique_ptr<host::OffscreenContext> a, b, c;
    host::OffscreenContext& of(Where w) const {
        return w == Where::kA ? *a : (w == Where::kB ? *b : *c);
    }
};

void makeCurrent(host::OffscreenContext& context) {
    if (!context.makeCurrent()) {
        std::fprintf(stderr, "makeCurrent failed\n");
        std::_Exit(3);
    }
}

// A 2x2 texture bound on unit 0 of the current context, for the sampler.
void bindTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const unsigned char texels[16] = {255, 255, 255, 255, 128, 128, 128, 255,
                                      128, 128, 128, 255, 255, 255, 255, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glEnable(GL_LIGHT0);
}

// Rounds after the deletion, each B and A drawing twice.
constexpr int kRounds = 4;

[[noreturn]] void runCase(const Case& c) {
    std::string error;
    Contexts ctx;
    ctx.a = host::OffscreenContext::create(64, 64, nullptr, error);
    if (ctx.a) {
        ctx.b = host::OffscreenContext::create(64, 64, c.shared ? ctx.a.get() : nullptr, error);
        ctx.c = host::OffscreenContext::create(64, 64, ctx.a.get(), error);
    }
    if (!ctx.a || !ctx.b || !ctx.c) {
        std::fprintf(stderr, "no context: %s\n", error.c_str());
        std::_Exit(3);
    }
    makeCurrent(*ctx.a);
    const host::GlFunctions gl = loadArb();
    // The other program each context draws with afterwards: one for a
    // shared group, one per namespace otherwise.
    GLhandleARB otherA = buildProgram(gl);
    bindTexture();
    makeCurrent(*ctx.b);
    GLhandleARB otherB = c.shared ? otherA : buildProgram(gl);
    bindTexture();
    makeCurrent(*ctx.c);
    bindTexture();

    makeCurrent(ctx.of(c.linked));
    GLhandleARB program = buildProgram(gl);
    step("linked");
    for (Where w : {Where::kA, Where::kB}) {
        if (c.drawn == w || c.drawn == Where::kBoth) {
            makeCurrent(ctx.of(w));
            if (c.use == Use::kBindOnly) {
                gl.useProgramObject(program);
                gl.useProgramObject(0);
                glFinish();
            } else if (c.use == Use::kZeroArea) {
                gl.useProgramObject(program);
                glBegin(GL_TRIANGLES);
                for (int v = 0; v < 3; ++v) {
                    glVertex3f(0, 0, 0);
                }
                glEnd();
                gl.useProgramObject(0);
                glFinish();
            } else {
                draw(gl, program);
            }
        }
    }
    step("drawn");
    if (c.deleted != Where::kNone) {
        makeCurrent(ctx.of(c.deleted));
        gl.deleteObject(program);
        glFinish();
    }
    step("deleted");
    for (int round = 1; round <= kRounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool inB = (turn == 0) == c.bFirst;
            makeCurrent(inB ? *ctx.b : *ctx.a);
            for (int n = 1; n <= 2; ++n) {
                step(("round " + std::to_string(round) + ", " + (inB ? "B" : "A") + " draw " +
                      std::to_string(n))
                         .c_str());
                draw(gl, inB ? otherB : otherA);
            }
        }
    }
    step("done");
    std::_Exit(0);
}

// The relinked program's fragment shader: a constant colour, unlike the
// first program's lit texture, so that a read-back tells them apart.
const char* const kRelinkedFragment =
    "void main() {\n"
    "    gl_FragColor = vec4(0.25, 0.5, 0.75, 1.0);\n"
    "}\n";
// That colour in bytes: 0.25, 0.5 and 0.75 of 255, rounded.
constexpr int kRelinkedRgb[3] = {64, 128, 191};

struct RelinkCase {
    Where linked;    // A or B
    Where drawn;     // none, A, B, both
    Where relinked;  // A, B or C current at the relink
    bool heldOther;  // the other of A and B (A when C relinks) has it current then
    bool bFirst;     // afterwards B draws before A, else A before B
};

// Not in the host's table: the relink alone needs it.
PFNGLDETACHOBJECTARBPROC detachObject = nullptr;

// Detaches every shader of the program, attaches a new pair and links.
void relink(const host::GlFunctions& gl, GLhandleARB program) {
    if (detachObject == nullptr) {
        detachObject =
            reinterpret_cast<PFNGLDETACHOBJECTARBPROC>(eglGetProcAddress("glDetachObjectARB"));
    }
    if (detachObject == nullptr) {
        std::fprintf(stderr, "no glDetachObjectARB\n");
        std::_Exit(3);
    }
    GLhandleARB attached[8] = {};
    GLsizei count = 0;
    gl.getAttachedObjects(program, 8, &count, attached);
    for (GLsizei i = 0; i < count; ++i) {
        detachObject(program, attached[i]);
    }
    const char* sources[2] = {kVertex, kRelinkedFragment};
    const GLenum kinds[2] = {GL_VERTEX_SHADER_ARB, GL_FRAGMENT_SHADER_ARB};
    for (int i = 0; i < 2; ++i) {
        GLhandleARB shader = gl.createShaderObject(kinds[i]);
        gl.shaderSource(shader, 1, &sources[i], nullptr);
        gl.compileShader(shader);
        gl.attachObject(program, shader);
        gl.deleteObject(shader);
    }
    gl.linkProgram(program);
    GLint linked = 0;
    gl.getObjectParameteriv(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        std::fprintf(stderr, "relink failed\n");
        std::_Exit(3);
    }
}

// The centre pixel (inside the triangle) matches the relinked colour.
bool drewRelinked() {
    unsigned char rgba[4] = {};
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    for (int k = 0; k < 3; ++k) {
        if (std::abs(static_cast<int>(rgba[k]) - kRelinkedRgb[k]) > 1) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void runRelinkCase(const RelinkCase& c) {
    std::string error;
    Contexts ctx;
    ctx.a = host::OffscreenContext::create(64, 64, nullptr, error);
    if (ctx.a) {
        ctx.b = host::OffscreenContext::create(64, 64, ctx.a.get(), error);
        ctx.c = host::OffscreenContext::create(64, 64, ctx.a.get(), error);
    }
    if (!ctx.a || !ctx.b || !ctx.c) {
        std::fprintf(stderr, "no context: %s\n", error.c_str());
        std::_Exit(3);
    }
    makeCurrent(*ctx.a);
    const host::GlFunctions gl = loadArb();
    bindTexture();
    makeCurrent(*ctx.b);
    bindTexture();
    makeCurrent(ctx.of(c.linked));
    GLhandleARB program = buildProgram(gl);
    step("linked");
    for (Where w : {Where::kA, Where::kB}) {
        if (c.drawn == w || c.drawn == Where::kBoth) {
            makeCurrent(ctx.of(w));
            draw(gl, program);
        }
    }
    step("drawn");
    if (c.heldOther) {
        const Where other = c.relinked == Where::kA ? Where::kB : Where::kA;
        makeCurrent(ctx.of(other));
        gl.useProgramObject(program);
        glFinish();
    }
    makeCurrent(ctx.of(c.relinked));
    relink(gl, program);
    glFinish();
    step("relinked");
    int wrong = 0;
    for (int round = 1; round <= kRounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool inB = (turn == 0) == c.bFirst;
            makeCurrent(inB ? *ctx.b : *ctx.a);
            for (int n = 1; n <= 2; ++n) {
                step(("round " + std::to_string(round) + ", " + (inB ? "B" : "A") + " draw " +
                      std::to_string(n))
                         .c_str());
                gl.useProgramObject(program);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glBegin(GL_TRIANGLES);
                glVertex3f(-1, -1, 0);
                glVertex3f(1, -1, 0);
                glVertex3f(0, 1, 0);
                glEnd();
                wrong += drewRelinked() ? 0 : 1;
                gl.useProgramObject(0);
                glFinish();
            }
        }
    }
    step(wrong == 0 ? "done" : ("done, " + std::to_string(wrong) + " draws not relinked").c_str());
    std::_Exit(0);
}

// A case whose program would be used or deleted in a context that cannot
// see it: nothing to learn about the driver there.
bool meaningful(const Case& c) {
    if (c.shared) {
        return true;
    }
    // Unshared: the program exists only in its linking context's namespace;
    // C shares with A.
    auto sees = [&](Where w) {
        if (c.linked == Where::kA) {
            return w == Where::kA || w == Where::kC;
        }
        return w == Where::kB;
    };
    if (c.drawn == Where::kBoth || (c.drawn != Where::kNone && !sees(c.drawn))) {
        return false;
    }
    return c.deleted == Where::kNone || sees(c.deleted);
}

struct Outcome {
    std::string text;
    bool crashed = false;
};

template <typename Run>
Outcome runInChild(Run&& run, bool verbose) {
    const bench::ChildOutcome child = bench::runInChildProcess([&](int fd) {
        progressFd = fd;
        if (!verbose) {
            // Mesa's own messages would break up the table.
            if (!std::freopen("/dev/null", "w", stderr)) {
                std::_Exit(3);
            }
        }
        alarm(60);
        run();
    });
    if (!child.started) {
        return {"no child process", false};
    }
    // The last step reached is the one in which the child stopped.
    std::string last;
    size_t from = 0;
    for (size_t eol; (eol = child.output.find('\n', from)) != std::string::npos; from = eol + 1) {
        last = child.output.substr(from, eol - from);
    }
    if (child.signal != 0) {
        return {"crashed (signal " + std::to_string(child.signal) + ", " + strsignal(child.signal) +
                    ") in " + (last.empty() ? "set-up" : last),
                true};
    }
    if (child.exitStatus == 0 && last == "done") {
        return {"survived", false};
    }
    if (child.exitStatus == 0 && last.rfind("done, ", 0) == 0) {
        return {"survived, " + last.substr(6), false};
    }
    return {"failed to run (status " + std::to_string(child.exitStatus) + ") after " + last, false};
}

// GL_RENDERER and GL_VERSION, asked in a child so that the parent never
// starts the driver.
std::string driverLine() {
    return bench::runInChildProcess([](int fd) {
               std::string error;
               auto context = host::OffscreenContext::create(16, 16, nullptr, error);
               std::string line = "unknown driver: " + error;
               if (context && context->makeCurrent()) {
                   line = std::string("GL_RENDERER ") +
                          reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
                          ", GL_VERSION " + reinterpret_cast<const char*>(glGetString(GL_VERSION));
               }
               bench::writeAll(fd, line);
           })
        .output;
}

}  // namespace

int main(int argc, char** argv) {
    const bool verbose = argc > 1 && std::strcmp(argv[1], "--verbose") == 0;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    std::printf("Deleting a program used by contexts that share objects: %s\n",
                driverLine().c_str());
    std::printf("C shares with A; afterwards B and A each draw twice with another program.\n\n");
    std::printf(
        "| B shares with A | linked in | drawn in | deleted with current | afterwards | "
        "result |\n");
    std::printf("|---|---|---|---|---|---|\n");
    int crashes = 0;
    int cases = 0;
    for (bool shared : {true, false}) {
        for (Where linked : {Where::kA, Where::kB}) {
            for (Where drawn : {Where::kNone, Where::kA, Where::kB, Where::kBoth}) {
                for (Where deleted : {Where::kA, Where::kB, Where::kC, Where::kNone}) {
                    for (int variant = 0; variant < 6; ++variant) {
                        const Case c{shared,  linked,           drawn,
                                     deleted, variant % 2 == 0, static_cast<Use>(variant / 2)};
                        // Binding without a draw only where one context drew.
                        if (!meaningful(c) ||
                            (c.use != Use::kDraw && drawn != Where::kA && drawn != Where::kB)) {
                            continue;
                        }
                        Outcome outcome = runInChild([&] { runCase(c); }, verbose);
                        ++cases;
                        crashes += outcome.crashed ? 1 : 0;
                        std::printf("| %s | %s | %s | %s | %s | %s |\n", shared ? "yes" : "no",
                                    whereName(linked),
                                    (std::string(whereName(drawn)) + useName(c.use)).c_str(),
                                    deleted == Where::kNone ? "not deleted" : whereName(deleted),
                                    c.bFirst ? "B, then A" : "A, then B", outcome.text.c_str());
                        std::fflush(stdout);
                    }
                }
            }
        }
    }
    std::printf("\n%d cases, %d crashed\n", cases, crashes);

    std::printf(
        "\nRelinking the program in place instead (detach, attach a new pair, link); B and C "
        "share with A;\nafterwards B and A each draw twice with the relinked program, each draw "
        "read back.\n\n");
    std::printf(
        "| linked in | drawn in | relinked with current | current elsewhere then | afterwards | "
        "result |\n");
    std::printf("|---|---|---|---|---|---|\n");
    int relinkCases = 0;
    int relinkCrashes = 0;
    int relinkWrong = 0;
    for (Where linked : {Where::kA, Where::kB}) {
        for (Where drawn : {Where::kNone, Where::kA, Where::kB, Where::kBoth}) {
            for (Where relinked : {Where::kA, Where::kB, Where::kC}) {
                for (int variant = 0; variant < 4; ++variant) {
                    const RelinkCase c{linked, drawn, relinked, variant / 2 == 1, variant % 2 == 0};
                    Outcome outcome = runInChild([&] { runRelinkCase(c); }, verbose);
                    ++relinkCases;
                    relinkCrashes += outcome.crashed ? 1 : 0;
                    relinkWrong += outcome.text != "survived" && !outcome.crashed ? 1 : 0;
                    const Where other = relinked == Where::kA ? Where::kB : Where::kA;
                    std::printf("| %s | %s | %s | %s | %s | %s |\n", whereName(linked),
                                whereName(drawn), whereName(relinked),
                                c.heldOther ? whereName(other) : "-",
                                c.bFirst ? "B, then A" : "A, then B", outcome.text.c_str());
                    std::fflush(stdout);
                }
            }
        }
    }
    std::printf("\n%d relink cases, %d crashed, %d otherwise not as expected\n", relinkCases,
                relinkCrashes, relinkWrong);
    return 0;
}
