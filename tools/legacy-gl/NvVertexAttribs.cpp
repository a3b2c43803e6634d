// NV_vertex_program's attribute calls: NV attribute i aliases a conventional
// attribute (0 position, 2 normal, 3 colour, 4 secondary colour, 5 fog
// coordinate, 8-15 texture coordinates 0-7), the registers the translated
// programs read; 1, 6 and 7 are ARB generic attributes. Values, arrays, the
// VERTEX_ATTRIB_ARRAYi_NV enables and their queries go to the aliased
// attribute.
#include "tools/legacy-gl/Real.h"
#include "tools/legacy-gl/State.h"

using namespace legacygl;

namespace {

// Sends each NV attribute call to the OpenGL state its index stands for and answers queries by
// reading that state back, so no copy of values or arrays is kept here. The value setters widen or
// narrow to four floats and meet in attribute, which picks the driver call. Enables, pointers and
// queries make the same split: a conventional array, a texture unit for 8 and up, a generic
// attribute for the rest. Texture coordinate state belongs to the selected unit, so those paths
// select the unit, do their work and put the former selection back.
constexpr GLuint kAttributes = 16;

// Raises the error itself, so a caller only has to return on false. The index is unsigned, so one
// comparison covers the range: 15 passes, 16 is refused.
bool validIndex(GLuint index) {
    if (index >= kAttributes) {
        raise(GL_INVALID_VALUE);
        return false;
    }
    return true;
}

// The one place where an attribute value reaches the driver. Components that the conventional call
// has no argument for are dropped: w for the normal and the secondary colour, y, z and w for the
// fog coordinate.
void attribute(GLuint index, float x, float y, float z, float w) {
    if (!validIndex(index)) {
        return;
    }
    switch (index) {
        case 2:
            REAL(glNormal3f, x, y, z);
            return;
        case 3:
            REAL(glColor4f, x, y, z, w);
            return;
        case 4:
            REAL(glSecondaryColor3f, x, y, z);
            return;
        case 5:
            REAL(glFogCoordf, x);
            return;
        default:
            break;
    }
    // Attribute 8 becomes GL_TEXTURE0 and 15 becomes GL_TEXTURE0 + 7. glMultiTexCoord4f names its
    // unit in the call, so the active texture needs no switching here.
    if (index >= 8) {
        REAL(glMultiTexCoord4f, GL_TEXTURE0 + index - 8, x, y, z, w);
        return;
    }
    // 0 provokes a vertex, as glVertex does.
    REAL(glVertexAttrib4fARB, index, x, y, z, w);
}

// Reads size components from v, which must be 1 to 4, and fills the rest with 0, 0, 0, 1: two
// shorts {5, 7} arrive as (5, 7, 0, 1). Integers are converted by value and not scaled to a unit
// range; only the byte forms are scaled.
template <typename T>
void attributeVector(GLuint index, int size, const T* v) {
    float f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < size; ++i) {
        f[i] = static_cast<float>(v[i]);
    }
    attribute(index, f[0], f[1], f[2], f[3]);
}

