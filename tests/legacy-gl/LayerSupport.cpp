/*
 * Gives a set of GL tests a shared offscreen context, a check that the NV extension functions come
 * from the layer, a way to draw one quad and read back one pixel, and a reset to GL's initial
 * state. One context lives for the whole process, so state set by one test stays for the next
 * until resetState clears it. The usual order is layerActive, then resetState, set-up by the test,
 * drawQuad and pixelAt. drawQuad relies on the identity matrices and full viewport that the reset
 * leaves.
 */
#include "tests/legacy-gl/LayerSupport.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lgt {

// The static is filled by the lambda on the first call, and a failed creation aborts the process,
// so callers never get a null context. Each call makes the context current again, which matters if
// another one was made current in between.
host::OffscreenContext& context() {
    static std::unique_ptr<host::OffscreenContext> c = [] {
        std::string error;
        auto made = host::OffscreenContext::create(kSize, kSize, nullptr, error);
        if (!made) {
            std::fprintf(stderr, "no offscreen context: %s\n", error.c_str());
            std::abort();
        }
        return made;
    }();
    c->makeCurrent();
    return *c;
}

// dladdr maps an address to the loaded object that holds it. A null pointer, an address in no
// loaded object or an object without a name gives the empty string.
std::string definingFile(const void* fn) {
    Dl_info info{};
    if (fn == nullptr || dladdr(fn, &info) == 0 || info.dli_fname == nullptr) {
        return "";
    }
    return info.dli_fname;
}

// Writes the reason to why only when it returns false; on success why keeps its old contents.
bool layerActive(std::string& why) {
    // glGetString needs a current context. One that is already current is kept, so the check then
    // applies to the caller's context.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        context();
    }
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The spaces at both ends let the search match a whole name, even first or last in the list:
    // GL_NV_register_combiners2 alone does not count as GL_NV_register_combiners. A null string
    // becomes two spaces and fails the search.
    std::string padded = " " + std::string(extensions != nullptr ? extensions : "") + " ";
    if (padded.find(" GL_NV_register_combiners ") == std::string::npos) {
        why = "GL_NV_register_combiners is not in the extension string (layer not preloaded?)";
        return false;
    }
    // glvnd answers any name with a stub, so the pointer alone proves
    // nothing: the function must live in the layer's file.
    const std::string file =
        definingFile(reinterpret_cast<const void*>(eglGetProcAddress("glCombinerInputNV")));
    // The text may occur anywhere in the path, directories included. An empty name from
    // definingFile fails here too.
    if (file.find("legacy-gl") == std::string::npos) {
        why = "glCombinerInputNV comes from '" + file + "', not from the layer";
        return false;
    }
    return true;
}

// Coordinates count from the lower left corner of the framebuffer. The array starts at zero, so a
// read that GL rejects yields a pixel of four zeros.
Pixel pixelAt(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Pixel{p[0], p[1], p[2], p[3]};
}

// The attributes are set once before the four vertices, so each corner carries the same values and
// interpolation cannot change them. With identity matrices the corners at -1 and 1 fill the
// viewport, in counter-clockwise order.
void drawQuad(const QuadAttributes& a) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    glColor4fv(a.color);
    glNormal3fv(a.normal);
    glTexCoord4fv(a.texcoord0);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& xy : corners) {
        glVertex4f(xy[0], xy[1], 0.0f, 1.0f);
    }
    glEnd();
}

