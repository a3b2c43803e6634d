/*
 * Splits one draw setup into a part done once and a part done per pair. makeGlslIdealPlan copies
 * handles, locations, textures and constant values out of an initialised object into a plain plan,
 * or returns a reason and leaves the plan partly filled. glslIdealPair then replays begin and end
 * from that plan, reading back only the light state and sending the uniforms without comparing
 * them to earlier values. The plan holds copies, so it must be made again if the object's program
 * or maps change.
 */
#include "bench/fake/GlslIdeal.h"

#include <cmath>

#include "common/PackedColor.h"
#include "glcaps/GlslEntryPoints.h"
#include "platform/WindowSystem.h"

namespace bench {

const char* makeGlslIdealPlan(GlslTexEnvShader& object, uint32_t color, const float* viewMatrix,
                              GlslIdealPlan& plan) {
    const SetProgram& p = object.owner.set(0).record(0);  // slot 0, perspective
    plan.program = p.program;
    plan.eyeDir = p.location(StdUniform::EyeDir);
    for (int i = 0; i < 3; ++i) {
        plan.lightDir[i] = p.location(kLightUniforms[i].direction);
        plan.lightColor[i] = p.location(kLightUniforms[i].diffuse);
        plan.lightSpec[i] = p.location(kLightUniforms[i].specular);
    }
    plan.lightType = p.location(StdUniform::LightType);
    plan.ambientLight = p.location(StdUniform::AmbientLight);
    plan.matColor = p.location(StdUniform::MatColor);
    // The slot index serves as texture unit, sampler value and plan index alike, so the three must
    // stay in step.
    for (int i = 0; i < 4; ++i) {
        plan.sampler[i] = p.location(kSlotSamplers[i]);
        const TextureSlot& slot = object.textureSlots()[i];
        if (!slot.needed || !slot.loaded) {
            return "a map of the demo material is not loaded";
        }
        plan.textureTarget[i] = slot.textureTarget;
        plan.texture[i] = slot.textureName;
    }
    plan.transparency = p.location(StdUniform::Transparency);
    plan.dispOffset = p.location(StdUniform::DispOffset);
    plan.doubleSided = p.location(StdUniform::DoubleSided);
    // The indices follow the order in which the object keeps its extra uniforms; a change of that
    // order there must be repeated here.
    plan.specularMaterial = p.extraLocations[0];
    plan.zUnitVec = p.extraLocations[1];
    plan.specularScale = p.extraLocations[2];
    plan.shininess = p.extraLocations[3];

    // The demo sources declare neither "eyeDir" nor "lightType"; those two
    // are sent when a program has them, as the library does.
    const GLint all[] = {
        plan.lightDir[0],   plan.lightDir[1],   plan.lightDir[2],      plan.lightColor[0],
        plan.lightColor[1], plan.lightColor[2], plan.lightSpec[0],     plan.lightSpec[1],
        plan.lightSpec[2],  plan.ambientLight,  plan.matColor,         plan.sampler[0],
        plan.sampler[1],    plan.sampler[2],    plan.sampler[3],       plan.transparency,
        plan.dispOffset,    plan.doubleSided,   plan.specularMaterial, plan.zUnitVec,
        plan.specularScale, plan.shininess};
    // OpenGL gives -1 for a uniform the program does not use. glslIdealPair uploads to these
    // locations without testing them, so a negative one is refused here.
    for (GLint location : all) {
        if (location < 0) {
            return "a uniform of the demo program has no location";
        }
    }
    // plan.material is never written here and keeps its default of white, which holds only under
    // these flags.
    if (object.parameters.useMaterialLighting || !object.ignoreColor) {
        return "the ideal covers the factory's colour flags only";
    }

    // Elements 2, 6 and 10 form the third row of the column-major matrix. Values 0, 3 and 4 have
    // length 5 and give the eye direction 0, 0.6, 0.8.
    const float x = viewMatrix[2];
    const float y = viewMatrix[6];
    const float z = viewMatrix[10];
    float length = std::sqrt(x * x + y * y + z * z);
    // A zero row would otherwise divide by zero and upload NaN; it now gives a zero direction.
    if (length == 0.0f) {
        length = 1.0f;
    }
    plan.eye[0] = x / length;
    plan.eye[1] = y / length;
    plan.eye[2] = z / length;
    plan.eye[3] = 0.0f;
    (void)color;  // with the factory's flags the material colour is white
    plan.transparencyValue = 1.0f - object.parameters.transparency;
    plan.dispOffsetValue = object.dispOffset();
    // glslIdealPair calls glBlendFunc only for a factor other than these two, so the plan decides
    // the number of calls.
    plan.setsBlend = object.parameters.blendDstFactor != 0 &&
                     object.parameters.blendDstFactor != GL_ONE_MINUS_SRC_ALPHA;
    plan.blendDst = object.parameters.blendDstFactor;
    // Only level and shine switch between host and default values; specularScaleValue and
    // shininessValue below read the host's fields whatever the flag says.
    const float level = object.parameters.useMaterialSpecular ? object.parameters.specular
                                                              : object.parameters.defaultSpecular;
    const float shine = object.parameters.useMaterialSpecular ? object.parameters.shininess
                                                              : object.parameters.defaultShininess;
    plan.specularMaterialValue[0] = level;
    plan.specularMaterialValue[1] = level;
    plan.specularMaterialValue[2] = level;
    plan.specularMaterialValue[3] = shine * 128.0f;
    plan.specularScaleValue = object.parameters.specular * 1.75f;
    plan.shininessValue = object.parameters.shininess;
    return nullptr;
}

void glslIdealPair(const GlslIdealPlan& p) {
    // begin: the error check before, the context the host has current, the
    // program, the error check after binding it.
    glGetError();
    // The volatile store keeps the context query from being dropped as unused.
    platform::ContextHandle volatile context = platform::currentContext();
    (void)context;
    arb::glUseProgramObjectARB(p.program);
    glGetError();
    if (p.eyeDir >= 0) {
        arb::glUniform4fvARB(p.eyeDir, 1, p.eye);
    }

    GLfloat ambient[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    GLfloat types[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        // A disabled light still uploads these defaults, so each pair sends nine light uniforms.
        GLfloat direction[4] = {0, 0, 1, 0};
        GLfloat diffuse[4] = {0, 0, 0, 0};
        GLfloat specular[4] = {0, 0, 0, 0};
        if (glIsEnabled(light) != GL_FALSE) {
            glGetLightfv(light, GL_POSITION, direction);
            // A zero fourth component marks a directional light, whose type stays 0 without a
            // cutoff query. A positional light gets 1 at cutoff 180, OpenGL's value for no cone,
            // and 0 at 45, for instance.
            if (direction[3] != 0.0f) {
                GLfloat cutoff = 0.0f;
                glGetLightfv(light, GL_SPOT_CUTOFF, &cutoff);
                types[i] = cutoff == 180.0f ? 1.0f : 0.0f;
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
            GLfloat lightAmbient[4];
            glGetLightfv(light, GL_AMBIENT, lightAmbient);
            // Adds to the light model's ambient, so the upload has to wait until the loop ends:
            // 0.1 from the model and 0.2 from one light send 0.3.
            ambient[0] += lightAmbient[0];
            ambient[1] += lightAmbient[1];
            ambient[2] += lightAmbient[2];
            ambient[3] += lightAmbient[3];
        }
        arb::glUniform4fvARB(p.lightDir[i], 1, direction);
        arb::glUniform4fvARB(p.lightColor[i], 1, diffuse);
        arb::glUniform4fvARB(p.lightSpec[i], 1, specular);
    }
    if (p.lightType >= 0) {
        arb::glUniform4fvARB(p.lightType, 1, types);
    }
    arb::glUniform4fvARB(p.ambientLight, 1, ambient);
    arb::glUniform4fvARB(p.matColor, 1, p.material);
    for (int i = 0; i < 4; ++i) {
        arb::glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(p.textureTarget[i], p.texture[i]);
        arb::glUniform1iARB(p.sampler[i], i);
    }
    arb::glUniform1fARB(p.transparency, p.transparencyValue);
    if (p.setsBlend) {
        glBlendFunc(GL_SRC_ALPHA, p.blendDst);
    }
    // Leaves unit 0 active, so that later texture calls do not land on unit 3.
    arb::glActiveTexture(GL_TEXTURE0);
    arb::glUniform1fARB(p.dispOffset, p.dispOffsetValue);
    GLboolean twoSide = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
    arb::glUniform1fARB(p.doubleSided, twoSide != GL_FALSE ? -1.0f : 0.0f);
    glGetError();

    arb::glUniform4fvARB(p.specularMaterial, 1, p.specularMaterialValue);
    const GLfloat zUnit[3] = {0.0f, 0.0f, 1.0f};
    arb::glUniform3fvARB(p.zUnitVec, 1, zUnit);
    arb::glUniform1fvARB(p.specularScale, 1, &p.specularScaleValue);
    arb::glUniform1fvARB(p.shininess, 1, &p.shininessValue);
    glGetError();

    // end
    arb::glUseProgramObjectARB(0);
    // The error results are discarded throughout; the calls are made for their cost alone.
    glGetError();
}

}  // namespace bench
