// begin and its helpers, and the operations that act on a bound program.
#include <cmath>

#include "common/BlendFactor.h"
#include "common/PackedColor.h"
#include "common/SpotCutoff.h"
#include "glcaps/GlErrors.h"
#include "glcaps/GlslEntryPoints.h"
#include "glsl/GlslShaderObject.h"
#include "platform/WindowSystem.h"

namespace {

// Sends a standard uniform the program uses when its value differs from the
// one the program holds (with the shadow; always without it). A value the
// program does not use is recorded all the same, so that a test of several
// at once (UniformShadow::standardHold) can hold for such a program too.
void send4(SetProgram& program, StdUniform u, const GLfloat* v) {
    if (program.sent.standardChanges<4>(u, v) && program.location(u) >= 0) {
        arb::glUniform4fvARB(program.location(u), 1, v);
    }
}

void send1(SetProgram& program, StdUniform u, GLfloat v) {
    if (program.sent.standardChanges<1>(u, &v) && program.location(u) >= 0) {
        arb::glUniform1fARB(program.location(u), v);
    }
}

// The three vectors of one light, in their order, tested at once first: they
// seldom change.
void sendLight(SetProgram& program, const LightUniforms& light, const GLfloat* direction,
               const GLfloat* diffuse, const GLfloat* specular) {
    if (program.sent.standardHold<4, 4, 4>({light.direction, light.diffuse, light.specular},
                                           {direction, diffuse, specular})) {
        return;
    }
    send4(program, light.direction, direction);
    send4(program, light.diffuse, diffuse);
    send4(program, light.specular, specular);
}

}  // namespace

bool GlslShaderObject::begin(uint32_t color, const float*, const float* viewMatrix, uint32_t,
                             BoolByte perspectiveWord, const float*, uint32_t) {
    const bool perspective = perspectiveWord != 0;
    // building(): called back from the texture service during a build.
    if (!glcaps::glslEntryPointsLoaded() || initializeAbandoned || building()) {
        return false;
    }
    // The common case, the context in use, with one comparison.
    const platform::ContextHandle current = platform::currentContext();
    if (!owner.isInUse(current) && !owner.resolve(*this, current)) {
        return false;
    }
    projectionVariant = perspective ? 0 : 1;
    SetProgram& inUse = programInUse();
    // A set whose build failed (or was never built) has no program: the
    // host's geometry would be drawn unshaded, so this is no success.
    if (inUse.program == 0) {
        return false;
    }
    arb::glUseProgramObjectARB(inUse.program);
    programBound = true;
    owner.noteBound(current, projectionVariant);
    if (!glcaps::drainGlErrors()) {
        unbindAfterFailure();
        return false;
    }
    uploadLightsAndMaterial(color, viewMatrix);
    if (!glcaps::drainGlErrors()) {
        unbindAfterFailure();
        return false;
    }
    inUse.sent.trustStandard();
    return true;
}

// The host calls no end after a failed begin and may then make its own
// program current: ours must not stay current, and no setter may write into
// whatever program is current then. After the error the program may not hold
// what was sent either, so the next begin sends everything again.
void GlslShaderObject::unbindAfterFailure() {
    arb::glUseProgramObjectARB(0);
    programBound = false;
    programInUse().sent.forget();
    glcaps::drainGlErrors();
}

bool GlslShaderObject::end() {
    if (programBound && glcaps::glslEntryPointsLoaded()) {
        arb::glUseProgramObjectARB(0);
        programBound = false;
    }
    return glcaps::drainGlErrors();
}

