#include "bench/fake/CgIdeal.h"

#include <string>

#include "glcaps/GlHeaders.h"
#include "tests/fakes/cgrt/CgStandIn.h"

namespace bench {

namespace {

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
    const CGprogram v = plan.vertexProgram;
    const CGprogram f = plan.fragmentProgram;
    plan.worldViewProj = cgGetNamedParameter(v, "WorldViewProj");
    plan.worldIT = cgGetNamedParameter(v, "WorldIT");
    plan.world = cgGetNamedParameter(v, "World");
    plan.doubleSided = cgGetNamedParameter(v, "doubleSided");
    plan.transparency = cgGetNamedParameter(f, "Transparency");
    plan.eyeDir = cgGetNamedParameter(v, "EyeDir");
    const CGprogram colorPrograms[3] = {f, f, v};
    const CGprogram specPrograms[3] = {f, v, v};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        plan.lightDir[i] = cgGetNamedParameter(v, ("LightDir" + n).c_str());
        plan.lightColor[i] = cgGetNamedParameter(colorPrograms[i], ("LightColor" + n).c_str());
        plan.lightSpec[i] = cgGetNamedParameter(specPrograms[i], ("LightSpec" + n).c_str());
    }
    plan.lightType = cgGetNamedParameter(v, "LightType");
    plan.specularScale = cgGetNamedParameter(f, "SpecularScale");
    plan.ambientLight = cgGetNamedParameter(f, "AmbientLight");
    plan.diffuseMaterial = cgGetNamedParameter(f, "DiffuseMaterial");
    plan.normalMap = cgGetNamedParameter(f, "NormalMap");
    plan.illuminationMap = cgGetNamedParameter(f, "IlluminationMap");
    const CGparameter all[] = {plan.worldViewProj,   plan.worldIT,       plan.world,
                               plan.doubleSided,     plan.transparency,  plan.eyeDir,
                               plan.lightDir[0],     plan.lightDir[1],   plan.lightDir[2],
                               plan.lightColor[0],   plan.lightColor[1], plan.lightColor[2],
                               plan.lightSpec[0],    plan.lightSpec[1],  plan.lightSpec[2],
                               plan.lightType,       plan.specularScale, plan.ambientLight,
                               plan.diffuseMaterial, plan.normalMap,     plan.illuminationMap};
    for (CGparameter param : all) {
        if (param == nullptr) {
            return "a parameter of the demo programs is missing";
        }
    }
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
    plan.transparencyValue = transparency[0];
    plan.normalTexture = cgstandin::lastTexture("NormalMap");
    plan.illuminationTexture = cgstandin::lastTexture("IlluminationMap");
    const uint32_t factor = object.blendFactor();
    plan.setsBlend = factor != 0 && factor != GL_ONE_MINUS_SRC_ALPHA;
    plan.blendDst = factor;
    return nullptr;
}

}  // namespace bench
