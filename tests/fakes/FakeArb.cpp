// The fake driver's extension entry points: the ARB shader-object functions
// the library calls, the texture-unit selectors, and a shared stub for the
// names it resolves but never calls. They are reached only through the fake
// window system's proc lookup, like a real driver's.
#include <algorithm>
#include <cstring>
#include <string>

#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeGlInternal.h"

namespace fakegl {
namespace {

using detail::noteCall;
using detail::raise;

// Keeps shader and program objects as records in the maps of state(), keyed by handle. The library
// asks entryPoint for a name and gets a function pointer; a typical function notes its call,
// checks its arguments, then either raises a GL error or changes the records. The steps build on
// each other: compile reads the stored source, link reads the attached shaders and hands out
// uniform locations, and uniform calls need a current program. Objects carry the group that was
// current when they were created, and the lookup helpers hide them from other groups. Deleting
// only sets a flag, so records stay in the maps.
double num(GLhandleARB h) {
    return static_cast<double>(h);
}

// Gives null for an unknown handle, a shader flagged for deletion and a shader of another group
// alike. It uses find and not operator[], so asking for an unknown handle creates no record.
ShaderObj* liveShader(GLhandleARB handle) {
    auto it = state().shaders.find(handle);
    return it == state().shaders.end() || it->second.deleted || it->second.group != currentGroup()
               ? nullptr
               : &it->second;
}

// A program flagged for deletion lives on while it is current.
ProgramObj* liveProgram(GLhandleARB handle) {
    auto it = state().programs.find(handle);
    if (it == state().programs.end() || it->second.group != currentGroup()) {
        return nullptr;
    }
    // Example: program 5 is current and gets flagged. It is still found here, but after
    // useProgramObject(0) the same lookup gives null, and 5 cannot be made current again.
    if (it->second.deleted && state().currentProgram != handle) {
        return nullptr;
    }
    return &it->second;
}

bool containsAny(const std::string& text, const std::vector<std::string>& markers) {
    for (const std::string& marker : markers) {
        // An empty string is found at position 0 of any text, so without this test one empty
        // marker would make every compile and link fail.
        if (!marker.empty() && text.find(marker) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// ---- shader and program objects ------------------------------------------

GLhandleARB APIENTRY createProgramObject() {
    noteCall("glCreateProgramObjectARB");
    // Shaders and programs draw from the same counter, so one handle never names both.
    // getObjectParameteriv and deleteObject rely on that: they look among the shaders first and
    // then among the programs.
    GLhandleARB handle = state().nextHandle++;
    state().programs[handle].group = currentGroup();
    return handle;
}

GLhandleARB APIENTRY createShaderObject(GLenum type) {
    noteCall("glCreateShaderObjectARB", {static_cast<double>(type)});
    // A refused type uses up no handle and returns 0, though the call has already been noted.
    if (type != GL_VERTEX_SHADER_ARB && type != GL_FRAGMENT_SHADER_ARB) {
        raise(GL_INVALID_ENUM);
        return 0;
    }
    GLhandleARB handle = state().nextHandle++;
    state().shaders[handle].type = type;
    state().shaders[handle].group = currentGroup();
    return handle;
}

void APIENTRY shaderSource(GLhandleARB shader, GLsizei count, const GLcharARB** text,
                           const GLint* length) {
    std::string source;
    for (GLsizei i = 0; i < count && text != nullptr; ++i) {
        // A null length array or a negative entry means the string ends at its NUL; otherwise
        // exactly length[i] characters are taken. Example: the strings "ab" and "cd" with lengths
        // 1 and -1 join to "acd".
        if (length != nullptr && length[i] >= 0) {
            source.append(text[i], static_cast<size_t>(length[i]));
        } else {
            source.append(text[i]);
        }
    }
    // Noted after the joining so that the log gets the whole text. It is passed as a C string, so
    // the log ends at a NUL byte inside the source, while the stored source keeps what follows.
    noteCall("glShaderSourceARB", {num(shader), static_cast<double>(count)}, source.c_str());
    ShaderObj* s = liveShader(shader);
    if (s == nullptr || count < 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    // Replaces the text only. The compile status still tells of the previous source until
    // compileShader runs again.
    s->source = source;
}

// A source that does not compile raises no GL error: only the compiled flag turns false, which the
// caller reads through GL_OBJECT_COMPILE_STATUS_ARB. Errors are kept for handles that name no live
// shader.
void APIENTRY compileShader(GLhandleARB shader) {
    noteCall("glCompileShaderARB", {num(shader)});
    ShaderObj* s = liveShader(shader);
    if (s == nullptr) {
        raise(GL_INVALID_VALUE);
        return;
    }
    // Drivers reject empty sources and sources with a NUL byte inside.
    s->compiled = !s->source.empty() && s->source.find('\0') == std::string::npos &&
                  !containsAny(s->source, state().compileFailMarkers);
}

// Each known parameter writes its answer and returns. A break therefore means that the object
// exists but lacks the parameter, and leads to the GL_INVALID_OPERATION at the end. On either
// error params is left untouched.
void APIENTRY getObjectParameteriv(GLhandleARB object, GLenum pname, GLint* params) {
    noteCall("glGetObjectParameterivARB", {num(object), static_cast<double>(pname)});
    if (ShaderObj* s = liveShader(object)) {
        switch (pname) {
            case GL_OBJECT_COMPILE_STATUS_ARB:
                *params = s->compiled ? 1 : 0;
                return;
            case GL_OBJECT_TYPE_ARB:
                *params = GL_SHADER_OBJECT_ARB;
                return;
            case GL_OBJECT_SUBTYPE_ARB:
                *params = static_cast<GLint>(s->type);
                return;
            case GL_OBJECT_DELETE_STATUS_ARB:
                *params = s->deleted ? 1 : 0;
                return;
            // Counts the terminator, so it is the buffer size getShaderSource needs for the whole
            // text: 4 for "abc". An empty source gives 0, not 1.
            case GL_OBJECT_SHADER_SOURCE_LENGTH_ARB:
                *params = s->source.empty() ? 0 : static_cast<GLint>(s->source.size() + 1);
                return;
            default:
                break;
        }
    } else if (ProgramObj* p = liveProgram(object)) {
        switch (pname) {
            case GL_OBJECT_LINK_STATUS_ARB:
                *params = p->linked ? 1 : 0;
                return;
            case GL_OBJECT_TYPE_ARB:
                *params = GL_PROGRAM_OBJECT_ARB;
                return;
            // Can be 1 only while the flagged program is still current; after that liveProgram no
            // longer finds it and the query raises GL_INVALID_VALUE.
            case GL_OBJECT_DELETE_STATUS_ARB:
                *params = p->deleted ? 1 : 0;
                return;
            case GL_OBJECT_ATTACHED_OBJECTS_ARB:
                *params = static_cast<GLint>(p->attached.size());
                return;
            // One per distinct uniform name from the last link, whether used in the shader body or
            // not. It is 0 before the first link and after a failed one.
            case GL_OBJECT_ACTIVE_UNIFORMS_ARB:
                *params = static_cast<GLint>(p->uniformLocations.size());
                return;
            default:
                break;
        }
    } else {
        raise(GL_INVALID_VALUE);
        return;
    }
    raise(GL_INVALID_OPERATION);  // a parameter the object does not have
}

void APIENTRY attachObject(GLhandleARB program, GLhandleARB shader) {
    noteCall("glAttachObjectARB", {num(program), num(shader)});
    ProgramObj* p = liveProgram(program);
    ShaderObj* s = liveShader(shader);
    if (p == nullptr || s == nullptr) {
        raise(GL_INVALID_VALUE);
        return;
    }
    for (GLhandleARB attached : p->attached) {
        if (attached == shader) {
            raise(GL_INVALID_OPERATION);
            return;
        }
    }
    p->attached.push_back(shader);
    // Holds the source as it was when attached; linkProgram rebuilds the string from the current
    // sources. If a shader is attached with text "A" and then given "B", this reads "A" until the
    // next link.
    p->attachedSources += s->source;
}

void APIENTRY linkProgram(GLhandleARB program) {
    noteCall("glLinkProgramARB", {num(program)});
    ProgramObj* p = liveProgram(program);
    if (p == nullptr) {
        raise(GL_INVALID_VALUE);
        return;
    }
    State& s = state();
    // Everything from the previous link goes before the outcome is known, so a failed relink
    // leaves neither old locations nor old values behind. Failure raises no GL error; linked
    // simply stays false.
    p->linked = false;
    p->uniformLocations.clear();
    p->uniformValues.clear();
    p->uniformDeclarations.clear();
    p->attachedSources.clear();
    bool allCompiled = true;
    // Attached shaders flagged for deletion still take part, because their records stay in the
    // map. With nothing attached, allCompiled stays true and the program links without uniforms.
    for (GLhandleARB handle : p->attached) {
        const ShaderObj& shader = s.shaders[handle];
        p->attachedSources += shader.source;
        allCompiled = allCompiled && shader.compiled;
    }
    if (!allCompiled || containsAny(p->attachedSources, s.linkFailMarkers)) {
        return;
    }
    p->linked = true;
    // Locations count up from 0 in order of attachment and declaration, one for each name. If the
    // first shader declares A and B and the second B and C, then A is 0, B is 1 and C is 2. For a
    // repeated name the first declaration is the one kept for checking uniform calls.
    GLint next = 0;
    for (GLhandleARB handle : p->attached) {
        for (const UniformDeclaration& decl : parseUniformDeclarations(s.shaders[handle].source)) {
            if (p->uniformLocations.count(decl.name) == 0) {
                p->uniformLocations[decl.name] = next;
                p->uniformDeclarations[next] = decl;
                ++next;
            }
        }
    }
}

void APIENTRY deleteObject(GLhandleARB object) {
    noteCall("glDeleteObjectARB", {num(object)});
    if (object == 0) {
        return;  // silently ignored, as for every delete
    }
    State& s = state();
    const int group = currentGroup();
    auto shader = s.shaders.find(object);
    if (shader != s.shaders.end() && !shader->second.deleted && shader->second.group == group) {
        // The record and its source remain, so programs that hold the shader can still link with
        // it and getShaderSource can still read it.
        shader->second.deleted = true;
        return;
    }
    auto program = s.programs.find(object);
    // The flag is tested directly and not through liveProgram, so deleting a current program a
    // second time raises GL_INVALID_VALUE even though the program is still usable.
    if (program != s.programs.end() && !program->second.deleted && program->second.group == group) {
        program->second.deleted = true;
        return;
    }
    raise(GL_INVALID_VALUE);  // unknown, or deleted already
}

// A shader flagged for deletion lives on while a live program holds it.
ShaderObj* attachedOrLiveShader(GLhandleARB handle) {
    auto it = state().shaders.find(handle);
    if (it == state().shaders.end() || it->second.group != currentGroup()) {
        return nullptr;
    }
    if (!it->second.deleted) {
        return &it->second;
    }
    for (const auto& program : state().programs) {
        // A flagged program does not count as a holder, so once the last unflagged program with
        // this shader is deleted, the shader's source can no longer be read.
        if (program.second.deleted) {
            continue;
        }
        for (GLhandleARB attached : program.second.attached) {
            if (attached == handle) {
                return &it->second;
            }
        }
    }
    return nullptr;
}

void APIENTRY getAttachedObjects(GLhandleARB program, GLsizei maxCount, GLsizei* count,
                                 GLhandleARB* objects) {
    noteCall("glGetAttachedObjectsARB", {num(program), static_cast<double>(maxCount)});
    ProgramObj* p = liveProgram(program);
    if (p == nullptr) {
        // A handle of the wrong kind, here a shader, gives GL_INVALID_OPERATION; a handle that
        // names nothing gives GL_INVALID_VALUE. getShaderSource makes the same distinction the
        // other way round.
        raise(liveShader(program) != nullptr ? GL_INVALID_OPERATION : GL_INVALID_VALUE);
        return;
    }
    if (maxCount < 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    GLsizei n = 0;
    for (GLhandleARB attached : p->attached) {
        // With three shaders attached and maxCount 2, the first two handles are written and count
        // becomes 2. The test comes before the write, so a maxCount of 0 never touches objects.
        if (n == maxCount) {
            break;
        }
        objects[n++] = attached;
    }
    if (count != nullptr) {
        *count = n;
    }
}

void APIENTRY getShaderSource(GLhandleARB shader, GLsizei maxLength, GLsizei* length,
                              GLcharARB* source) {
    noteCall("glGetShaderSourceARB", {num(shader), static_cast<double>(maxLength)});
    ShaderObj* s = attachedOrLiveShader(shader);
    if (s == nullptr) {
        raise(liveProgram(shader) != nullptr ? GL_INVALID_OPERATION : GL_INVALID_VALUE);
        return;
    }
    if (maxLength < 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    // As drivers do: at most maxLength - 1 characters and a terminator; the
    // length returned leaves the terminator out.
    GLsizei n = 0;
    // A maxLength of 0 leaves no room even for the terminator, and maxLength - 1 would turn into a
    // huge size_t. With ten characters stored and maxLength 4, three are copied, source[3] is the
    // terminator and length is 3.
    if (maxLength > 0) {
        n = static_cast<GLsizei>(std::min(s->source.size(), static_cast<size_t>(maxLength - 1)));
        std::memcpy(source, s->source.data(), static_cast<size_t>(n));
        source[n] = '\0';
    }
    if (length != nullptr) {
        *length = n;
    }
}

GLint APIENTRY getUniformLocation(GLhandleARB program, const GLcharARB* name) {
    noteCall("glGetUniformLocationARB", {num(program)}, name);
    ProgramObj* p = liveProgram(program);
    if (p == nullptr) {
        raise(GL_INVALID_VALUE);
        return -1;
    }
    if (!p->linked) {
        raise(GL_INVALID_OPERATION);
        return -1;
    }
    std::string key = name != nullptr ? name : "";
    // The first element of an array shares the location of the array's name, so "Lights[0]" is
    // looked up as "Lights". Another index such as "Lights[1]" is looked up unchanged. A name that
    // is not found gives -1 without an error.
    if (key.size() > 3 && key.compare(key.size() - 3, 3, "[0]") == 0) {
        key.resize(key.size() - 3);
    }
    auto it = p->uniformLocations.find(key);
    return it == p->uniformLocations.end() ? -1 : it->second;
}

void APIENTRY useProgramObject(GLhandleARB program) {
    noteCall("glUseProgramObjectARB", {num(program)});
    if (program == 0) {
        state().currentProgram = 0;
        return;
    }
    ProgramObj* p = liveProgram(program);
    // A program must have linked before it can be made current. On failure the previous program
    // stays current.
    if (p == nullptr || !p->linked) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    state().currentProgram = program;
}

// ---- uniforms ---------------------------------------------------------------

enum class Kind { Float, Int };

// How many values one element of a GLSL type takes, and of which kind. shapeOf fills it from the
// declared type and uniformCallValid compares it with the call.
struct TypeShape {
    int components;
    bool isFloat;
    bool isSampler;
};

// False for types the fake does not check (matrices, structures).
bool shapeOf(const std::string& type, TypeShape& shape) {
    static const struct {
        const char* name;
        TypeShape shape;
    } kTypes[] = {
        {"float", {1, true, false}},  {"vec2", {2, true, false}},   {"vec3", {3, true, false}},
        {"vec4", {4, true, false}},   {"int", {1, false, false}},   {"ivec2", {2, false, false}},
        {"ivec3", {3, false, false}}, {"ivec4", {4, false, false}}, {"bool", {1, false, false}},
        {"bvec2", {2, false, false}}, {"bvec3", {3, false, false}}, {"bvec4", {4, false, false}},
    };
    for (const auto& entry : kTypes) {
        if (type == entry.name) {
            shape = entry.shape;
            return true;
        }
    }
    // A prefix test, so sampler1D, sampler2D, samplerCube and the like all match. The names in the
    // table above must match in full.
    if (type.compare(0, 7, "sampler") == 0) {
        shape = {1, false, true};
        return true;
    }
    return false;
}

// The checks a driver makes before glUniform* stores anything.
bool uniformCallValid(const UniformDeclaration& decl, int components, Kind kind, GLsizei count) {
    if (count < 0) {
        raise(GL_INVALID_VALUE);
        return false;
    }
    TypeShape shape;
    // A type without a known shape is let through, so only the count has been checked for it.
    if (!shapeOf(decl.type, shape)) {
        return true;
    }
    // Among the types shapeOf knows, only bool and the bvec types begin with 'b'. They accept
    // float and int calls alike, while the others need their own kind: glUniform1i on a float is
    // refused.
    bool isBool = decl.type[0] == 'b';
    bool kindOk = isBool || (kind == Kind::Float) == shape.isFloat;
    if (shape.isSampler) {
        kindOk = kind == Kind::Int;
    }
    // The number of components must match exactly, so glUniform3fv on a vec4 fails. A count above
    // 1 is allowed only for an array, and arraySize is 0 for a plain variable.
    if (components != shape.components || !kindOk || (count > 1 && decl.arraySize == 0)) {
        raise(GL_INVALID_OPERATION);
        return false;
    }
    return true;
}

// Common body of the glUniform fakes. The checks run from the general to the particular, and
// values are written only after all of them pass, so a refused call leaves the earlier values in
// place.
template <typename T>
void storeUniform(const char* fn, GLint location, int components, Kind kind, GLsizei count,
                  const T* values, std::initializer_list<double> args) {
    noteCall(fn, args);
    State& s = state();
    // Comes before the test for -1, so a uniform call without a current program is an error
    // whatever the location.
    if (s.currentProgram == 0) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    if (location == -1 || s.bare) {
        return;  // -1 is ignored by definition
    }
    ProgramObj& p = s.programs[s.currentProgram];
    // A failed relink of the current program empties its declarations, after which every location
    // but -1 ends in the error below.
    auto decl = p.uniformDeclarations.find(location);
    if (decl == p.uniformDeclarations.end()) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    if (!uniformCallValid(decl->second, components, kind, count)) {
        return;
    }
    std::vector<float>& stored = p.uniformValues[location];
    stored.clear();
    // The new values replace the old ones whole: glUniform3fv with count 2 leaves six floats. Ints
    // are stored as floats too, so texture unit 3 set on a sampler reads back as 3.0f.
    for (GLsizei i = 0; i < count * components; ++i) {
        stored.push_back(static_cast<float>(values[i]));
    }
}

double loc(GLint location) {
    return static_cast<double>(location);
}

// The scalar forms pass the address of their argument as an array of one, and log the value
// itself. The vector forms log only location and count, so their values are found in
// uniformValues.
void APIENTRY uniform1i(GLint location, GLint v0) {
    storeUniform("glUniform1iARB", location, 1, Kind::Int, 1, &v0, {loc(location), double(v0)});
}

void APIENTRY uniform1f(GLint location, GLfloat v0) {
    storeUniform("glUniform1fARB", location, 1, Kind::Float, 1, &v0, {loc(location), v0});
}

void APIENTRY uniform1fv(GLint location, GLsizei count, const GLfloat* value) {
    storeUniform("glUniform1fvARB", location, 1, Kind::Float, count, value,
                 {loc(location), double(count)});
}

void APIENTRY uniform3fv(GLint location, GLsizei count, const GLfloat* value) {
    storeUniform("glUniform3fvARB", location, 3, Kind::Float, count, value,
                 {loc(location), double(count)});
}

void APIENTRY uniform4fv(GLint location, GLsizei count, const GLfloat* value) {
    storeUniform("glUniform4fvARB", location, 4, Kind::Float, count, value,
                 {loc(location), double(count)});
}

// ---- texture units ----------------------------------------------------------

bool unitValid(GLenum unit) {
    // With maxTextureUnits at 4, GL_TEXTURE0 to GL_TEXTURE0 + 3 pass and GL_TEXTURE0 + 4 does not.
    return unit >= GL_TEXTURE0 && unit < GL_TEXTURE0 + static_cast<GLenum>(state().maxTextureUnits);
}

void APIENTRY activeTexture(GLenum unit) {
    noteCall("glActiveTexture", {static_cast<double>(unit)});
    if (!unitValid(unit)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    state().activeTexture = unit;
}

void APIENTRY clientActiveTexture(GLenum unit) {
    noteCall("glClientActiveTexture", {static_cast<double>(unit)});
    if (!unitValid(unit)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    // Kept apart from the unit set by glActiveTexture, so moving one selector leaves the other
    // where it was.
    state().clientActiveTexture = unit;
}

// Entry points the library must be able to resolve but never calls. Called
// through any prototype, it only counts (harmless with the cdecl-like
// conventions of the platforms the fake runs on).
void APIENTRY unusedEntryPoint() {
    // Counted apart from noteCall, so a stray call shows in this counter and not in the list of
    // calls.
    ++state().unusedEntryPointCalls;
}

// What the fake driver offers, written out independently of the library's
// own name table so that a misspelt name there fails to resolve here.
const char* const kUnusedNames[] = {
    // GL_ARB_shader_objects and GL_ARB_vertex_shader names the library does
    // not call.
    "glBindAttribLocationARB",
    "glDetachObjectARB",
    "glDisableVertexAttribArrayARB",
    "glEnableVertexAttribArrayARB",
    "glGetActiveAttribARB",
    "glGetActiveUniformARB",
    "glGetAttribLocationARB",
    "glGetHandleARB",
    "glGetInfoLogARB",
    "glGetObjectParameterfvARB",
    "glGetUniformivARB",
    "glGetUniformfvARB",
    "glGetVertexAttribivARB",
    "glGetVertexAttribfvARB",
    "glGetVertexAttribdvARB",
    "glGetVertexAttribPointervARB",
    "glUniform2iARB",
    "glUniform3iARB",
    "glUniform4iARB",
    "glUniform2fARB",
    "glUniform3fARB",
    "glUniform4fARB",
    "glUniform1ivARB",
    "glUniform2ivARB",
    "glUniform3ivARB",
    "glUniform4ivARB",
    "glUniform2fvARB",
    "glValidateProgramARB",
    "glVertexAttrib1fARB",
    "glVertexAttrib2fARB",
    "glVertexAttrib3fARB",
    "glVertexAttrib4fARB",
    "glVertexAttrib1sARB",
    "glVertexAttrib2sARB",
    "glVertexAttrib3sARB",
    "glVertexAttrib4sARB",
    "glVertexAttrib1dARB",
    "glVertexAttrib2dARB",
    "glVertexAttrib3dARB",
    "glVertexAttrib4dARB",
    "glVertexAttribPointerARB",
    // GL_NV_register_combiners.
    "glCombinerParameterfvNV",
    "glCombinerParameterfNV",
    "glCombinerParameterivNV",
    "glCombinerParameteriNV",
    "glCombinerInputNV",
    "glCombinerOutputNV",
    "glFinalCombinerInputNV",
    "glGetCombinerInputParameterfvNV",
    "glGetCombinerInputParameterivNV",
    "glGetCombinerOutputParameterfvNV",
    "glGetCombinerOutputParameterivNV",
    "glGetFinalCombinerInputParameterfvNV",
    "glGetFinalCombinerInputParameterivNV",
    // GL_ARB_multitexture.
    "glActiveTextureARB",
    "glClientActiveTextureARB",
    "glMultiTexCoord1dARB",
    "glMultiTexCoord1dvARB",
    "glMultiTexCoord1fARB",
    "glMultiTexCoord1fvARB",
    "glMultiTexCoord1iARB",
    "glMultiTexCoord1ivARB",
    "glMultiTexCoord1sARB",
    "glMultiTexCoord1svARB",
    "glMultiTexCoord2dARB",
    "glMultiTexCoord2dvARB",
    "glMultiTexCoord2fARB",
    "glMultiTexCoord2fvARB",
    "glMultiTexCoord2iARB",
    "glMultiTexCoord2ivARB",
    "glMultiTexCoord2sARB",
    "glMultiTexCoord2svARB",
    "glMultiTexCoord3dARB",
    "glMultiTexCoord3dvARB",
    "glMultiTexCoord3fARB",
    "glMultiTexCoord3fvARB",
    "glMultiTexCoord3iARB",
    "glMultiTexCoord3ivARB",
    "glMultiTexCoord3sARB",
    "glMultiTexCoord3svARB",
    "glMultiTexCoord4dARB",
    "glMultiTexCoord4dvARB",
    "glMultiTexCoord4fARB",
    "glMultiTexCoord4fvARB",
    "glMultiTexCoord4iARB",
    "glMultiTexCoord4ivARB",
    "glMultiTexCoord4sARB",
    "glMultiTexCoord4svARB",
};

// Gives functions of different types one type, so that they fit in one table. Whoever receives the
// pointer must cast it back to the function's real type before calling it.
template <typename Fn>
platform::GenericProc generic(Fn fn) {
    return reinterpret_cast<platform::GenericProc>(fn);
}

struct NamedEntry {
    const char* name;
    platform::GenericProc proc;
};

// Each entry is first assigned to its published pointer type, so a fake with
// the wrong prototype does not compile.
const NamedEntry* implementedEntries(size_t& count) {
    static const PFNGLCREATEPROGRAMOBJECTARBPROC kCreateProgram = createProgramObject;
    static const PFNGLCREATESHADEROBJECTARBPROC kCreateShader = createShaderObject;
    static const PFNGLSHADERSOURCEARBPROC kShaderSource = shaderSource;
    static const PFNGLCOMPILESHADERARBPROC kCompile = compileShader;
    static const PFNGLGETOBJECTPARAMETERIVARBPROC kGetParameter = getObjectParameteriv;
    static const PFNGLATTACHOBJECTARBPROC kAttach = attachObject;
    static const PFNGLLINKPROGRAMARBPROC kLink = linkProgram;
    static const PFNGLDELETEOBJECTARBPROC kDelete = deleteObject;
    static const PFNGLGETUNIFORMLOCATIONARBPROC kGetLocation = getUniformLocation;
    static const PFNGLGETATTACHEDOBJECTSARBPROC kGetAttached = getAttachedObjects;
    static const PFNGLGETSHADERSOURCEARBPROC kGetSource = getShaderSource;
    static const PFNGLUSEPROGRAMOBJECTARBPROC kUse = useProgramObject;
    static const PFNGLUNIFORM1IARBPROC kUniform1i = uniform1i;
    static const PFNGLUNIFORM1FARBPROC kUniform1f = uniform1f;
    static const PFNGLUNIFORM1FVARBPROC kUniform1fv = uniform1fv;
    static const PFNGLUNIFORM3FVARBPROC kUniform3fv = uniform3fv;
    static const PFNGLUNIFORM4FVARBPROC kUniform4fv = uniform4fv;
    static const PFNGLACTIVETEXTUREPROC kActiveTexture = activeTexture;
    // gl.h has the OpenGL 1.3 prototype but only the ARB pointer type.
    static const PFNGLCLIENTACTIVETEXTUREARBPROC kClientActiveTexture = clientActiveTexture;
    static const NamedEntry kEntries[] = {
        {"glCreateProgramObjectARB", generic(kCreateProgram)},
        {"glCreateShaderObjectARB", generic(kCreateShader)},
        {"glShaderSourceARB", generic(kShaderSource)},
        {"glCompileShaderARB", generic(kCompile)},
        {"glGetObjectParameterivARB", generic(kGetParameter)},
        {"glAttachObjectARB", generic(kAttach)},
        {"glLinkProgramARB", generic(kLink)},
        {"glDeleteObjectARB", generic(kDelete)},
        {"glGetUniformLocationARB", generic(kGetLocation)},
        {"glGetAttachedObjectsARB", generic(kGetAttached)},
        {"glGetShaderSourceARB", generic(kGetSource)},
        {"glUseProgramObjectARB", generic(kUse)},
        {"glUniform1iARB", generic(kUniform1i)},
        {"glUniform1fARB", generic(kUniform1f)},
        {"glUniform1fvARB", generic(kUniform1fv)},
        {"glUniform3fvARB", generic(kUniform3fv)},
        {"glUniform4fvARB", generic(kUniform4fv)},
        {"glActiveTexture", generic(kActiveTexture)},
        {"glClientActiveTexture", generic(kClientActiveTexture)},
    };
    // Taken from the array itself, so a new entry needs no other change here. The table is static,
    // and the returned pointer stays good after the function returns.
    count = sizeof(kEntries) / sizeof(kEntries[0]);
    return kEntries;
}

// The key is the pair of group and id, so the same id can stand for different programs in two
// groups.
const std::string* nvProgram(GLuint id) {
    const auto it = state().nvPrograms.find({currentGroup(), id});
    return it == state().nvPrograms.end() ? nullptr : &it->second;
}

void APIENTRY getProgramivNV(GLuint id, GLenum pname, GLint* params) {
    detail::noteCall("glGetProgramivNV", {static_cast<double>(id), static_cast<double>(pname)});
    const std::string* text = nvProgram(id);
    if (text == nullptr) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    if (pname != GL_PROGRAM_LENGTH_NV) {
        raise(GL_INVALID_ENUM);
        return;
    }
    *params = static_cast<GLint>(text->size());
}

void APIENTRY getProgramStringNV(GLuint id, GLenum pname, GLubyte* program) {
    detail::noteCall("glGetProgramStringNV", {static_cast<double>(id), static_cast<double>(pname)});
    const std::string* text = nvProgram(id);
    if (text == nullptr) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    // Copies the bytes without a terminator. The caller's buffer must hold at least the length
    // that getProgramivNV reports for the same id.
    std::memcpy(program, text->data(), text->size());
}

}  // namespace

namespace detail {

platform::GenericProc entryPoint(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    // Read at each lookup. While the flag is off, the two names fall through to the tables below,
    // which do not list them, and resolve to null.
    if (state().nvProgramQueries) {
        if (std::strcmp(name, "glGetProgramivNV") == 0) {
            return generic(&getProgramivNV);
        }
        if (std::strcmp(name, "glGetProgramStringNV") == 0) {
            return generic(&getProgramStringNV);
        }
    }
    size_t count = 0;
    const NamedEntry* entries = implementedEntries(count);
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(entries[i].name, name) == 0) {
            return entries[i].proc;
        }
    }
    for (const char* unused : kUnusedNames) {
        // All names in this list resolve to the same address, so a non-null result shows only that
        // the name is spelt as the driver offers it.
        if (std::strcmp(unused, name) == 0) {
            return generic(&unusedEntryPoint);
        }
    }
    // Names are compared exactly, case included; one found nowhere gives null, as a driver without
    // the function would.
    return nullptr;
}

}  // namespace detail
}  // namespace fakegl
