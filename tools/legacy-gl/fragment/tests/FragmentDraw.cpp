/*
 * Runs the ARB fragment program translated from a fragment state in a small offscreen context and
 * hands the tests one pixel of the result. ensureContext creates the context once and fills a
 * shared table of GL function pointers, which the texture makers and drawQuad call through, so it
 * has to succeed before a texture is made. The makers leave their textures bound to the units they
 * were given, and drawQuad samples whatever is bound at that moment. Texture names collect in one
 * shared list until deleteTextures releases them, so a test makes its textures, draws, and then
 * deletes.
 */
#include "tools/legacy-gl/fragment/tests/FragmentDraw.h"

#include <memory>

#include "host/OffscreenContext.h"

namespace fragtest {
namespace {

// Side of the square context and of the viewport, in pixels. The pixel read back is at (kSize / 2,
// kSize / 2), here (4, 4), well inside the quad and away from its edges.
constexpr int kSize = 8;

// GL functions looked up by name at run time. The pointers stay null until ensureContext has
// loaded them, so no member may be called before that.
struct Entry {
    PFNGLGENPROGRAMSARBPROC genPrograms = nullptr;
    PFNGLBINDPROGRAMARBPROC bindProgram = nullptr;
    PFNGLPROGRAMSTRINGARBPROC programString = nullptr;
    PFNGLDELETEPROGRAMSARBPROC deletePrograms = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FVARBPROC programLocal = nullptr;
    PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
    PFNGLMULTITEXCOORD4FARBPROC multiTexCoord = nullptr;
    PFNGLSECONDARYCOLOR3FPROC secondaryColor = nullptr;
    PFNGLFOGCOORDFPROC fogCoord = nullptr;
};

Entry& entry() {
    static Entry e;
    return e;
}

// Stores the looked-up address in the slot's own function type and reports whether there was one,
// which lets ensureContext chain the loads with && and stop at the first missing name.
template <typename T>
bool load(T& slot, const char* name) {
    slot = reinterpret_cast<T>(host::getGlProc(name));
    return slot != nullptr;
}

// Names made since the last deleteTextures. Tests need not keep the returned names for cleanup.
std::vector<unsigned>& textures() {
    static std::vector<unsigned> names;
    return names;
}

// Leaves `unit` active and the new texture bound, which the callers rely on: their glTexImage
// calls go to that binding. The NEAREST minifying filter matters beyond sharpness, because GL's
// default filter for most targets expects mipmaps and the makers upload level 0 only.
unsigned makeTexture(int unit, GLenum target) {
    entry().activeTexture(GL_TEXTURE0 + unit);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    textures().push_back(name);
    return name;
}

}  // namespace

bool ensureContext(std::string& error) {
    static std::unique_ptr<host::OffscreenContext> context;
    static std::string failure;
    // Both statics outlive the call, so a recorded failure is final: later calls skip the setup
    // and return the same reason.
    if (!context && failure.empty()) {
        context = host::OffscreenContext::create(kSize, kSize, nullptr, failure);
        if (context && !context->makeCurrent())
            failure = "the context cannot be made current";
        Entry& e = entry();
        if (failure.empty() &&
            !(load(e.genPrograms, "glGenProgramsARB") && load(e.bindProgram, "glBindProgramARB") &&
              load(e.programString, "glProgramStringARB") &&
              load(e.deletePrograms, "glDeleteProgramsARB") &&
              load(e.programLocal, "glProgramLocalParameter4fvARB") &&
              load(e.activeTexture, "glActiveTexture") &&
              load(e.multiTexCoord, "glMultiTexCoord4fARB") &&
              load(e.secondaryColor, "glSecondaryColor3f") && load(e.fogCoord, "glFogCoordf"))) {
            failure = "ARB_fragment_program entry points are missing";
        }
    }
    // Also empties `error` on success, so a message left from an earlier draw does not survive
    // into the next one.
    error = failure;
    return failure.empty();
}

Pixel drawQuad(const legacygl::FragmentState& state, const QuadInputs& in, std::string& error) {
    Pixel pixel;
    if (!ensureContext(error))
        return pixel;
    Entry& e = entry();
    const std::string text = legacygl::translateFragmentProgram(state);
    GLuint program = 0;
    e.genPrograms(1, &program);
    e.bindProgram(GL_FRAGMENT_PROGRAM_ARB, program);
    e.programString(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                    static_cast<GLsizei>(text.size()), text.data());
    // GL sets the error position to -1 when it accepts a program; any other value is an offset
    // into the text. The full text goes into the message so that the offset can be looked up.
    GLint errorPosition = 0;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPosition);
    if (errorPosition != -1) {
        const auto* message =
            reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
        error = "program rejected at " + std::to_string(errorPosition) + ": " +
                (message ? message : "") + "\n" + text;
        e.deletePrograms(1, &program);
        return pixel;
    }
    // Constants travel as program locals rather than in the text, and are set on the program that
    // is still bound here.
    const legacygl::FragmentLocals locals = legacygl::fragmentProgramLocals(state);
    for (int i = 0; i < legacygl::kFragmentLocalCount; ++i) {
        e.programLocal(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(i), locals[i].data());
    }
    glEnable(GL_FRAGMENT_PROGRAM_ARB);