void GlslShaderObject::uploadLightsAndMaterial(uint32_t color, const float* viewMatrix) {
    // The locations of the program in use, read from its one row.
    SetProgram& inUse = programInUse();
    auto location = [&inUse](StdUniform u) { return inUse.location(u); };

    // A missing matrix counts as all zeros rather than a crash.
    if (location(StdUniform::EyeDir) >= 0) {
        const float x = viewMatrix != nullptr ? viewMatrix[2] : 0.0f;
        const float y = viewMatrix != nullptr ? viewMatrix[6] : 0.0f;
        const float z = viewMatrix != nullptr ? viewMatrix[10] : 0.0f;
        float length = std::sqrt(x * x + y * y + z * z);
        if (length == 0.0f) {
            length = 1.0f;
        }
        const GLfloat eye[4] = {x / length, y / length, z / length, 0.0f};
        send4(inUse, StdUniform::EyeDir, eye);
    }

    GLfloat ambient[4] = {0, 0, 0, 0};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    GLfloat lightTypes[4] = {0, 0, 0, 0};
    // Unrolled, each light's rows of the location table and record are constants.
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        GLfloat direction[4] = {0, 0, 1, 0};
        GLfloat diffuse[4] = {0, 0, 0, 0};
        GLfloat specular[4] = {0, 0, 0, 0};
        // The enable state as a boolean: the same answer as reading it as a
        // float, through the driver's cheaper query.
        if (glIsEnabled(light) != GL_FALSE) {
            glGetLightfv(light, GL_POSITION, direction);
            if (direction[3] != 0.0f) {
                GLfloat cutoff = 0.0f;
                glGetLightfv(light, GL_SPOT_CUTOFF, &cutoff);
                if (cutoff == common::kPointLightCutoff) {
                    lightTypes[i] = 1.0f;
                }
            }
            glGetLightfv(light, GL_DIFFUSE, diffuse);
            diffuse[3] = 1.0f;
            glGetLightfv(light, GL_SPECULAR, specular);
            // The fourth component becomes red when red exceeds green, then
            // blue when blue exceeds that, else it keeps the light's alpha.
            // It is not the largest component (green never counts); no rule
            // gives it, it is this material's fixed choice, and the shipped
            // programs read only the colour.
            if (specular[0] > specular[1]) {
                specular[3] = specular[0];
            }
            if (specular[2] > specular[3]) {
                specular[3] = specular[2];
            }
            GLfloat lightAmbient[4] = {0, 0, 0, 0};
            glGetLightfv(light, GL_AMBIENT, lightAmbient);
            for (int k = 0; k < 4; ++k) {
                ambient[k] += lightAmbient[k];
            }
        }
        sendLight(inUse, kLightUniforms[i], direction, diffuse, specular);
    }

    // With the factory's flags (no material lighting, colour ignored) the
    // colour plays no part, and the word is not even unpacked.
    const common::MaterialParameters& p = parameters;
    const bool colored = p.useMaterialLighting || !ignoreColor;
    GLfloat material[4] = {1, 1, 1, 1};
    if (colored) {
        float factors[3];
        for (int k = 0; k < 3; ++k) {
            factors[k] =
                p.useMaterialLighting ? ambient[k] * p.ambientFactor + p.ambientOffset : ambient[k];
        }
        const common::Rgba lit = common::unpackColor(color, factors[0], factors[1], factors[2]);
        ambient[0] = lit.r;
        ambient[1] = lit.g;
        ambient[2] = lit.b;
        const common::Rgba diffuse = common::unpackColor(color, p.diffuseFactor);
        material[0] = diffuse.r;
        material[1] = diffuse.g;
        material[2] = diffuse.b;
    }
    const GLfloat transparency =
        1.0f - (p.useMaterialLighting ? p.materialTransparency : p.transparency);
    const GLfloat offset = dispOffset();
    // The five seldom change: tested at once first, each sent (when it
    // changed) at its own place in the sequence.
    const bool held = inUse.sent.standardHold<4, 4, 4, 1, 1>(
        {StdUniform::LightType, StdUniform::AmbientLight, StdUniform::MatColor,
         StdUniform::Transparency, StdUniform::DispOffset},
        {lightTypes, ambient, material, &transparency, &offset});
    if (!held) {
        send4(inUse, StdUniform::LightType, lightTypes);
        send4(inUse, StdUniform::AmbientLight, ambient);
        send4(inUse, StdUniform::MatColor, material);
    }

    bindSamplers(inUse);
    if (!held) {
        send1(inUse, StdUniform::Transparency, transparency);
    }
    setBlendForDrawing();
    arb::glActiveTexture(GL_TEXTURE0);
    if (!held) {
        send1(inUse, StdUniform::DispOffset, offset);
    }

    GLboolean twoSide = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
    // What setDoubleSided sends, here checked by begin's final drain, so
    // compared with the record.
    send1(inUse, StdUniform::DoubleSided, twoSide != GL_FALSE ? -1.0f : 0.0f);
}

void GlslShaderObject::setBlendForDrawing() const {
    if (common::changesBlendFunction(parameters.blendDstFactor)) {
        glBlendFunc(GL_SRC_ALPHA, parameters.blendDstFactor);
    }
}

void GlslShaderObject::setDoubleSided(BoolByte onWord) {
    const bool on = onWord != 0;
    if (!programBound || !glcaps::glslEntryPointsLoaded()) {
        return;
    }
    // Off is 0.0 here, unlike the 1.0 of the Cg path.
    const GLfloat value = on ? -1.0f : 0.0f;
    sendOutsideBegin(programInUse(), StdUniform::DoubleSided, &value, 1);
}

// The host's own calls on a bound program are checked by nothing of ours:
// the value is sent whatever the record says, and the record is no longer
// trusted, so the next begin sends every uniform again.
void GlslShaderObject::sendOutsideBegin(SetProgram& program, StdUniform u, const GLfloat* v,
                                        int n) {
    const GLint location = program.location(u);
    if (location < 0) {
        return;
    }
    if (n == 1) {
        arb::glUniform1fARB(location, v[0]);
    } else {
        arb::glUniform4fvARB(location, 1, v);
    }
    program.sent.distrustStandard();
}

void GlslShaderObject::setColor(uint32_t color) {
    if (!programBound || !glcaps::glslEntryPointsLoaded() ||
        currentLocation(StdUniform::MatColor) < 0 || !platform::pixelFormatAcceptable()) {
        return;
    }
    const common::Rgba c = common::unpackColor(color);
    const GLfloat material[4] = {c.r, c.g, c.b, 1.0f};
    sendOutsideBegin(programInUse(), StdUniform::MatColor, material, 4);
}

void GlslShaderObject::suspend() {
    if (common::changesBlendFunction(parameters.blendDstFactor)) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    end();
}

void GlslShaderObject::resume() {
    if (programBound || !glcaps::glslEntryPointsLoaded() || !platform::pixelFormatAcceptable()) {
        return;
    }
    // An error the host left pending is not resume's own.
    glcaps::drainGlErrors();
    arb::glUseProgramObjectARB(programInUse().program);
    programBound = true;
    bindSamplers(programInUse());
    arb::glActiveTexture(GL_TEXTURE0);
    setBlendForDrawing();
    if (!glcaps::drainGlErrors()) {
        unbindAfterFailure();
    }
}
