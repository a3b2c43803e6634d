// The layer's core: the extension string, enables, queries, errors, the draw
// entry points, GetProcAddress and the GLX answers under EGL. Everything it
// does not define falls through to the system's libGL.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/legacy-gl/CgGlPatch.h"
#include "tools/legacy-gl/DrawInputs.h"
#include "tools/legacy-gl/DrawProgram.h"
#include "tools/legacy-gl/Real.h"
#include "tools/legacy-gl/State.h"
#include "tools/legacy-gl/fragment/FragmentProgram.h"

namespace legacygl {
namespace {

// The one list behind three answers that have to agree: the string from glGetString, the entries
// of glGetStringi past the driver's own, and the total for GL_NUM_EXTENSIONS. A name added here
// shows up in all three, so the functions it promises must be defined in the layer as well.
constexpr const char* kAddedExtensions[] = {
    "GL_NV_vertex_program",      "GL_NV_vertex_program1_1", "GL_NV_register_combiners",
    "GL_NV_register_combiners2", "GL_NV_texture_shader",
};
constexpr int kAddedExtensionCount = sizeof kAddedExtensions / sizeof kAddedExtensions[0];

// The handle that stands for the current context in all the records below. EGL is asked first, so
// a thread with an EGL context current never reaches the GLX question. The result is null when
// neither has one, and null then serves as a key like any other.
void* contextKey() {
    EGLContext egl = realEglCurrentContext();
    if (egl != EGL_NO_CONTEXT) {
        return egl;
    }
    return REAL(glXGetCurrentContext);
}

// The targets that fixed-function texturing enables per unit. The indexed enables use this to tell
// a capability that belongs to a texture unit from one they pass on to the driver.
bool isTextureTarget(GLenum cap) {
    return cap == GL_TEXTURE_1D || cap == GL_TEXTURE_2D || cap == GL_TEXTURE_3D ||
           cap == GL_TEXTURE_CUBE_MAP || cap == GL_TEXTURE_RECTANGLE;
}

// The layer's own enables, or null for one the driver keeps.
bool* layerEnable(ContextState& s, GLenum cap) {
    // The pointer leads into the context's own state, so glEnable and glDisable write through it
    // while glIsEnabled and layerQuery read through it. One case added here serves all four; a
    // capability without a case goes to the driver.
    switch (cap) {
        case GL_REGISTER_COMBINERS_NV:
            return &s.fragment.combiners.enabled;
        case GL_PER_STAGE_CONSTANTS_NV:
            return &s.fragment.combiners.perStageConstants;
        case GL_TEXTURE_SHADER_NV:
            return &s.fragment.textureShader.enabled;
        default:
            return nullptr;
    }
}

// Runs fn with texture unit `unit` active, the active unit restored after.
template <typename Fn>
void onUnit(GLuint unit, Fn fn) {
    // Both the query and the switches go to the driver directly. fn must leave the active unit
    // alone or put it back itself, as the unit saved here is the one restored.
    GLint active = GL_TEXTURE0;
    REAL(glGetIntegerv, GL_ACTIVE_TEXTURE, &active);
    REAL(glActiveTexture, GL_TEXTURE0 + unit);
    fn();
    REAL(glActiveTexture, static_cast<GLenum>(active));
}

// Matrix tracking: the tracked matrix, transformed, into four parameters.
void readMatrix(GLenum which, float m[16]) {
    // The result is in GL's column-major order, the element of row r and column c at m[c * 4 + r].
    // invert and applyTracking both count on that layout.
    switch (which) {
        case GL_MODELVIEW:
            REAL(glGetFloatv, GL_MODELVIEW_MATRIX, m);
            return;
        case GL_PROJECTION:
            REAL(glGetFloatv, GL_PROJECTION_MATRIX, m);
            return;
        case GL_TEXTURE:
            // Plain GL_TEXTURE means the matrix of whichever unit is active at the draw; the
            // numbered names below it select their unit first.
            REAL(glGetFloatv, GL_TEXTURE_MATRIX, m);
            return;
        default:
            break;
    }
    if (which >= GL_TEXTURE0 && which <= GL_TEXTURE31) {
        // A texture matrix can be read only for the active unit. GL_TEXTURE3, for example, gives
        // unit 3, which is active just for the read.
        onUnit(which - GL_TEXTURE0, [m] { REAL(glGetFloatv, GL_TEXTURE_MATRIX, m); });
        return;
    }
    // GL has no query for the product, so it is multiplied here as projection times modelview, the
    // order that takes an object position to clip space.
    if (which == GL_MODELVIEW_PROJECTION_NV) {
        float mv[16];
        float p[16];
        REAL(glGetFloatv, GL_MODELVIEW_MATRIX, mv);
        REAL(glGetFloatv, GL_PROJECTION_MATRIX, p);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    // Row r of the projection against column c of the modelview. For r = 1 and c =
                    // 2 the terms are p[1] * mv[8], p[5] * mv[9], p[9] * mv[10] and p[13] *
                    // mv[11], and the sum lands in m[9].
                    sum += p[k * 4 + r] * mv[c * 4 + k];
                }
                m[c * 4 + r] = sum;
            }
        }
        return;
    }
    // GL_MATRIXi_NV: the ARB program matrices of the same index.
    GLint mode = GL_MODELVIEW;
    // GL_CURRENT_MATRIX_ARB reads the matrix of the current matrix mode, so the mode has to change
    // for the read. It is put back afterwards, or the application's next matrix call would work on
    // a program matrix.
    REAL(glGetIntegerv, GL_MATRIX_MODE, &mode);
    // Only the offset from the first name is carried over: GL_MATRIX2_NV becomes GL_MATRIX2_ARB.
    // Every name not handled above arrives here, so the caller must have kept other values out of
    // the tracking record.
    REAL(glMatrixMode, GL_MATRIX0_ARB + (which - GL_MATRIX0_NV));
    REAL(glGetFloatv, GL_CURRENT_MATRIX_ARB, m);
    REAL(glMatrixMode, static_cast<GLenum>(mode));
}

