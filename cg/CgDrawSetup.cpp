// The Cg shader object's draw setup: begin finds the program set of the
// current context's share group and binds its pair and derives the per-draw
// values from its arguments and the fixed-function lighting state; end,
// suspend and resume switch the programs off and on; setColor and
// setDoubleSided.
#include "cg/CgReport.h"
#include "cg/CgShaderObject.h"
#include "cg/CgVector.h"
#include "common/BlendFactor.h"
#include "common/PackedColor.h"
#include "glcaps/GlHeaders.h"
#include "platform/WindowSystem.h"

namespace {

constexpr int kLightCount = 3;

bool lightEnabled(int index) {
    GLfloat enabled = 0.0f;
    glGetFloatv(GL_LIGHT0 + index, &enabled);
    return enabled != 0.0f;
}

}  // namespace

bool CgShaderObject::begin(uint32_t color, const float* /*auxMatrix*/, const float* viewMatrix,
                           uint32_t /*reservedA*/, BoolByte perspectiveWord, const float* /*box*/,
                           uint32_t /*reservedB*/) {
    const bool perspective = perspectiveWord != 0;
    pairBoundInBegin = false;
    reportCgError();
    reportGlError();

    // No pair from an initialize that got through its compiles: nothing to
    // bind, and the recompile below would not run either.
    if (!pairInitialized) {
        return false;
    }

    // Without NV_register_combiners the disable is an invalid enum: the
    // programs cannot run here.
    glDisable(GL_REGISTER_COMBINERS_NV);
    if (glGetError() == GL_INVALID_ENUM) {
        return false;
    }

    // A context other than the previous success's: the set of its share
    // group (the object's own programs seen there), or one of its own.
    const platform::ContextHandle current = platform::currentContext();
    if (!owner.isInUse(current)) {
        storeMembers(owner.inUse());
        const bool resolved = owner.resolve(*this, current);
        loadSet(owner.inUse());
        if (!resolved) {
            reportCgError();
            return false;
        }
    }

    if (setPerspective(&perspective)) {
        selectProgramPaths();
        if (hasBothPairs()) {
            exchangePairs();
        } else {
            // After invalidate: both pairs again from the stored paths.
            initialize(nullptr);
        }
    }
    // A recompile that failed (or met a failed allocation) left no pair:
    // nothing to bind, and the host's state stays as it was; initialize
    // printed the compiler's error.
    if (!hasProgramPair()) {
        reportCgError();
        return false;
    }

    cgGLEnableProfile(vertexProfile);
    cgGLEnableProfile(fragmentProfile);
    cgGLBindProgram(vertexProgram);
    cgGLBindProgram(fragmentProgram);
    pairBoundInBegin = true;

    // A missing matrix counts as all zeros rather than a crash.
    if (viewMatrix != nullptr) {
        normalize3(viewMatrix[2], viewMatrix[6], viewMatrix[10], eyeDirection);
    } else {
        normalize3(0.0f, 0.0f, 0.0f, eyeDirection);
    }
    eyeDirection[3] = 0.0f;

    // Qualified: the material classes turn setColor itself off.
    CgShaderObject::setColor(color);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambientSum);

    for (int i = 0; i < kLightCount; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        if (lightEnabled(i)) {
            GLfloat position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            glGetLightfv(light, GL_POSITION, position);
            normalize3(position[0], position[1], position[2], lightVectors[i]);
            glGetLightfv(light, GL_DIFFUSE, lightDiffuse[i]);
            GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            glGetLightfv(light, GL_AMBIENT, ambient);
            for (int c = 0; c < 4; ++c) {
                ambientSum[c] += ambient[c];
            }
        } else {
            for (float& channel : lightDiffuse[i]) {
                channel = 0.0f;
            }
        }
    }

    if (transparencyParam != nullptr) {
        const float t = 1.0f - (parameters.useMaterialLighting ? parameters.materialTransparency
                                                               : parameters.transparency);
        cgGLSetParameter4f(transparencyParam, t, t, t, t);
    }

    if (common::changesBlendFunction(parameters.blendDstFactor)) {
        glBlendFunc(GL_SRC_ALPHA, parameters.blendDstFactor);
    }

    programBound = true;
    GLboolean twoSided = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    setDoubleSided(twoSided != GL_FALSE);

    reportGlError();
    return reportCgError();
}

bool CgShaderObject::end() {
    reportGlError();
    cgGLDisableProfile(vertexProfile);
    cgGLDisableProfile(fragmentProfile);
    reportGlError();
    reportCgError();
    programBound = false;
    return true;
}

void CgShaderObject::suspend() {
    if (programBound) {
        switchPrograms(false);
    }
}

void CgShaderObject::resume() {
    if (!programBound) {
        switchPrograms(true);
    }
}

// suspend and resume: the profiles and the maps' texture parameters off or
// on, and the blend function back to the host's or to the material's.
void CgShaderObject::switchPrograms(bool on) {
    reportGlError();
    for (CGprofile profile : {vertexProfile, fragmentProfile}) {
        if (profile != CG_PROFILE_UNKNOWN) {
            if (on) {
                cgGLEnableProfile(profile);
            } else {
                cgGLDisableProfile(profile);
            }
        }
    }
    for (CGparameter param : {environmentMapParam, diffuseMapParam, normalMapParam}) {
        if (param != nullptr) {
            if (on) {
                cgGLEnableTextureParameter(param);
            } else {
                cgGLDisableTextureParameter(param);
            }
        }
    }
    if (common::changesBlendFunction(parameters.blendDstFactor)) {
        glBlendFunc(GL_SRC_ALPHA, on ? parameters.blendDstFactor : GL_ONE_MINUS_SRC_ALPHA);
    }
    reportGlError();
    reportCgError();
    programBound = on;
}

void CgShaderObject::setColor(uint32_t color) {
    const common::Rgba c = common::unpackColor(color);
    materialColor[0] = c.r;
    materialColor[1] = c.g;
    materialColor[2] = c.b;
    materialColor[3] = c.a;
}

void CgShaderObject::setDoubleSided(BoolByte onWord) {
    const bool on = onWord != 0;
    if (programBound && doubleSidedParam != nullptr) {
        cgGLSetParameter1f(doubleSidedParam, on ? -1.0f : 1.0f);
    }
}
