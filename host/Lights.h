// Fixed-function light set-ups, the state a CAD viewer leaves for the
// material to read back at every begin: lights 0 to 2 and the light-model
// ambient, with positions given in eye space.
#pragma once

#include <string>
#include <vector>

namespace host {

struct LightPreset {
    const char* name;
    const char* description;
};

// The presets that applyLightPreset knows, in the order --help lists them.
const std::vector<LightPreset>& lightPresets();

// Sets lights 0 to 2, their enable states and the light-model ambient; the
// modelview matrix is identity while the positions are given, then restored.
// False for an unknown name (nothing changed).
bool applyLightPreset(const std::string& name);

// Two-sided lighting as the host's viewer sets it (GL_LIGHT_MODEL_TWO_SIDE).
void setTwoSidedLighting(bool on);

}  // namespace host
