// The leaf: source and folder names, the four extra uniforms, and its
// error draining around initialize and begin.
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/NamedCase.h"

namespace glsltest {
namespace {

using fakegl::state;

// The line break in the search text makes the whole name count, not just its beginning. The lookup
// uses find, so an unknown handle, 0 included, answers false and adds no entry to the fake's
// programs.
bool programHasSource(GLhandleARB program, const std::string& file) {
    auto p = state().programs.find(program);
    return p != state().programs.end() &&
           p->second.attachedSources.find("// file: " + file + "\n") != std::string::npos;
}

// Holds the shader by pointer so that it is made only after the base SetUp has reset the fake and
// the shared programs. As a member of the derived class it is destroyed before the base's texture
// service, to which it keeps a pointer.
class TexEnvTest : public GlslTest {
  protected:
    void SetUp() override {
        GlslTest::SetUp();
        shader = std::make_unique<GlslTexEnvShader>(3);
        shader->textureService = &textures;
    }
    // The factory's naming.
    void nameAsFactory() {
        // Goes before initialize, which reads the names. A test that skips it gets the
        // constructor's kv_TexEnv sources, not the kv_Bump ones that writeTexEnvPrograms("Bump")
        // writes.
        shader->setMaterialName("PlasticMT11040");
        shader->setProgramName("Bump");
    }
    bool initialize() { return shader->initialize(dir->root().c_str()); }
    // Leaves the program bound on success; a test that begins twice calls end in between. True
    // draws with program 0 of the set, false with program 1, the orthographic one.
    bool begin(bool perspective = true) {
        const std::vector<float> view = viewMatrix(0, 0, 1);
        return shader->begin(0x808080, nullptr, view.data(), 0, perspective, nullptr, 0);
    }
    // Reads program 0 of set 0 only, so values sent by begin(false) do not show up here.
    std::vector<float> sent(const std::string& name) const {
        return fakegl::uniformValue(shader->owner.set(0).program(0), name);
    }