// Maps 0..255 onto 0..1, so {255, 51, 0, 255} becomes (1, 0.2, 0, 1). Four components are read
// from v each time, as the unsigned byte calls have no shorter form.
void attributeBytes(GLuint index, const GLubyte* v) {
    attribute(index, v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
}

// Runs fn with texture unit `unit`'s client arrays selected.
template <typename Fn>
void onClientUnit(GLuint unit, Fn fn) {
    // The application's own selection is read first and restored after fn, otherwise its next
    // glTexCoordPointer would land on this unit. fn runs before the return, so callers may capture
    // their locals by reference.
    GLint active = GL_TEXTURE0;
    REAL(glGetIntegerv, GL_CLIENT_ACTIVE_TEXTURE, &active);
    REAL(glClientActiveTexture, GL_TEXTURE0 + unit);
    fn();
    REAL(glClientActiveTexture, static_cast<GLenum>(active));
}

// Runs fn with texture unit `unit` active (the current texture
// coordinates are the active unit's).
template <typename Fn>
void onServerUnit(GLuint unit, Fn fn) {
    // The server-side active texture is separate state from the client-active one used by
    // onClientUnit. Current coordinates follow this one, array state follows the other, so the two
    // helpers cannot stand in for each other.
    GLint active = GL_TEXTURE0;
    REAL(glGetIntegerv, GL_ACTIVE_TEXTURE, &active);
    REAL(glActiveTexture, GL_TEXTURE0 + unit);
    fn();
    REAL(glActiveTexture, static_cast<GLenum>(active));
}

// The current value of NV attribute index (1..15), by the component
// mapping of its conventional parameter: normal x,y,z,1, secondary colour
// r,g,b,1, fog coordinate f,0,0,1.
void currentAttribute(GLuint index, GLfloat v[4]) {
    // The defaults go in first because some of the queries below write fewer than four values: the
    // fog coordinate fills v[0] alone and leaves 0, 0, 1 behind it.
    v[0] = 0.0f;
    v[1] = 0.0f;
    v[2] = 0.0f;
    v[3] = 1.0f;
    switch (index) {
        case 2:
            REAL(glGetFloatv, GL_CURRENT_NORMAL, v);
            v[3] = 1.0f;
            return;
        case 3:
            REAL(glGetFloatv, GL_CURRENT_COLOR, v);
            return;
        case 4:
            REAL(glGetFloatv, GL_CURRENT_SECONDARY_COLOR, v);
            // This query returns four values, so the default w has been overwritten and must be
            // set to 1 again.
            v[3] = 1.0f;
            return;
        case 5:
            REAL(glGetFloatv, GL_CURRENT_FOG_COORD, v);
            return;
        default:
            break;
    }
    if (index >= 8) {
        // The lambda copies the pointer v, not the array, so the driver writes straight into the
        // caller's four floats.
        onServerUnit(index - 8, [v] { REAL(glGetFloatv, GL_CURRENT_TEXTURE_COORDS, v); });
        return;
    }
    REAL(glGetVertexAttribfvARB, index, GL_CURRENT_VERTEX_ATTRIB_ARB, v);
}

bool isNvArray(GLenum array) {
    // Relies on the sixteen enable names being consecutive, which also lets callers get the
    // attribute index by subtracting GL_VERTEX_ATTRIB_ARRAY0_NV.
    return array >= GL_VERTEX_ATTRIB_ARRAY0_NV && array < GL_VERTEX_ATTRIB_ARRAY0_NV + kAttributes;
}

// The conventional array NV array i aliases, or GL_NONE for a generic one
// and the texture coordinates (which need their unit selected).
GLenum aliasedArray(GLuint index) {
    // GL_NONE has two meanings for the callers, which must still test for index >= 8 to tell a
    // texture coordinate array from a generic one.
    switch (index) {
        case 0:
            return GL_VERTEX_ARRAY;
        case 2:
            return GL_NORMAL_ARRAY;
        case 3:
            return GL_COLOR_ARRAY;
        case 4:
            return GL_SECONDARY_COLOR_ARRAY;
        case 5:
            return GL_FOG_COORD_ARRAY;
        default:
            return GL_NONE;
    }
}

// The index must already be in 0..15; both callers derive it from a name that isNvArray accepted.
void setArrayEnabled(GLuint index, bool on) {
    const GLenum conventional = aliasedArray(index);
    // REAL matters here: the plain names are the entry points defined further down, which call
    // this function.
    auto set = [on](GLenum array) {
        if (on) {
            REAL(glEnableClientState, array);
        } else {
            REAL(glDisableClientState, array);
        }
    };
    if (conventional != GL_NONE) {
        set(conventional);
    } else if (index >= 8) {
        // GL_TEXTURE_COORD_ARRAY is one name for all units, so the enable acts on whichever unit
        // is client-active. Attribute 10 switches the array of unit 2.
        onClientUnit(index - 8, [&] { set(GL_TEXTURE_COORD_ARRAY); });
    } else if (on) {
        REAL(glEnableVertexAttribArrayARB, index);
    } else {
        REAL(glDisableVertexAttribArrayARB, index);
    }
}

// The array state of NV array index, from the array it aliases; false
// (and GL_INVALID_ENUM) for a name that is not array state.
bool arrayState(GLuint index, GLenum pname, GLint& value) {
    // The query names of one conventional array. GL_NONE marks a property that OpenGL has no query
    // for, as the normal and fog coordinate arrays have no size.
    struct Names {
        GLenum size, stride, type;
    };
    Names names{GL_NONE, GL_NONE, GL_NONE};
    // Non-zero stands for a size that is implied by the array and answered without asking the
    // driver.
    GLint fixedSize = 0;
    switch (index) {
        case 0:
            names = {GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_TYPE};
            break;
        case 2:
            names = {GL_NONE, GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_TYPE};
            fixedSize = 3;
            break;
        case 3:
            names = {GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY_TYPE};
            break;
        case 4:
            names = {GL_SECONDARY_COLOR_ARRAY_SIZE, GL_SECONDARY_COLOR_ARRAY_STRIDE,
                     GL_SECONDARY_COLOR_ARRAY_TYPE};
            break;
        case 5:
            names = {GL_NONE, GL_FOG_COORD_ARRAY_STRIDE, GL_FOG_COORD_ARRAY_TYPE};
            fixedSize = 1;
            break;
        // Generic attributes and texture coordinates keep GL_NONE throughout; the next switch and
        // the final branches deal with them.
        default:
            break;
    }
    // Each accepted pname yields a conventional name and a generic one, and the branches at the
    // end use whichever fits the index.
    GLenum conventional = GL_NONE;
    GLenum generic = GL_NONE;
    switch (pname) {
        case GL_ATTRIB_ARRAY_SIZE_NV:
            conventional = index >= 8 ? GL_TEXTURE_COORD_ARRAY_SIZE : names.size;
            generic = GL_VERTEX_ATTRIB_ARRAY_SIZE_ARB;
            break;
        case GL_ATTRIB_ARRAY_STRIDE_NV:
            conventional = index >= 8 ? GL_TEXTURE_COORD_ARRAY_STRIDE : names.stride;
            generic = GL_VERTEX_ATTRIB_ARRAY_STRIDE_ARB;
            // The fixed size answers only the size query. Left at 3, it would be returned as the
            // stride of the normal array; the type case clears it for the same reason.
            fixedSize = 0;
            break;
        case GL_ATTRIB_ARRAY_TYPE_NV:
            conventional = index >= 8 ? GL_TEXTURE_COORD_ARRAY_TYPE : names.type;
            generic = GL_VERTEX_ATTRIB_ARRAY_TYPE_ARB;
            fixedSize = 0;
            break;
        default:
            raise(GL_INVALID_ENUM);
            return false;
    }
    // The fixed size has to be tested first. For the size of attribute 5, conventional is GL_NONE
    // and fixedSize is 1, so a later test would send the query to the generic attribute instead of
    // answering 1.
    if (fixedSize != 0) {
        value = fixedSize;
    } else if (index >= 8) {
        onClientUnit(index - 8, [&] { REAL(glGetIntegerv, conventional, &value); });
    } else if (conventional != GL_NONE) {
        REAL(glGetIntegerv, conventional, &value);
    } else {
        REAL(glGetVertexAttribivARB, index, generic, &value);
    }
    return true;
}

// The four values of a GetVertexAttrib*NV query, or false after its error.
bool attributeQuery(GLuint index, GLenum pname, GLfloat out[4]) {
    // On false the error has been raised and out is untouched, so the caller simply returns.
    if (!validIndex(index)) {
        return false;
    }
    if (pname == GL_CURRENT_ATTRIB_NV) {
        // Attribute 0 provokes vertices and has no current value.
        if (index == 0) {
            raise(GL_INVALID_VALUE);
            return false;
        }
        currentAttribute(index, out);
        return true;
    }
    GLint value = 0;
    if (!arrayState(index, pname, value)) {
        return false;
    }
    // Array state is a single value: only out[0] is written, and getAttribute copies only that one
    // for these names.
    out[0] = static_cast<GLfloat>(value);
    return true;
}

// Queries into a local array first, so params is not written when the query fails, and then
// converts to the caller's type.
template <typename T>
void getAttribute(GLuint index, GLenum pname, T* params) {
    GLfloat v[4] = {0, 0, 0, 0};
    if (!attributeQuery(index, pname, v)) {
        return;
    }
    // An application may pass room for one value when it asks for a size, stride or type, so
    // writing four there would overrun its variable.
    const int count = pname == GL_CURRENT_ATTRIB_NV ? 4 : 1;
    for (int i = 0; i < count; ++i) {
        params[i] = static_cast<T>(v[i]);
    }
}

}  // namespace

