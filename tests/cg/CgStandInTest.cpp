// The Cg runtime stand-in itself: what it finds in program files, the errors
// it raises, and what it records for the tests of the back end.
#include <functional>

#include "tests/cg/CgTestSupport.h"
#include "tests/support/NamedCase.h"

namespace cgtest {
namespace {

class CgStandInTest : public CgTest {
  protected:
    // Returns what cgCreateProgramFromFile returned, null included, and asserts nothing, so a test
    // can go on to look at the error a failed compile left pending.
    CGprogram compile(const std::string& name, CGprofile profile = CG_PROFILE_VP20) {
        return cgCreateProgramFromFile(context, CG_SOURCE, cgPath(name).c_str(), profile, "main",
                                       nullptr);
    }
    // Reuses the one file name t.cg, so a second call in the same test replaces the earlier
    // source.
    CGprogram compileText(const std::string& text) {
        writeText("t.cg", text);
        return compile("t.cg");
    }
    void SetUp() override {
        CgTest::SetUp();
        context = cgCreateContext();
    }
    CGcontext context = nullptr;
};

// One source text and what the scan should make of it. The parameter list is compared only when
// compiles is true, so the failing cases leave it empty.
struct ScanCase {
    const char* name;
    const char* source;
    bool compiles;
    std::vector<std::string> parameters;
};
TQS_NAMED_CASE(ScanCase)

class CgSourceScanTest : public CgStandInTest, public testing::WithParamInterface<ScanCase> {};

TEST_P(CgSourceScanTest, FindsEntryAndUniforms) {
    const ScanCase& c = GetParam();
    CGprogram program = compileText(c.source);
    // A refused source gives a null handle and a compiler error. Returning here keeps the null
    // program away from programParameters.
    if (!c.compiles) {
        EXPECT_EQ(program, nullptr);
        EXPECT_EQ(cgGetError(), cgstandin::kCompilerError);
        return;
    }
    ASSERT_NE(program, nullptr);
    // Comparing whole vectors checks order and count as well as names: LightDir1, LightDir2 and
    // LightSpec[2] must give three entries in declaration order, with the array listed once and
    // without its size.
    EXPECT_EQ(cgstandin::programParameters(program), c.parameters);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
}

// What must stay out of the lists matters as much as what is in them. In the first source p and uv
// are parameters of main but not uniform, so two names remain of four; in the third, HelperOnly is
// uniform but belongs to shade, so EyeDir alone remains.
INSTANTIATE_TEST_SUITE_P(
    Sources, CgSourceScanTest,
    testing::Values(
        ScanCase{"MainUniformsOnly",
                 "float4 main(float4 p : POSITION, uniform float4x4 ModelViewProj : C0,\n"
                 "            uniform sampler2D ColorMap, in float2 uv) : COLOR\n"
                 "{ return p; }",
                 true,
                 {"ModelViewProj", "ColorMap"}},
        ScanCase{"GlobalsWithSeveralDeclarators",
                 "uniform float4 LightDir1, LightDir2 = {0, 0, 1, 0};\n"
                 "uniform float4 LightSpec[2];\n"
                 "void main() { }",
                 true,
                 {"LightDir1", "LightDir2", "LightSpec"}},
        ScanCase{"CommentsAndOtherFunctionsDoNotCount",
                 "// uniform float4 Commented;\n"
                 "/* uniform float4 Blocked; */\n"
                 "#define uniform_thing 1\n"
                 "float4 shade(uniform float4 HelperOnly) { return HelperOnly; }\n"
                 "void main(uniform float4 EyeDir) { float4 x = shade(EyeDir); }",
                 true,
                 {"EyeDir"}},
        ScanCase{
            "DeclarationWithoutBodyIsNoEntry", "void main(uniform float4 EyeDir);\n", false, {}},
        ScanCase{"NoMainAtAll", "uniform float4 EyeDir;\nvoid other() { }\n", false, {}},
        ScanCase{"MainInsideBodyIsNoEntry", "void other() { main(); }\n", false, {}}),
    tqs::test::CaseName());

TEST_F(CgStandInTest, UnreadableFileRaisesReadErrorThatGetErrorClears) {
    EXPECT_EQ(compile("missing.cg"), nullptr);
    // The path is recorded even though the file could not be read, so compiledFiles lists attempts
    // rather than successes.
    EXPECT_EQ(cgstandin::compiledFiles(), std::vector<std::string>{cgPath("missing.cg")});
    CGerror error = cgGetError();
    EXPECT_EQ(error, cgstandin::kFileReadError);
    EXPECT_STRNE(cgGetErrorString(error), cgGetErrorString(CG_NO_ERROR));
    // The first cgGetError took the error away, so a second one in a row finds none.
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
}

TEST_F(CgStandInTest, CreationNeedsContextSourceTypeAndKnownProfile) {
    // The file exists and is valid, so the failures below come from the one argument that is wrong
    // in each call.
    writeProgram("v.cg", mainParams({"EyeDir"}));
    const std::string path = cgPath("v.cg");
    EXPECT_EQ(
        cgCreateProgramFromFile(nullptr, CG_SOURCE, path.c_str(), CG_PROFILE_VP20, "main", nullptr),
        nullptr);
    EXPECT_EQ(cgGetError(), cgstandin::kInvalidContext);
    EXPECT_EQ(cgCreateProgramFromFile(context, static_cast<CGenum>(1), path.c_str(),
                                      CG_PROFILE_VP20, "main", nullptr),
              nullptr);
    // Reading the error after each attempt also clears it, so the next check cannot pass on a
    // leftover.
    EXPECT_EQ(cgGetError(), cgstandin::kInvalidEnumerant);
    // The runtime hands an unknown profile to its compiler, which refuses it.
    EXPECT_EQ(compile("v.cg", CG_PROFILE_UNKNOWN), nullptr);
    EXPECT_EQ(cgGetError(), cgstandin::kCompilerError);
    // Refused creations do not add to the count, although three were attempted.
    EXPECT_EQ(cgstandin::programsCreated(), 0);
}

TEST_F(CgStandInTest, ParametersBelongToTheirProgram) {
    writeProgram("a.cg", mainParams({"Transparency"}));
    writeProgram("b.cg", mainParams({"Transparency", "EyeDir"}));
    CGprogram a = compile("a.cg");
    CGprogram b = compile("b.cg", CG_PROFILE_FP20);
    CGparameter ta = cgGetNamedParameter(a, "Transparency");
    CGparameter tb = cgGetNamedParameter(b, "Transparency");
    ASSERT_NE(ta, nullptr);
    ASSERT_NE(tb, nullptr);
    // The same name in two programs gives two distinct handles, so a handle looked up in one
    // program cannot stand for the other's parameter.
    EXPECT_NE(ta, tb);
    EXPECT_EQ(cgstandin::parameterProgram(ta), a);
    // A name the program lacks yields no handle and no error.
    EXPECT_EQ(cgGetNamedParameter(a, "EyeDir"), nullptr);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
    // A null program is an error, unlike a missing name in a valid program.
    EXPECT_EQ(cgGetNamedParameter(nullptr, "EyeDir"), nullptr);
    EXPECT_EQ(cgGetError(), cgstandin::kInvalidProgram);
}

// Every call that takes a parameter raises an error for an absent one.
struct NullCall {
    const char* fn;
    std::function<void()> call;
};

TEST_F(CgStandInTest, AbsentParameterRaisesInEveryCall) {
    const float v[4] = {1, 2, 3, 4};
    const std::vector<NullCall> calls = {
        {"cgGLSetParameter1f", [] { cgGLSetParameter1f(nullptr, 1.0f); }},
        {"cgGLSetParameter4f", [] { cgGLSetParameter4f(nullptr, 1, 2, 3, 4); }},
        {"cgGLSetParameter3fv", [&] { cgGLSetParameter3fv(nullptr, v); }},
        {"cgGLSetParameter4fv", [&] { cgGLSetParameter4fv(nullptr, v); }},
        {"cgGLSetStateMatrixParameter",
         [] {
             cgGLSetStateMatrixParameter(nullptr, CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY);
         }},
        {"cgGLSetTextureParameter", [] { cgGLSetTextureParameter(nullptr, 3); }},
        {"cgGLEnableTextureParameter", [] { cgGLEnableTextureParameter(nullptr); }},
        {"cgGLDisableTextureParameter", [] { cgGLDisableTextureParameter(nullptr); }},
    };
    for (const NullCall& c : calls) {
        SCOPED_TRACE(c.fn);
        c.call();
        EXPECT_EQ(cgGetError(), cgstandin::kInvalidParameter);
        // cgGetError is logged too and is the last entry by now, so the setter under test is the
        // one before it, at size() - 2.
        EXPECT_EQ(cgstandin::calls().at(cgstandin::calls().size() - 2).fn, c.fn);
        EXPECT_EQ(cgstandin::calls().at(cgstandin::calls().size() - 2).subject, "<null>");
    }
}

TEST_F(CgStandInTest, SettersRecordLastValuesByName) {
    writeProgram("v.cg", mainParams({"EyeDir", "WorldIT", "NormalMap"}));
    CGprogram program = compile("v.cg");
    CGparameter eye = cgGetNamedParameter(program, "EyeDir");
    CGparameter world = cgGetNamedParameter(program, "WorldIT");
    CGparameter map = cgGetNamedParameter(program, "NormalMap");
    // The fourth element is a marker: cgGLSetParameter3fv must take three floats, so 9.0 may not
    // show up in the recorded values.
    const float v[4] = {0.5f, 0.25f, 0.125f, 9.0f};
    cgGLSetParameter4f(eye, 1, 2, 3, 4);
    cgGLSetParameter3fv(eye, v);
    cgGLSetStateMatrixParameter(world, CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_INVERSE_TRANSPOSE);
    cgGLSetTextureParameter(map, 17);
    cgGLEnableTextureParameter(map);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);

