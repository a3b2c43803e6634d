/*
 * A table of fixed lighting set-ups is searched by name, and the matching row is written into
 * OpenGL's fixed-function light state. The same table feeds the list of names and descriptions, so
 * a new row becomes selectable and listed at once. The lighting itself lives in the GL context,
 * which must be current when a preset or the two-sided switch is applied.
 */
#include "host/Lights.h"

#include "glcaps/GlHeaders.h"

namespace host {
namespace {

struct Light {
    bool on;
    float position[4];  // eye space; w = 0 directional, 1 point
    float diffuse[4];
    float specular[4];
    float ambient[4];
};

struct Preset {
    LightPreset info;
    float modelAmbient[4];
    Light lights[3];
};

// Fills unused slots. It is still written out in full, so no colour from an earlier preset stays
// in that light.
const Light kOff = {false, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};

const Preset kPresets[] = {
    {{"studio", "key light upper left, warm fill point light right, cool rim light behind"},
     {0.12f, 0.12f, 0.13f, 1.0f},
     {{true,
       {-0.45f, 0.55f, 0.70f, 0.0f},
       {0.85f, 0.85f, 0.82f, 1},
       {1, 1, 1, 1},
       {0.05f, 0.05f, 0.05f, 1}},
      {true,
       {3.0f, 0.5f, 1.0f, 1.0f},
       {0.35f, 0.30f, 0.25f, 1},
       {0.5f, 0.45f, 0.4f, 1},
       {0, 0, 0, 1}},
      {true,
       {0.3f, 0.6f, -0.8f, 0.0f},
       {0.20f, 0.25f, 0.35f, 1},
       {0.3f, 0.35f, 0.45f, 1},
       {0, 0, 0, 1}}}},
    {{"key", "one white directional light from the upper left"},
     {0.10f, 0.10f, 0.10f, 1.0f},
     {{true, {-0.5f, 0.5f, 0.7f, 0.0f}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}}, kOff, kOff}},
    {{"point", "one white point light close to the front right of the part"},
     {0.08f, 0.08f, 0.08f, 1.0f},
     {{true, {1.6f, 1.2f, -1.6f, 1.0f}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}}, kOff, kOff}},
    {{"red", "one red directional light from the upper left"},
     {0.05f, 0.05f, 0.05f, 1.0f},
     {{true, {-0.5f, 0.5f, 0.7f, 0.0f}, {1, 0.08f, 0.08f, 1}, {1, 0.2f, 0.2f, 1}, {0, 0, 0, 1}},
      kOff,
      kOff}},
    {{"side", "one white directional light from the left only, nothing else"},
     {0.0f, 0.0f, 0.0f, 1.0f},
     {{true, {-1.0f, 0.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}}, kOff, kOff}},
    {{"ambient", "all lights off, light-model ambient only"},
     {0.5f, 0.5f, 0.5f, 1.0f},
     {kOff, kOff, kOff}},
};

}  // namespace

const std::vector<LightPreset>& lightPresets() {
    // Built on the first call and kept, so the returned reference stays valid. The copied entries
    // point at string literals, which outlive it.
    static const std::vector<LightPreset> list = [] {
        std::vector<LightPreset> out;
        for (const Preset& p : kPresets) {
            out.push_back(p.info);
        }
        return out;
    }();
    return list;
}

bool applyLightPreset(const std::string& name) {
    for (const Preset& p : kPresets) {
        if (name != p.info.name) {
            continue;
        }
        GLint mode = GL_MODELVIEW;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // OpenGL multiplies GL_POSITION by the current modelview matrix as it is set; without
        // identity the camera would move the lights.
        glLoadIdentity();
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, p.modelAmbient);
        for (int i = 0; i < 3; ++i) {
            const Light& l = p.lights[i];
            const GLenum id = static_cast<GLenum>(GL_LIGHT0 + i);
            glLightfv(id, GL_POSITION, l.position);
            glLightfv(id, GL_DIFFUSE, l.diffuse);
            glLightfv(id, GL_SPECULAR, l.specular);
            glLightfv(id, GL_AMBIENT, l.ambient);
            // 180 means no cone, so a spot set earlier on this light cannot narrow it.
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            if (l.on) {
                glEnable(id);
            } else {
                glDisable(id);
            }
        }
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(mode));
        // Needed even for the ambient preset: the light-model ambient has no effect while lighting
        // is disabled.
        glEnable(GL_LIGHTING);
        return true;
    }
    return false;
}

void setTwoSidedLighting(bool on) {
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? GL_TRUE : GL_FALSE);
}

}  // namespace host