// Inverse by cofactors; a singular matrix gives zeros, as no value is right.
void invert(const float m[16], float out[16]) {
    // The transposed cofactors are gathered here first and divided by the determinant at the end.
    // As out is written only after the last read of m, the two may be the same array.
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expansion along one line of m reuses four cofactors already computed. For a matrix that only
    // scales by 2, 2 and 2, inv[0] is 4 and the determinant 8, so out[0] becomes 0.5.
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // The test is for exactly zero, so a nearly singular matrix is still divided and may give very
    // large values.
    for (int i = 0; i < 16; ++i) {
        out[i] = det == 0.0 ? 0.0f : static_cast<float>(inv[i] / det);
    }
}

}  // namespace

// Copies the tracked matrices into vertex program environment parameters. The values are a
// snapshot of GL's matrices at the moment of the call, which is why beforeDraw calls it again for
// each draw with a vertex program enabled while anything is tracked.
void applyTracking(const ContextState& s) {
    for (int slot = 0; slot < kTrackSlots; ++slot) {
        const TrackedMatrix& t = s.tracked[slot];
        // An untracked slot is left alone: its four parameters keep the values the application
        // gave them.
        if (t.matrix == GL_NONE) {
            continue;
        }
        float m[16];
        readMatrix(t.matrix, m);
        float x[16];
        if (t.transform == GL_INVERSE_NV || t.transform == GL_INVERSE_TRANSPOSE_NV) {
            invert(m, x);
        } else {
            std::memcpy(x, m, sizeof x);
        }
        // The inverse and the transpose are independent choices: GL_INVERSE_TRANSPOSE_NV passes
        // both tests, inverted above and transposed here, and a transform that is none of the
        // three named leaves the matrix as read.
        bool transpose = t.transform == GL_TRANSPOSE_NV || t.transform == GL_INVERSE_TRANSPOSE_NV;
        // Parameter address+i holds row i of the transformed matrix.
        for (int i = 0; i < 4; ++i) {
            float row[4];
            for (int j = 0; j < 4; ++j) {
                // In column-major storage, row i is every fourth element from i on. Untransposed
                // row 0 is x[0], x[4], x[8], x[12], so a translation's x offset sits in the fourth
                // component, where a DP4 with the position picks it up. Transposed, row 0 is x[0]
                // to x[3].
                row[j] = transpose ? x[i * 4 + j] : x[j * 4 + i];
            }
            // Each slot owns four consecutive parameters: slot 2 fills 8 to 11.
            REAL(glProgramEnvParameter4fvARB, GL_VERTEX_PROGRAM_ARB, slot * 4 + i, row);
        }
    }
}