void GLAPIENTRY glGetVertexAttribfvNV(GLuint index, GLenum pname, GLfloat* params) {
    getAttribute(index, pname, params);
}

void GLAPIENTRY glGetVertexAttribdvNV(GLuint index, GLenum pname, GLdouble* params) {
    getAttribute(index, pname, params);
}

// Array state skips getAttribute because a float holds integers exactly only up to 16777216: a
// stride of 16777217 would come back one less. Current values are floats anyway and take the
// shared path.
void GLAPIENTRY glGetVertexAttribivNV(GLuint index, GLenum pname, GLint* params) {
    if (pname != GL_CURRENT_ATTRIB_NV) {
        // Sizes, strides and types are integers: no float in between.
        if (validIndex(index)) {
            GLint value = 0;
            if (arrayState(index, pname, value)) {
                *params = value;
            }
        }
        return;
    }
    getAttribute(index, pname, params);
}

// Returns the address last given for the aliased array. Both checks come before the driver is
// asked, so pointer stays unwritten when either fails.
void GLAPIENTRY glGetVertexAttribPointervNV(GLuint index, GLenum pname, void** pointer) {
    if (!validIndex(index)) {
        return;
    }
    if (pname != GL_ATTRIB_ARRAY_POINTER_NV) {
        raise(GL_INVALID_ENUM);
        return;
    }
    switch (index) {
        case 0:
            REAL(glGetPointerv, GL_VERTEX_ARRAY_POINTER, pointer);
            return;
        case 2:
            REAL(glGetPointerv, GL_NORMAL_ARRAY_POINTER, pointer);
            return;
        case 3:
            REAL(glGetPointerv, GL_COLOR_ARRAY_POINTER, pointer);
            return;
        case 4:
            REAL(glGetPointerv, GL_SECONDARY_COLOR_ARRAY_POINTER, pointer);
            return;
        case 5:
            REAL(glGetPointerv, GL_FOG_COORD_ARRAY_POINTER, pointer);
            return;
        default:
            break;
    }
    if (index >= 8) {
        // The texture coordinate pointer is kept per client unit, so the unit has to be selected
        // for the query as it was when the pointer was set.
        onClientUnit(index - 8,
                     [&] { REAL(glGetPointerv, GL_TEXTURE_COORD_ARRAY_POINTER, pointer); });
        return;
    }
    REAL(glGetVertexAttribPointervARB, index, GL_VERTEX_ATTRIB_ARRAY_POINTER_ARB, pointer);
}

