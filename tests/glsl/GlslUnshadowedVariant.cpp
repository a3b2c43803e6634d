// Compiled with TQS_UNIFORM_SHADOW=0: GlslTexEnvShader here is the class of
// tqs_glsl_unshadowed.
#include "glsl/GlslTexEnvShader.h"
#include "tests/glsl/GlslVariants.h"

static_assert(!kUniformShadow, "this file must see the build without the shadow");

namespace glsltest {
namespace unshadowed_build {

ShaderObject* make(uint32_t hostArg) {
    auto* object = new GlslTexEnvShader(hostArg);
    object->setMaterialName("PlasticMT11040");
    object->setProgramName("Bump");
    return object;
}

void destroy(ShaderObject* object) {
    delete static_cast<GlslTexEnvShader*>(object);
}

std::array<GLhandleARB, 4> programs(ShaderObject* object) {
    const auto* glsl = static_cast<GlslTexEnvShader*>(object);
    return {glsl->owner.set(0).programs[0].program, glsl->owner.set(0).programs[1].program,
            glsl->owner.set(1).programs[0].program, glsl->owner.set(1).programs[1].program};
}

}  // namespace unshadowed_build
}  // namespace glsltest