namespace {

// Maps a texture shader operation to the texture target it samples. GL_NONE stands for each
// operation not listed, and refreshFromGl then checks no texture for that unit. An operation added
// to the translator that samples a texture needs a case here too, or its texture is neither
// checked for completeness nor asked for its format.
GLenum sampledTarget(GLenum operation) {
    switch (operation) {
        case GL_TEXTURE_1D:
            return GL_TEXTURE_1D;
        case GL_TEXTURE_2D:
        case GL_OFFSET_TEXTURE_2D_NV:
        case GL_OFFSET_TEXTURE_2D_SCALE_NV:
        case GL_DEPENDENT_AR_TEXTURE_2D_NV:
        case GL_DEPENDENT_GB_TEXTURE_2D_NV:
        case GL_DOT_PRODUCT_TEXTURE_2D_NV:
            return GL_TEXTURE_2D;
        case GL_TEXTURE_RECTANGLE_NV:
        case GL_OFFSET_TEXTURE_RECTANGLE_NV:
        case GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV:
        case GL_DOT_PRODUCT_TEXTURE_RECTANGLE_NV:
            return GL_TEXTURE_RECTANGLE;
        case GL_TEXTURE_CUBE_MAP:
        case GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV:
            return GL_TEXTURE_CUBE_MAP;
        default:
            return GL_NONE;
    }
}

// The size of one image of a texture. The zeros it starts with remain if the driver writes
// nothing, so a query that fails reads as an image that is not there.
struct LevelSize {
    GLint width = 0, height = 0, depth = 0;
    bool operator==(const LevelSize& o) const {
        return width == o.width && height == o.height && depth == o.depth;
    }
};

// image is a single image's target. For a cube map that means one of the six faces, as level
// queries do not take GL_TEXTURE_CUBE_MAP itself.
LevelSize levelSize(GLenum image, GLint level) {
    LevelSize size;
    REAL(glGetTexLevelParameteriv, image, level, GL_TEXTURE_WIDTH, &size.width);
    REAL(glGetTexLevelParameteriv, image, level, GL_TEXTURE_HEIGHT, &size.height);
    REAL(glGetTexLevelParameteriv, image, level, GL_TEXTURE_DEPTH, &size.depth);
    return size;
}

// The texture a unit's target is bound to is complete by GL's sizes: a base
// level of non-zero size, with a mipmap filter every level down to 1x1 (or
// the maximum level) halving, and a cube map's six faces square and alike.
// The levels' formats are not compared.
bool textureComplete(GLenum target) {
    // A cube map's parameters belong to the whole texture and its sizes to each face, hence target
    // for the parameter queries and first for the size queries.
    const bool cube = target == GL_TEXTURE_CUBE_MAP;
    GLint base = 0, max = 1000, minFilter = GL_NEAREST;
    REAL(glGetTexParameteriv, target, GL_TEXTURE_BASE_LEVEL, &base);
    REAL(glGetTexParameteriv, target, GL_TEXTURE_MAX_LEVEL, &max);
    REAL(glGetTexParameteriv, target, GL_TEXTURE_MIN_FILTER, &minFilter);
    const GLenum first = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
    const int faces = cube ? 6 : 1;
    LevelSize size = levelSize(first, base);
    // A level that was never specified reports width 0. The square test is made on the first face
    // only, since the loop below holds the other five to the same size.
    if (size.width <= 0 || (cube && size.width != size.height)) {
        return false;
    }
    for (int face = 1; face < faces; ++face) {
        // GL numbers the six face targets consecutively, so first + face walks from positive X to
        // negative Z.
        if (!(levelSize(first + face, base) == size)) {
            return false;
        }
    }
    // These two filters read the base level alone, so missing or mismatched smaller levels do not
    // matter.
    if (minFilter == GL_NEAREST || minFilter == GL_LINEAR) {
        return true;
    }
    for (GLint level = base + 1; level <= max; ++level) {
        // The chain ends at the first 1x1x1 level, so a maximum level far beyond it, such as GL's
        // default of 1000, demands no further images.
        if (size.width == 1 && size.height == 1 && size.depth == 1) {
            break;
        }
        // Each dimension halves rounding down and stops at 1. A base of 8x2 expects 4x1, then 2x1,
        // then 1x1; a base of 5x5 expects 2x2, then 1x1.
        size = {std::max(1, size.width / 2), std::max(1, size.height / 2),
                std::max(1, size.depth / 2)};
        for (int face = 0; face < faces; ++face) {
            if (!(levelSize(first + face, level) == size)) {
                return false;
            }
        }
    }
    return true;
}

// The value of one of the layer's queries, or false for the driver's.
bool layerQuery(GLenum pname, double* v, int& n) {
    ContextState& s = current();
    // v must have room for four values. n is 1 for everything but the constant colours, and v
    // holds nothing usable when the result is false. The values are doubles so that the four glGet
    // entry points can each convert from the same answer.
    n = 1;
    // The layer's enables can be queried as values too, so they are tried before the named
    // queries.
    if (bool* enable = layerEnable(s, pname)) {
        v[0] = *enable ? 1.0 : 0.0;
        return true;
    }
    const RegisterCombinerState& rc = s.fragment.combiners;
    switch (pname) {
        case GL_MAX_GENERAL_COMBINERS_NV:
            v[0] = kMaxGeneralCombinersAnswer;
            return true;
        case GL_NUM_GENERAL_COMBINERS_NV:
            v[0] = rc.numGeneralCombiners;
            return true;
        case GL_COLOR_SUM_CLAMP_NV:
            v[0] = rc.colorSumClamp ? 1.0 : 0.0;
            return true;
        case GL_CONSTANT_COLOR0_NV:
        case GL_CONSTANT_COLOR1_NV: {
            const Color& c = pname == GL_CONSTANT_COLOR0_NV ? rc.constantColor0 : rc.constantColor1;
            for (int i = 0; i < 4; ++i) {
                v[i] = c[i];
            }
            n = 4;
            return true;
        }
        case GL_VERTEX_PROGRAM_BINDING_NV: {
            GLint binding = 0;
            // NV programs live in the ARB name space, so the driver's ARB binding is the answer
            // for either kind.
            REAL(glGetProgramivARB, GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &binding);
            v[0] = binding;
            return true;
        }
        case GL_PROGRAM_ERROR_POSITION_NV:
            // The NV and ARB names of this query have the same value. The layer answers only while
            // a recorded NV position stands; glProgramStringARB clears it, and the driver's
            // position counts again.
            if (!s.nvErrorPositionSet) {
                return false;
            }
            v[0] = s.nvErrorPosition;
            return true;
        case GL_MAX_TRACK_MATRICES_NV:
            v[0] = 8;
            return true;
        case GL_MAX_TRACK_MATRIX_STACK_DEPTH_NV:
            v[0] = 1;
            return true;
        case GL_NUM_EXTENSIONS: {
            GLint count = 0;
            // Asked of the driver directly. The layer's own glGetIntegerv would come back to this
            // case without end.
            REAL(glGetIntegerv, GL_NUM_EXTENSIONS, &count);
            v[0] = count + kAddedExtensionCount;
            return true;
        }
        default:
            return false;
    }
}

const GLubyte* extensionsWithLayer(const GLubyte* real) {
    // GL callers keep the returned pointer, so each text has to stay where it is. A map's elements
    // do not move when others are added, and nothing is erased from this one. The key is the
    // address of the driver's string, not its content.
    static std::map<const GLubyte*, std::string> extended;
    auto found = extended.find(real);
    if (found == extended.end()) {
        std::string text = real != nullptr ? reinterpret_cast<const char*>(real) : "";
        for (const char* name : kAddedExtensions) {
            // The spaces on both sides make the search match whole names. Without them
            // GL_NV_vertex_program would be found inside GL_NV_vertex_program1_1 and never be
            // added. The padding is redone for each name because text grows in the loop.
            std::string padded = " " + text + " ";
            if (padded.find(" " + std::string(name) + " ") == std::string::npos) {
                if (!text.empty() && text.back() != ' ') {
                    text += ' ';
                }
                text += name;
            }
        }
        found = extended.emplace(real, text + " ").first;
    }
    return reinterpret_cast<const GLubyte*>(found->second.c_str());
}

// The layer's own definition of a name, or null.
void* layerProc(const char* name) {
    Dl_info self{};
    // The address of this very function identifies the library the layer was loaded from, whatever
    // its file is called.
    if (dladdr(reinterpret_cast<void*>(&layerProc), &self) == 0) {
        return nullptr;
    }
    // RTLD_NOLOAD gives a handle to the library already in memory and does not load a second copy.
    // The dlclose below gives back just the reference taken here.
    void* handle = dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return nullptr;
    }
    void* fn = dlsym(handle, name);
    dlclose(handle);
    Dl_info where{};
    // dlsym on a handle also searches the libraries that one depends on, so a driver function
    // could be found here. Only an address inside the layer's own image counts; the rest is left
    // to the real GetProcAddress.
    if (fn == nullptr || dladdr(fn, &where) == 0 || where.dli_fbase != self.dli_fbase) {
        return nullptr;
    }
    return fn;
}

