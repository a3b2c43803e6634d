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
// one the program holds (with the shadow; always without it).
void send4(SlotProgram& program, StdUniform u, const GLfloat* v) {
    const GLint location = program.location(u);
    if (location >= 0 && program.standardChanges<4>(u, v)) {
        arb::glUniform4fvARB(location, 1, v);
    }
}

void send1(SlotProgram& program, StdUniform u, GLfloat v) {
    const GLint location = program.location(u);
    if (location >= 0 && program.standardChanges<1>(u, &v)) {
        arb::glUniform1fARB(location, v);
    }
}

}  // namespace

bool GlslShaderObject::resolveContextSlot(platform::ContextHandle current) {
    if (current == slots[contextSlot].context) {
        return true;
    }
    if (current == slots[0].context) {
        contextSlot = 0;
        return true;
    }
    ContextSlot& one = slots[1];
    // A host that alternates between two viewports comes back to slot 1's
    // context; its programs are still there and up to date.
    const bool ownsSlotOne = current == one.context && !one.stale;
    if (ownsSlotOne && one.built) {
        contextSlot = 1;
        return true;
    }
    contextSlot = 1;
    if (!glcaps::drainGlErrors() || !platform::pixelFormatAcceptable()) {
        contextSlot = 0;
        return false;
    }
    bool built = false;
    try {
        // Programs that linked are kept: only what failed (a map, the final
        // check) is tried again, so a map that keeps failing costs no
        // program pair per draw.
        built = ownsSlotOne && one.linked ? finishBuild(one) : buildSlotOne(current);
    } catch (...) {
        // A failed allocation: the slot is left empty, and the next begin
        // here builds it from the start.
        abandonSlot(1);
    }
    if (!built) {
        contextSlot = 0;
    }
    return built;
}

bool GlslShaderObject::buildSlotOne(platform::ContextHandle current) {
    releasePrograms(slots[1]);
    slots[1].context = current;
    return buildPrograms();
}

bool GlslShaderObject::begin(uint32_t color, const float*, const float* viewMatrix, uint32_t,
                             BoolByte perspectiveWord, const float*, uint32_t) {
    const bool perspective = perspectiveWord != 0;
    if (!glcaps::glslEntryPointsLoaded() || initializeAbandoned) {
        return false;
    }
    // The common case, the context of the slot in use, without a call.
    const platform::ContextHandle current = platform::currentContext();
    if (current != slots[contextSlot].context && !resolveContextSlot(current)) {
        return false;
    }
    projectionVariant = perspective ? 0 : 1;
    SlotProgram& inUse = programInUse();
    // A slot whose build failed (or was never built) has no program: the
    // host's geometry would be drawn unshaded, so this is no success.
    if (inUse.program == 0) {
        return false;
    }
    arb::glUseProgramObjectARB(inUse.program);
    programBound = true;
    // After an error the program may not hold what was sent: the next begin
    // sends everything again.
    if (!glcaps::drainGlErrors()) {
        inUse.sent.forget();
        return false;
    }
    uploadLightsAndMaterial(color, viewMatrix);
    if (!glcaps::drainGlErrors()) {
        inUse.sent.forget();
        return false;
    }
    inUse.sent.standardKnown = true;
    return true;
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
    SlotProgram& inUse = programInUse();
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
    for (int i = 0; i < 3; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        GLfloat enabled = 0.0f;
        glGetFloatv(light, &enabled);
        GLfloat direction[4] = {0, 0, 1, 0};
        GLfloat diffuse[4] = {0, 0, 0, 0};
        GLfloat specular[4] = {0, 0, 0, 0};
        if (enabled != 0.0f) {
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
        send4(inUse, kLightUniforms[i].direction, direction);
        send4(inUse, kLightUniforms[i].diffuse, diffuse);
        send4(inUse, kLightUniforms[i].specular, specular);
    }
    send4(inUse, StdUniform::LightType, lightTypes);

    // With the factory's flags (no material lighting, colour ignored) the
    // colour plays no part, and the bytes are not even split.
    const bool colored = useMaterialLighting || !ignoreColor;
    if (location(StdUniform::AmbientLight) >= 0) {
        if (colored) {
            const float bytes[3] = {static_cast<float>(common::redByte(color)),
                                    static_cast<float>(common::greenByte(color)),
                                    static_cast<float>(common::blueByte(color))};
            for (int k = 0; k < 3; ++k) {
                ambient[k] = useMaterialLighting ? (ambient[k] * ambientFactor + ambientOffset) *
                                                       bytes[k] * common::kColorScale
                                                 : bytes[k] * ambient[k] * common::kColorScale;
            }
        }
        send4(inUse, StdUniform::AmbientLight, ambient);
    }
    if (location(StdUniform::MatColor) >= 0) {
        GLfloat material[4] = {1, 1, 1, 1};
        if (colored) {
            material[0] =
                static_cast<float>(common::redByte(color)) * diffuseFactor * common::kColorScale;
            material[1] =
                static_cast<float>(common::greenByte(color)) * diffuseFactor * common::kColorScale;
            material[2] =
                static_cast<float>(common::blueByte(color)) * diffuseFactor * common::kColorScale;
        }
        send4(inUse, StdUniform::MatColor, material);
    }

    bindSamplers(inUse);
    send1(inUse, StdUniform::Transparency,
          1.0f - (useMaterialLighting ? materialTransparency : transparencyLevel));
    setBlendForDrawing();
    arb::glActiveTexture(GL_TEXTURE0);
    send1(inUse, StdUniform::DispOffset, dispOffset());

    GLboolean twoSide = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
    uploadingInBegin = true;
    setDoubleSided(twoSide != GL_FALSE);
    uploadingInBegin = false;
}

void GlslShaderObject::setBlendForDrawing() const {
    if (common::changesBlendFunction(blendDstFactor)) {
        glBlendFunc(GL_SRC_ALPHA, blendDstFactor);
    }
}

void GlslShaderObject::setDoubleSided(BoolByte onWord) {
    const bool on = onWord != 0;
    if (!programBound || !glcaps::glslEntryPointsLoaded()) {
        return;
    }
    // Off is 0.0 here, unlike the 1.0 of the Cg path.
    const GLfloat value = on ? -1.0f : 0.0f;
    SlotProgram& inUse = programInUse();
    if (uploadingInBegin) {
        send1(inUse, StdUniform::DoubleSided, value);
        return;
    }
    sendOutsideBegin(inUse, StdUniform::DoubleSided, &value, 1);
}

// The host's own calls on a bound program are checked by nothing of ours:
// the value is sent whatever the record says, and the record is no longer
// trusted, so the next begin sends every uniform again.
void GlslShaderObject::sendOutsideBegin(SlotProgram& program, StdUniform u, const GLfloat* v,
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
    program.sent.standardKnown = false;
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
    if (common::changesBlendFunction(blendDstFactor)) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    end();
}

void GlslShaderObject::resume() {
    if (programBound || !glcaps::glslEntryPointsLoaded() || !platform::pixelFormatAcceptable()) {
        return;
    }
    arb::glUseProgramObjectARB(programInUse().program);
    programBound = true;
    bindSamplers(programInUse());
    arb::glActiveTexture(GL_TEXTURE0);
    setBlendForDrawing();
    if (!glcaps::drainGlErrors()) {
        programInUse().sent.forget();
    }
}
