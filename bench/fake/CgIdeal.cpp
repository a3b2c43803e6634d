#include "bench/fake/CgIdeal.h"

#include <string>

#include "glcaps/GlHeaders.h"
#include "tests/fakes/cgrt/CgStandIn.h"

namespace bench {

namespace {

// Copies only when the recorded length equals count; otherwise out stays untouched.
bool copyValues(const std::string& name, float* out, size_t count) {
    const std::vector<float> values = cgstandin::lastValues(name);
    if (values.size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        out[i] = values[i];
    }
    return true;
}

}  // namespace

const char* makeCgIdealPlan(CgTexBumpShader& object, CgIdealPlan& plan) {
    if (object.diffuseMapEnabled || !object.colorSumEnabled) {
        return "the ideal covers the factory's map and colour-sum flags only";
    }
    plan.vertexProgram = cgstandin::boundProgram(CG_PROFILE_VP20);
    plan.fragmentProgram = cgstandin::boundProgram(CG_PROFILE_FP20);
    if (plan.vertexProgram == nullptr || plan.fragmentProgram == nullptr) {
        return "no Cg program pair is bound";
    }
    if (const char* why = findCgIdealParameters(plan)) {
        return why;
    }
    // cgIdealPair sends this parameter with the one-float setter, so an object that used another
    // setter would not match it.
    if (cgstandin::lastSetter("SpecularScale") != "cgGLSetParameter1f") {
        return "the ideal covers the factory's specular flag only";
    }
    // Values that depend on the object's parameters alone, as its last
    // begin sent them.
    float transparency[4];
    if (!copyValues("EyeDir", plan.eye, 3) || !copyValues("Transparency", transparency, 4) ||
        !copyValues("DiffuseMaterial", plan.diffuseMaterialValue, 4)) {
        return "the object's last begin sent no eye direction, transparency or material";
    }
    // One component is enough: the pair sends it four times.
    plan.transparencyValue = transparency[0];
    plan.normalTexture = cgstandin::lastTexture("NormalMap");
    plan.illuminationTexture = cgstandin::lastTexture("IlluminationMap");
    const uint32_t factor = object.blendFactor();
    // With factor 0 or GL_ONE_MINUS_SRC_ALPHA the pair issues no glBlendFunc.
    plan.setsBlend = factor != 0 && factor != GL_ONE_MINUS_SRC_ALPHA;
    plan.blendDst = factor;
    return nullptr;
}

}  // namespace bench