// A display pointer for callers that ask GLX while only EGL is current; the
// layer answers every GLX call it is given back in.
char fakeDisplay[256];

bool isFakeDisplay(Display* d) {
    return reinterpret_cast<char*>(d) == fakeDisplay;
}

}  // namespace

namespace {

// The layer's records are never destroyed: contexts are destroyed at exit
// too, after static objects may be gone (a host's own static context).
std::map<void*, ContextState>& contextStates() {
    // The function-local pointer is set at the first call, so the map is ready even for a context
    // made while other static objects are still being constructed.
    static auto* states = new std::map<void*, ContextState>;
    return *states;
}
// The last lookup of current(), kept because nearly every entry point asks for the state. The
// pointer stays good while other contexts come and go, as map elements do not move; dropContext
// clears the pair when its own context goes.
void* lastKey = nullptr;
ContextState* lastState = nullptr;

// Share groups by number (a destroyed context's handle may come back for an
// unshared one), and each group's records.
std::map<void*, unsigned>& groupOfContext() {
    static auto* groups = new std::map<void*, unsigned>;
    return *groups;
}
std::map<unsigned, ShareGroup>& shareGroups() {
    static auto* groups = new std::map<unsigned, ShareGroup>;
    return *groups;
}
unsigned newGroup() {
    static unsigned next = 0;
    // Counting starts at 1, which leaves 0 free as groupOf's mark for a context without a number.
    // Numbers are not used twice.
    return ++next;
}
unsigned groupOf(void* context) {
    // A context the layer did not see being made is given a group of its own the first time it is
    // asked about. emplace leaves an existing entry untouched, so the zero is seen only for a new
    // one.
    auto found = groupOfContext().emplace(context, 0).first;
    if (found->second == 0) {
        found->second = newGroup();
    }
    return found->second;
}

// Contexts destroyed while current on this thread: the driver keeps them
// until they are released.
std::vector<void*>& destroyedWhileCurrent() {
    static auto* contexts = new std::vector<void*>;
    return *contexts;
}

// The state and the group membership of a context that is gone; the group's
// records go with its last context (the driver's objects went with it).
void dropContext(void* key) {
    // Safe to repeat for a key with no records: the erase does nothing and the member lookup below
    // returns early.
    contextStates().erase(key);
    if (lastKey == key) {
        lastState = nullptr;
        lastKey = nullptr;
    }
    auto member = groupOfContext().find(key);
    if (member == groupOfContext().end()) {
        return;
    }
    const unsigned group = member->second;
    groupOfContext().erase(member);
    for (const auto& other : groupOfContext()) {
        // One remaining member is enough to keep the group's records. With contexts A and B in
        // group 4, dropping A leaves them, and dropping B then removes them.
        if (other.second == group) {
            return;
        }
    }
    shareGroups().erase(group);
}

// A context just made: in its share context's group, or in a new one; state
// left from an earlier context of the same handle goes.
void joinShareGroup(void* made, void* shareWith) {
    // The handle is in use again, so an old entry waiting for its release must go. If it stayed,
    // current() would drop the new context's records as soon as another context became current.
    auto pending = std::find(destroyedWhileCurrent().begin(), destroyedWhileCurrent().end(), made);
    if (pending != destroyedWhileCurrent().end()) {
        destroyedWhileCurrent().erase(pending);
    }
    // The group is settled before the old records of this handle go, and entered after, since
    // dropContext removes whatever membership the handle has.
    const unsigned group = shareWith != nullptr ? groupOf(shareWith) : newGroup();
    dropContext(made);
    groupOfContext()[made] = group;
}

}  // namespace

