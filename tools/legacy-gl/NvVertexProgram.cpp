// NV_vertex_program's entry points on ARB_vertex_program: NV and ARB
// programs share one name space and one binding (GL_VERTEX_PROGRAM_NV is
// GL_VERTEX_PROGRAM_ARB), and NV program parameters are the ARB program's
// environment parameters.
#include <cstring>
#include <string>

#include "tools/legacy-gl/Real.h"
#include "tools/legacy-gl/State.h"
#include "tools/legacy-gl/VertexProgram.h"

using namespace legacygl;

namespace {

// Carries NV program calls over to ARB programs: loading translates the NV text and hands the
// result to the driver, while a record of the target and original text is kept per context to
// answer the NV queries. Parameter calls check target and range here, then read or write the
// environment parameters. Groups of four parameters can track a matrix; these refuse direct writes
// and are refreshed by applyTracking when tracking changes and before a tracked one is read.
// Checks come before changes, so a refused parameter or tracking call leaves its state as it was.
bool validParameter(GLenum target, GLuint index, GLuint count = 1) {
    if (target != GL_VERTEX_PROGRAM_NV) {
        raise(GL_INVALID_ENUM);
        return false;
    }
    if (index + count > kProgramParameters) {
        raise(GL_INVALID_VALUE);
        return false;
    }
    return true;
}

// A parameter that tracks a matrix cannot be set.
bool writableParameters(GLenum target, GLuint index, GLuint count = 1) {
    // The range check has to come first, since the loop uses these indices to look into s.tracked.
    if (!validParameter(target, index, count)) {
        return false;
    }
    const ContextState& s = current();
    // Every parameter is looked up through its group of four: index 6 with count 3 covers 6, 7 and
    // 8, so groups 1 and 2 must both be untracked. A count of 0 passes with nothing to look at.
    for (GLuint i = index; i < index + count; ++i) {
        if (s.tracked[i / 4].matrix != GL_NONE) {
            raise(GL_INVALID_OPERATION);
            return false;
        }
    }
    return true;
}

// The float and double overloads of this and getEnvParameter let the templates below pick the
// driver call from the type of the caller's data.
void envParameter(GLuint index, const GLfloat* v) {
    REAL(glProgramEnvParameter4fvARB, GL_VERTEX_PROGRAM_ARB, index, v);
}
void envParameter(GLuint index, const GLdouble* v) {
    REAL(glProgramEnvParameter4dvARB, GL_VERTEX_PROGRAM_ARB, index, v);
}
void getEnvParameter(GLuint index, GLfloat* v) {
    REAL(glGetProgramEnvParameterfvARB, GL_VERTEX_PROGRAM_ARB, index, v);
}
void getEnvParameter(GLuint index, GLdouble* v) {
    REAL(glGetProgramEnvParameterdvARB, GL_VERTEX_PROGRAM_ARB, index, v);
}

// Tracking works on groups of four parameters.
bool validTrackAddress(GLenum target, GLuint address) {
    if (target != GL_VERTEX_PROGRAM_NV) {
        raise(GL_INVALID_ENUM);
        return false;
    }
    // Address 8 names group 2, parameters 8 to 11; address 10 lies inside that group and is
    // refused.
    if (address % 4 != 0 || address >= kProgramParameters) {
        raise(GL_INVALID_VALUE);
        return false;
    }
    return true;
}

// Writes all of the parameters or none: the whole range is checked before the first one is set.
// Parameter index + i takes the four values at v + 4 * i, so v must hold 4 * count values.
template <typename T>
void setParameters(GLenum target, GLuint index, GLsizei count, const T* v) {
    // Must precede the cast to unsigned, which would turn -1 into 4294967295.
    if (count < 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    if (writableParameters(target, index, static_cast<GLuint>(count))) {
        for (GLsizei i = 0; i < count; ++i) {
            envParameter(index + i, v + 4 * i);
        }
    }
}

template <typename T>
void getParameter(GLenum target, GLuint index, GLenum pname, T* params) {
    if (pname != GL_PROGRAM_PARAMETER_NV) {
        raise(GL_INVALID_ENUM);
        return;
    }
    if (validParameter(target, index)) {
        // Tracked parameters follow their matrix as it changes: brought up
        // to date here, as at each draw.
        const ContextState& s = current();
        // The refresh is needed only if this parameter's own group is tracked; otherwise the
        // driver already holds the value last set.
        if (s.tracked[index / 4].matrix != GL_NONE) {
            applyTracking(s);
        }
        getEnvParameter(index, params);
    }
}

}  // namespace

// Names come from the driver's ARB generator because both kinds of program share one name space.
// No NV record is made yet, so glIsProgramNV still answers false for them.
void GLAPIENTRY glGenProgramsNV(GLsizei n, GLuint* programs) {
    REAL(glGenProgramsARB, n, programs);
}

void GLAPIENTRY glDeleteProgramsNV(GLsizei n, const GLuint* programs) {
    ContextState& s = current();
    for (GLsizei i = 0; i < n; ++i) {
        // Dropping the record makes glIsProgramNV and the NV queries forget the program. Erasing a
        // name that was never loaded does nothing.
        s.nvPrograms.erase(programs[i]);
    }
    // The layer's own names are left alone, as ARB's delete leaves them.
    glDeleteProgramsARB(n, programs);
}

// True only for names with an NV record, which a successful glLoadProgramNV makes; generating or
// binding a name is not enough.
GLboolean GLAPIENTRY glIsProgramNV(GLuint id) {
    return current().nvPrograms.count(id) != 0 ? GL_TRUE : GL_FALSE;
}

void GLAPIENTRY glBindProgramNV(GLenum target, GLuint id) {
    if (logging()) {
        logCall("glBindProgramNV(0x%04X, %u)", target, id);
    }
    if (target != GL_VERTEX_PROGRAM_NV) {
        // A vertex state program is a target NV knows but one that cannot be bound, so it gets
        // GL_INVALID_OPERATION, while an unknown target gets GL_INVALID_ENUM.
        raise(target == GL_VERTEX_STATE_PROGRAM_NV ? GL_INVALID_OPERATION : GL_INVALID_ENUM);
        return;
    }
    claimProgramName(id);
    REAL(glBindProgramARB, GL_VERTEX_PROGRAM_ARB, id);
}

// Checks the arguments, translates, loads the result under the same id and records the NV source.
// The record is written only at the very end, so a failed reload leaves the earlier record in
// place.
void GLAPIENTRY glLoadProgramNV(GLenum target, GLuint id, GLsizei len, const GLubyte* program) {
    ContextState& s = current();
    // The length is given explicitly because the program text need not end in a zero byte. A
    // negative length counts as empty text, as std::string would otherwise take it for a huge
    // size.
    const std::string text(reinterpret_cast<const char*>(program), len > 0 ? len : 0);
    if (logging()) {
        logCall("glLoadProgramNV(0x%04X, %u, %d):\n%s", target, id, len, text.c_str());
    }
    if (target != GL_VERTEX_PROGRAM_NV && target != GL_VERTEX_STATE_PROGRAM_NV) {
        raise(GL_INVALID_ENUM);
        return;
    }
    if (id == 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    claimProgramName(id);
    auto known = s.nvPrograms.find(id);
    // A name keeps the target it was first loaded with. This return comes before the error
    // position is touched, so the position still describes the previous load.
    if (known != s.nvPrograms.end() && known->second.target != target) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    // From here on each way out stores a position: 0 for a state program, the translator's or the
    // driver's on failure, -1 on success.
    s.nvErrorPositionSet = true;
    if (target == GL_VERTEX_STATE_PROGRAM_NV) {
        // Vertex state programs run by glExecuteProgramNV, which ARB has no
        // counterpart of.
        s.nvErrorPosition = 0;
        raise(GL_INVALID_OPERATION);
        return;
    }
    // A text the translator refuses never reaches the driver, so the program already loaded under
    // this id and the current binding stay as they are.
    const VertexProgramTranslation translation = translateVertexProgram(text);
    if (!translation.ok) {
        if (logging()) {
            logCall("refused at %d: %s", translation.errorPosition, translation.error.c_str());
        }
        s.nvErrorPosition = translation.errorPosition;
        raise(GL_INVALID_OPERATION);
        return;
    }
    // glProgramStringARB loads into the bound program, whereas the NV call names its program by id
    // and must not change the binding. So id is bound for the load only, and the former program is
    // put back before the result is examined, on success and failure alike.
    GLint bound = 0;
    REAL(glGetProgramivARB, GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &bound);
    REAL(glBindProgramARB, GL_VERTEX_PROGRAM_ARB, id);
    REAL(glProgramStringARB, GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
         static_cast<GLsizei>(translation.text.size()), translation.text.data());
    // The driver reports -1 for a program it accepted, otherwise the offset of the error in the
    // text it was given.
    GLint position = -1;
    REAL(glGetIntegerv, GL_PROGRAM_ERROR_POSITION_ARB, &position);
    REAL(glBindProgramARB, GL_VERTEX_PROGRAM_ARB, static_cast<GLuint>(bound));
    // That offset counts in the translated text, which the application never saw, so nvOffsetFor
    // turns it into one in the NV source.
    if (position != -1) {
        // The driver raised GL_INVALID_OPERATION itself.
        s.nvErrorPosition = translation.nvOffsetFor(position);
        if (logging()) {
            const GLubyte* message = REAL(glGetString, GL_PROGRAM_ERROR_STRING_ARB);
            logCall("driver refused at %d: %s\n%s", position,
                    message != nullptr ? reinterpret_cast<const char*>(message) : "",
                    translation.text.c_str());
        }
        return;
    }
    s.nvErrorPosition = -1;
    // Keeps the NV source rather than the translation, so that length and string queries return
    // what the application loaded.
    s.nvPrograms[id] = NvProgram{target, text};
}

void GLAPIENTRY glGetProgramivNV(GLuint id, GLenum pname, GLint* params) {
    ContextState& s = current();
    auto found = s.nvPrograms.find(id);
    // An id without a record is reported before pname is looked at, so an unknown name with a bad
    // pname gives GL_INVALID_OPERATION.
    if (found == s.nvPrograms.end()) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    switch (pname) {
        case GL_PROGRAM_TARGET_NV:
            *params = static_cast<GLint>(found->second.target);
            return;
        // Counts the bytes of the source without a terminating zero, which is just what
        // glGetProgramStringNV writes.
        case GL_PROGRAM_LENGTH_NV:
            *params = static_cast<GLint>(found->second.text.size());
            return;
        // Constant, in agreement with glAreProgramsResidentNV, which also reports every loaded
        // program as resident.
        case GL_PROGRAM_RESIDENT_NV:
            *params = GL_TRUE;
            return;
        default:
            raise(GL_INVALID_ENUM);
            return;
    }
}

void GLAPIENTRY glGetProgramStringNV(GLuint id, GLenum pname, GLubyte* program) {
    ContextState& s = current();
    auto found = s.nvPrograms.find(id);
    if (found == s.nvPrograms.end()) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    if (pname != GL_PROGRAM_STRING_NV) {
        raise(GL_INVALID_ENUM);
        return;
    }
    // Adds no terminating zero. The caller's buffer must hold at least the GL_PROGRAM_LENGTH_NV
    // bytes.
    std::memcpy(program, found->second.text.data(), found->second.text.size());
}

GLboolean GLAPIENTRY glAreProgramsResidentNV(GLsizei n, const GLuint* programs,
                                             GLboolean* residences) {
    ContextState& s = current();
    for (GLsizei i = 0; i < n; ++i) {
        // One name without a record fails the whole call; the loop stops there and the remaining
        // names are not examined.
        if (s.nvPrograms.count(programs[i]) == 0) {
            raise(GL_INVALID_VALUE);
            return GL_FALSE;
        }
    }
    (void)residences;  // all resident: the array is left alone, as NV says
    return GL_TRUE;
}

// Only a hint in NV, and with all loaded programs reported as resident there is nothing left to
// request.
void GLAPIENTRY glRequestResidentProgramsNV(GLsizei, const GLuint*) {}

// glLoadProgramNV refuses every vertex state program, so there can be none to run and the
// arguments need no look.
void GLAPIENTRY glExecuteProgramNV(GLenum, GLuint, const GLfloat*) {
    raise(GL_INVALID_OPERATION);
}

void GLAPIENTRY glProgramParameter4fNV(GLenum target, GLuint index, GLfloat x, GLfloat y, GLfloat z,
                                       GLfloat w) {
    // The check raises its own error, so a refused write simply ends here; the other
    // single-parameter setters work the same way.
    if (writableParameters(target, index)) {
        REAL(glProgramEnvParameter4fARB, GL_VERTEX_PROGRAM_ARB, index, x, y, z, w);
    }
}

void GLAPIENTRY glProgramParameter4fvNV(GLenum target, GLuint index, const GLfloat* v) {
    if (logging()) {
        logCall("glProgramParameter4fvNV(c[%u] = %g %g %g %g)", index, v[0], v[1], v[2], v[3]);
    }
    if (writableParameters(target, index)) {
        REAL(glProgramEnvParameter4fvARB, GL_VERTEX_PROGRAM_ARB, index, v);
    }
}

void GLAPIENTRY glProgramParameter4dNV(GLenum target, GLuint index, GLdouble x, GLdouble y,
                                       GLdouble z, GLdouble w) {
    if (writableParameters(target, index)) {
        REAL(glProgramEnvParameter4dARB, GL_VERTEX_PROGRAM_ARB, index, x, y, z, w);
    }
}

void GLAPIENTRY glProgramParameter4dvNV(GLenum target, GLuint index, const GLdouble* v) {
    if (writableParameters(target, index)) {
        REAL(glProgramEnvParameter4dvARB, GL_VERTEX_PROGRAM_ARB, index, v);
    }
}

void GLAPIENTRY glProgramParameters4fvNV(GLenum target, GLuint index, GLsizei count,
                                         const GLfloat* v) {
    setParameters(target, index, count, v);
}

void GLAPIENTRY glProgramParameters4dvNV(GLenum target, GLuint index, GLsizei count,
                                         const GLdouble* v) {
    setParameters(target, index, count, v);
}

void GLAPIENTRY glGetProgramParameterfvNV(GLenum target, GLuint index, GLenum pname,
                                          GLfloat* params) {
    getParameter(target, index, pname, params);
}

void GLAPIENTRY glGetProgramParameterdvNV(GLenum target, GLuint index, GLenum pname,
                                          GLdouble* params) {
    getParameter(target, index, pname, params);
}

// Ties the four parameters starting at address to a matrix and transform, or unties them when
// matrix is GL_NONE.
void GLAPIENTRY glTrackMatrixNV(GLenum target, GLuint address, GLenum matrix, GLenum transform) {
    if (!validTrackAddress(target, address)) {
        return;
    }
    // The number of texture units decides which GL_TEXTUREi names count as matrices: with 4 units,
    // GL_TEXTURE0 to GL_TEXTURE0 + 3 are accepted.
    GLint units = 0;
    REAL(glGetIntegerv, GL_MAX_TEXTURE_UNITS, &units);
    bool knownMatrix = matrix == GL_NONE || matrix == GL_MODELVIEW || matrix == GL_PROJECTION ||
                       matrix == GL_TEXTURE || matrix == GL_MODELVIEW_PROJECTION_NV ||
                       (matrix >= GL_MATRIX0_NV && matrix <= GL_MATRIX7_NV) ||
                       (matrix >= GL_TEXTURE0 && matrix < GL_TEXTURE0 + static_cast<GLenum>(units));
    bool knownTransform = transform == GL_IDENTITY_NV || transform == GL_INVERSE_NV ||
                          transform == GL_TRANSPOSE_NV || transform == GL_INVERSE_TRANSPOSE_NV;
    // Both names are judged before any state changes, so a bad transform does not leave a new
    // matrix half set. A valid transform is required even when matrix is GL_NONE.
    if (!knownMatrix || !knownTransform) {
        raise(GL_INVALID_ENUM);
        return;
    }
    ContextState& s = current();
    // Untracked, the parameters keep the values last tracked: those of the
    // matrix as it is now. Newly tracked, they take the matrix at once.
    applyTracking(s);
    // Must stand between the two applyTracking calls, the first working with the old entry and the
    // second with the new one. Address 8 replaces entry 2.
    s.tracked[address / 4] = TrackedMatrix{matrix, transform};
    applyTracking(s);
    // Recomputed over all groups, because untracking this one says nothing about the others: the
    // flag may drop only when no entry has a matrix.
    s.anyTracked = false;
    for (const TrackedMatrix& t : s.tracked) {
        s.anyTracked = s.anyTracked || t.matrix != GL_NONE;
    }
}

void GLAPIENTRY glGetTrackMatrixivNV(GLenum target, GLuint address, GLenum pname, GLint* params) {
    if (logging()) {
        logCall("glGetTrackMatrixivNV(%u, 0x%04X)", address, pname);
    }
    if (!validTrackAddress(target, address)) {
        return;
    }
    // The entry is read as it was set by glTrackMatrixNV. No refresh is needed, since the names of
    // matrix and transform do not change when the matrix does.
    const TrackedMatrix& t = current().tracked[address / 4];
    if (pname == GL_TRACK_MATRIX_NV) {
        *params = static_cast<GLint>(t.matrix);
    } else if (pname == GL_TRACK_MATRIX_TRANSFORM_NV) {
        *params = static_cast<GLint>(t.transform);
    } else {
        raise(GL_INVALID_ENUM);
    }
}
