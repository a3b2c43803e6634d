// The colour sum of NV vertex-program mode, and texture formats: NV's signed
// formats stored as Mesa's snorm ones, HILO and DSDT refused (in texture
// images and in glReadPixels/glDrawPixels), and the format of each sampled
// texture read back for the texture shader stages.
#include "tools/legacy-gl/DrawInputs.h"

#include <cctype>
#include <string>

#include "tools/legacy-gl/Real.h"

namespace legacygl {
namespace {

// Whether NV program text writes a secondary colour: o[COL1] or o[BFC1]
// (v[COL1], the attribute, does not count). Result registers are write-only,
// so naming one is writing it.
bool writesSecondaryColor(const std::string& text) {
    for (const char* name : {"COL1", "BFC1"}) {
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            size_t i = at;
            auto skipSpaces = [&] {
                while (i > 0 && std::isspace(static_cast<unsigned char>(text[i - 1]))) {
                    --i;
                }
            };
            skipSpaces();
            if (i == 0 || text[i - 1] != '[') {
                continue;
            }
            --i;
            skipSpaces();
            if (i > 0 && text[i - 1] == 'o') {
                return true;
            }
        }
    }
    return false;
}

// While an NV vertex program (one glLoadProgramNV made: ARB programs share
// the target and the name space, and keep COLOR_SUM's meaning) is bound and
// enabled, whether the colour sum is to be on: when the program writes a
// secondary colour. One that does not adds its initial (0, 0, 0, 1) result,
// nothing, so the sum is off for it ("implementations may be smart enough to
// determine at program bind time whether a secondary color vertex result is
// generated and implicitly disable the color sum operation"), which also
// keeps the driver's undefined unwritten output out. False for no NV program.
bool nvColorSum(ContextState& s, bool& on) {
    if (!REAL(glIsEnabled, GL_VERTEX_PROGRAM_ARB)) {
        return false;
    }
    GLint binding = 0;
    REAL(glGetProgramivARB, GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &binding);
    auto found = s.nvPrograms.find(static_cast<GLuint>(binding));
    if (binding == 0 || found == s.nvPrograms.end()) {
        return false;
    }
    on = writesSecondaryColor(found->second.text);
    return true;
}

// The snorm format holding one of NV's signed formats, GL_NONE for any
// other format. The mixed one (signed RGB, unsigned alpha) has no such
// format and is refused with the HILO and DSDT ones.
GLenum storedSignedFormat(GLint internalFormat) {
    switch (internalFormat) {
        case GL_SIGNED_RGBA_NV:
        case GL_SIGNED_RGBA8_NV:
            return GL_RGBA8_SNORM;
        case GL_SIGNED_RGB_NV:
        case GL_SIGNED_RGB8_NV:
            return GL_RGB8_SNORM;
        case GL_SIGNED_LUMINANCE_NV:
        case GL_SIGNED_LUMINANCE8_NV:
            return GL_LUMINANCE8_SNORM;
        case GL_SIGNED_LUMINANCE_ALPHA_NV:
        case GL_SIGNED_LUMINANCE8_ALPHA8_NV:
            return GL_LUMINANCE8_ALPHA8_SNORM;
        case GL_SIGNED_ALPHA_NV:
        case GL_SIGNED_ALPHA8_NV:
            return GL_ALPHA8_SNORM;
        case GL_SIGNED_INTENSITY_NV:
        case GL_SIGNED_INTENSITY8_NV:
            return GL_INTENSITY8_SNORM;
        default:
            return GL_NONE;
    }
}

bool isRefusedInternalFormat(GLint internalFormat) {
    switch (internalFormat) {
        case GL_HILO_NV:
        case GL_HILO16_NV:
        case GL_SIGNED_HILO_NV:
        case GL_SIGNED_HILO16_NV:
        case GL_HILO8_NV:
        case GL_SIGNED_HILO8_NV:
        case GL_DSDT_NV:
        case GL_DSDT8_NV:
        case GL_DSDT_MAG_NV:
        case GL_DSDT8_MAG8_NV:
        case GL_DSDT_MAG_INTENSITY_NV:
        case GL_DSDT8_MAG8_INTENSITY8_NV:
        case GL_SIGNED_RGB_UNSIGNED_ALPHA_NV:
        case GL_SIGNED_RGB8_UNSIGNED_ALPHA8_NV:
            return true;
        default:
            return false;
    }
}

bool isRefusedFormat(GLenum format) {
    return format == GL_HILO_NV || format == GL_DSDT_NV || format == GL_DSDT_MAG_NV ||
           format == GL_DSDT_MAG_VIB_NV;
}

// Whether a texture image call goes to the driver: HILO and DSDT images
// are refused as formats the layer does not offer.
bool refused(GLint internalFormat, GLenum format, const char* call) {
    if (!isRefusedInternalFormat(internalFormat) && !isRefusedFormat(format)) {
        return false;
    }
    if (logging()) {
        logCall("%s: format 0x%04X / 0x%04X not offered, GL_INVALID_ENUM", call,
                static_cast<unsigned>(internalFormat), format);
    }
    raise(GL_INVALID_ENUM);
    return true;
}

// Pixel transfer of HILO or DSDT data, or of the packed types that only
// carry DSDT data: formats and types the GL does not know.
bool refusedTransfer(GLenum format, GLenum type, const char* call) {
    if (!isRefusedFormat(format) && type != GL_UNSIGNED_INT_S8_S8_8_8_NV &&
        type != GL_UNSIGNED_INT_8_8_S8_S8_REV_NV) {
        return false;
    }
    if (logging()) {
        logCall("%s: format 0x%04X / type 0x%04X not offered, GL_INVALID_ENUM", call, format, type);
    }
    raise(GL_INVALID_ENUM);
    return true;
}

GLint stored(GLint internalFormat) {
    const GLenum snorm = storedSignedFormat(internalFormat);
    return snorm != GL_NONE ? static_cast<GLint>(snorm) : internalFormat;
}

// The NV name of a snorm format read back, for the translator's typing.
GLenum signedName(GLenum format) {
    switch (format) {
        case GL_RGBA8_SNORM:
        case GL_RGBA16_SNORM:
        case GL_RGBA_SNORM:
            return GL_SIGNED_RGBA8_NV;
        case GL_RGB8_SNORM:
        case GL_RGB16_SNORM:
        case GL_RGB_SNORM:
        case GL_RG8_SNORM:
        case GL_RG16_SNORM:
        case GL_RG_SNORM:
        case GL_R8_SNORM:
        case GL_R16_SNORM:
        case GL_RED_SNORM:
            return GL_SIGNED_RGB8_NV;
        case GL_LUMINANCE8_SNORM:
        case GL_LUMINANCE16_SNORM:
        case GL_LUMINANCE_SNORM:
            return GL_SIGNED_LUMINANCE8_NV;
        case GL_LUMINANCE8_ALPHA8_SNORM:
        case GL_LUMINANCE16_ALPHA16_SNORM:
        case GL_LUMINANCE_ALPHA_SNORM:
            return GL_SIGNED_LUMINANCE8_ALPHA8_NV;
        case GL_ALPHA8_SNORM:
        case GL_ALPHA16_SNORM:
        case GL_ALPHA_SNORM:
            return GL_SIGNED_ALPHA8_NV;
        case GL_INTENSITY8_SNORM:
        case GL_INTENSITY16_SNORM:
        case GL_INTENSITY_SNORM:
            return GL_SIGNED_INTENSITY8_NV;
        default:
            return format;
    }
}

}  // namespace

