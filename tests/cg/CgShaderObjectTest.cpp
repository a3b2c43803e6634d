// CgShaderObject: construction, initialize, invalidate, end / suspend /
// resume, the setters that act at once, and the error reporters.
#include <cstdio>
#include <cstring>

#include "cg/CgReport.h"
#include "tests/cg/CgTestObjects.h"
#include "tests/cg/CgTestSupport.h"
#include "tests/foundation/FifoGuard.h"
#include "tests/support/NamedCase.h"

namespace cgtest {
namespace {

// Takes one shader object through its life: construction, compiling in initialize, drawing between
// begin and end, suspend and resume, and invalidate. The fixture writes the four program files but
// leaves initialize to the tests, because several of them rewrite or remove a file first. Results
// are read from the object's fields and from the records of the Cg and OpenGL fakes, which tests
// clear just before the step they look at. The program and parameter handles, the bound flag and
// the blend factor are the state these calls share.
const std::vector<std::string> kVertexNames = {"WorldViewProj", "World", "WorldIT", "doubleSided"};
// Declares three maps, which fixes how many requests initialize makes and how many texture
// parameters suspend and resume switch.
const std::vector<std::string> kFragmentNames = {"DiffuseMap", "NormalMap", "EnvironmentMap",
                                                 "Transparency"};

// The object starts orthographic, so ov.cg and op.cg are the selected pair whose handles show in
// its fields, and v.cg and p.cg are the pair held in reserve.
class CgShaderObjectTest : public CgTest {
  protected:
    void SetUp() override {
        CgTest::SetUp();
        object.textureService = &textures;
        for (const char* name : {"ov.cg", "v.cg"}) {
            writeProgram(name, mainParams(kVertexNames));
        }
        for (const char* name : {"op.cg", "p.cg"}) {
            writeProgram(name, mainParams(kFragmentNames));
        }
    }
    TestCgObject object;
};

TEST_F(CgShaderObjectTest, ConstructionNamesTheBackEnd) {
    EXPECT_STREQ(object.vendor, "NVIDIA");
    EXPECT_STREQ(object.renderers, "NV20;NV25;NV30");
    EXPECT_STREQ(object.shaderName, "TestCg");
    EXPECT_EQ(object.perspectiveFlag, 0);
    EXPECT_FALSE(object.programBound);
    // The context is created by initialize, not by the constructor.
    EXPECT_EQ(object.cgContext, nullptr);
    EXPECT_FALSE(object.hostFlagA());
    EXPECT_FALSE(object.hostFlagB());
    // isBlended is true for any factor but 0, so a new object starts with no blend factor.
    EXPECT_FALSE(object.isBlended());
}

TEST_F(CgShaderObjectTest, InitializeCompilesBothPairsTheSelectedFirstAndLoadsMapsOnce) {
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    EXPECT_EQ(cgstandin::compiledFiles(),
              (std::vector<std::string>{cgPath("ov.cg"), cgPath("op.cg"), cgPath("v.cg"),
                                        cgPath("p.cg")}));
    EXPECT_EQ(cgstandin::liveProgramCount(), 4);
    EXPECT_EQ(object.vertexPath, cgPath("ov.cg"));
    EXPECT_EQ(cgstandin::contextsCreated(), 1);
    EXPECT_NE(cgstandin::errorCallback(), nullptr);
    cgstandin::errorCallback()();  // installed callback does nothing harmful

    // Both fragment programs declare the same three maps, yet there are three requests and not
    // six: maps belong to the object and not to a pair.
    ASSERT_EQ(textures.requests.size(), 3u);
    EXPECT_EQ(textures.requests[0].path, texturePath({"DiffuseMap.dds"}));
    EXPECT_FALSE(textures.requests[0].cube);
    EXPECT_EQ(textures.requests[1].path, texturePath({"NormalMap.dds"}));
    EXPECT_FALSE(textures.requests[1].cube);
    // The file name does not follow the parameter name here: EnvironmentMap is filled from
    // CubeMap.dds, the one request made as a cube map.
    EXPECT_EQ(textures.requests[2].path, texturePath({"CubeMap.dds"}));
    EXPECT_TRUE(textures.requests[2].cube);
    for (const auto& request : textures.requests) {
        EXPECT_EQ(request.flags, 0u);
    }
    EXPECT_NE(object.normalTexture, 0u);
    EXPECT_NE(object.environmentTexture, 0u);

    EXPECT_EQ(cgstandin::parameterName(object.worldViewProjParam), "WorldViewProj");
    EXPECT_EQ(cgstandin::parameterName(object.worldParam), "World");
    EXPECT_EQ(cgstandin::parameterName(object.worldITParam), "WorldIT");
    EXPECT_EQ(cgstandin::parameterName(object.doubleSidedParam), "doubleSided");
    // The public handles must come from the selected pair's programs, since values set through
    // handles of the other pair would miss the bound program.
    EXPECT_EQ(cgstandin::parameterProgram(object.doubleSidedParam), object.vertexProgram);
    EXPECT_EQ(cgstandin::parameterName(object.diffuseMapParam), "DiffuseMap");
    EXPECT_EQ(cgstandin::parameterName(object.environmentMapParam), "EnvironmentMap");
    EXPECT_EQ(cgstandin::parameterProgram(object.transparencyParam), object.fragmentProgram);

    EXPECT_EQ(cgstandin::programFile(object.vertexProgram), cgPath("ov.cg"));
    EXPECT_EQ(cgstandin::programFile(object.fragmentProgram), cgPath("op.cg"));

    // Each program is loaded before its parameters are looked up; the
    // fragment programs are loaded after all four compiled.
    const std::string create = "cgCreateProgramFromFile";
    const std::string load = "cgGLLoadProgram";
    // Reads as: ov.cg created and loaded, op.cg created, v.cg created and loaded, p.cg created,
    // then the two fragment programs loaded.
    EXPECT_EQ(mergedCallsAmong({create, load}),
              (std::vector<std::string>{create, load, create, create, load, create, load, load}));

    EXPECT_FALSE(object.programBound);
}

TEST_F(CgShaderObjectTest, UnloadedTexturesAreStoredUnchecked) {
    // Makes the service turn down the maps. The handle of 0 is stored as it comes, and initialize
    // still answers true because only the compiles decide its result.
    textures.acceptAll = false;
    EXPECT_TRUE(object.initialize(dataDir.c_str()));
    EXPECT_EQ(object.normalTexture, 0u);
}

struct FallbackCase {
    const char* name;
    std::vector<std::string> vertex;
    std::vector<std::string> fragment;
    // The name that the lookup is expected to settle on; an empty string means that no handle was
    // found.
    const char* worldViewProj;
    const char* diffuseMap;
    const char* normalMap;
};
TQS_NAMED_CASE(FallbackCase)

class CgParameterFallbackTest : public CgShaderObjectTest,
                                public testing::WithParamInterface<FallbackCase> {};

TEST_P(CgParameterFallbackTest, LaterNamesOnlyWhenEarlierAreMissing) {
    const FallbackCase& c = GetParam();
    // Only the orthographic files are rewritten, because the handles checked below are those of
    // the selected pair.
    writeProgram("ov.cg", mainParams(c.vertex));
    writeProgram("op.cg", mainParams(c.fragment));
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    EXPECT_EQ(cgstandin::parameterName(object.worldViewProjParam), c.worldViewProj);
    // The order of the lookup decides, not the order of declaration: with ColorMap declared before
    // DiffMap the answer is still DiffMap. A name that is not found leaves a null handle and does
    // not fail initialize.
    EXPECT_EQ(cgstandin::parameterName(object.diffuseMapParam), c.diffuseMap);
    EXPECT_EQ(cgstandin::parameterName(object.normalMapParam), c.normalMap);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CgParameterFallbackTest,
    testing::Values(FallbackCase{"FirstNames",
                                 {"WorldViewProj", "ModelViewProj"},
                                 {"DiffuseMap", "DiffMap", "ColorMap", "NormalMap", "TanNormalMap"},
                                 "WorldViewProj",
                                 "DiffuseMap",
                                 "NormalMap"},
                    FallbackCase{"ModelViewProjAndColorMap",
                                 {"ModelViewProj"},
                                 {"ColorMap", "TanNormalMap"},
                                 "ModelViewProj",
                                 "ColorMap",
                                 "TanNormalMap"},
                    FallbackCase{
                        "DiffMapBeforeColorMap", {}, {"ColorMap", "DiffMap"}, "", "DiffMap", ""}),
    tqs::test::CaseName());

// Any of the four files missing or empty fails initialize, which prints the
// runtime's error with the file's path, keeps none of the four programs and
// asks for no map; the next begin has nothing left to print and draws
// nothing, in either projection.
struct BrokenFileCase {
    const char* name;
    const char* file;
    bool empty;  // an empty file (no entry function) instead of none
    // How many files are compiled before the broken one, following the fixed order ov.cg, op.cg,
    // v.cg, p.cg.
    int compiledBefore;
};
TQS_NAMED_CASE(BrokenFileCase)

class CgBrokenFileTest : public CgShaderObjectTest,
                         public testing::WithParamInterface<BrokenFileCase> {};

TEST_P(CgBrokenFileTest, FailsInitializeNamingTheFileAndKeepsNoProgram) {
    const BrokenFileCase& c = GetParam();
    std::remove(cgPath(c.file).c_str());
    if (c.empty) {
        writeText(c.file, "");
    }
    bool initialized = true;
    std::string out = captureStdout([&] { initialized = object.initialize(dataDir.c_str()); });
    EXPECT_FALSE(initialized);
    // The two kinds of broken file fail at different points: a missing one cannot be read, an
    // empty one is read but does not compile.
    const std::string error = cgGetErrorString(
        static_cast<CGerror>(c.empty ? cgstandin::kCompilerError : cgstandin::kFileReadError));
    EXPECT_EQ(out.rfind("ERROR: Cg: " + error + "\n" + cgPath(c.file) + "\n", 0), 0u) << out;
    const std::vector<std::string> compiled = cgstandin::compiledFiles();
    // The broken file itself is on the list, hence the + 1, and nothing follows it. For p.cg that
    // makes 3 + 1 = 4 entries, for ov.cg just one.
    ASSERT_EQ(compiled.size(), static_cast<size_t>(c.compiledBefore + 1));
    EXPECT_EQ(compiled.back(), cgPath(c.file));
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
    // Programs compiled before the failure must be released as well; with p.cg broken, three have
    // already been created by then.
    EXPECT_EQ(cgstandin::programsDestroyed(), cgstandin::programsCreated());
    EXPECT_EQ(object.vertexProgram, nullptr);
    EXPECT_EQ(object.fragmentProgram, nullptr);
    // Maps are requested after the four compiles have succeeded, so a failed initialize leaves no
    // textures behind.
    EXPECT_TRUE(textures.requests.empty());
    // The error must be taken by the report in initialize. Left pending, it would be printed by
    // the next begin, which looks at pending errors first.
    EXPECT_EQ(cgstandin::pendingError(), 0);

    // The perspective round matters most: after a plain invalidate such a change compiles again,
    // but after a failed initialize it must not.
    for (bool perspective : {false, true}) {
        bool drawn = true;
        out = captureStdout([&] { drawn = beginDraw(object, 0, perspective); });
        EXPECT_FALSE(drawn);
        EXPECT_EQ(out, "");
        EXPECT_EQ(cgstandin::compiledFiles().size(), compiled.size());
        EXPECT_EQ(cgstandin::boundProgram(CG_PROFILE_VP20), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CgBrokenFileTest,
                         testing::Values(BrokenFileCase{"OrthoVertexMissing", "ov.cg", false, 0},
                                         BrokenFileCase{"OrthoFragmentMissing", "op.cg", false, 1},
                                         BrokenFileCase{"VertexMissing", "v.cg", false, 2},
                                         BrokenFileCase{"FragmentMissing", "p.cg", false, 3},
                                         BrokenFileCase{"OrthoVertexEmpty", "ov.cg", true, 0},
                                         BrokenFileCase{"FragmentEmpty", "p.cg", true, 3}),
                         tqs::test::CaseName());

TEST_F(CgShaderObjectTest, InitializeWithoutDirectoryNeedsAContext) {
    // A null directory means compiling again from the stored paths in the existing context. This
    // object has neither, so the runtime reports an invalid context.
    std::string out = captureStdout([&] { EXPECT_FALSE(object.initialize(nullptr)); });
    const std::string error = cgGetErrorString(static_cast<CGerror>(cgstandin::kInvalidContext));
    EXPECT_EQ(out, "ERROR: Cg: " + error + "\n");  // no path was ever given
    EXPECT_EQ(cgstandin::pendingError(), 0);
}

TEST_F(CgShaderObjectTest, InitializeWithoutDirectoryRecompilesInTheSameContext) {
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    CGprogram oldVertex = object.vertexProgram;
    CGcontext context = object.cgContext;
    ASSERT_TRUE(object.initialize(nullptr));
    // The four old programs are destroyed and four new ones take their place in the context that
    // was kept.
    EXPECT_EQ(cgstandin::programsDestroyed(), 4);
    EXPECT_EQ(cgstandin::liveProgramCount(), 4);
    EXPECT_FALSE(cgstandin::isLiveProgram(oldVertex));
    EXPECT_EQ(object.cgContext, context);
    EXPECT_EQ(cgstandin::contextsCreated(), 1);
}

TEST_F(CgShaderObjectTest, InitializingAgainReusesTheContextAndReleasesTheOldPair) {
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    const CGcontext context = object.cgContext;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(object.initialize(dataDir.c_str()));
    }
    EXPECT_EQ(object.cgContext, context);
    EXPECT_EQ(cgstandin::contextsCreated(), 1);
    // Each pass released the pair before (handles can be reused, so count).
    EXPECT_EQ(cgstandin::programsDestroyed(), 12);
    EXPECT_EQ(cgstandin::liveProgramCount(), 4);
    EXPECT_TRUE(cgstandin::isLiveProgram(object.vertexProgram));
    EXPECT_NE(object.worldViewProjParam, nullptr);
}

TEST_F(CgShaderObjectTest, InitializingAgainAfterAFailedFragmentLeavesNoProgramBehind) {
    writeText("op.cg", "");  // no entry function: the fragment program fails
    captureStdout([&] { ASSERT_FALSE(object.initialize(dataDir.c_str())); });
    // ov.cg compiled before op.cg failed, so a live count of 0 means that its program was
    // released.
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
    // A second failure in a row must cope with programs that were already released, and again
    // leave none behind.
    captureStdout([&] { ASSERT_FALSE(object.initialize(dataDir.c_str())); });
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
    writeProgram("op.cg", mainParams(kFragmentNames));
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    EXPECT_EQ(cgstandin::liveProgramCount(), 4);
    // The context made by the first, failed attempt is kept and used by the later ones.
    EXPECT_EQ(cgstandin::contextsCreated(), 1);
}

TEST_F(CgShaderObjectTest, InvalidateDropsProgramsAndHandlesOnly) {
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    const uint32_t normal = object.normalTexture;
    object.invalidate();
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
    // Both pairs go, not just the selected one.
    EXPECT_EQ(mergedCallsAmong({"cgDestroyProgram"}).size(), 4u);
    EXPECT_EQ(object.vertexProgram, nullptr);
    EXPECT_EQ(object.fragmentProgram, nullptr);
    // These handles belong to the programs just destroyed, so keeping one would leave it dangling.
    for (CGparameter p : {object.worldViewProjParam, object.worldParam, object.worldITParam,
                          object.doubleSidedParam, object.diffuseMapParam, object.normalMapParam,
                          object.environmentMapParam, object.transparencyParam}) {
        EXPECT_EQ(p, nullptr);
    }
    // The context and the texture handles outlive invalidate, so a later compile needs neither a
    // new context nor new maps.
    EXPECT_NE(object.cgContext, nullptr);
    EXPECT_EQ(object.normalTexture, normal);
    EXPECT_TRUE(object.invalidated);
    EXPECT_FALSE(object.upToDate);

    // Nothing to destroy the second time.
    fakegl::clearCalls();
    object.invalidate();
    // The program handles were cleared the first time, so a repeated call cannot destroy a program
    // twice.
    EXPECT_TRUE(mergedCallsAmong({"cgDestroyProgram"}).empty());
}

TEST_F(CgShaderObjectTest, EndDisablesProfilesAndReports) {
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    ASSERT_TRUE(beginDraw(object, 0, false));
    fakegl::clearCalls();
    EXPECT_TRUE(object.end());
    // The first glGetError takes errors left from the drawing itself, so what the last two checks
    // find comes from disabling the profiles.
    EXPECT_EQ(mergedCallNames(),
              (std::vector<std::string>{"glGetError", "cgGLDisableProfile", "cgGLDisableProfile",
                                        "glGetError", "cgGetError"}));
    EXPECT_FALSE(object.programBound);
    EXPECT_FALSE(cgstandin::profileEnabled(CG_PROFILE_VP20));
    EXPECT_FALSE(cgstandin::profileEnabled(CG_PROFILE_FP20));
}

TEST_F(CgShaderObjectTest, EndLeavesTheBlendFunction) {
    object.setBlendFactor(GL_ONE);
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    ASSERT_TRUE(beginDraw(object, 0, false));
    fakegl::clearCalls();
    object.end();
    EXPECT_EQ(fakegl::countOf("glBlendFunc"), 0);
    // The factor set by begin is still in force after end. Putting the default blend function back
    // is something suspend does, not end.
    EXPECT_EQ(fakegl::state().blendDst, static_cast<GLenum>(GL_ONE));
}

TEST_F(CgShaderObjectTest, SuspendWhileUnboundAndResumeWhileBoundDoNothing) {
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    fakegl::clearCalls();
    object.suspend();
    // Not even an error check is made: with nothing bound, suspend returns before it touches
    // OpenGL.
    EXPECT_TRUE(fakegl::callNames().empty());
    ASSERT_TRUE(beginDraw(object, 0, false));
    fakegl::clearCalls();
    object.resume();
    EXPECT_TRUE(fakegl::callNames().empty());
}

struct BracketCase {
    const char* name;
    uint32_t blendFactor;
    // True when the factor needs a glBlendFunc call: 0 means no blending, and
    // GL_ONE_MINUS_SRC_ALPHA is the default that suspend itself restores.
    bool changesBlend;
};
TQS_NAMED_CASE(BracketCase)

class CgSuspendResumeTest : public CgShaderObjectTest,
                            public testing::WithParamInterface<BracketCase> {};

TEST_P(CgSuspendResumeTest, SwitchesProfilesMapsAndBlendInOrder) {
    const BracketCase& c = GetParam();
    object.setBlendFactor(c.blendFactor);
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    ASSERT_TRUE(beginDraw(object, 0, false));

    fakegl::clearCalls();
    object.suspend();
    // One disable for each of the two profiles and one for each of the three declared maps, with
    // error checks around them.
    std::vector<std::string> expected = {"glGetError",
                                         "cgGLDisableProfile",
                                         "cgGLDisableProfile",
                                         "cgGLDisableTextureParameter",
                                         "cgGLDisableTextureParameter",
                                         "cgGLDisableTextureParameter"};
    if (c.changesBlend) {
        expected.push_back("glBlendFunc");
    }
    expected.insert(expected.end(), {"glGetError", "cgGetError"});
    EXPECT_EQ(mergedCallNames(), expected);
    std::vector<std::string> maps;
    for (const auto& call : fakegl::callsTo("cgGLDisableTextureParameter")) {
        maps.push_back(call.text);
    }
    // The switching order is fixed and differs from the order of declaration, where DiffuseMap
    // comes first.
    EXPECT_EQ(maps, (std::vector<std::string>{"EnvironmentMap", "DiffuseMap", "NormalMap"}));
    EXPECT_FALSE(object.programBound);
    if (c.changesBlend) {
        // suspend hands back ordinary alpha blending, so what is drawn in between does not inherit
        // the object's own factor.
        EXPECT_EQ(fakegl::state().blendSrc, static_cast<GLenum>(GL_SRC_ALPHA));
        EXPECT_EQ(fakegl::state().blendDst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    }

    fakegl::clearCalls();
    object.resume();
    // resume mirrors suspend: the same sequence with enabling in place of disabling. glBlendFunc
    // stays in the list because resume sets the object's factor again.
    for (std::string& name : expected) {
        if (name == "cgGLDisableProfile") {
            name = "cgGLEnableProfile";
        } else if (name == "cgGLDisableTextureParameter") {
            name = "cgGLEnableTextureParameter";
        }
    }
    EXPECT_EQ(mergedCallNames(), expected);
    EXPECT_TRUE(object.programBound);
    EXPECT_EQ(cgstandin::enabledTextureParameters(),
              (std::vector<std::string>{"DiffuseMap", "EnvironmentMap", "NormalMap"}));
    if (c.changesBlend) {
        EXPECT_EQ(fakegl::state().blendDst, static_cast<GLenum>(c.blendFactor));
    }
    // resume does not bind again: it relies on the last begin's bindings.
    EXPECT_EQ(fakegl::countOf("cgGLBindProgram"), 0);
}

INSTANTIATE_TEST_SUITE_P(Blend, CgSuspendResumeTest,
                         testing::Values(BracketCase{"NoFactor", 0, false},
                                         BracketCase{"DefaultFactor", GL_ONE_MINUS_SRC_ALPHA,
                                                     false},
                                         BracketCase{"Additive", GL_ONE, true}),
                         tqs::test::CaseName());

TEST_F(CgShaderObjectTest, SuspendSkipsAbsentMapsAndUnsetProfiles) {
    // Declares one map out of three, so the handles of the other two stay null and must be
    // skipped.
    writeProgram("op.cg", mainParams({"NormalMap"}));
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    ASSERT_TRUE(beginDraw(object, 0, false));
    // Stands for a profile that was not found. suspend must leave it out, so one disable remains,
    // the one for the vertex profile.
    object.fragmentProfile = CG_PROFILE_UNKNOWN;
    fakegl::clearCalls();
    std::string out = captureStdout([&] { object.suspend(); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(fakegl::countOf("cgGLDisableProfile"), 1);
    ASSERT_EQ(fakegl::callsTo("cgGLDisableTextureParameter").size(), 1u);
    EXPECT_EQ(fakegl::callsTo("cgGLDisableTextureParameter")[0].text, "NormalMap");
}

#ifndef _WIN32
// A FIFO (no writer) where a program file is expected: the runtime would
// open it and wait forever. It counts as a program that does not compile,
// and the runtime is not asked to compile it.
struct FifoProgramCase {
    const char* name;
    const char* fifo;
    // The exact number of files the runtime was asked to compile. Unlike the broken-file cases the
    // FIFO is not on the list, so for p.cg it is 3 and not 4.
    size_t compiledBefore;
};
TQS_NAMED_CASE(FifoProgramCase)

class CgFifoProgramTest : public CgShaderObjectTest,
                          public testing::WithParamInterface<FifoProgramCase> {};

TEST_P(CgFifoProgramTest, CountsAsAFailedCompileWithoutWaiting) {
    const FifoProgramCase& c = GetParam();
    const std::string fifo = cgPath(c.fifo);
    // A FIFO cannot be created over an existing file, and SetUp has just written one under this
    // name.
    std::remove(fifo.c_str());
    ASSERT_TRUE(fifoguard::makeFifo(fifo));
    bool initialized = true;
    std::string out;
    // The time limit turns a hang into a failed test. Both results are captured by reference, so
    // they can be checked once initialize has returned.
    ASSERT_TRUE(fifoguard::returnsWithin(
        std::chrono::seconds(5), fifo,
        [&] { out = captureStdout([&] { initialized = object.initialize(dataDir.c_str()); }); }))
        << "initialize waited on the FIFO " << fifo;
    EXPECT_FALSE(initialized);
    EXPECT_EQ(out, "");  // the runtime was not asked, so it has nothing to say
    EXPECT_EQ(cgstandin::compiledFiles().size(), c.compiledBefore);
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
    EXPECT_EQ(object.vertexProgram, nullptr);
    EXPECT_EQ(object.fragmentProgram, nullptr);
    for (const std::string& file : cgstandin::compiledFiles()) {
        EXPECT_NE(file, fifo);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CgFifoProgramTest,
                         testing::Values(FifoProgramCase{"Vertex", "ov.cg", 0},
                                         FifoProgramCase{"Fragment", "op.cg", 1},
                                         FifoProgramCase{"PerspectiveFragment", "p.cg", 3}),
                         tqs::test::CaseName());
#endif

struct DoubleSidedCase {
    const char* name;
    bool bound;
    // Whether the vertex program declares doubleSided, and so whether the object has a handle to
    // send through.
    bool declared;
    bool on;
    std::vector<float> sent;  // empty: no call
};
TQS_NAMED_CASE(DoubleSidedCase)

class CgDoubleSidedTest : public CgShaderObjectTest,
                          public testing::WithParamInterface<DoubleSidedCase> {};

TEST_P(CgDoubleSidedTest, SendsOnlyWhileBoundAndDeclared) {
    const DoubleSidedCase& c = GetParam();
    if (!c.declared) {
        // Must come before initialize, which looks the parameter up; without it the handle stays
        // null.
        writeProgram("ov.cg", mainParams({"WorldViewProj"}));
    }
    ASSERT_TRUE(object.initialize(dataDir.c_str()));
    if (c.bound) {
        ASSERT_TRUE(beginDraw(object, 0, false));
    }
    cgstandin::clearCalls();  // forget begin's own upload
    object.setDoubleSided(c.on);
    // An empty list means that no call may be recorded at all, so the test ends before the index
    // accesses below.
    if (c.sent.empty()) {
        EXPECT_TRUE(cgstandin::calls().empty());
        return;
    }
    ASSERT_EQ(cgstandin::calls().size(), 1u);
    EXPECT_EQ(cgstandin::calls()[0].fn, "cgGLSetParameter1f");
    EXPECT_EQ(cgstandin::calls()[0].subject, "doubleSided");
    EXPECT_EQ(cgstandin::calls()[0].values, c.sent);
}

INSTANTIATE_TEST_SUITE_P(Cases, CgDoubleSidedTest,
                         testing::Values(DoubleSidedCase{"BoundOn", true, true, true, {-1.0f}},
                                         DoubleSidedCase{"BoundOff", true, true, false, {1.0f}},
                                         DoubleSidedCase{"Unbound", false, true, true, {}},
                                         DoubleSidedCase{"Undeclared", true, false, true, {}}),
                         tqs::test::CaseName());

TEST_F(CgShaderObjectTest, SetPerspectiveComparesRawBytes) {
    bool value = false;
    uint8_t raw = 1;
    // Copying the byte in gives the bool a representation that an assignment would turn into 1,
    // which is how a caller's raw byte can look.
    std::memcpy(&value, &raw, 1);
    // The result says whether the stored byte changed, not whether the projection is perspective:
    // the same 1 given again answers false.
    EXPECT_TRUE(object.setPerspective(&value));
    EXPECT_EQ(object.perspectiveFlag, 1);
    EXPECT_FALSE(object.setPerspective(&value));
    raw = 2;  // still "true", but another byte
    std::memcpy(&value, &raw, 1);
    // 1 and 2 both mean true, but the bytes differ, so this counts as a change and 2 is stored as
    // it is.
    EXPECT_TRUE(object.setPerspective(&value));
    EXPECT_EQ(object.perspectiveFlag, 2);
    raw = 0;
    std::memcpy(&value, &raw, 1);
    EXPECT_TRUE(object.setPerspective(&value));
    EXPECT_EQ(object.perspectiveFlag, 0);
}

struct ColorCase {
    uint32_t word;
    float r, g, b;
};
std::string caseName(const ColorCase& c) {
    char name[16];
    // Eight padded digits give 14 characters plus the terminator, within the 16 available.
    std::snprintf(name, sizeof(name), "Word0x%08X", c.word);
    return name;
}
TQS_NAMED_CASE(ColorCase)

class CgColorWordTest : public CgShaderObjectTest, public testing::WithParamInterface<ColorCase> {};

TEST_P(CgColorWordTest, UnpacksLowThreeBytes) {
    const ColorCase& c = GetParam();
    object.setColor(c.word);
    // For 0x12345678 the low byte 0x78 is 120, and 120 / 255 = 0.4705882; green takes 0x56 and
    // blue 0x34.
    EXPECT_FLOAT_EQ(object.materialColor[0], c.r);
    EXPECT_FLOAT_EQ(object.materialColor[1], c.g);
    EXPECT_FLOAT_EQ(object.materialColor[2], c.b);
    // Alpha is fixed at 1 whatever the top byte holds: 0xFF, 0x12 and 0x00 give the same result.
    EXPECT_EQ(object.materialColor[3], 1.0f);
}

// Red is the low byte; each byte b becomes b / 255.
INSTANTIATE_TEST_SUITE_P(Words, CgColorWordTest,
                         testing::Values(
                             // (0x00, 0x80, 0xFF): 128 / 255 = 0.50196078
                             ColorCase{0x00FF8000u, 0.0f, 0.50196078f, 1.0f},
                             // the top byte is not a channel
                             ColorCase{0xFF000000u, 0.0f, 0.0f, 0.0f},
                             // (0x78, 0x56, 0x34) = (120, 86, 52) / 255
                             ColorCase{0x12345678u, 0.47058824f, 0.33725490f, 0.20392157f}),
                         tqs::test::CaseName());

TEST_F(CgShaderObjectTest, BlendFactorIsReportedAndTested) {
    for (uint32_t factor : {0u, 1u, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA)}) {
        object.setBlendFactor(factor);
        EXPECT_EQ(object.blendFactor(), factor);
        // Any nonzero factor counts as blended, including GL_ONE_MINUS_SRC_ALPHA, for which begin
        // makes no glBlendFunc call.
        EXPECT_EQ(object.isBlended(), factor != 0);
    }
}

TEST_F(CgShaderObjectTest, ReportersPrintOnePendingErrorEach) {
    fakegl::state().pendingErrors = {GL_INVALID_VALUE, GL_INVALID_ENUM};
    bool clean = true;
    std::string out = captureStdout([&] { clean = reportGlError(); });
    EXPECT_FALSE(clean);
    EXPECT_EQ(out, "ERROR: OpenGL: invalid value\n\n");
    // One call takes one error, the oldest; GL_INVALID_ENUM stays queued for the next check.
    EXPECT_EQ(fakegl::state().pendingErrors.size(), 1u);

    cgGLBindProgram(nullptr);
    out = captureStdout([&] { clean = reportCgError(); });
    EXPECT_FALSE(clean);
    EXPECT_EQ(out, std::string("ERROR: Cg: ") +
                       cgGetErrorString(static_cast<CGerror>(cgstandin::kInvalidProgram)) + "\n");

    // Drops the GL_INVALID_ENUM still queued, so that both reporters start with nothing pending
    // and must answer true without printing.
    fakegl::state().pendingErrors.clear();
    out = captureStdout([&] {
        EXPECT_TRUE(reportGlError());
        EXPECT_TRUE(reportCgError());
    });
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace cgtest