namespace {

// NV_register_combiners' and NV_texture_shader's initial state (their state
// tables): the layer keeps it per context, so one suite's set-up would
// otherwise reach the next one's draws.
void resetNvFragmentState() {
    // The static pointers are looked up on the first call and reused, so resetState makes the
    // context current before it calls this.
    static const auto input = proc<PFNGLCOMBINERINPUTNVPROC>("glCombinerInputNV");
    static const auto output = proc<PFNGLCOMBINEROUTPUTNVPROC>("glCombinerOutputNV");
    static const auto finalInput = proc<PFNGLFINALCOMBINERINPUTNVPROC>("glFinalCombinerInputNV");
    static const auto parameteri = proc<PFNGLCOMBINERPARAMETERINVPROC>("glCombinerParameteriNV");
    static const auto parameterfv = proc<PFNGLCOMBINERPARAMETERFVNVPROC>("glCombinerParameterfvNV");
    static const auto stageParameter =
        proc<PFNGLCOMBINERSTAGEPARAMETERFVNVPROC>("glCombinerStageParameterfvNV");
    static const auto activeTexture = proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    const GLfloat zero[4] = {0, 0, 0, 0};
    for (int stage = 0; stage < 8; ++stage) {
        const GLenum s = GL_COMBINER0_NV + static_cast<GLenum>(stage);
        // portion is passed twice: as the half of the stage being set and as the component read,
        // so RGB takes RGB and alpha takes alpha.
        for (GLenum portion : {GL_RGB, GL_ALPHA}) {
            input(s, portion, GL_VARIABLE_A_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV,
                  portion);
            // Zero through the inverting mapping reads as 1 - 0 = 1. The stage then computes A * B
            // + C * D = primary * 1 + 0 * 0, and the sum goes to spare0: the primary colour passes
            // through unchanged.
            input(s, portion, GL_VARIABLE_B_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, portion);
            input(s, portion, GL_VARIABLE_C_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, portion);
            input(s, portion, GL_VARIABLE_D_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, portion);
            output(s, portion, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE, GL_NONE,
                   GL_FALSE, GL_FALSE, GL_FALSE);
        }
        stageParameter(s, GL_CONSTANT_COLOR0_NV, zero);
        stageParameter(s, GL_CONSTANT_COLOR1_NV, zero);
    }
    // The final combiner gives A * B + (1 - A) * C + D. With a fog factor of 0.25 in A, that is a
    // quarter of the lit colour plus three quarters of the fog colour. G supplies the alpha.
    finalInput(GL_VARIABLE_A_NV, GL_FOG, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    finalInput(GL_VARIABLE_B_NV, GL_SPARE0_PLUS_SECONDARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV,
               GL_RGB);
    finalInput(GL_VARIABLE_C_NV, GL_FOG, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    for (GLenum variable : {GL_VARIABLE_D_NV, GL_VARIABLE_E_NV, GL_VARIABLE_F_NV}) {
        finalInput(variable, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    }
    finalInput(GL_VARIABLE_G_NV, GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    // One stage runs by default; the others are reset above so that a test raising this count
    // finds them in a known state.
    parameteri(GL_NUM_GENERAL_COMBINERS_NV, 1);
    parameteri(GL_COLOR_SUM_CLAMP_NV, GL_TRUE);
    parameterfv(GL_CONSTANT_COLOR0_NV, zero);
    parameterfv(GL_CONSTANT_COLOR1_NV, zero);
    // Counting down leaves unit 0 active for the code that follows. Unit 0 has no earlier unit to
    // take input from, hence the check on unit below.
    for (int unit = 3; unit >= 0; --unit) {
        activeTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glTexEnvi(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, GL_NONE);
        const GLint modes[4] = {GL_GEQUAL, GL_GEQUAL, GL_GEQUAL, GL_GEQUAL};
        glTexEnviv(GL_TEXTURE_SHADER_NV, GL_CULL_MODES_NV, modes);
        glTexEnvi(GL_TEXTURE_SHADER_NV, GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV,
                  GL_UNSIGNED_IDENTITY_NV);
        if (unit > 0) {
            glTexEnvi(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, GL_TEXTURE0);
        }
    }
}

}  // namespace

// Call before each test's own set-up, since it overwrites nearly everything a test may have set.
void resetState() {
    context();
    // Vertices given outside glBegin/glEnd (the error cases give some; GL
    // leaves their results undefined) leave Mesa's immediate-mode vertex
    // state such that the next draw comes out black. A read of a current
    // value makes Mesa write that state back to the current values and start
    // afresh (a glFlush does not).
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Maps clip coordinates -1 to 1 onto pixels 0 to kSize, the range pixelAt reads from.
    glViewport(0, 0, kSize, kSize);
    static const auto activeTexture = proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    static const auto clientActiveTexture =
        proc<PFNGLCLIENTACTIVETEXTUREARBPROC>("glClientActiveTexture");
    static const auto multiTexCoord = proc<PFNGLMULTITEXCOORD4FARBPROC>("glMultiTexCoord4f");
    static const auto secondaryColor = proc<PFNGLSECONDARYCOLOR3FPROC>("glSecondaryColor3f");
    static const auto fogCoord = proc<PFNGLFOGCOORDFPROC>("glFogCoordf");
    static const auto bindProgram = proc<PFNGLBINDPROGRAMARBPROC>("glBindProgramARB");
    static const auto useProgram = proc<PFNGLUSEPROGRAMPROC>("glUseProgram");
    static const auto envParameter =
        proc<PFNGLPROGRAMENVPARAMETER4FARBPROC>("glProgramEnvParameter4fARB");
    static const auto trackMatrix = proc<PFNGLTRACKMATRIXNVPROC>("glTrackMatrixNV");
    static const auto vertexAttrib = proc<PFNGLVERTEXATTRIB4FARBPROC>("glVertexAttrib4fARB");
    static const auto disableAttribArray =
        proc<PFNGLDISABLEVERTEXATTRIBARRAYARBPROC>("glDisableVertexAttribArrayARB");
    // Every texture unit as GL starts it: no target enabled or bound,
    // identity texture matrix, coordinates (0, 0, 0, 1), no array.
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (GLint u = units - 1; u >= 0; --u) {
        // GL keeps two selectors: the first governs enables, bindings and the texture matrix, the
        // second the coordinate array. Both end at unit 0.
        activeTexture(GL_TEXTURE0 + u);
        clientActiveTexture(GL_TEXTURE0 + u);
        for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP,
                              GL_TEXTURE_RECTANGLE}) {
            glDisable(target);
            glBindTexture(target, 0);
        }
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        multiTexCoord(GL_TEXTURE0 + u, 0.0f, 0.0f, 0.0f, 1.0f);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The current attributes' initial values: a suite that sets one must
    // not decide another's picture.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    secondaryColor(0.0f, 0.0f, 0.0f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    fogCoord(0.0f);
    GLint attribs = 16;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attribs);
    // Starts at 1 because giving attribute 0 a value stands for giving a vertex, which must not
    // happen outside glBegin/glEnd.
    for (GLint i = 1; i < attribs; ++i) {
        vertexAttrib(static_cast<GLuint>(i), 0.0f, 0.0f, 0.0f, 1.0f);
        disableAttribArray(static_cast<GLuint>(i));
    }
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY,
                         GL_FOG_COORD_ARRAY}) {
        glDisableClientState(array);
    }
    // No programs bound; NV program parameters (ARB's environment
    // parameters) zero and untracked.
    useProgram(0);
    bindProgram(GL_VERTEX_PROGRAM_ARB, 0);
    bindProgram(GL_FRAGMENT_PROGRAM_ARB, 0);
    // A tracked matrix fills four registers, so addresses go in steps of four: 0, 4, up to 92.
    // Tracking ends before the zeros are written, as a tracked register takes its value from a
    // matrix.
    for (GLuint address = 0; address < 96; address += 4) {
        trackMatrix(GL_VERTEX_PROGRAM_NV, address, GL_NONE, GL_IDENTITY_NV);
    }
    for (GLuint i = 0; i < 96; ++i) {
        envParameter(GL_VERTEX_PROGRAM_ARB, i, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    resetNvFragmentState();
    // glClear obeys the depth and colour masks and the scissor test, so a leftover setting would
    // spoil the clear in drawQuad.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glClearDepth(1.0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_SUM);
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_VERTEX_PROGRAM_TWO_SIDE);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glDisable(GL_REGISTER_COMBINERS_NV);
    glDisable(GL_TEXTURE_SHADER_NV);
    glDisable(GL_PER_STAGE_CONSTANTS_NV);
    // GL may hold several error flags and each call returns and clears one, so loop until none is
    // left. The next test then sees only its own errors.
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace lgt
