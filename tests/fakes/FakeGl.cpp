// The OpenGL 1.1 and GLU functions of the fake, under their published names
// and prototypes, so that the library links against them unchanged.
#include <cstring>

#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeGlInternal.h"

namespace fakegl {
namespace {

using detail::noteCall;
using detail::raise;

// Must not exceed the size of State::lights, which holds eight entries: isLight uses this count as
// the upper bound, and the callers then index the array with cap - GL_LIGHT0 without another
// check.
constexpr int kLightCount = 8;

bool isLight(GLenum cap) {
    return cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLightCount;
}

bool hasExtension(const char* name) {
    // Whole blank-separated words only, as a driver's own parser would.
    const std::string& list = state().extensions;
    size_t length = std::strlen(name);
    size_t pos = 0;
    while ((pos = list.find(name, pos)) != std::string::npos) {
        // A hit counts only if it is bounded on both sides by a blank or an end of the list.
        // Searching for "GL_ARB_shader" in "GL_ARB_shader_objects" finds position 0, so the start
        // is fine, but the next character is '_' and the hit is rejected.
        bool startOk = pos == 0 || list[pos - 1] == ' ';
        bool endOk = pos + length == list.size() || list[pos + length] == ' ';
        if (startOk && endOk) {
            return true;
        }
        // The search goes on after a partial hit, because the whole word may still stand later in
        // the list. Skipping the full length loses nothing for a name without blanks, since no new
        // word can begin inside the hit.
        pos += length;
    }
    return false;
}

// Unknown capabilities are an error in real drivers; the only one the library
// may meet without its extension is the register-combiner switch.
bool capabilityKnown(GLenum cap) {
    // The extension list is searched anew on each check of this switch, so a test that edits
    // state().extensions changes the answer from the next call on. Other capabilities pass without
    // a search.
    return cap != GL_REGISTER_COMBINERS_NV || hasExtension("GL_NV_register_combiners");
}

// The answer for a light comes from its Light record and not from the enabled set, so code that
// fills state().lights directly is seen here too. Other capabilities count as off until setCap
// inserts them.
bool capEnabled(GLenum cap) {
    if (isLight(cap)) {
        return state().lights[cap - GL_LIGHT0].enabled;
    }
    return state().enabled.count(cap) != 0;
}

void setCap(GLenum cap, bool on) {
    // The check comes before both stores, so a refused switch leaves the state as it was.
    if (!capabilityKnown(cap)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    // A light is recorded twice: in its Light record, which capEnabled reads, and below in the
    // enabled set, where it sits beside the other switches. Both must change together, or an
    // assertion on one would contradict the other.
    if (isLight(cap)) {
        state().lights[cap - GL_LIGHT0].enabled = on;
    }
    if (on) {
        state().enabled.insert(cap);
    } else {
        state().enabled.erase(cap);
    }
}

// Capabilities that glGet* answers for besides the lights.
bool queryableCap(GLenum cap) {
    // This list limits glGet* only. A capability missing here can still be set by glEnable and
    // read by glIsEnabled, but a glGet* of it ends in GL_INVALID_ENUM through queryState.
    switch (cap) {
        case GL_BLEND:
        case GL_LIGHTING:
        case GL_TEXTURE_2D:
        case GL_TEXTURE_CUBE_MAP:
        case GL_COLOR_SUM:
        case GL_DEPTH_TEST:
        case GL_CULL_FACE:
            return true;
        case GL_REGISTER_COMBINERS_NV:
            return capabilityKnown(cap);
        default:
            return false;
    }
}

// Sized for the widest answer, the four components of the light model's ambient colour. The array
// parameter of queryState is really a pointer, so the compiler does not check the bound: a new
// case with more values needs a larger number here.
constexpr int kMaxStateValues = 4;

// The values of a state variable (at most four), their number, and whether
// they are colours (which integer queries scale to the full integer range).
// 0 for what the fake does not model; the caller raises GL_INVALID_ENUM then.
int queryState(GLenum pname, double values[kMaxStateValues], bool& isColor) {
    // Values travel as double, which holds 32-bit integers, enums and floats exactly, so one
    // function can serve the integer, float and boolean queries. Entries past the returned count
    // stay unset and must not be read.
    const State& s = state();
    isColor = false;
    if (isLight(pname) || queryableCap(pname)) {
        values[0] = capEnabled(pname) ? 1.0 : 0.0;
        return 1;
    }
    switch (pname) {
        case GL_LIGHT_MODEL_AMBIENT:
            for (int i = 0; i < 4; ++i) {
                values[i] = s.lightModelAmbient[i];
            }
            isColor = true;
            return 4;
        case GL_LIGHT_MODEL_TWO_SIDE:
            values[0] = s.lightModelTwoSide ? 1.0 : 0.0;
            return 1;
        case GL_MAX_TEXTURE_UNITS:
            values[0] = static_cast<double>(s.maxTextureUnits);
            return 1;
        case GL_ACTIVE_TEXTURE:
            values[0] = static_cast<double>(s.activeTexture);
            return 1;
        case GL_CLIENT_ACTIVE_TEXTURE:
            values[0] = static_cast<double>(s.clientActiveTexture);
            return 1;
        case GL_TEXTURE_BINDING_2D:
            // Texture bindings are kept per unit, so the answer depends on the active unit at the
            // time of the query.
            values[0] = static_cast<double>(boundTexture(s.activeTexture, GL_TEXTURE_2D));
            return 1;
        case GL_TEXTURE_BINDING_CUBE_MAP:
            values[0] = static_cast<double>(boundTexture(s.activeTexture, GL_TEXTURE_CUBE_MAP));
            return 1;
        case GL_BLEND_SRC:
            values[0] = static_cast<double>(s.blendSrc);
            return 1;
        case GL_BLEND_DST:
            values[0] = static_cast<double>(s.blendDst);
            return 1;
        default:
            return 0;
    }
}

bool textureTargetValid(GLenum target) {
    return target == GL_TEXTURE_1D || target == GL_TEXTURE_2D || target == GL_TEXTURE_3D ||
           target == GL_TEXTURE_CUBE_MAP;
}

// GL_INVALID_ENUM cases of glTexParameteri that a caller can plausibly hit.
bool textureParameterValid(GLenum pname, GLint param) {
    switch (pname) {
        case GL_TEXTURE_MAG_FILTER:
            return param == GL_NEAREST || param == GL_LINEAR;
        case GL_TEXTURE_MIN_FILTER:
            // The four mipmap filters are legal for minification only. GL_LINEAR_MIPMAP_LINEAR
            // passes here but is refused as a magnification filter above.
            return param == GL_NEAREST || param == GL_LINEAR ||
                   param == GL_NEAREST_MIPMAP_NEAREST || param == GL_LINEAR_MIPMAP_NEAREST ||
                   param == GL_NEAREST_MIPMAP_LINEAR || param == GL_LINEAR_MIPMAP_LINEAR;
        case GL_TEXTURE_WRAP_S:
        case GL_TEXTURE_WRAP_T:
        case GL_TEXTURE_WRAP_R:
            return param == GL_CLAMP || param == GL_REPEAT || param == GL_CLAMP_TO_EDGE ||
                   param == GL_CLAMP_TO_BORDER || param == GL_MIRRORED_REPEAT;
        default:
            // Parameters not listed above pass unchecked, and glTexParameteri stores their value
            // as given.
            return true;
    }
}

// Returns a pointer into the light itself, not a copy, so glGetLightfv reads and glLightfv writes
// through the same lookup, and a case added here serves both. The size is in floats; a null result
// with size 0 tells the caller to raise GL_INVALID_ENUM.
float* lightVector(Light& light, GLenum pname, int& size) {
    size = 4;
    switch (pname) {
        case GL_POSITION:
            return light.position;
        case GL_DIFFUSE:
            return light.diffuse;
        case GL_SPECULAR:
            return light.specular;
        case GL_AMBIENT:
            return light.ambient;
        case GL_SPOT_CUTOFF:
            size = 1;
            return &light.spotCutoff;
        default:
            size = 0;
            return nullptr;
    }
}

// One state query answered in the caller's type; an unknown name raises
// GL_INVALID_ENUM and leaves params untouched, as drivers do.
template <typename T, typename Convert>
void answerStateQuery(const char* fn, GLenum pname, T* params, Convert convert) {
    noteCall(fn, {static_cast<double>(pname)});
    double values[kMaxStateValues];
    bool isColor = false;
    // The count decides how much of params is written: one element for most names, four for
    // GL_LIGHT_MODEL_AMBIENT, so the caller's buffer must have room for that many.
    const int count = queryState(pname, values, isColor);
    if (count == 0) {
        raise(GL_INVALID_ENUM);
        return;
    }
    for (int i = 0; i < count; ++i) {
        params[i] = convert(values[i], isColor);
    }
}

}  // namespace
}  // namespace fakegl

using namespace fakegl;

extern "C" {

GLenum GLAPIENTRY glGetError(void) {
    noteCall("glGetError");
    std::deque<GLenum>& pending = state().pendingErrors;
    if (pending.empty()) {
        return GL_NO_ERROR;
    }
    // Errors come out oldest first, one per call. With two pending, a caller needs three calls
    // before it sees GL_NO_ERROR, so code that wants a clean start has to loop.
    GLenum error = pending.front();
    pending.pop_front();
    return error;
}

const GLubyte* GLAPIENTRY glGetString(GLenum name) {
    noteCall("glGetString", {static_cast<double>(name)});
    const State& s = state();
    // Without a current context the result is null and no error is raised, whatever the name.
    if (s.currentContext == nullptr) {
        return nullptr;
    }
    const char* text = nullptr;
    switch (name) {
        case GL_EXTENSIONS:
            // The pointer leads into the State's own string, so it holds only until a test changes
            // the extension list or the state is reset.
            text = s.extensions.c_str();
            break;
        case GL_VENDOR:
            text = "Fake GL";
            break;
        case GL_RENDERER:
            text = "Recording fake";
            break;
        case GL_VERSION:
            text = "1.3 fake";
            break;
        default:
            raise(GL_INVALID_ENUM);
            return nullptr;
    }
    return reinterpret_cast<const GLubyte*>(text);
}

void GLAPIENTRY glGetIntegerv(GLenum pname, GLint* params) {
    answerStateQuery("glGetIntegerv", pname, params, [](double value, bool isColor) {
        // Colours map [-1, 1] linearly onto the integer range.
        return isColor ? static_cast<GLint>(value * 2147483647.0)
                       : static_cast<GLint>(value + (value < 0 ? -0.5 : 0.5));
    });
}

void GLAPIENTRY glGetFloatv(GLenum pname, GLfloat* params) {
    answerStateQuery("glGetFloatv", pname, params,
                     [](double value, bool) { return static_cast<GLfloat>(value); });
}

void GLAPIENTRY glGetBooleanv(GLenum pname, GLboolean* params) {
    answerStateQuery("glGetBooleanv", pname, params, [](double value, bool) {
        // Any nonzero value counts as true, however small, so colour components need no scaling
        // here. Blend factors follow the same rule: the default destination GL_ZERO reads as
        // GL_FALSE.
        return static_cast<GLboolean>(value != 0.0 ? GL_TRUE : GL_FALSE);
    });
}

void GLAPIENTRY glGetLightfv(GLenum light, GLenum pname, GLfloat* params) {
    noteCall("glGetLightfv", {static_cast<double>(light), static_cast<double>(pname)});
    if (!isLight(light)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    int size = 0;
    const float* values = lightVector(state().lights[light - GL_LIGHT0], pname, size);
    if (values == nullptr) {
        raise(GL_INVALID_ENUM);
        return;
    }
    std::memcpy(params, values, sizeof(float) * size);
}

void GLAPIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    noteCall("glLightfv", {static_cast<double>(light), static_cast<double>(pname)});
    if (!isLight(light)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    int size = 0;
    float* values = lightVector(state().lights[light - GL_LIGHT0], pname, size);
    if (values == nullptr) {
        raise(GL_INVALID_ENUM);
        return;
    }
    // Checked before the copy, so a bad angle leaves the old cutoff in place. 45 and 180 are
    // accepted, 120 and -1 are not; a NaN fails each comparison and is refused as well.
    if (pname == GL_SPOT_CUTOFF && !(params[0] == 180.0f || (params[0] >= 0 && params[0] <= 90))) {
        raise(GL_INVALID_VALUE);
        return;
    }
    std::memcpy(values, params, sizeof(float) * size);
}

void GLAPIENTRY glLightModelfv(GLenum pname, const GLfloat* params) {
    noteCall("glLightModelfv", {static_cast<double>(pname)});
    if (pname == GL_LIGHT_MODEL_AMBIENT) {
        std::memcpy(state().lightModelAmbient, params, sizeof(float) * 4);
    } else if (pname == GL_LIGHT_MODEL_TWO_SIDE) {
        // Only the first element is read for this name, while the ambient colour above needs four
        // floats behind params.
        state().lightModelTwoSide = params[0] != 0.0f;
    } else {
        raise(GL_INVALID_ENUM);
    }
}

void GLAPIENTRY glLightModeli(GLenum pname, GLint param) {
    noteCall("glLightModeli", {static_cast<double>(pname), static_cast<double>(param)});
    // The ambient colour needs four components and cannot come through this single-value call, so
    // that name raises GL_INVALID_ENUM here.
    if (pname == GL_LIGHT_MODEL_TWO_SIDE) {
        state().lightModelTwoSide = param != 0;
    } else {
        raise(GL_INVALID_ENUM);
    }
}

void GLAPIENTRY glEnable(GLenum cap) {
    noteCall("glEnable", {static_cast<double>(cap)});
    setCap(cap, true);
}

void GLAPIENTRY glDisable(GLenum cap) {
    noteCall("glDisable", {static_cast<double>(cap)});
    setCap(cap, false);
}

// A name is a texture once it has been bound (or made by a service) in the
// current share group.
GLboolean GLAPIENTRY glIsTexture(GLuint texture) {
    noteCall("glIsTexture", {static_cast<double>(texture)});
    auto t = state().textures.find(texture);
    // A name from glGenTextures has a record but target 0 until its first bind, so it is not a
    // texture yet. The same test rejects name 0, whose record may exist because of
    // glTexParameteri. Using find keeps the query from creating a record.
    return t != state().textures.end() && t->second.target != 0 && t->second.group == currentGroup()
               ? GL_TRUE
               : GL_FALSE;
}

GLboolean GLAPIENTRY glIsEnabled(GLenum cap) {
    noteCall("glIsEnabled", {static_cast<double>(cap)});
    if (!capabilityKnown(cap)) {
        raise(GL_INVALID_ENUM);
        return GL_FALSE;
    }
    return capEnabled(cap) ? GL_TRUE : GL_FALSE;
}

void GLAPIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
    noteCall("glBlendFunc", {static_cast<double>(sfactor), static_cast<double>(dfactor)});
    state().blendSrc = sfactor;
    state().blendDst = dfactor;
}

void GLAPIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
    noteCall("glTexParameteri",
             {static_cast<double>(target), static_cast<double>(pname), static_cast<double>(param)});
    if (!textureTargetValid(target) || !textureParameterValid(pname, param)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    // Name 0 collects parameters set while nothing is bound (the default
    // texture), so that a test can see them going astray.
    GLuint name = boundTexture(state().activeTexture, target);
    // The subscript makes the record if there is none, as for name 0 or for a name bound in bare
    // mode, where glBindTexture creates nothing.
    state().textures[name].parameters[pname] = param;
}

void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    noteCall("glBindTexture", {static_cast<double>(target), static_cast<double>(texture)});
    State& s = state();
    if (!textureTargetValid(target)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    if (texture != 0 && !s.bare) {
        // Must be read before the subscript below, which inserts the name and would make it look
        // known. Only a new name takes the current share group; a known one keeps the group it was
        // made in.
        const bool known = s.textures.count(texture) != 0;
        Texture& t = s.textures[texture];  // GL 1.1 creates unknown names on bind
        if (!known) {
            t.group = currentGroup();
        }
        // The first successful bind fixes the target for good. A name bound to GL_TEXTURE_2D and
        // then to GL_TEXTURE_CUBE_MAP raises the error and returns before the binding changes, so
        // the unit keeps its earlier texture.
        if (t.target != 0 && t.target != target) {
            raise(GL_INVALID_OPERATION);
            return;
        }
        t.target = target;
        // Keeps generated names clear of names the caller picked: after binding 40 on a fresh
        // state the counter is 41, so glGenTextures cannot hand out 40 as new.
        if (texture >= s.nextTexture) {
            s.nextTexture = texture + 1;
        }
    }
    // Also reached for name 0, which unbinds the target on the active unit, and in bare mode,
    // where the binding is all that is stored.
    s.bindings[s.activeTexture][target] = texture;
}

void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    noteCall("glGenTextures", {static_cast<double>(n)});
    if (n < 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    for (GLsizei i = 0; i < n; ++i) {
        // The counter only moves forward and is not lowered on deletion, so a deleted name is not
        // handed out again, and a stale name in the caller's hands does not come to mean a newer
        // texture.
        GLuint name = state().nextTexture++;
        state().textures[name].group = currentGroup();
        textures[i] = name;
    }
}

void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    noteCall("glDeleteTextures", {static_cast<double>(n)});
    if (n < 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    State& s = state();
    for (GLsizei i = 0; i < n; ++i) {
        // Zero is skipped as in OpenGL. This also preserves the record under name 0, where
        // glTexParameteri collects parameters set with nothing bound.
        if (textures[i] == 0) {
            continue;
        }
        s.textures.erase(textures[i]);
        // Deleting a bound texture unbinds it from every unit.
        for (auto& unit : s.bindings) {
            for (auto& binding : unit.second) {
                // A stale binding would do harm later: glTexParameteri looks up the bound name and
                // would bring the erased record back through its subscript.
                if (binding.second == textures[i]) {
                    binding.second = 0;
                }
            }
        }
    }
}

const GLubyte* GLAPIENTRY gluErrorString(GLenum error) {
    noteCall("gluErrorString", {static_cast<double>(error)});
    // The results are string literals, so callers may keep them and must not free them. The
    // pending errors are not touched; the code has to come from an earlier glGetError.
    const char* text = nullptr;
    switch (error) {
        case GL_NO_ERROR:
            text = "no error";
            break;
        case GL_INVALID_ENUM:
            text = "invalid enumerant";
            break;
        case GL_INVALID_VALUE:
            text = "invalid value";
            break;
        case GL_INVALID_OPERATION:
            text = "invalid operation";
            break;
        case GL_STACK_OVERFLOW:
            text = "stack overflow";
            break;
        case GL_STACK_UNDERFLOW:
            text = "stack underflow";
            break;
        case GL_OUT_OF_MEMORY:
            text = "out of memory";
            break;
        default:
            break;  // GLU answers null for codes it does not know
    }
    return reinterpret_cast<const GLubyte*>(text);
}

}  // extern "C"