ShareGroup& currentGroup() {
    // Makes an empty record at a group's first use. The reference holds until the last context of
    // the group is dropped.
    return shareGroups()[groupOf(contextKey())];
}

ContextState& current() {
    void* key = contextKey();
    // The null test is needed besides the key test: with no context current the key is null, which
    // equals the initial lastKey, and the first call would otherwise return a null state.
    if (lastState == nullptr || key != lastKey) {
        // A change of context is the moment a context destroyed while current may have been
        // released. Each waiting one that is not the new current context is dropped now, before
        // the lookup below, because dropContext may clear the cached pair.
        if (!destroyedWhileCurrent().empty()) {
            // Collected first and erased afterwards, since erasing from the vector inside a loop
            // over it would invalidate the iteration.
            std::vector<void*> released;
            for (void* gone : destroyedWhileCurrent()) {
                if (gone != key) {
                    released.push_back(gone);
                }
            }
            for (void* gone : released) {
                destroyedWhileCurrent().erase(std::find(destroyedWhileCurrent().begin(),
                                                        destroyedWhileCurrent().end(), gone));
                dropContext(gone);
            }
        }
        lastState = &contextStates()[key];
        lastKey = key;
    }
    return *lastState;
}

// A destroyed context's state goes with it: a context made later may be given
// the same address (Wine's WGL makes and destroys GLX contexts freely), and
// must not find the program names of a share group that is gone.
void forgetContext(void* key) {
    if (key == nullptr) {
        return;
    }
    // A current context can still be drawn with after its destruction, so its records must outlive
    // this call. It is put on the waiting list, once however often it is destroyed, and current()
    // drops it later.
    if (key == contextKey()) {
        if (std::find(destroyedWhileCurrent().begin(), destroyedWhileCurrent().end(), key) ==
            destroyedWhileCurrent().end()) {
            destroyedWhileCurrent().push_back(key);
        }
        return;
    }
    dropContext(key);
}

void raise(GLenum err) {
    ContextState& s = current();
    // The first error stays until glGetError takes it and later ones are dropped, as with GL's own
    // error flag.
    if (s.pendingError == GL_NO_ERROR) {
        s.pendingError = err;
    }
}

// Fills in the parts of the fragment state that the driver keeps: enabled targets, texture
// completeness and format, and fog. It has to run before makeDrawProgram, which builds its key
// from the same state.
void refreshFromGl(FragmentState& state) {
    GLint active = GL_TEXTURE0;
    REAL(glGetIntegerv, GL_ACTIVE_TEXTURE, &active);
    for (int u = 0; u < kTextureShaderUnits; ++u) {
        TextureShaderUnit& unit = state.textureShader.units[u];
        REAL(glActiveTexture, GL_TEXTURE0 + u);
        // Conventional precedence: cube map, 3D, rectangle, 2D, 1D.
        unit.enabledTarget = GL_NONE;
        for (GLenum target : {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D, GL_TEXTURE_RECTANGLE,
                              GL_TEXTURE_2D, GL_TEXTURE_1D}) {
            // The first enabled target wins, so a unit with both GL_TEXTURE_2D and
            // GL_TEXTURE_CUBE_MAP enabled counts as a cube map.
            if (REAL(glIsEnabled, target)) {
                unit.enabledTarget = target;
                break;
            }
        }
        GLenum sampled = sampledTarget(unit.operation);
        // An operation that samples nothing counts as consistent, since there is no texture to be
        // incomplete. The format is asked only of a complete texture; otherwise GL_RGBA8 stands
        // in.
        unit.textureConsistent = sampled == GL_NONE || textureComplete(sampled);
        unit.textureFormat =
            sampled != GL_NONE && unit.textureConsistent ? sampledTextureFormat(sampled) : GL_RGBA8;
    }
    REAL(glActiveTexture, static_cast<GLenum>(active));
    state.fog.enabled = REAL(glIsEnabled, GL_FOG) != GL_FALSE;
    GLint mode = GL_EXP;
    REAL(glGetIntegerv, GL_FOG_MODE, &mode);
    state.fog.mode = static_cast<GLenum>(mode);
}

