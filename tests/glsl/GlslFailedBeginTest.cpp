// A begin (or resume) that fails after making our program current: the host
// calls no end then and may make its own program current, so nothing of ours
// may stay current and no setter may write into the host's program.
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/NamedCase.h"

namespace glsltest {
namespace {

using fakegl::state;

// A host service that loads every map but reports its own target for the
// diffuse map.
class WrongTargetService final : public FakeTextureService {
  public:
    explicit WrongTargetService(uint32_t diffuseTarget) : diffuseTarget_(diffuseTarget) {
        acceptAll = true;
    }
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        const uint32_t name = FakeTextureService::loadTexture2D(path, flags, target);
        if (name != 0 && std::string(path).find("diffusemap") != std::string::npos) {
            *target = diffuseTarget_;
        }
        return name;
    }

  private:
    uint32_t diffuseTarget_;
};

struct FailedBeginCase {
    const char* name;
    uint32_t diffuseTarget;  // what the service reports for the 2D diffuse map
    // An error raised at the nth call of fn, when fn is not null.
    const char* fn;
    int nth;
};
TQS_NAMED_CASE(FailedBeginCase)

std::vector<std::string> texEnvUniforms() {
    std::vector<std::string> all = allStandardUniforms();
    for (const std::string& u : extraUniforms()) {
        all.push_back(u);
    }
    return all;
}

class LeafHostTest : public GlslTest {
  protected:
    void SetUp() override {
        GlslTest::SetUp();
        writeTexEnvPrograms("Bump", texEnvUniforms());
    }
    // The factory's leaf, initialized through `service`.
    std::unique_ptr<GlslTexEnvShader> makeShader(TextureService& service) {
        auto shader = std::make_unique<GlslTexEnvShader>(3);
        shader->setMaterialName("PlasticMT11040");
        shader->setProgramName("Bump");
        shader->textureService = &service;
        EXPECT_TRUE(shader->initialize(dir->root().c_str()));
        return shader;
    }
    static bool begin(GlslTexEnvShader& shader) {
        const std::vector<float> view = viewMatrix(0, 0, 1);
        return shader.begin(0x808080, nullptr, view.data(), 0, true, nullptr, 0);
    }
};

class FailedBeginTest : public LeafHostTest,
                        public ::testing::WithParamInterface<FailedBeginCase> {};

constexpr GLhandleARB kHostProgram = 0x7777;

TEST_P(FailedBeginTest, LeavesNothingOfOursCurrentAndTheSettersWriteNothing) {
    const FailedBeginCase& c = GetParam();
    WrongTargetService service(c.diffuseTarget);
    std::unique_ptr<GlslTexEnvShader> shader = makeShader(service);
    if (c.fn != nullptr) {
        fakegl::clearCalls();  // the nth call counts from here
        state().errorInjections.push_back({c.fn, c.nth, GL_INVALID_OPERATION});
    }
    EXPECT_FALSE(begin(*shader));
    EXPECT_EQ(state().currentProgram, 0u) << "our program stayed current";
    EXPECT_FALSE(shader->programBound);
    EXPECT_TRUE(state().pendingErrors.empty());
    // The host goes on with its own program, calling no end.
    state().currentProgram = kHostProgram;
    fakegl::clearCalls();
    shader->setDoubleSided(1);
    shader->setColor(0x0000FF);
    EXPECT_EQ(fakegl::countOf("glUniform1fARB"), 0);
    EXPECT_EQ(fakegl::countOf("glUniform4fvARB"), 0);
    EXPECT_EQ(state().currentProgram, kHostProgram);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedBeginTest,
    ::testing::Values(
        // glBindTexture with these targets raises GL_INVALID_ENUM (0, 0xDEAD)
        // or GL_INVALID_OPERATION (a 2D name on another target).
        FailedBeginCase{"DiffuseTargetZero", 0, nullptr, 0},
        FailedBeginCase{"DiffuseTarget3D", GL_TEXTURE_3D, nullptr, 0},
        FailedBeginCase{"DiffuseTargetCubeMap", GL_TEXTURE_CUBE_MAP, nullptr, 0},
        FailedBeginCase{"DiffuseTargetDEAD", 0xDEAD, nullptr, 0},
        // The error check right after the program was made current.
        FailedBeginCase{"ErrorAtUse", GL_TEXTURE_2D, "glUseProgramObjectARB", 1},
        // The leaf's own uploads after the base's: zUnitVec is its one vec3.
        FailedBeginCase{"ErrorInTheLeafsUploads", GL_TEXTURE_2D, "glUniform3fvARB", 1}),
    tqs::test::CaseName());

struct ResumeCase {
    const char* name;
    bool hostErrorPending;  // the host left an error pending before resume
    bool resumeRaises;      // resume's own bind raises one
    bool boundAfter;
};
TQS_NAMED_CASE(ResumeCase)

class ResumeErrorTest : public LeafHostTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeErrorTest, UnbindsOnlyOnItsOwnError) {
    const ResumeCase& c = GetParam();
    WrongTargetService service(GL_TEXTURE_2D);
    std::unique_ptr<GlslTexEnvShader> shader = makeShader(service);
    ASSERT_TRUE(begin(*shader));
    const GLhandleARB ours = state().currentProgram;
    ASSERT_NE(ours, 0u);
    shader->suspend();
    ASSERT_EQ(state().currentProgram, 0u);
    fakegl::clearCalls();
    if (c.hostErrorPending) {
        state().pendingErrors.push_back(GL_INVALID_VALUE);
    }
    if (c.resumeRaises) {
        state().errorInjections.push_back({"glUseProgramObjectARB", 1, GL_INVALID_OPERATION});
    }
    shader->resume();
    EXPECT_EQ(state().currentProgram, c.boundAfter ? ours : 0u);
    EXPECT_EQ(shader->programBound, c.boundAfter);
    EXPECT_TRUE(state().pendingErrors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeErrorTest,
                         ::testing::Values(ResumeCase{"NoError", false, false, true},
                                           ResumeCase{"HostsPendingError", true, false, true},
                                           ResumeCase{"ItsOwnError", false, true, false}),
                         tqs::test::CaseName());

}  // namespace
}  // namespace glsltest
