// The minimal sequence: the calls that a GLSL begin + end cannot avoid,
// written by hand and independent of the library, for the Linux (EGL) and
// the Windows (WGL) timing programs alike. Include it after the platform's
// OpenGL headers.
//
// With the scenes' three lights (two directional, one positional): the
// current context (1), the program on and off (2), the light state (18: the
// light model's ambient and two-sided flag, and for each light whether it is
// on, its position, the spot cutoff of a positional light, and its diffuse,
// specular and ambient colours), the maps on their units and back to unit 0
// (9), the error checks whose results begin and end report (5): 35 calls.
#pragma once

#include <cstdint>

namespace bench {

// `plan` holds useProgram and activeTexture (resolved function pointers),
// program, and target[4] / texture[4], the maps as bound for the material;
// `currentContext` is the window system's query. The answer is to be kept
// (in a volatile) so that no call is optimised away.
template <typename Plan, typename CurrentContext>
uintptr_t minimalSequence(const Plan& plan, CurrentContext currentContext) {
    uintptr_t seen = glGetError();
    seen += reinterpret_cast<uintptr_t>(currentContext());
    plan.useProgram(plan.program);
    seen += glGetError();
    GLfloat values[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, values);
    for (int i = 0; i < 3; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        if (!glIsEnabled(light)) {
            continue;
        }
        glGetLightfv(light, GL_POSITION, values);
        if (values[3] != 0.0f) {
            glGetLightfv(light, GL_SPOT_CUTOFF, values);
        }
        glGetLightfv(light, GL_DIFFUSE, values);
        glGetLightfv(light, GL_SPECULAR, values);
        glGetLightfv(light, GL_AMBIENT, values);
    }
    GLboolean twoSided = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    for (int i = 0; i < 4; ++i) {
        plan.activeTexture(GL_TEXTURE0_ARB + i);
        glBindTexture(plan.target[i], plan.texture[i]);
    }
    plan.activeTexture(GL_TEXTURE0_ARB);
    seen += glGetError();
    seen += glGetError();
    plan.useProgram(0);
    seen += glGetError();
    return seen + twoSided;
}

}  // namespace bench