// Prepares the driver for one draw, in an order that matters: matrices and colour sum first, as
// they apply without combiners too, then the tests that leave fragment processing alone, and last
// the swap to the layer's program. afterDraw must follow the draw to undo it.
void beforeDraw() {
    ContextState& s = current();
    // With the layer's program already in place, saving the binding again would record that
    // program as the application's.
    if (s.overriding) {
        return;
    }
    if (s.anyTracked && REAL(glIsEnabled, GL_VERTEX_PROGRAM_ARB)) {
        applyTracking(s);
    }
    colorSumBeforeDraw(s);
    // An enabled fragment program takes the place of the combiners in GL, so the application's own
    // is left to run.
    if (!s.fragment.combiners.enabled || REAL(glIsEnabled, GL_FRAGMENT_PROGRAM_ARB)) {
        return;
    }
    if (drawTakenElsewhere()) {
        return;
    }
    refreshFromGl(s.fragment);
    // Made programs are bound while they load: the binding to restore first.
    REAL(glGetProgramivARB, GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB,
         &s.savedFragmentBinding);
    // Programs are kept by shape, so most draws find theirs here without a load. The values that
    // differ between draws of one shape are passed as local parameters below.
    const GLuint ours = makeDrawProgram(s.fragment);
    if (ours == 0) {
        // A refused load has still changed the binding, so it is restored even though nothing is
        // overridden.
        REAL(glBindProgramARB, GL_FRAGMENT_PROGRAM_ARB, s.savedFragmentBinding);
        return;
    }
    REAL(glBindProgramARB, GL_FRAGMENT_PROGRAM_ARB, ours);
    const FragmentLocals locals = fragmentProgramLocals(s.fragment);
    // Local parameters belong to the program bound at the time, so this has to come after the
    // bind. It is repeated for every overridden draw because another draw of the same shape may
    // have left its own values there.
    REAL(glProgramLocalParameters4fvEXT, GL_FRAGMENT_PROGRAM_ARB, 0, kFragmentLocalCount,
         locals[0].data());
    REAL(glEnable, GL_FRAGMENT_PROGRAM_ARB);
    s.overriding = true;
}

void afterDraw() {
    ContextState& s = current();
    // Outside the overriding test, because the colour sum may have been changed for a draw that
    // kept its own fragment processing.
    colorSumAfterDraw(s);
    if (!s.overriding) {
        return;
    }
    // Disabling is the right restoration: beforeDraw overrides only where fragment programs were
    // disabled.
    REAL(glDisable, GL_FRAGMENT_PROGRAM_ARB);
    REAL(glBindProgramARB, GL_FRAGMENT_PROGRAM_ARB, s.savedFragmentBinding);
    s.overriding = false;
}

}  // namespace legacygl

using namespace legacygl;

// --- strings, errors, enables, queries ---

const GLubyte* GLAPIENTRY glGetString(GLenum name) {
    if (logging()) {
        logCall("glGetString(0x%04X)", name);
    }
    const GLubyte* real = REAL(glGetString, name);
    if (name != GL_EXTENSIONS || real == nullptr) {
        return real;
    }
    // libCgGL reads the extensions before any profile check.
    patchCgGlTextureShaderCheck();
    return extensionsWithLayer(real);
}

const GLubyte* GLAPIENTRY glGetStringi(GLenum name, GLuint index) {
    if (name == GL_EXTENSIONS) {
        GLint count = 0;
        // The driver's own count marks where the layer's names begin. If it reports 200, indices
        // 200 to 204 give the five added names, and 205 goes to the driver, which raises the
        // error.
        REAL(glGetIntegerv, GL_NUM_EXTENSIONS, &count);
        if (index >= static_cast<GLuint>(count) &&
            index < static_cast<GLuint>(count + kAddedExtensionCount)) {
            return reinterpret_cast<const GLubyte*>(kAddedExtensions[index - count]);
        }
    }
    return REAL(glGetStringi, name, index);
}

GLenum GLAPIENTRY glGetError() {
    ContextState& s = current();
    // The layer's error is reported first and alone. One pending in the driver stays there for the
    // next call, so a caller that loops until GL_NO_ERROR sees both.
    if (s.pendingError != GL_NO_ERROR) {
        GLenum err = s.pendingError;
        s.pendingError = GL_NO_ERROR;
        return err;
    }
    return REAL(glGetError);
}

void GLAPIENTRY glEnable(GLenum cap) {
    if (bool* enable = layerEnable(current(), cap)) {
        if (logging()) {
            logCall("glEnable(0x%04X)", cap);
        }
        *enable = true;
        return;
    }
    REAL(glEnable, cap);
}

void GLAPIENTRY glDisable(GLenum cap) {
    if (bool* enable = layerEnable(current(), cap)) {
        if (logging()) {
            logCall("glDisable(0x%04X)", cap);
        }
        *enable = false;
        return;
    }
    REAL(glDisable, cap);
}

GLboolean GLAPIENTRY glIsEnabled(GLenum cap) {
    if (bool* enable = layerEnable(current(), cap)) {
        return *enable ? GL_TRUE : GL_FALSE;
    }
    GLboolean array = GL_FALSE;
    // True means the layer knows the capability as one of its arrays and has put the answer in
    // array; the result is not the enable itself.
    if (nvArrayEnabled(cap, array)) {
        return array;
    }
    return REAL(glIsEnabled, cap);
}