    std::unique_ptr<GlslTexEnvShader> shader;
};

struct NamingCase {
    const char* name;
    const char* programName;         // null: setProgramName is not called
    // Perspective vertex and fragment, orthographic vertex and fragment, then the fallbacks in the
    // same order. The test compares by position, so its list of members must keep this order.
    std::vector<std::string> files;  // the eight members, first pairs then fallbacks
};

TQS_NAMED_CASE(NamingCase)

class SourceNames : public TexEnvTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(SourceNames, FollowTheProgramName) {
    const NamingCase& c = GetParam();
    // Null and "" are different cases: null leaves the constructor's names, which have no
    // fallbacks, while "" is a name like any other and gives "kv_.vert" and "kv__alt.vert".
    if (c.programName != nullptr) {
        shader->setProgramName(c.programName);
    }
    // Only the first four files are created. The fallbacks do not exist, so a successful
    // initialize must have used the main pairs.
    writePair(*dir, c.files[0], c.files[1], allStandardUniforms());
    writePair(*dir, c.files[2], c.files[3], allStandardUniforms());
    ASSERT_TRUE(initialize());
    const std::vector<std::string> members = {
        shader->vertexFile,         shader->fragmentFile,        shader->orthoVertexFile,
        shader->orthoFragmentFile,  shader->altVertexFile,       shader->altFragmentFile,
        shader->orthoAltVertexFile, shader->orthoAltFragmentFile};
    EXPECT_EQ(members, c.files);
    EXPECT_TRUE(programHasSource(shader->owner.set(0).program(0), c.files[0]));
    EXPECT_TRUE(programHasSource(shader->owner.set(0).program(0), c.files[1]));
    EXPECT_TRUE(programHasSource(shader->owner.set(0).program(1), c.files[2]));
    EXPECT_TRUE(programHasSource(shader->owner.set(0).program(1), c.files[3]));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceNames,
    ::testing::Values(NamingCase{"Bump",
                                 "Bump",
                                 {"kv_Bump.vert", "kv_Bump.frag", "kv_Bump_ortho.vert",
                                  "kv_Bump_ortho.frag", "kv_Bump_alt.vert", "kv_Bump_alt.frag",
                                  "kv_Bump_ortho_alt.vert", "kv_Bump_ortho_alt.frag"}},
                      NamingCase{"Defaults",
                                 nullptr,
                                 {"kv_TexEnv.vert", "kv_TexEnv.frag", "kv_TexEnv_ortho.vert",
                                  "kv_TexEnv_ortho.frag", "", "", "", ""}},
                      NamingCase{"EmptyName",
                                 "",
                                 {"kv_.vert", "kv_.frag", "kv__ortho.vert", "kv__ortho.frag",
                                  "kv__alt.vert", "kv__alt.frag", "kv__ortho_alt.vert",
                                  "kv__ortho_alt.frag"}}),
    tqs::test::CaseName());

// The perspective program fails in its vertex source and the orthographic one in its fragment
// source, so both stages are shown to lead to the fallback. Each program takes its own alt pair,
// and initialize still answers true.
TEST_F(TexEnvTest, BumpFallsBackToItsAltSources) {
    nameAsFactory();
    dir->writeSource("kv_Bump.vert", sourceText("kv_Bump.vert", {}, kCompileFail));
    dir->writeSource("kv_Bump.frag", sourceText("kv_Bump.frag", {}));
    dir->writeSource("kv_Bump_ortho.vert", sourceText("kv_Bump_ortho.vert", {}));
    dir->writeSource("kv_Bump_ortho.frag", sourceText("kv_Bump_ortho.frag", {}, kCompileFail));
    writePair(*dir, "kv_Bump_alt.vert", "kv_Bump_alt.frag", {});
    writePair(*dir, "kv_Bump_ortho_alt.vert", "kv_Bump_ortho_alt.frag", {});
    ASSERT_TRUE(initialize());
    EXPECT_TRUE(programHasSource(shader->owner.set(0).program(0), "kv_Bump_alt.vert"));
    EXPECT_TRUE(programHasSource(shader->owner.set(0).program(1), "kv_Bump_ortho_alt.frag"));
}

// The constructor's fallback names are empty, so a source that does not compile ends the build.
// The orthographic pair is valid, which leaves the perspective one as the only cause of the
// failure.
TEST_F(TexEnvTest, DefaultsCannotFallBack) {
    dir->writeSource("kv_TexEnv.vert", sourceText("kv_TexEnv.vert", {}, kCompileFail));
    dir->writeSource("kv_TexEnv.frag", sourceText("kv_TexEnv.frag", {}));
    writePair(*dir, "kv_TexEnv_ortho.vert", "kv_TexEnv_ortho.frag", {});
    EXPECT_FALSE(initialize());
    EXPECT_EQ(shader->owner.set(0).program(0), 0u);
    // One source was handed to GL: the build stopped at the vertex source, before its fragment
    // source and before the orthographic pair.
    EXPECT_EQ(fakegl::countOf("glShaderSourceARB"), 1);
}

TEST_F(TexEnvTest, MapsComeFromTheMaterialAndIllumFolders) {
    nameAsFactory();
    writeTexEnvPrograms("Bump", texEnvUniforms());
    ASSERT_TRUE(initialize());
    EXPECT_EQ(shader->materialSubdir, "/PlasticMT11040");
    EXPECT_EQ(shader->illumSubdir, "/bumpShaders");
    // This local hides the fixture's texture service of the same name, hence this->textures below.
    const std::string textures = dir->root() + "/textures";
    // Comparing whole vectors checks the load order as well, and that there is no fifth request.
    // Three maps come from the material's folder; the illumination map comes from the fixed
    // bumpShaders folder, whatever the material.
    EXPECT_EQ(this->textures.requestedPaths(),
              (std::vector<std::string>{textures + "/PlasticMT11040/diffusemap.dds",
                                        textures + "/bumpShaders/specilluminationmap_ogl.dds",
                                        textures + "/PlasticMT11040/normalmap.dds",
                                        textures + "/PlasticMT11040/cubemap.dds"}));
}

TEST_F(TexEnvTest, MaterialRenamedLaterKeepsLoadedMaps) {
    nameAsFactory();
    writeTexEnvPrograms("Bump", texEnvUniforms());
    ASSERT_TRUE(initialize());
    shader->setMaterialName("AlloyMagnesium");
    ASSERT_TRUE(initialize());
    EXPECT_EQ(shader->materialSubdir, "/AlloyMagnesium");
    // The four requests are those of the first initialize. The second one takes the new folder
    // name but asks for nothing, as the slots are already loaded.
    EXPECT_EQ(textures.requests.size(), 4u);
}

// The first three values are what the test sets, the last three what the program must then hold.
// With materialSpecular false the setters are not called, so the zeros in specular and shininess
// are placeholders and are not expected in the program.
struct ExtraCase {
    const char* name;
    bool materialSpecular;
    float specular;
    float shininess;
    std::vector<float> specularMaterial;
    float specularScale;
    float shininessSent;
};

TQS_NAMED_CASE(ExtraCase)

class ExtraUniforms : public TexEnvTest, public ::testing::WithParamInterface<ExtraCase> {};

TEST_P(ExtraUniforms, SentAfterTheStandardOnes) {
    const ExtraCase& c = GetParam();
    nameAsFactory();
    writeTexEnvPrograms("Bump", texEnvUniforms());
    ASSERT_TRUE(initialize());
    if (c.materialSpecular) {
        shader->setUseMaterialSpecular(true);
        shader->setSpecular(c.specular);
        shader->setShininess(c.shininess);
    }
    // Drops the calls made by initialize, so that the order check at the end sees those of begin
    // alone.
    fakegl::clearCalls();
    ASSERT_TRUE(begin());
    expectFloats(sent("specularMaterial"), c.specularMaterial, "specularMaterial");
    // zUnitVec is the only vec3 the sources declare, which lets glUniform3fvARB stand for the
    // extra uploads in the order check below.
    expectFloats(sent("zUnitVec"), {0, 0, 1}, "zUnitVec");
    expectFloats(sent("specularScale"), {c.specularScale}, "specularScale");
    expectFloats(sent("shininess"), {c.shininessSent}, "shininess");
    // After the base class's uploads, which end with the two-sided flag.
    EXPECT_GT(fakegl::indexOf("glUniform3fvARB"), fakegl::indexOf("glGetBooleanv"));
}

// In the second case the specular value 0.5 appears in the first three components of
// specularMaterial and the shininess 0.25 is sent unchanged. The fourth component and
// specularScale move with them, from 39.68 to 32 and from 1.4 to 0.875.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtraUniforms,
    ::testing::Values(
        ExtraCase{"ConstructorValues", false, 0, 0, {1.0f, 1.0f, 1.0f, 39.68f}, 1.4f, 0.7f},
        ExtraCase{"MaterialSpecular", true, 0.5f, 0.25f, {0.5f, 0.5f, 0.5f, 32.0f}, 0.875f, 0.25f}),
    tqs::test::CaseName());

// The shadow covers the four extra uniforms too: unchanged, none is sent;
// a changed setter sends what it changes.
TEST_F(TexEnvTest, ExtraUniformsAreSentWhenTheyChange) {
    nameAsFactory();
    writeTexEnvPrograms("Bump", texEnvUniforms());
    ASSERT_TRUE(initialize());
    ASSERT_TRUE(begin());
    ASSERT_TRUE(shader->end());
    // The first begin has filled the shadow. Only the second one, with the same arguments, is
    // counted from here, and it must send no float uniform, standard or extra.
    fakegl::clearCalls();
    ASSERT_TRUE(begin());
    ASSERT_TRUE(shader->end());
    EXPECT_EQ(fakegl::countOf("glUniform4fvARB"), 0);
    EXPECT_EQ(fakegl::countOf("glUniform3fvARB"), 0);
    EXPECT_EQ(fakegl::countOf("glUniform1fvARB"), 0);
    // Changes one input after end, so the next begin has a single difference to send: one
    // glUniform1fvARB for "shininess", while specularScale keeps its 1.4.
    shader->setShininess(0.5f);
    fakegl::clearCalls();
    ASSERT_TRUE(begin());
    // Only "shininess" follows the shininess while material specular is off.
    EXPECT_EQ(fakegl::countOf("glUniform1fvARB"), 1);
    EXPECT_EQ(fakegl::countOf("glUniform4fvARB"), 0);
    expectFloats(sent("shininess"), {0.5f}, "shininess");
    expectFloats(sent("specularScale"), {1.4f}, "specularScale");
}

TEST_F(TexEnvTest, ExtraLocationsFillTheColumnsOfTheSlot) {
    nameAsFactory();
    // The two programs declare different extras, so each lookup has one name to find and others to
    // miss. A location stored under the wrong program or column would show.
    writePair(*dir, "kv_Bump.vert", "kv_Bump.frag", {"vec4 eyeDir", "float shininess"});
    writePair(*dir, "kv_Bump_ortho.vert", "kv_Bump_ortho.frag", {"vec3 zUnitVec"});
    ASSERT_TRUE(initialize());
    const auto& perspective = state().programs[shader->owner.set(0).program(0)];
    // A reference, not a copy: the size check at the end has to see the value that begin(false)
    // stores later.
    const auto& ortho = state().programs[shader->owner.set(0).program(1)];
    const int shininess = static_cast<int>(ExtraUniform::Shininess);
    const int zUnit = static_cast<int>(ExtraUniform::ZUnitVec);
    EXPECT_EQ(shader->owner.set(0).record(0).extraLocations[shininess],
              perspective.uniformLocations.at("shininess"));
    // -1 is GL's answer for a name the program lacks. Zero would not do as a mark for "none",
    // because it is a valid location.
    EXPECT_EQ(shader->owner.set(0).record(1).extraLocations[shininess], -1);
    EXPECT_EQ(shader->owner.set(0).record(0).extraLocations[zUnit], -1);
    EXPECT_EQ(shader->owner.set(0).record(1).extraLocations[zUnit],
              ortho.uniformLocations.at("zUnitVec"));
    // Set 1 has not been built, and its columns must read -1 as well, not zero.
    EXPECT_EQ(shader->owner.set(1).record(0).extraLocations[zUnit], -1);
    // The orthographic program gets only what it declares.
    ASSERT_TRUE(begin(false));
    const GLhandleARB orthoProgram = shader->owner.set(0).program(1);
    expectFloats(fakegl::uniformValue(orthoProgram, "zUnitVec"), {0, 0, 1}, "zUnitVec");
    // The single value is zUnitVec; a standard uniform sent to this program would raise the count.
    EXPECT_EQ(ortho.uniformValues.size(), 1u);
}

TEST_F(TexEnvTest, PendingErrorBeforeInitializeAndBeginIsCleared) {
    nameAsFactory();
    writeTexEnvPrograms("Bump", texEnvUniforms());
    // Two errors, because glGetError hands back one at a time: a single call would leave the
    // second pending. Errors raised before initialize or begin must not make them fail.
    state().pendingErrors = {GL_INVALID_ENUM, GL_INVALID_VALUE};
    EXPECT_TRUE(initialize());
    EXPECT_TRUE(state().pendingErrors.empty());
    state().pendingErrors = {GL_INVALID_OPERATION};
    EXPECT_TRUE(begin());
    EXPECT_TRUE(state().pendingErrors.empty());
}

TEST_F(TexEnvTest, ErrorInTheExtraUploadsFailsBeginAndIsDrained) {
    nameAsFactory();
    writeTexEnvPrograms("Bump", texEnvUniforms());
    ASSERT_TRUE(initialize());
    // Set after initialize, so that only begin can meet the error. Begin must then undo its own
    // work: it answers false with programBound off and no program current.
    state().errorInjections = {{"glUniform1fvARB", 1, GL_INVALID_OPERATION}};
    EXPECT_FALSE(begin());
    EXPECT_TRUE(state().pendingErrors.empty());
    EXPECT_FALSE(shader->programBound);
    EXPECT_EQ(state().currentProgram, 0u);
}

TEST_F(TexEnvTest, ErrorDuringTheBuildFailsInitializeAndIsDrained) {
    nameAsFactory();
    writeTexEnvPrograms("Bump", texEnvUniforms());
    // The sources carry no fail marker, so they compile and link. The GL error raised during the
    // location lookups is alone what makes initialize answer false.
    state().errorInjections = {{"glGetUniformLocationARB", 3, GL_INVALID_OPERATION}};
    EXPECT_FALSE(initialize());
    EXPECT_TRUE(state().pendingErrors.empty());
}

TEST_F(TexEnvTest, FailedBaseBeginSendsNoExtraUniform) {
    nameAsFactory();
    writeTexEnvPrograms("Bump", texEnvUniforms());
    ASSERT_TRUE(initialize());
    // A new context on a software pixel format cannot get programs.
    state().currentContext = reinterpret_cast<const void*>(0x7000);
    state().pixelFormatFlags = 0x64;
    EXPECT_FALSE(begin());
    // No begin has succeeded in this test, so a stored value could only come from the failed one.
    // All programs are checked, since those built by initialize are still there and could have
    // received it.
    for (const auto& [handle, program] : state().programs) {
        EXPECT_TRUE(program.uniformValues.empty()) << "program " << handle;
    }
}

TEST_F(TexEnvTest, WithoutExtraNamesBeginIsTheBaseOne) {
    nameAsFactory();
    // None of the four extra names is declared, so their lookups find nothing and begin has only
    // the base class's values to send.
    writeTexEnvPrograms("Bump", allStandardUniforms());
    ASSERT_TRUE(initialize());
    ASSERT_TRUE(begin());
    // The program holds the standard uniforms and nothing else.
    EXPECT_EQ(state().programs[shader->owner.set(0).program(0)].uniformValues.size(),
              allStandardUniforms().size());
    // The colour is ignored under the constructor's flags.
    expectFloats(sent("matColor"), {1, 1, 1, 1}, "matColor");
    expectFloats(sent("ambientLight"), {0.2f, 0.2f, 0.2f, 1.0f}, "ambientLight");
}

// The program is still bound when the colour is set, the one state in which a setter could upload
// at once. The test asks for no GL call of any kind, not just for no uniform.
TEST_F(TexEnvTest, SetColorHasNoEffectEvenWhileBound) {
    nameAsFactory();
    writeTexEnvPrograms("Bump", texEnvUniforms());
    ASSERT_TRUE(initialize());
    ASSERT_TRUE(begin());
    fakegl::clearCalls();
    shader->setColor(0x0000FF);
    EXPECT_TRUE(fakegl::callNames().empty());
}

}  // namespace
}  // namespace glsltest
