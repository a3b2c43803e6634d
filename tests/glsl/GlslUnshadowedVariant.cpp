// Compiled with TQS_UNIFORM_SHADOW=0: GlslTexEnvShader here is the class of
// tqs_glsl_unshadowed.
#include "glsl/GlslTexEnvShader.h"
#include "tests/glsl/GlslVariants.h"

// Makes, reads and deletes the leaf object behind the ShaderObject interface; destroy and programs
// cast down unchecked, so they take only objects that make returned here.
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

// The index is 2 * set + program, so entry 2 is program 0 of set 1.
std::array<GLhandleARB, 4> programs(ShaderObject* object) {
    const auto* glsl = static_cast<GlslTexEnvShader*>(object);
    return {glsl->owner.set(0).program(0), glsl->owner.set(0).program(1),
            glsl->owner.set(1).program(0), glsl->owner.set(1).program(1)};
}

void forgetSharedPrograms() {
    GlslShareGroupOwner::registry().forgetAll();
}

}  // namespace unshadowed_build
}  // namespace glsltest
