#include "bench/fake/FakeScene.h"

#include "plugin/Factory.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/cgrt/CgStandIn.h"

namespace bench {

const DrawArguments& drawArguments() {
    static const DrawArguments args;
    return args;
}

void resetFakeScene() {
    fakegl::reset();
    cgstandin::reset();
    fakegl::State& s = fakegl::state();
    s.recording = false;
    s.extensions =
        "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader "
        "GL_ARB_shading_language_100 GL_ARB_multitexture GL_NV_register_combiners "
        "GL_ARB_vertex_program";
    // The fourth component picks the kind of light: 0 is directional, 1 is positional. The cutoffs
    // below then tell the two positional ones apart, 180 for the point light and 45 for the spot.
    const float directional[4] = {0.3f, 0.4f, 0.866f, 0.0f};
    const float point[4] = {2.0f, 3.0f, 4.0f, 1.0f};
    const float spot[4] = {-1.0f, 2.0f, 2.0f, 1.0f};
    const float diffuse[4] = {0.8f, 0.7f, 0.6f, 1.0f};
    const float specular[4] = {0.9f, 0.2f, 0.1f, 1.0f};
    const float ambient[4] = {0.05f, 0.05f, 0.05f, 1.0f};
    fakegl::setLight(0, true, directional, diffuse, specular, ambient);
    fakegl::setLight(1, true, point, diffuse, specular, ambient, 180.0f);
    fakegl::setLight(2, true, spot, diffuse, specular, ambient, 45.0f);
    s.lightModelTwoSide = true;
}

void makeFakesBare() {
    fakegl::state().bare = true;
    cgstandin::setBare(true);
}

bool beginWith(ShaderObject& object, const DrawArguments& args) {
    return object.begin(args.color, args.auxMatrix, args.viewMatrix, 0, args.perspective, args.box,
                        0);
}

FakeObjects makeFakeObjects(FakeTextureService& textures, const char*& error) {
    FakeObjects out;
    textures.acceptAll = true;
    auto* glsl = static_cast<GlslTexEnvShader*>(createShaderObject(0, 1));
    auto* cg = static_cast<CgTexBumpShader*>(createShaderObject(0, 0));
    if (glsl == nullptr || cg == nullptr) {
        error = "the factory gave no object";
        return out;
    }
    glsl->textureService = &textures;
    cg->textureService = &textures;
    if (!glsl->isSupported() || !cg->isSupported()) {
        error = "a back end reports the fake as unsupported";
        return out;
    }
    if (!glsl->initialize(TQS_BENCH_DATA_DIR) || !cg->initialize(TQS_BENCH_DATA_DIR)) {
        error = "initialize failed on the demo data";
        return out;
    }
    const DrawArguments& args = drawArguments();
    for (ShaderObject* object :
         {static_cast<ShaderObject*>(glsl), static_cast<ShaderObject*>(cg)}) {
        if (!beginWith(*object, args) || !object->end()) {
            error = "begin or end answered false on the fake";
            return out;
        }
    }
    cgstandin::clearCalls();
    // Set only after every check has passed, so a caller gets both objects or two null pointers.
    out.glsl = glsl;
    out.cg = cg;
    return out;
}

}  // namespace bench