namespace legacygl {

// The return value says whether the name was an NV array at all, not whether the array is on; that
// goes to enabled, which is left alone on false.
bool nvArrayEnabled(GLenum array, GLboolean& enabled) {
    if (!isNvArray(array)) {
        return false;
    }
    const GLuint index = array - GL_VERTEX_ATTRIB_ARRAY0_NV;
    const GLenum conventional = aliasedArray(index);
    if (conventional != GL_NONE) {
        enabled = REAL(glIsEnabled, conventional);
    } else if (index >= 8) {
        onClientUnit(index - 8, [&] { enabled = REAL(glIsEnabled, GL_TEXTURE_COORD_ARRAY); });
    } else {
        // The enable of a generic attribute is not reached through glIsEnabled but through the
        // attribute query, which yields an integer to be turned into a GLboolean.
        GLint on = 0;
        REAL(glGetVertexAttribivARB, index, GL_VERTEX_ATTRIB_ARRAY_ENABLED_ARB, &on);
        enabled = on != 0 ? GL_TRUE : GL_FALSE;
    }
    return true;
}

}  // namespace legacygl

// Replaces the OpenGL call of the same name so that NV array names can be caught; other names go
// on to the driver, which judges them itself.
void GLAPIENTRY glEnableClientState(GLenum array) {
    if (isNvArray(array)) {
        setArrayEnabled(array - GL_VERTEX_ATTRIB_ARRAY0_NV, true);
        return;
    }
    REAL(glEnableClientState, array);
}

