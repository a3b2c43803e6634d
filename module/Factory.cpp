#include "plugin/Factory.h"

#include <memory>
#include <new>

#include "cg/CgTexBumpShader.h"
#include "glsl/GlslTexEnvShader.h"

namespace {

// What the host gets from this module, and what the data directory is named
// after: the material name (the leaves' texture folder, and isUpToDate's
// answer until the host marks it), the program name (the kv_Bump* source
// and program files) and the scalar the host reads through hostScalar.
constexpr const char* kMaterialName = "PlasticMT11040";
constexpr const char* kProgramName = "Bump";
constexpr float kHostScalar = 0.08f;

ShaderObject* makeCgObject(uint32_t hostArg) {
    std::unique_ptr<CgTexBumpShader> object(new (std::nothrow) CgTexBumpShader(hostArg));
    if (!object) {
        return nullptr;
    }
    object->setMaterialName(kMaterialName);
    object->setProgramName(kProgramName);
    object->setHostScalar(kHostScalar);
    object->diffuseMapEnabled = false;
    object->colorSumEnabled = true;
    object->hostFlagAValue = true;
    object->hostFlagBValue = true;
    object->hostFlagCValue = false;
    return object.release();
}

ShaderObject* makeGlslObject(uint32_t hostArg) {
    std::unique_ptr<GlslTexEnvShader> object(new (std::nothrow) GlslTexEnvShader(hostArg));
    if (!object) {
        return nullptr;
    }
    object->setMaterialName(kMaterialName);
    object->setProgramName(kProgramName);
    object->setHostScalar(kHostScalar);
    object->hostFlagAValue = true;
    object->hostFlagBValue = true;
    return object.release();
}

}  // namespace

extern "C" ShaderObject* createShaderObject(uint32_t hostArg, uint32_t mode) {
    // No exception may cross into the host: a failed allocation in a
    // constructor or a name setter also gives null.
    try {
        switch (mode) {
            case 0:
                return makeCgObject(hostArg);
            case 1:
                return makeGlslObject(hostArg);
            default:
                return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
}
