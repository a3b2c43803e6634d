// The worst case of the uniform shadow: at every draw the host changes
// everything a uniform is made of (colour, view, the three lights, the
// light-model ambient and two-sidedness, transparency, specular and
// shininess), so every uniform it can reach changes. Left alone: the
// samplers, "zUnitVec" and "dispOffset", which no host operation changes.
#pragma once

#include <cstdint>

#include "glcaps/GlHeaders.h"
#include "plugin/ShaderObject.h"

namespace bench {

struct WorstCase {
    uint32_t draw = 0;
    float view[16] = {0.8f,  0.36f, 0.48f, 0, 0, 0.8f, -0.6f, 0,
                      -0.6f, 0.48f, 0.64f, 0, 0, 0,    -3.6f, 1};

    // Material lighting on, so that the colour reaches the uniforms.
    static void prepare(ShaderObject& object) {
        object.setUseMaterialLighting(1);
        object.setUseMaterialSpecular(1);
    }

    // Changes the host's state for the next draw; returns the colour to
    // begin with. Through OpenGL's own light calls, on the fake and on Mesa.
    uint32_t next(ShaderObject& object) {
        ++draw;
        const float f = static_cast<float>(draw & 255) / 256.0f;
        view[2] = 0.48f + f * 0.01f;
        for (GLenum i = 0; i < 3; ++i) {
            const float position[4] = {0.3f + f, 0.4f, 0.8f, i == 0 ? 0.0f : 1.0f};
            const float diffuse[4] = {0.5f + f * 0.1f, 0.6f, 0.7f, 1.0f};
            const float specular[4] = {0.9f, 0.2f + f * 0.1f, 0.1f, 1.0f};
            glLightfv(GL_LIGHT0 + i, GL_POSITION, position);
            glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, diffuse);
            glLightfv(GL_LIGHT0 + i, GL_SPECULAR, specular);
        }
        // The light types change with the cutoff of light 2.
        const float cutoff = (draw & 1) != 0 ? 180.0f : 45.0f;
        glLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &cutoff);
        const float ambient[4] = {0.1f + f * 0.1f, 0.1f, 0.1f, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, static_cast<GLint>(draw & 1));
        object.setTransparency(f * 0.5f);
        object.setMaterialTransparency(f * 0.5f);
        object.setSpecular(0.5f + f * 0.1f);
        object.setShininess(0.25f + f * 0.1f);
        return 0x00336699u + (draw & 0x3F);
    }
};

}  // namespace bench
