// The Cg runtime's own handling of an fp20 uniform the compiler puts in the
// constants of several combiner stages, through the layer: libCgGL sets it
// in one stage only (traced with every GL entry point the runtime looks up,
// it makes one glCombinerStageParameterfvNV call per set), so the other
// stages keep 0. tqs-preview --check warns about such a program; this case
// shows the runtime still behaves so.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <Cg/cg.h>
#include <Cg/cgGL.h>

#include <string>

#include "tests/legacy-gl/LayerSupport.h"

namespace lgt {
namespace {

// The runtime's few entry points, from the libraries the toolkit installs.
struct CgRuntime {
    void* cg = dlopen(LEGACY_GL_TEST_LIBCG, RTLD_NOW | RTLD_GLOBAL);
    void* cgGl = dlopen(LEGACY_GL_TEST_LIBCGGL, RTLD_NOW | RTLD_GLOBAL);
    template <typename F>
    F fn(void* library, const char* name) const {
        return library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }
    decltype(&cgCreateContext) createContext =
        fn<decltype(&cgCreateContext)>(cg, "cgCreateContext");
    decltype(&cgDestroyContext) destroyContext =
        fn<decltype(&cgDestroyContext)>(cg, "cgDestroyContext");
    decltype(&cgCreateProgram) createProgram =
        fn<decltype(&cgCreateProgram)>(cg, "cgCreateProgram");
    decltype(&cgGetProgramString) programString =
        fn<decltype(&cgGetProgramString)>(cg, "cgGetProgramString");
    decltype(&cgGetNamedParameter) namedParameter =
        fn<decltype(&cgGetNamedParameter)>(cg, "cgGetNamedParameter");
    decltype(&cgGLLoadProgram) load = fn<decltype(&cgGLLoadProgram)>(cgGl, "cgGLLoadProgram");
    decltype(&cgGLBindProgram) bind = fn<decltype(&cgGLBindProgram)>(cgGl, "cgGLBindProgram");
    decltype(&cgGLEnableProfile) enable =
        fn<decltype(&cgGLEnableProfile)>(cgGl, "cgGLEnableProfile");
    decltype(&cgGLDisableProfile) disable =
        fn<decltype(&cgGLDisableProfile)>(cgGl, "cgGLDisableProfile");
    decltype(&cgGLSetParameter4f) set4f =
        fn<decltype(&cgGLSetParameter4f)>(cgGl, "cgGLSetParameter4f");
    bool complete() const {
        return createContext && destroyContext && createProgram && programString &&
               namedParameter && load && bind && enable && disable && set4f;
    }
};

// k is used by three instructions, which cgc places in three stages, each
// reading it as its CONSTANT_COLOR0.
constexpr const char* kThreeStages =
    "float4 main(float4 c0 : COLOR0, float4 c1 : COLOR1, uniform float4 k) : COLOR {\n"
    "    float4 a = c0 * k;\n"
    "    float4 b = a * c1 + k;\n"
    "    return b * k;\n"
    "}\n";

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(CgStageConstants, RuntimeSetsAUniformInOneOfItsStagesOnly) {
    std::string why;
    ASSERT_TRUE(layerActive(why)) << why;
    resetState();
    static const CgRuntime cg;
    ASSERT_TRUE(cg.complete()) << dlerror();
    CGcontext context = cg.createContext();
    CGprogram program =
        cg.createProgram(context, CG_SOURCE, kThreeStages, CG_PROFILE_FP20, "main", nullptr);
    ASSERT_NE(program, nullptr);
    const std::string compiled = cg.programString(program, CG_COMPILED_PROGRAM);
    ASSERT_EQ(count(compiled, "//var float4 k :  : COMBINER_STAGE_CONST0["), 3) << compiled;
    cg.load(program);
    cg.enable(CG_PROFILE_FP20);
    cg.bind(program);
    cg.set4f(cg.namedParameter(program, "k"), 0.5f, 0.25f, 0.75f, 1.0f);
    const auto get =
        proc<PFNGLGETCOMBINERSTAGEPARAMETERFVNVPROC>("glGetCombinerStageParameterfvNV");
    int set = 0;
    int zero = 0;
    for (int stage = 0; stage < 3; ++stage) {
        GLfloat v[4] = {-1, -1, -1, -1};
        get(GL_COMBINER0_NV + stage, GL_CONSTANT_COLOR0_NV, v);
        set += v[0] == 0.5f && v[1] == 0.25f && v[2] == 0.75f && v[3] == 1.0f;
        zero += v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0;
    }
    EXPECT_EQ(set, 1);
    EXPECT_EQ(zero, 2);
    cg.disable(CG_PROFILE_FP20);
    cg.destroyContext(context);
    resetState();
}

}  // namespace
}  // namespace lgt
