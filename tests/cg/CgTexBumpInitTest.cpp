// CgTexBumpShader::initialize: program files, profiles, parameters and maps.
#include <cstdio>
#include <map>

#include "tests/cg/CgTexBumpFixture.h"
#include "tests/support/NamedCase.h"

namespace cgtest {
namespace {

// One row of the file name test. With a null programName the shader keeps its default, which must
// give the same files as the stem "TexBump".
struct FileNameCase {
    const char* name;
    const char* programName;  // null: setProgramName not called
    const char* stem;
};
TQS_NAMED_CASE(FileNameCase)

class CgTexBumpFileNameTest : public CgTexBumpTest,
                              public testing::WithParamInterface<FileNameCase> {};

// SetUp writes the files of both stems, so initialize succeeds whichever name the shader uses.
// Only the comparison of compiled paths tells a wrong stem from the right one.
TEST_P(CgTexBumpFileNameTest, OrthographicPairFirstThenPerspectiveBothInInitialize) {
    const FileNameCase& c = GetParam();
    if (c.programName != nullptr) {
        shader.setProgramName(c.programName);
    }
    const std::string stem = c.stem;
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    // For the stem "Bump" this gives kv_ortho_Bumpv.cg, kv_ortho_Bumpp.cg, kv_Bumpv.cg and
    // kv_Bumpp.cg. The order matters twice: it is compared as a whole, and entries 2 and 3 serve
    // below as the perspective pair.
    const std::vector<std::string> all = {
        cgPath("kv_ortho_" + stem + "v.cg"), cgPath("kv_ortho_" + stem + "p.cg"),
        cgPath("kv_" + stem + "v.cg"), cgPath("kv_" + stem + "p.cg")};
    EXPECT_EQ(cgstandin::compiledFiles(), all);
    for (const auto& call : fakegl::callsTo("cgCreateProgramFromFile")) {
        EXPECT_EQ(call.args[0], CG_SOURCE);
    }
    auto creates = fakegl::callsTo("cgCreateProgramFromFile");
    ASSERT_EQ(creates.size(), 4u);
    // Each pair compiles its vertex program before its fragment program, so even positions carry
    // the vertex profile and odd ones the fragment profile.
    for (size_t i = 0; i < creates.size(); ++i) {
        EXPECT_EQ(creates[i].args[1], i % 2 == 0 ? CG_PROFILE_VP20 : CG_PROFILE_FP20) << i;
    }
    // The perspective begin binds the pair initialize compiled.
    ASSERT_TRUE(beginDraw(shader, 0, true));
    // The list still has its four entries after begin, which shows that begin compiled nothing
    // more.
    EXPECT_EQ(cgstandin::compiledFiles(), all);
    EXPECT_EQ(cgstandin::programFile(cgstandin::boundProgram(CG_PROFILE_VP20)), all[2]);
    EXPECT_EQ(cgstandin::programFile(cgstandin::boundProgram(CG_PROFILE_FP20)), all[3]);
}

INSTANTIATE_TEST_SUITE_P(Names, CgTexBumpFileNameTest,
                         testing::Values(FileNameCase{"Default", nullptr, "TexBump"},
                                         FileNameCase{"Bump", "Bump", "Bump"}),
                         tqs::test::CaseName());

// One row of the map test. ownRequests ends with the map that fails, because a refused request is
// recorded like a granted one, while nothing after it may be asked for.
struct MapCase {
    const char* name;
    bool diffuseMapEnabled;
    const char* failingMap;  // null: every map loads
    bool result;
    std::vector<std::vector<std::string>> ownRequests;  // after the base's three
};
TQS_NAMED_CASE(MapCase)

class CgTexBumpMapTest : public CgTexBumpTest, public testing::WithParamInterface<MapCase> {};

TEST_P(CgTexBumpMapTest, RequestsTheMaterialsMapsInOrder) {
    const MapCase& c = GetParam();
    shader.setMaterialName("PlasticMT11040");
    shader.diffuseMapEnabled = c.diffuseMapEnabled;
    // With acceptAll off, the service gives only the paths put into available. The base's three
    // paths are not put there, yet the shader's own requests are still expected after them, so a
    // refused base map must not end initialize early.
    if (c.failingMap != nullptr) {
        textures.acceptAll = false;
        for (const std::vector<std::string>& parts :
             {std::vector<std::string>{"PlasticMT11040", "DiffuseMap.dds"},
              {"PlasticMT11040", "NormalMap.dds"},
              {"bumpShaders", "SpecIlluminationMap.dds"}}) {
            // failingMap is a bare file name, so it is compared with the last path part and the
            // folder is ignored.
            if (parts.back() != c.failingMap) {
                textures.available.insert(texturePath(parts));
            }
        }
    }
    EXPECT_EQ(shader.initialize(dataDir.c_str()), c.result);

    // The base's three maps are asked for without a folder and come first in each case, including
    // those where initialize answers false.
    std::vector<std::string> expected = {texturePath({"DiffuseMap.dds"}),
                                         texturePath({"NormalMap.dds"}),
                                         texturePath({"CubeMap.dds"})};
    for (const auto& parts : c.ownRequests) {
        expected.push_back(texturePath(parts));
    }
    EXPECT_EQ(textures.requestedPaths(), expected);
    // Index 3 steps over the base's three requests. The check covers only the shader's own maps,
    // which must be asked for as plain 2D textures with no flags.
    for (size_t i = 3; i < textures.requests.size(); ++i) {
        EXPECT_FALSE(textures.requests[i].cube);
        EXPECT_EQ(textures.requests[i].flags, 0u);
    }
}

// Folder and file name, as texturePath takes them. Both the expected requests and the lists of
// loading maps in the refusal cases are built from these three.
const std::vector<std::string> kDiffuse = {"PlasticMT11040", "DiffuseMap.dds"};
const std::vector<std::string> kNormal = {"PlasticMT11040", "NormalMap.dds"};
const std::vector<std::string> kIllumination = {"bumpShaders", "SpecIlluminationMap.dds"};

// The failing cases show where loading stops. In NormalFails the service sees four requests, the
// base's three and the normal map, and never one for the illumination map.
INSTANTIATE_TEST_SUITE_P(
    Maps, CgTexBumpMapTest,
    testing::Values(
        MapCase{"WithDiffuseMap", true, nullptr, true, {kDiffuse, kNormal, kIllumination}},
        MapCase{"WithoutDiffuseMap", false, nullptr, true, {kNormal, kIllumination}},
        MapCase{"DiffuseFails", true, "DiffuseMap.dds", false, {kDiffuse}},
        MapCase{"NormalFails", false, "NormalMap.dds", false, {kNormal}},
        MapCase{"IlluminationFails",
                false,
                "SpecIlluminationMap.dds",
                false,
                {kNormal, kIllumination}}),
    tqs::test::CaseName());

TEST_F(CgTexBumpTest, MapsGetFilteringAndWrappingRightAfterTheirLoad) {
    shader.setMaterialName("PlasticMT11040");
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    // A draw is begun so that the sampler parameters have been given their textures, whose names
    // are read back below.
    ASSERT_TRUE(beginDraw(shader, 0, false));
    struct Expect {
        const char* param;
        GLint wrap;
        bool wrapR;
    };
    for (const Expect& e :
         {Expect{"DiffuseMap", GL_REPEAT, false}, Expect{"NormalMap", GL_REPEAT, false},
          Expect{"IlluminationMap", GL_CLAMP_TO_EDGE, true}}) {
        SCOPED_TRACE(e.param);
        const unsigned int name = cgstandin::lastTexture(e.param);
        ASSERT_NE(name, 0u);
        const auto& params = fakegl::state().textures[name].parameters;
        // at() throws on a missing key, so a setting that was never made fails the test just as a
        // wrong value does.
        EXPECT_EQ(params.at(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(params.at(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(params.at(GL_TEXTURE_WRAP_S), e.wrap);
        EXPECT_EQ(params.at(GL_TEXTURE_WRAP_T), e.wrap);
        // The two repeat-wrapped maps must leave the R direction unset, not merely set it to some
        // other value.
        EXPECT_EQ(params.count(GL_TEXTURE_WRAP_R), e.wrapR ? 1u : 0u);
        if (e.wrapR) {
            EXPECT_EQ(params.at(GL_TEXTURE_WRAP_R), e.wrap);
        }
    }
    // Four parameters per 2D map, five for the illumination map, all on 2D.
    auto calls = fakegl::callsTo("glTexParameteri");
    // 4 + 4 + 5 = 13. The call log is not cleared after initialize, so the total also shows that
    // begin set no texture parameters of its own.
    EXPECT_EQ(calls.size(), 13u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.args[0], GL_TEXTURE_2D);
    }
}

// A refused load binds nothing new, so filtering and wrapping must not be
// set then: they would land on the texture bound before, the map loaded
// just before it or a texture of the host's.
struct RefusedMapCase {
    const char* name;
    bool diffuseMapEnabled;
    std::vector<std::vector<std::string>> loading;  // the maps the service gives
};
TQS_NAMED_CASE(RefusedMapCase)

class CgTexBumpRefusedMapTest : public CgTexBumpTest,
                                public testing::WithParamInterface<RefusedMapCase> {};

TEST_P(CgTexBumpRefusedMapTest, ParametersReachOnlyTheMapsThatLoaded) {
    const RefusedMapCase& c = GetParam();
    shader.setMaterialName("PlasticMT11040");
    shader.diffuseMapEnabled = c.diffuseMapEnabled;
    textures.acceptAll = false;
    for (const auto& parts : c.loading) {
        textures.available.insert(texturePath(parts));
    }
    // The host's own texture, bound with its own settings.
    GLuint host = 0;
    glGenTextures(1, &host);
    // The host's texture stays bound while initialize runs, so a parameter set after a refused
    // first map would land on it.
    glBindTexture(GL_TEXTURE_2D, host);
    // These four values all differ from the ones the shader gives its maps, so a single stray call
    // changes the copy taken below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    const std::map<GLenum, GLint> hostParameters = fakegl::state().textures[host].parameters;
    ASSERT_EQ(hostParameters.size(), 4u);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Drops the four calls made for the host's texture, so that the count at the end holds only
    // those of initialize.
    fakegl::clearCalls();

    EXPECT_FALSE(shader.initialize(dataDir.c_str()));

    EXPECT_EQ(fakegl::state().textures[host].parameters, hostParameters);
    // Each map that loaded has its own four settings, repeat-wrapped.
    const std::map<GLenum, GLint> mapParameters = {{GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                   {GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
                                                   {GL_TEXTURE_WRAP_S, GL_REPEAT},
                                                   {GL_TEXTURE_WRAP_T, GL_REPEAT}};
    // The loop alone would pass with no textures at all. Counting them proves that each granted
    // map exists and that a refused one left no texture behind.
    size_t maps = 0;
    for (const auto& [name, texture] : fakegl::state().textures) {
        if (name != host) {
            EXPECT_EQ(texture.parameters, mapParameters) << name;
            ++maps;
        }
    }
    EXPECT_EQ(maps, c.loading.size());
    // Four per map is enough here because the illumination map, which takes five, loads in none of
    // the cases. IlluminationRefusedWithDiffuse loads two maps and so expects 8 calls,
    // NormalRefused expects 0.
    EXPECT_EQ(fakegl::countOf("glTexParameteri"), static_cast<int>(4 * c.loading.size()));
}

// The cases differ in which texture is bound at the refusal. In NormalRefused it is still the
// host's, in IlluminationRefused it is the normal map loaded just before.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CgTexBumpRefusedMapTest,
    testing::Values(RefusedMapCase{"IlluminationRefused", false, {kNormal}},
                    RefusedMapCase{"NormalRefused", false, {}},
                    RefusedMapCase{"DiffuseRefused", true, {}},
                    RefusedMapCase{"NormalRefusedAfterDiffuse", true, {kDiffuse}},
                    RefusedMapCase{"IlluminationRefusedWithDiffuse", true, {kDiffuse, kNormal}}),
    tqs::test::CaseName());

TEST_F(CgTexBumpTest, LooksUpItsParametersInOrder) {
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    std::vector<std::string> looked;
    for (const auto& call : fakegl::callsTo("cgGetNamedParameter")) {
        looked.push_back(call.text);
    }
    // The shader's own 17 names follow whatever the base looks up, so only the tail of the log is
    // compared and the base's lookups may change freely.
    const std::vector<std::string> own = {
        "EyeDir",      "DiffuseMap", "NormalMap", "IlluminationMap", "SpecularScale", "LightDir1",
        "LightColor1", "LightSpec1", "LightDir2", "LightColor2",     "LightSpec2",    "LightDir3",
        "LightColor3", "LightSpec3", "LightType", "DiffuseMaterial", "AmbientLight"};
    // Without this check a shorter log would make the iterator arithmetic below step in front of
    // the first element, which is undefined behaviour.
    ASSERT_GE(looked.size(), own.size());
    EXPECT_EQ(std::vector<std::string>(looked.end() - static_cast<long>(own.size()), looked.end()),
              own);
}

TEST_F(CgTexBumpTest, EachLightParameterIsLookedUpOnItsOwnProgram) {
    // LightColor3 and LightSpec1 declared on the other program only: no handle.
    std::vector<Param> vertex = without(bumpVertexParams(), {"LightColor3"});
    vertex.push_back({"LightSpec1", false});
    std::vector<Param> fragment = without(bumpFragmentParams(), {"LightSpec1"});
    fragment.push_back({"LightColor3", false});
    // Overwrites the files SetUp wrote, and must therefore come before initialize reads them.
    writeBumpPrograms("TexBump", vertex, fragment);
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    ASSERT_TRUE(beginDraw(shader, 0, false));
    EXPECT_FALSE(cgstandin::wasSet("LightColor3"));
    EXPECT_FALSE(cgstandin::wasSet("LightSpec1"));
    // The neighbours of the two missing parameters are still uploaded, so the absent handles are
    // skipped one by one and do not cut the rest short.
    for (const char* name : {"LightColor1", "LightColor2", "LightSpec2", "LightSpec3"}) {
        EXPECT_TRUE(cgstandin::wasSet(name)) << name;
    }
}

TEST_F(CgTexBumpTest, WithoutDiffuseMapTheBaseLookupStays) {
    // "ColorMap" is found by the base lookup; the leaf looks for nothing else.
    std::vector<Param> fragment = without(bumpFragmentParams(), {"DiffuseMap"});
    fragment.push_back({"ColorMap", false});
    writeBumpPrograms("TexBump", bumpVertexParams(), fragment);
    shader.diffuseMapEnabled = false;
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    auto lookups = fakegl::callsTo("cgGetNamedParameter");
    int diffuseLookups = 0;
    for (const auto& call : lookups) {
        diffuseLookups += call.text == "DiffuseMap" ? 1 : 0;
    }
    EXPECT_EQ(diffuseLookups, 2);  // the base's first name only, once per pair

    // begin and end leave it alone; suspend and resume still switch it.
    ASSERT_TRUE(beginDraw(shader, 0, false));
    EXPECT_FALSE(cgstandin::wasSet("ColorMap"));
    // Cleared so that the log holds only what suspend and resume do. The same is done again before
    // end, which must not touch the parameter.
    fakegl::clearCalls();
    shader.suspend();
    shader.resume();
    std::vector<std::string> switched;
    for (const auto& call : fakegl::state().calls) {
        if (call.text == "ColorMap") {
            switched.push_back(call.fn);
        }
    }
    EXPECT_EQ(switched, (std::vector<std::string>{"cgGLDisableTextureParameter",
                                                  "cgGLEnableTextureParameter"}));
    fakegl::clearCalls();
    shader.end();
    for (const auto& call : fakegl::state().calls) {
        EXPECT_NE(call.text, "ColorMap") << call.fn;
    }
}

TEST_F(CgTexBumpTest, FailedCompilationLooksUpAndLoadsNothingOfItsOwn) {
    // This is the last of the four files to be compiled. The orthographic pair and the perspective
    // vertex program succeed first, so the failure comes as late as it can.
    std::remove(cgPath("kv_TexBumpp.cg").c_str());
    std::string out = captureStdout([&] { EXPECT_FALSE(shader.initialize(dataDir.c_str())); });
    // The message text is taken from the Cg runtime, so the expected output follows its wording.
    // The shader adds the prefix and, on a second line, the path of the file.
    const std::string readError = cgGetErrorString(static_cast<CGerror>(cgstandin::kFileReadError));
    EXPECT_EQ(out, "ERROR: Cg: " + readError + "\n" + cgPath("kv_TexBumpp.cg") + "\n");
    for (const auto& call : fakegl::callsTo("cgGetNamedParameter")) {
        // Only the base's vertex lookups of the pairs compiled before.
        EXPECT_TRUE(call.text == "WorldViewProj" || call.text == "ModelViewProj" ||
                    call.text == "World" || call.text == "WorldIT" || call.text == "doubleSided")
            << call.text;
    }
    // Not even the base's three maps are asked for, so loading starts only after both pairs have
    // compiled.
    EXPECT_TRUE(textures.requests.empty());

    // initialize printed the error: begin has nothing left to say.
    out = captureStdout([&] { EXPECT_FALSE(beginDraw(shader, 0, false)); });
    EXPECT_EQ(out, "");
}

TEST_F(CgTexBumpTest, WithoutATextureServiceLoadsFail) {
    // SetUp has set the service, so it is taken away again here. The program files are all in
    // place, which leaves the maps as the reason for the failure.
    shader.textureService = nullptr;
    EXPECT_FALSE(shader.initialize(dataDir.c_str()));
}

TEST_F(CgTexBumpTest, InvalidateForgetsTheLeafHandlesToo) {
    ASSERT_TRUE(shader.initialize(dataDir.c_str()));
    shader.invalidate();
    EXPECT_EQ(cgstandin::liveProgramCount(), 0);
    // Every upload without a presence test now meets an absent handle, and
    // the ones with a test are skipped: nothing reaches a stale handle.
    fakegl::clearCalls();
    std::string out = captureStdout([&] { beginDraw(shader, 0, false); });
    for (const auto& call : fakegl::state().calls) {
        EXPECT_NE(call.text, "<unknown>") << call.fn;
    }
    // LightDir1 and AmbientLight stand for the leaf's own uploads: with their handles forgotten,
    // neither may receive a value.
    EXPECT_FALSE(cgstandin::wasSet("LightDir1"));
    EXPECT_FALSE(cgstandin::wasSet("AmbientLight"));
}

}  // namespace
}  // namespace cgtest