void GLAPIENTRY glEnableIndexedEXT(GLenum target, GLuint index) {
    if (isTextureTarget(target)) {
        // The driver is given the plain enable on the unit named by index, and the application's
        // active unit is back in place afterwards.
        onUnit(index, [&] { REAL(glEnable, target); });
        return;
    }
    REAL(glEnableIndexedEXT, target, index);
}

void GLAPIENTRY glDisableIndexedEXT(GLenum target, GLuint index) {
    if (logging()) {
        logCall("glDisableIndexedEXT(0x%04X, %u)", target, index);
    }
    if (isTextureTarget(target)) {
        onUnit(index, [&] { REAL(glDisable, target); });
        return;
    }
    REAL(glDisableIndexedEXT, target, index);
}

GLboolean GLAPIENTRY glIsEnabledIndexedEXT(GLenum target, GLuint index) {
    if (isTextureTarget(target)) {
        GLboolean on = GL_FALSE;
        onUnit(index, [&] { on = REAL(glIsEnabled, target); });
        return on;
    }
    return REAL(glIsEnabledIndexedEXT, target, index);
}

void GLAPIENTRY glGetBooleanv(GLenum pname, GLboolean* data) {
    if (logging()) {
        logCall("glGetBooleanv(0x%04X)", pname);
    }
    double v[4];
    int n = 0;
    // n says how many values to convert: four for a constant colour, one for the layer's other
    // answers. The driver is not asked when the layer has answered.
    if (layerQuery(pname, v, n)) {
        for (int i = 0; i < n; ++i) {
            data[i] = v[i] != 0.0 ? GL_TRUE : GL_FALSE;
        }
        return;
    }
    REAL(glGetBooleanv, pname, data);
}

void GLAPIENTRY glGetIntegerv(GLenum pname, GLint* data) {
    double v[4];
    int n = 0;
    if (layerQuery(pname, v, n)) {
        if (logging()) {
            logCall("glGetIntegerv(0x%04X) = %g", pname, v[0]);
        }
        for (int i = 0; i < n; ++i) {
            data[i] = static_cast<GLint>(v[i]);
        }
        return;
    }
    REAL(glGetIntegerv, pname, data);
    if (logging()) {
        logCall("glGetIntegerv(0x%04X) driver %d", pname, data[0]);
    }
}

void GLAPIENTRY glGetFloatv(GLenum pname, GLfloat* data) {
    if (logging()) {
        logCall("glGetFloatv(0x%04X)", pname);
    }
    double v[4];
    int n = 0;
    if (layerQuery(pname, v, n)) {
        for (int i = 0; i < n; ++i) {
            data[i] = static_cast<GLfloat>(v[i]);
        }
        return;
    }
    REAL(glGetFloatv, pname, data);
}

void GLAPIENTRY glGetDoublev(GLenum pname, GLdouble* data) {
    if (logging()) {
        logCall("glGetDoublev(0x%04X)", pname);
    }
    double v[4];
    int n = 0;
    if (layerQuery(pname, v, n)) {
        for (int i = 0; i < n; ++i) {
            data[i] = v[i];
        }
        return;
    }
    REAL(glGetDoublev, pname, data);
}

void GLAPIENTRY glProgramStringARB(GLenum target, GLenum format, GLsizei len, const void* string) {
    // An ARB load replaces whatever position an NV load left. The layer's own loads call the
    // driver's function directly and so do not clear it.
    current().nvErrorPositionSet = false;
    REAL(glProgramStringARB, target, format, len, string);
}

// --- draws ---

void GLAPIENTRY glBegin(GLenum mode) {
    // All the state changes come before the driver's glBegin, as GL does not allow them between
    // glBegin and glEnd. The override then lasts until glEnd.
    beforeDraw();
    REAL(glBegin, mode);
}

void GLAPIENTRY glEnd() {
    // The driver's glEnd comes first for the same reason: the restoring calls are legal only once
    // the primitive is closed.
    REAL(glEnd);
    afterDraw();
}

void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    beforeDraw();
    REAL(glDrawArrays, mode, first, count);
    afterDraw();
}

void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    beforeDraw();
    REAL(glDrawElements, mode, count, type, indices);
    afterDraw();
}

void GLAPIENTRY glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count,
                                    GLenum type, const void* indices) {
    beforeDraw();
    REAL(glDrawRangeElements, mode, start, end, count, type, indices);
    afterDraw();
}

void GLAPIENTRY glCallList(GLuint list) {
    // A list may contain draws, and the driver runs them without coming back to the layer. The
    // program is therefore chosen once, from the state before the list, and serves all of it.
    beforeDraw();
    REAL(glCallList, list);
    afterDraw();
}

void GLAPIENTRY glCallLists(GLsizei n, GLenum type, const void* lists) {
    beforeDraw();
    REAL(glCallLists, n, type, lists);
    afterDraw();
}

// --- GetProcAddress: the layer's names answered with its own functions ---

__eglMustCastToProperFunctionPointerType EGLAPIENTRY eglGetProcAddress(const char* procname) {
    // Without this, a program that fetches its entry points by name would get the driver's and
    // bypass the layer's state.
    if (void* fn = layerProc(procname)) {
        return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(fn);
    }
    static auto real = reinterpret_cast<decltype(&eglGetProcAddress)>(
        dlsym(dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD), "eglGetProcAddress"));
    return real != nullptr ? real(procname) : nullptr;
}

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* procname) {
    // The same rule as for EGL; glXGetProcAddress goes through here too, so both names give the
    // same pointer.
    if (void* fn = layerProc(reinterpret_cast<const char*>(procname))) {
        return reinterpret_cast<__GLXextFuncPtr>(fn);
    }
    return REAL(glXGetProcAddressARB, procname);
}