bool drawTakenElsewhere() {
    GLint program = 0;
    REAL(glGetIntegerv, GL_CURRENT_PROGRAM, &program);
    GLint compiling = 0;
    REAL(glGetIntegerv, GL_LIST_INDEX, &compiling);
    return program != 0 || compiling != 0;
}

void colorSumBeforeDraw(ContextState& s) {
    s.flippedColorSum = false;
    bool on = false;
    if (s.overriding || !nvColorSum(s, on) || REAL(glIsEnabled, GL_FRAGMENT_PROGRAM_ARB) ||
        (REAL(glIsEnabled, GL_COLOR_SUM) != GL_FALSE) == on) {
        return;
    }
    if (drawTakenElsewhere()) {
        return;
    }
    if (on) {
        REAL(glEnable, GL_COLOR_SUM);
    } else {
        REAL(glDisable, GL_COLOR_SUM);
    }
    s.flippedColorSum = true;
}

void colorSumAfterDraw(ContextState& s) {
    if (!s.flippedColorSum) {
        return;
    }
    if (REAL(glIsEnabled, GL_COLOR_SUM)) {
        REAL(glDisable, GL_COLOR_SUM);
    } else {
        REAL(glEnable, GL_COLOR_SUM);
    }
    s.flippedColorSum = false;
}