void GLAPIENTRY glDisableClientState(GLenum array) {
    if (isNvArray(array)) {
        setArrayEnabled(array - GL_VERTEX_ATTRIB_ARRAY0_NV, false);
        return;
    }
    REAL(glDisableClientState, array);
}

// Checks run in the order index, size and stride, byte format, and the first failure ends the call
// with its error and no array changed. The type is otherwise left for the driver to judge.
void GLAPIENTRY glVertexAttribPointerNV(GLuint index, GLint fsize, GLenum type, GLsizei stride,
                                        const void* pointer) {
    if (!validIndex(index)) {
        return;
    }
    if (fsize < 1 || fsize > 4 || stride < 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    // Unsigned bytes come as four components only.
    if (type == GL_UNSIGNED_BYTE && fsize != 4) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    switch (index) {
        case 0:
            REAL(glVertexPointer, fsize, type, stride, pointer);
            return;
        case 2:
            // glNormalPointer takes no size argument and reads three components, so only fsize 3
            // can be expressed with it.
            if (fsize == 3) {
                REAL(glNormalPointer, type, stride, pointer);
                return;
            }
            break;
        case 3:
            REAL(glColorPointer, fsize, type, stride, pointer);
            return;
        case 4:
            if (fsize == 3) {
                REAL(glSecondaryColorPointer, fsize, type, stride, pointer);
                return;
            }
            break;
        case 5:
            // glFogCoordPointer likewise has no size argument and reads one component per vertex.
            if (fsize == 1) {
                REAL(glFogCoordPointer, type, stride, pointer);
                return;
            }
            break;
        default:
            break;
    }
    if (index >= 8) {
        // glTexCoordPointer records the array for the client-active unit, hence the switch around
        // it.
        onClientUnit(index - 8, [&] { REAL(glTexCoordPointer, fsize, type, stride, pointer); });
        return;
    }
    // NV normalises unsigned bytes only.
    REAL(glVertexAttribPointerARB, index, fsize, type,
         type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, stride, pointer);
}

// One definition per NV attribute call, all through attributeVector. The
// plural forms go from the last attribute down, so that attribute 0, which
// provokes the vertex, comes last.
#define LEGACY_GL_ATTRIB(n, suffix, T)                                                         \
    void GLAPIENTRY glVertexAttrib##n##suffix##vNV(GLuint index, const T* v) {                 \
        attributeVector(index, n, v);                                                          \
    }                                                                                          \
    void GLAPIENTRY glVertexAttribs##n##suffix##vNV(GLuint index, GLsizei count, const T* v) { \
        for (GLsizei i = count - 1; i >= 0; --i) {                                             \
            attributeVector(index + static_cast<GLuint>(i), n, v + n * i);                     \
        }                                                                                      \
    }