void (*glXGetProcAddress(const GLubyte* procname))() {
    return glXGetProcAddressARB(procname);
}

// --- GLX answered while an EGL context is current ---

GLXContext glXGetCurrentContext() {
    if (logging()) {
        logCall("glXGetCurrentContext()");
    }
    EGLContext egl = realEglCurrentContext();
    if (egl != EGL_NO_CONTEXT) {
        // The EGL handle is passed off as a GLX one. It serves as a non-null identity for the
        // current context and matches what contextKey uses.
        return static_cast<GLXContext>(egl);
    }
    return REAL(glXGetCurrentContext);
}

void glXDestroyContext(Display* dpy, GLXContext ctx) {
    if (logging()) {
        logCall("glXDestroyContext(%p)", static_cast<void*>(ctx));
    }
    // Done before the driver's call, while the question of whether ctx is current can still be
    // answered and before the handle can be given to a new context. GLX reports no result to wait
    // for.
    forgetContext(ctx);
    REAL(glXDestroyContext, dpy, ctx);
}

Display* glXGetCurrentDisplay() {
    if (realEglCurrentContext() != EGL_NO_CONTEXT) {
        return reinterpret_cast<Display*>(fakeDisplay);
    }
    return REAL(glXGetCurrentDisplay);
}

Bool glXQueryVersion(Display* dpy, int* major, int* minor) {
    // The fake pointer is only a block of bytes, not an Xlib display, so it must not reach libGL,
    // which would read it as one.
    if (isFakeDisplay(dpy)) {
        *major = 1;
        *minor = 4;
        return True;
    }
    return REAL(glXQueryVersion, dpy, major, minor);
}

const char* glXQueryExtensionsString(Display* dpy, int screen) {
    if (isFakeDisplay(dpy)) {
        return "";
    }
    return REAL(glXQueryExtensionsString, dpy, screen);
}

// --- context creation: which share group each new context joins ---

EGLContext EGLAPIENTRY eglCreateContext(EGLDisplay dpy, EGLConfig config, EGLContext share,
                                        const EGLint* attribs) {
    // RTLD_NEXT finds the definition after the layer's in the search order. A plain lookup could
    // find this function again and call itself without end. The result is looked up once and kept.
    static auto real =
        reinterpret_cast<decltype(&eglCreateContext)>(dlsym(RTLD_NEXT, "eglCreateContext"));
    if (real == nullptr) {
        return EGL_NO_CONTEXT;
    }
    EGLContext made = real(dpy, config, share, attribs);
    // A failed creation leaves the records as they were. A successful one must be entered before
    // the context is used, or it could pick up records left under the same handle.
    if (made != EGL_NO_CONTEXT) {
        joinShareGroup(made, share != EGL_NO_CONTEXT ? share : nullptr);
    }
    return made;
}

GLXContext glXCreateContext(Display* dpy, XVisualInfo* vis, GLXContext share, Bool direct) {
    GLXContext made = REAL(glXCreateContext, dpy, vis, share, direct);
    // As under EGL, only a context that was really made joins a group; a null share gives it a
    // group of its own.
    if (made != nullptr) {
        joinShareGroup(made, share);
    }
    return made;
}

GLXContext glXCreateNewContext(Display* dpy, GLXFBConfig config, int renderType, GLXContext share,
                               Bool direct) {
    GLXContext made = REAL(glXCreateNewContext, dpy, config, renderType, share, direct);
    if (made != nullptr) {
        joinShareGroup(made, share);
    }
    return made;
}

// Wine's WGL makes its contexts with this call when the driver offers it.
GLXContext glXCreateContextAttribsARB(Display* dpy, GLXFBConfig config, GLXContext share,
                                      Bool direct, const int* attribs) {
    GLXContext made = REAL(glXCreateContextAttribsARB, dpy, config, share, direct, attribs);
    if (made != nullptr) {
        joinShareGroup(made, share);
    }
    return made;
}

EGLBoolean EGLAPIENTRY eglDestroyContext(EGLDisplay dpy, EGLContext ctx) {
    static auto real =
        reinterpret_cast<decltype(&eglDestroyContext)>(dlsym(RTLD_NEXT, "eglDestroyContext"));
    if (real == nullptr) {
        return EGL_FALSE;
    }
    // The driver goes first here, unlike in glXDestroyContext, because EGL says whether the handle
    // was accepted. A context destroyed while current stays current, so forgetContext can still
    // recognise it afterwards.
    const EGLBoolean destroyed = real(dpy, ctx);
    if (logging()) {
        logCall("eglDestroyContext(%p) = %d", ctx, destroyed);
    }
    // Only a context the driver accepted to destroy: a bad handle leaves
    // every context as it was.
    if (destroyed == EGL_TRUE) {
        forgetContext(ctx);
    }
    return destroyed;
}
