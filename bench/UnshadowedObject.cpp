// Compiled with TQS_UNIFORM_SHADOW=0: GlslTexEnvShader here is the class of
// tqs_glsl_unshadowed.
#include "bench/UnshadowedObject.h"

#include "glsl/GlslTexEnvShader.h"

static_assert(!kUniformShadow, "this file must see the build without the shadow");

namespace bench {

ShaderObject* makeUnshadowedGlsl(TextureService* textures, const char* dataDir) {
    auto* object = new GlslTexEnvShader(0);
    // The factory's naming and flags.
    object->setMaterialName("PlasticMT11040");
    object->setProgramName("Bump");
    object->setHostScalar(0.08f);
    object->hostFlagAValue = true;
    object->hostFlagBValue = true;
    object->textureService = textures;
    if (!object->isSupported() || !object->initialize(dataDir)) {
        return nullptr;
    }
    return object;
}

}  // namespace bench