// Each line defines a single and a plural function, here glVertexAttrib1svNV and
// glVertexAttribs1svNV. The plural steps n values per attribute: with n = 2, index 8 and count 3
// it sets 10 from v + 4, then 9 from v + 2, then 8 from v. A count of 0 sets nothing.
LEGACY_GL_ATTRIB(1, s, GLshort)
LEGACY_GL_ATTRIB(2, s, GLshort)
LEGACY_GL_ATTRIB(3, s, GLshort)
LEGACY_GL_ATTRIB(4, s, GLshort)
LEGACY_GL_ATTRIB(1, f, GLfloat)
LEGACY_GL_ATTRIB(2, f, GLfloat)
LEGACY_GL_ATTRIB(3, f, GLfloat)
LEGACY_GL_ATTRIB(4, f, GLfloat)
LEGACY_GL_ATTRIB(1, d, GLdouble)
LEGACY_GL_ATTRIB(2, d, GLdouble)
LEGACY_GL_ATTRIB(3, d, GLdouble)
LEGACY_GL_ATTRIB(4, d, GLdouble)

#undef LEGACY_GL_ATTRIB

void GLAPIENTRY glVertexAttrib1sNV(GLuint i, GLshort x) {
    // The scalar forms fill missing components just as attributeVector does, y and z with 0 and w
    // with 1, so both forms of a call give the same value.
    attribute(i, x, 0, 0, 1);
}
void GLAPIENTRY glVertexAttrib2sNV(GLuint i, GLshort x, GLshort y) {
    attribute(i, x, y, 0, 1);
}
void GLAPIENTRY glVertexAttrib3sNV(GLuint i, GLshort x, GLshort y, GLshort z) {
    attribute(i, x, y, z, 1);
}
void GLAPIENTRY glVertexAttrib4sNV(GLuint i, GLshort x, GLshort y, GLshort z, GLshort w) {
    attribute(i, x, y, z, w);
}
void GLAPIENTRY glVertexAttrib1fNV(GLuint i, GLfloat x) {
    attribute(i, x, 0, 0, 1);
}
void GLAPIENTRY glVertexAttrib2fNV(GLuint i, GLfloat x, GLfloat y) {
    attribute(i, x, y, 0, 1);
}
void GLAPIENTRY glVertexAttrib3fNV(GLuint i, GLfloat x, GLfloat y, GLfloat z) {
    attribute(i, x, y, z, 1);
}
void GLAPIENTRY glVertexAttrib4fNV(GLuint i, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    attribute(i, x, y, z, w);
}
void GLAPIENTRY glVertexAttrib1dNV(GLuint i, GLdouble x) {
    // Doubles are narrowed to float because attribute carries floats only; precision beyond that
    // is not kept.
    attribute(i, static_cast<float>(x), 0, 0, 1);
}
void GLAPIENTRY glVertexAttrib2dNV(GLuint i, GLdouble x, GLdouble y) {
    attribute(i, static_cast<float>(x), static_cast<float>(y), 0, 1);
}
void GLAPIENTRY glVertexAttrib3dNV(GLuint i, GLdouble x, GLdouble y, GLdouble z) {
    attribute(i, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1);
}
void GLAPIENTRY glVertexAttrib4dNV(GLuint i, GLdouble x, GLdouble y, GLdouble z, GLdouble w) {
    attribute(i, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
              static_cast<float>(w));
}
void GLAPIENTRY glVertexAttrib4ubNV(GLuint i, GLubyte x, GLubyte y, GLubyte z, GLubyte w) {
    const GLubyte v[4] = {x, y, z, w};
    // Goes through the array form so that the division by 255 is written in one place.
    attributeBytes(i, v);
}
void GLAPIENTRY glVertexAttrib4ubvNV(GLuint i, const GLubyte* v) {
    attributeBytes(i, v);
}
void GLAPIENTRY glVertexAttribs4ubvNV(GLuint index, GLsizei count, const GLubyte* v) {
    // Counts down for the same reason as the plural forms above: with index 0 and count 2,
    // attribute 1 is set from v + 4 before attribute 0 emits the vertex that uses it.
    for (GLsizei i = count - 1; i >= 0; --i) {
        attributeBytes(index + static_cast<GLuint>(i), v + 4 * i);
    }
}
