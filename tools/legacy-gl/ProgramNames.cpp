// The application's calls that name an ARB or NV program, wrapped so that a
// name the layer holds for a combiner draw's program is given up before the
// driver sees the application's call: to the application every name the
// layer holds is unused (glIsProgramARB false, deleting it does nothing).
#include <vector>

#include "tools/legacy-gl/Real.h"
#include "tools/legacy-gl/State.h"

namespace legacygl {

// Only the names the layer holds now count here. A name in claimed but not in names belongs to the
// application, so the answer is false.
bool layerProgramName(GLuint id) {
    return id != 0 && current().group.layerPrograms.names.count(id) != 0;
}

// Works in three steps: record the name as the application's, drop the layer's two records of it,
// then delete the driver's object. A second call for the same name finds nothing in names and
// stops early.
void claimProgramName(GLuint id) {
    if (id == 0) {
        return;
    }
    LayerPrograms& ours = current().group.layerPrograms;
    // Comes before the early return so that a name the layer does not hold is remembered too.
    ours.claimed.insert(id);
    if (ours.names.erase(id) == 0) {
        return;
    }
    // The map is keyed by shape, so the name has to be searched for by value. An entry left behind
    // would still lead from its shape to a deleted program. The search ends at the first match and
    // so relies on a name standing under one shape only.
    for (auto it = ours.byShape.begin(); it != ours.byShape.end(); ++it) {
        if (it->second == id) {
            ours.byShape.erase(it);
            break;
        }
    }
    if (logging()) {
        logCall("fragment program %u given up: the application names it", id);
    }
    REAL(glDeleteProgramsARB, 1, &id);
}

}  // namespace legacygl

using namespace legacygl;

void GLAPIENTRY glBindProgramARB(GLenum target, GLuint program) {
    // The claim has to come first: in the other order the layer's program would be bound and then
    // deleted under the application.
    claimProgramName(program);
    REAL(glBindProgramARB, target, program);
}

void GLAPIENTRY glDeleteProgramsARB(GLsizei n, const GLuint* programs) {
    // The driver gets these arguments unchanged and answers them itself. A negative n must not
    // reach the reserve below, where the cast to size_t would make it huge.
    if (n <= 0 || programs == nullptr) {
        REAL(glDeleteProgramsARB, n, programs);
        return;
    }
    std::vector<GLuint> theirs;
    theirs.reserve(static_cast<size_t>(n));
    for (GLsizei i = 0; i < n; ++i) {
        // An unused name is ignored by the driver; the layer's are unused
        // to the application. The application's are never taken after.
        if (!layerProgramName(programs[i])) {
            theirs.push_back(programs[i]);
            current().group.layerPrograms.claimed.insert(programs[i]);
        }
    }
    // With 7 held by the layer, {5, 7, 9} reaches the driver as {5, 9} with a count of 2. If the
    // layer holds them all, the count is 0 and nothing is deleted.
    REAL(glDeleteProgramsARB, static_cast<GLsizei>(theirs.size()), theirs.data());
}

GLboolean GLAPIENTRY glIsProgramARB(GLuint program) {
    // Asking claims nothing, so the layer keeps its program.
    if (layerProgramName(program)) {
        return GL_FALSE;
    }
    return REAL(glIsProgramARB, program);
}

// EXT_direct_state_access names a program without binding it, and makes it
// when the name is new.

void GLAPIENTRY glNamedProgramStringEXT(GLuint program, GLenum target, GLenum format, GLsizei len,
                                        const void* string) {
    claimProgramName(program);
    // Cleared before the driver has judged the string, so a rejected load also ends the position
    // kept from an NV load.
    current().nvErrorPositionSet = false;
    REAL(glNamedProgramStringEXT, program, target, format, len, string);
}

void GLAPIENTRY glNamedProgramLocalParameter4dEXT(GLuint program, GLenum target, GLuint index,
                                                  GLdouble x, GLdouble y, GLdouble z, GLdouble w) {
    // Without the claim, the value would be written into the layer's own program.
    claimProgramName(program);
    REAL(glNamedProgramLocalParameter4dEXT, program, target, index, x, y, z, w);
}

void GLAPIENTRY glNamedProgramLocalParameter4dvEXT(GLuint program, GLenum target, GLuint index,
                                                   const GLdouble* params) {
    claimProgramName(program);
    REAL(glNamedProgramLocalParameter4dvEXT, program, target, index, params);
}

void GLAPIENTRY glNamedProgramLocalParameter4fEXT(GLuint program, GLenum target, GLuint index,
                                                  GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    claimProgramName(program);
    REAL(glNamedProgramLocalParameter4fEXT, program, target, index, x, y, z, w);
}

void GLAPIENTRY glNamedProgramLocalParameter4fvEXT(GLuint program, GLenum target, GLuint index,
                                                   const GLfloat* params) {
    claimProgramName(program);
    REAL(glNamedProgramLocalParameter4fvEXT, program, target, index, params);
}

void GLAPIENTRY glNamedProgramLocalParameters4fvEXT(GLuint program, GLenum target, GLuint index,
                                                    GLsizei count, const GLfloat* params) {
    claimProgramName(program);
    REAL(glNamedProgramLocalParameters4fvEXT, program, target, index, count, params);
}

void GLAPIENTRY glGetNamedProgramLocalParameterdvEXT(GLuint program, GLenum target, GLuint index,
                                                     GLdouble* params) {
    // A query claims as well, or it would report the parameters of the layer's program.
    claimProgramName(program);
    REAL(glGetNamedProgramLocalParameterdvEXT, program, target, index, params);
}

void GLAPIENTRY glGetNamedProgramLocalParameterfvEXT(GLuint program, GLenum target, GLuint index,
                                                     GLfloat* params) {
    claimProgramName(program);
    REAL(glGetNamedProgramLocalParameterfvEXT, program, target, index, params);
}

void GLAPIENTRY glGetNamedProgramivEXT(GLuint program, GLenum target, GLenum pname, GLint* params) {
    claimProgramName(program);
    REAL(glGetNamedProgramivEXT, program, target, pname, params);
}

void GLAPIENTRY glGetNamedProgramStringEXT(GLuint program, GLenum target, GLenum pname,
                                           void* string) {
    // Unclaimed, a held name would return the text the layer generated.
    claimProgramName(program);
    REAL(glGetNamedProgramStringEXT, program, target, pname, string);
}