GLenum sampledTextureFormat(GLenum target) {
    const GLenum level = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
    GLint format = GL_RGBA8;
    REAL(glGetTexLevelParameteriv, level, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return signedName(static_cast<GLenum>(format));
}

}  // namespace legacygl

using namespace legacygl;

void GLAPIENTRY glTexImage1D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                             GLint border, GLenum format, GLenum type, const void* pixels) {
    if (!refused(internalformat, format, "glTexImage1D")) {
        REAL(glTexImage1D, target, level, stored(internalformat), width, border, format, type,
             pixels);
    }
}

void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels) {
    if (!refused(internalformat, format, "glTexImage2D")) {
        REAL(glTexImage2D, target, level, stored(internalformat), width, height, border, format,
             type, pixels);
    }
}

void GLAPIENTRY glTexImage3D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                             GLsizei height, GLsizei depth, GLint border, GLenum format,
                             GLenum type, const void* pixels) {
    if (!refused(internalformat, format, "glTexImage3D")) {
        REAL(glTexImage3D, target, level, stored(internalformat), width, height, depth, border,
             format, type, pixels);
    }
}

void GLAPIENTRY glTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLsizei width,
                                GLenum format, GLenum type, const void* pixels) {
    if (!refused(GL_NONE, format, "glTexSubImage1D")) {
        REAL(glTexSubImage1D, target, level, xoffset, width, format, type, pixels);
    }
}

void GLAPIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                GLsizei width, GLsizei height, GLenum format, GLenum type,
                                const void* pixels) {
    if (!refused(GL_NONE, format, "glTexSubImage2D")) {
        REAL(glTexSubImage2D, target, level, xoffset, yoffset, width, height, format, type, pixels);
    }
}

void GLAPIENTRY glCopyTexImage1D(GLenum target, GLint level, GLenum internalformat, GLint x,
                                 GLint y, GLsizei width, GLint border) {
    if (!refused(static_cast<GLint>(internalformat), GL_NONE, "glCopyTexImage1D")) {
        REAL(glCopyTexImage1D, target, level, static_cast<GLenum>(stored(internalformat)), x, y,
             width, border);
    }
}

void GLAPIENTRY glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x,
                                 GLint y, GLsizei width, GLsizei height, GLint border) {
    if (!refused(static_cast<GLint>(internalformat), GL_NONE, "glCopyTexImage2D")) {
        REAL(glCopyTexImage2D, target, level, static_cast<GLenum>(stored(internalformat)), x, y,
             width, height, border);
    }
}

void GLAPIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, void* pixels) {
    if (!refusedTransfer(format, type, "glReadPixels")) {
        REAL(glReadPixels, x, y, width, height, format, type, pixels);
    }
}

void GLAPIENTRY glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type,
                             const void* pixels) {
    if (!refusedTransfer(format, type, "glDrawPixels")) {
        REAL(glDrawPixels, width, height, format, type, pixels);
    }
}