    // With both matrices at identity the quad's corners at -1 and 1 fill the viewport, and `in.z`
    // becomes window depth (z + 1) / 2: z = 0 gives 0.5. At z = 1 the depth is 1, which fails LESS
    // against the cleared 1, so the clear values are read back.
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFogfv(GL_FOG_COLOR, in.fogColor.data());
    glFogf(GL_FOG_START, in.fogStart);
    glFogf(GL_FOG_END, in.fogEnd);
    glFogf(GL_FOG_DENSITY, in.fogDensity);
    // Takes the fog coordinate from in.fogCoord instead of from the fragment's depth.
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);

    glBegin(GL_QUADS);
    // Current attributes apply to each vertex that follows, so setting them once before the first
    // glVertex3f keeps them constant over the quad.
    glColor4fv(in.primary.data());
    e.secondaryColor(in.secondary[0], in.secondary[1], in.secondary[2]);
    e.fogCoord(in.fogCoord);
    for (int u = 0; u < legacygl::kTextureShaderUnits; ++u) {
        const Vec4& t = in.texcoords[u];
        e.multiTexCoord(GL_TEXTURE0 + u, t[0], t[1], t[2], t[3]);
    }
    glVertex3f(-1.0f, -1.0f, in.z);
    glVertex3f(1.0f, -1.0f, in.z);
    glVertex3f(1.0f, 1.0f, in.z);
    glVertex3f(-1.0f, 1.0f, in.z);
    glEnd();

    unsigned char rgba[4] = {0, 0, 0, 0};
    float depth = 0.0f;
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    for (int c = 0; c < 4; ++c)
        pixel.rgba[c] = rgba[c];
    pixel.depth = depth;

    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glDisable(GL_DEPTH_TEST);
    e.bindProgram(GL_FRAGMENT_PROGRAM_ARB, 0);
    e.deletePrograms(1, &program);
    // GL keeps an error flag until it is read, so this one check covers the calls above. The pixel
    // is returned even then, and callers have to look at `error` as well.
    const GLenum glError = glGetError();
    if (glError != GL_NO_ERROR)
        error = "GL error " + std::to_string(glError);
    return pixel;
}

unsigned makeTexture1D(int unit, const std::vector<std::array<unsigned char, 4>>& texels) {
    const unsigned name = makeTexture(unit, GL_TEXTURE_1D);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, static_cast<GLsizei>(texels.size()), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
    return name;
}

// `texels` must hold width * height entries, row by row from t = 0. `internalFormat` selects only
// how GL stores them; the upload is RGBA bytes in either case.
unsigned makeTexture2D(int unit, int width, int height,
                       const std::vector<std::array<unsigned char, 4>>& texels,
                       GLenum internalFormat) {
    const unsigned name = makeTexture(unit, GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
    return name;
}

unsigned makeTextureRect(int unit, int width, int height,
                         const std::vector<std::array<unsigned char, 4>>& texels) {
    const unsigned name = makeTexture(unit, GL_TEXTURE_RECTANGLE);
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    return name;
}

// The size is fixed at 2 in each direction, so `texels` must hold eight entries.
unsigned makeTexture3D(int unit, const std::vector<std::array<unsigned char, 4>>& texels) {
    const unsigned name = makeTexture(unit, GL_TEXTURE_3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

// GL_BYTE data in a signed normalized format keeps its sign: 127 samples as 1.0 and -127 as -1.0.
unsigned makeSignedTexture2D(int unit, int width, int height,
                             const std::vector<std::array<signed char, 4>>& texels) {
    const unsigned name = makeTexture(unit, GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8_SNORM, width, height, 0, GL_RGBA, GL_BYTE,
                 texels.data());
    return name;
}

unsigned makeCubeMap(int unit, const std::array<std::array<unsigned char, 4>, 6>& faces) {
    const unsigned name = makeTexture(unit, GL_TEXTURE_CUBE_MAP);
    for (int f = 0; f < 6; ++f) {
        // The six face targets are consecutive enum values, so f = 3 uploads to the -Y face.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, faces[f].data());
    }
    return name;
}

void deleteTextures() {
    for (int u = 0; u < legacygl::kTextureShaderUnits; ++u) {
        entry().activeTexture(GL_TEXTURE0 + u);
        for (GLenum target :
             {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE, GL_TEXTURE_CUBE_MAP}) {
            glBindTexture(target, 0);
        }
    }
    entry().activeTexture(GL_TEXTURE0);
    std::vector<unsigned>& names = textures();
    // Clearing the list afterwards makes a second call delete nothing.
    if (!names.empty())
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    names.clear();
}

}  // namespace fragtest
