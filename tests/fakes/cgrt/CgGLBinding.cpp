// The stand-in's cgGL.dll entry points: loading and binding programs,
// profiles, and the parameter setters, which check the parameter's declared
// type as the runtime does, keep the values in the parameter and record what
// they were sent (unless the runtime is bare). No OpenGL is called: the tests
// check the OpenGL side with the fake OpenGL.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "cg/CgApi.h"
#include "tests/fakes/cgrt/StandInState.h"

using cgrt::raiseError;
using cgrt::record;
using cgrt::runtime;

namespace {

bool bare() {
    return runtime().bare;
}

// Looks up a parameter for a call, logging it unless the runtime is bare;
// raises the runtime's error for an absent or unknown handle.
CgParameterObject* target(cgrt::Runtime& rt, const char* fn, CGparameter param,
                          std::initializer_list<float> values) {
    if (!rt.bare) {
        record(fn, cgrt::describe(param), std::vector<float>(values));
    }
    if (param == nullptr || rt.liveParameters.count(param) == 0) {
        raiseError(cgstandin::kInvalidParameter);
        return nullptr;
    }
    return param;
}

bool isSampler(const CgParameterObject& param) {
    return param.type == CG_SAMPLER1D || param.type == CG_SAMPLER2D || param.type == CG_SAMPLER3D ||
           param.type == CG_SAMPLERCUBE || param.type == CG_SAMPLERRECT;
}

// A vector setter fills min(n, size) components and leaves the others, with
// no error for a size that differs (the runtime's documented rule); a sampler
// takes no values.
void setValues(const char* fn, CGparameter param, std::initializer_list<float> values) {
    cgrt::Runtime& rt = runtime();
    CgParameterObject* live = target(rt, fn, param, values);
    if (live == nullptr) {
        return;
    }
    if (live->columns == 0) {
        raiseError(cgstandin::kNotNumeric);
        return;
    }
    const size_t count = std::min(values.size(), live->value.size());
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count),
              live->value.begin());
    if (!rt.bare) {
        cgrt::ParameterRecord& rec = rt.byName[live->name];
        rec.set = true;
        rec.values.assign(values);
        rec.setter = fn;
    }
}

CgProgramObject* programFor(const char* fn, CGprogram program) {
    CgProgramObject* live = cgrt::liveProgram(program);
    if (!bare()) {
        record(fn, live == nullptr ? (program == nullptr ? "<null>" : "<unknown>") : live->file);
    }
    if (live == nullptr) {
        raiseError(cgstandin::kInvalidProgram);
    }
    return live;
}

void setProfile(const char* fn, CGprofile profile, bool on) {
    if (!bare()) {
        record(fn, "", {static_cast<float>(profile)});
    }
    if (!cgrt::knownProfile(profile)) {
        raiseError(cgstandin::kInvalidProfile);
        return;
    }
    runtime().enabledProfiles[profile] = on;
}

void setTextureEnabled(const char* fn, CGparameter param, bool on) {
    CgParameterObject* live = target(runtime(), fn, param, {});
    if (live == nullptr) {
        return;
    }
    if (!isSampler(*live)) {
        raiseError(cgstandin::kInvalidParameterUse);
        return;
    }
    live->textureEnabled = on;
}

}  // namespace

extern "C" {

void CGAPI_CALL cgGLLoadProgram(CGprogram program) {
    CgProgramObject* live = programFor("cgGLLoadProgram", program);
    if (live != nullptr) {
        live->loaded = true;
        if (runtime().programLoaded != nullptr) {
            runtime().programLoaded(live->id, live->text.c_str());
        }
    }
}

GLuint CGAPI_CALL cgGLGetProgramID(CGprogram program) {
    CgProgramObject* live = programFor("cgGLGetProgramID", program);
    return live != nullptr ? live->id : 0;
}

void CGAPI_CALL cgGLBindProgram(CGprogram program) {
    CgProgramObject* live = programFor("cgGLBindProgram", program);
    if (live == nullptr) {
        return;
    }
    if (!live->loaded) {
        raiseError(cgstandin::kProgramNotLoaded);
        return;
    }
    runtime().bound[live->profile] = program;
}

void CGAPI_CALL cgGLEnableProfile(CGprofile profile) {
    setProfile("cgGLEnableProfile", profile, true);
}

void CGAPI_CALL cgGLDisableProfile(CGprofile profile) {
    setProfile("cgGLDisableProfile", profile, false);
}

void CGAPI_CALL cgGLSetParameter1f(CGparameter param, float x) {
    setValues("cgGLSetParameter1f", param, {x});
}

void CGAPI_CALL cgGLSetParameter4f(CGparameter param, float x, float y, float z, float w) {
    setValues("cgGLSetParameter4f", param, {x, y, z, w});
}

void CGAPI_CALL cgGLSetParameter3fv(CGparameter param, const float* v) {
    if (v == nullptr) {
        if (!bare()) {
            record("cgGLSetParameter3fv", cgrt::describe(param));
        }
        raiseError(cgstandin::kInvalidParameter);
        return;
    }
    setValues("cgGLSetParameter3fv", param, {v[0], v[1], v[2]});
}

void CGAPI_CALL cgGLSetParameter4fv(CGparameter param, const float* v) {
    if (v == nullptr) {
        if (!bare()) {
            record("cgGLSetParameter4fv", cgrt::describe(param));
        }
        raiseError(cgstandin::kInvalidParameter);
        return;
    }
    setValues("cgGLSetParameter4fv", param, {v[0], v[1], v[2], v[3]});
}

void CGAPI_CALL cgGLSetStateMatrixParameter(CGparameter param, CGGLenum matrix,
                                            CGGLenum transform) {
    const char* fn = "cgGLSetStateMatrixParameter";
    CgParameterObject* live =
        target(runtime(), fn, param, {static_cast<float>(matrix), static_cast<float>(transform)});
    if (live == nullptr) {
        return;
    }
    if (live->rows < 2) {
        raiseError(cgstandin::kNotMatrix);
        return;
    }
    if (live->rows != 4 || live->columns != 4) {
        raiseError(cgstandin::kNot4x4Matrix);
        return;
    }
    // The matrix itself is OpenGL's, which the stand-in does not read: the
    // value stays as it was.
    if (!bare()) {
        cgrt::ParameterRecord& rec = runtime().byName[live->name];
        rec.set = true;
        rec.setter = fn;
        rec.stateMatrix = {static_cast<int>(matrix), static_cast<int>(transform)};
    }
}

void CGAPI_CALL cgGLSetTextureParameter(CGparameter param, unsigned int texture) {
    const char* fn = "cgGLSetTextureParameter";
    CgParameterObject* live = target(runtime(), fn, param, {static_cast<float>(texture)});
    if (live == nullptr) {
        return;
    }
    if (!isSampler(*live)) {
        raiseError(cgstandin::kInvalidParameterUse);
        return;
    }
    if (!bare()) {
        cgrt::ParameterRecord& rec = runtime().byName[live->name];
        rec.set = true;
        rec.setter = fn;
        rec.texture = texture;
    }
}

void CGAPI_CALL cgGLEnableTextureParameter(CGparameter param) {
    setTextureEnabled("cgGLEnableTextureParameter", param, true);
}

void CGAPI_CALL cgGLDisableTextureParameter(CGparameter param) {
    setTextureEnabled("cgGLDisableTextureParameter", param, false);
}

}  // extern "C"