    // The four values 1, 2, 3, 4 set first are gone: a later setter replaces the whole record,
    // length included, rather than overwriting its first three elements.
    EXPECT_EQ(cgstandin::lastValues("EyeDir"), (std::vector<float>{0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(cgstandin::lastSetter("EyeDir"), "cgGLSetParameter3fv");
    // The two numbers are the matrix and the transform passed above, as integers:
    // CG_GL_MODELVIEW_MATRIX is 4 and CG_GL_MATRIX_INVERSE_TRANSPOSE is 3.
    EXPECT_EQ(cgstandin::lastStateMatrix("WorldIT"), (std::vector<int>{4, 3}));
    EXPECT_EQ(cgstandin::lastTexture("NormalMap"), 17u);
    EXPECT_EQ(cgstandin::enabledTextureParameters(), std::vector<std::string>{"NormalMap"});
    cgGLDisableTextureParameter(map);
    EXPECT_TRUE(cgstandin::enabledTextureParameters().empty());
    EXPECT_FALSE(cgstandin::wasSet("Unset"));
}

TEST_F(CgStandInTest, DestroyedProgramsHandlesAreStale) {
    writeProgram("v.cg", mainParams({"EyeDir"}));
    CGprogram program = compile("v.cg");
    CGparameter eye = cgGetNamedParameter(program, "EyeDir");
    cgGLSetParameter1f(eye, 2.0f);
    cgDestroyProgram(program);
    EXPECT_EQ(cgstandin::programsDestroyed(), 1);
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
    cgGLSetParameter1f(eye, 3.0f);
    EXPECT_EQ(cgGetError(), cgstandin::kInvalidParameter);
    // A stale handle is logged as "<unknown>" and a null one as "<null>", so the log tells the two
    // mistakes apart although both raise kInvalidParameter.
    EXPECT_EQ(cgstandin::calls().at(cgstandin::calls().size() - 2).subject, "<unknown>");
    // What was sent before stays readable.
    EXPECT_EQ(cgstandin::lastValues("EyeDir"), std::vector<float>{2.0f});
    // Destroying the same program twice is an error as well, not a silent no-op.
    cgDestroyProgram(program);
    EXPECT_EQ(cgGetError(), cgstandin::kInvalidProgram);
}

TEST_F(CgStandInTest, BindingNeedsALoadedProgram) {
    writeProgram("v.cg", mainParams({}));
    writeProgram("p.cg", mainParams({}));
    CGprogram vertex = compile("v.cg", CG_PROFILE_VP20);
    CGprogram fragment = compile("p.cg", CG_PROFILE_FP20);

    cgGLBindProgram(nullptr);
    EXPECT_EQ(cgGetError(), cgstandin::kInvalidProgram);
    cgGLBindProgram(vertex);
    EXPECT_EQ(cgGetError(), cgstandin::kProgramNotLoaded);
    // The refused bind must leave the profile's slot empty, not merely raise an error.
    EXPECT_EQ(cgstandin::boundProgram(CG_PROFILE_VP20), nullptr);

    cgGLLoadProgram(vertex);
    cgGLLoadProgram(fragment);
    cgGLBindProgram(vertex);
    cgGLBindProgram(fragment);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
    // Bindings are kept per profile, so binding the fragment program afterwards does not displace
    // the vertex program.
    EXPECT_EQ(cgstandin::boundProgram(CG_PROFILE_VP20), vertex);
    EXPECT_EQ(cgstandin::boundProgram(CG_PROFILE_FP20), fragment);
    // Destroying a bound program also unbinds it, so boundProgram does not hand out a stale
    // handle.
    cgDestroyProgram(vertex);
    EXPECT_EQ(cgstandin::boundProgram(CG_PROFILE_VP20), nullptr);
}

TEST_F(CgStandInTest, ProfilesSwitchOnAndOff) {
    cgGLEnableProfile(CG_PROFILE_VP20);
    cgGLEnableProfile(CG_PROFILE_FP20);
    cgGLDisableProfile(CG_PROFILE_FP20);
    EXPECT_TRUE(cgstandin::profileEnabled(CG_PROFILE_VP20));
    EXPECT_FALSE(cgstandin::profileEnabled(CG_PROFILE_FP20));
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
    // Reading the error just before shows that the valid switches raised none, so the error that
    // follows belongs to the unknown profile.
    cgGLEnableProfile(CG_PROFILE_UNKNOWN);
    EXPECT_EQ(cgGetError(), cgstandin::kInvalidProfile);
}

// At namespace scope because cgSetErrorCallback takes a plain function pointer with no user data,
// which leaves a callback no other way to reach a counter.
int callbackRuns = 0;
void CGAPI_CALL countCallback() {
    ++callbackRuns;
}

TEST_F(CgStandInTest, ErrorCallbackRunsForEachErrorAndLatestErrorWins) {
    // The counter outlives a single test run, so a repeated run in the same process would
    // otherwise start from 2.
    callbackRuns = 0;
    cgSetErrorCallback(countCallback);
    EXPECT_EQ(cgstandin::errorCallback(), &countCallback);
    cgGLBindProgram(nullptr);
    cgGLSetParameter1f(nullptr, 0.0f);
    EXPECT_EQ(callbackRuns, 2);
    // Two errors were raised, kInvalidProgram and then kInvalidParameter, but one slot holds them:
    // the callback ran twice while cgGetError reports the second alone.
    EXPECT_EQ(cgGetError(), cgstandin::kInvalidParameter);
    cgSetErrorCallback(nullptr);
}

TEST_F(CgStandInTest, ResetForgetsEverything) {
    writeProgram("v.cg", mainParams({"EyeDir"}));
    CGprogram program = compile("v.cg");
    cgGLSetParameter1f(cgGetNamedParameter(program, "EyeDir"), 1.0f);
    // Leaves an error pending on purpose, next to a live program and a set value, so that reset
    // has something of each kind to clear.
    cgGLBindProgram(nullptr);
    cgstandin::reset();
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
    EXPECT_EQ(cgstandin::contextsCreated(), 0);
    EXPECT_FALSE(cgstandin::wasSet("EyeDir"));
    // Read through pendingError because cgGetError would log itself, and the check for an empty
    // call log below would then fail.
    EXPECT_EQ(cgstandin::pendingError(), CG_NO_ERROR);
    EXPECT_TRUE(cgstandin::calls().empty());
}

}  // namespace
}  // namespace cgtest
