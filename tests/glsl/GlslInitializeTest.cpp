// What initialize refuses, and the operations without a resolved table.
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/NamedCase.h"

namespace glsltest {
namespace {

using fakegl::state;

// One row of the table. setup alters the fake GL state after the shader object exists and just
// before initialize runs; nullDirectory passes a null pointer in place of the real root; expectOk
// picks which half of the test's checks applies.
struct InitializeCase {
    const char* name;
    void (*setup)();
    bool nullDirectory;
    bool expectOk;
};

TQS_NAMED_CASE(InitializeCase)

void noChange() {}
// Two errors, not one: the test expects the list to be empty afterwards, so initialize has to read
// errors until none is left. A single read would leave the second pending.
void pendingError() {
    state().pendingErrors = {GL_INVALID_OPERATION, GL_INVALID_VALUE};
}
// Both drawing flags are set as well, so the generic flag alone has to cause the refusal.
void genericFormat() {
    state().pixelFormatFlags =
        platform::kPfdDrawToWindow | platform::kPfdSupportOpenGl | platform::kPfdGenericFormat;
}
// The flags word is not zero, yet holds neither the window nor the OpenGL flag. The next two
// setups show that either one of those is enough.
void noDrawingFlag() {
    state().pixelFormatFlags = fakegl::kPfdDoubleBuffer;
}
void windowOnly() {
    state().pixelFormatFlags = platform::kPfdDrawToWindow;
}
void openGlOnly() {
    state().pixelFormatFlags = platform::kPfdSupportOpenGl;
}
// Together with fourUnits this pins the limit: 3 units are refused, 4 are accepted.
void threeUnits() {
    state().maxTextureUnits = 3;
}
void fourUnits() {
    state().maxTextureUnits = 4;
}

class InitializeRefusal : public GlslTest, public ::testing::WithParamInterface<InitializeCase> {};

TEST_P(InitializeRefusal, RefusesBeforeBuildingAnything) {
    const InitializeCase& c = GetParam();
    writeTestPrograms(allStandardUniforms());
    TestShaderObject shader;
    shader.textureService = &textures;
    // Setup comes after construction, so the constructor still sees the fixture's normal state,
    // and before clearCalls, so the counts below cover initialize alone.
    c.setup();
    fakegl::clearCalls();

    const bool ok = shader.initialize(c.nullDirectory ? nullptr : dir->root().c_str());

    EXPECT_EQ(ok, c.expectOk);
    // Errors are consumed whichever way it went.
    EXPECT_TRUE(state().pendingErrors.empty());
    // An accepted row must leave a linked program in set 0, variant 0, tied to the context that
    // was current during the call. The return keeps it away from the refusal checks.
    if (c.expectOk) {
        EXPECT_NE(shader.owner.set(0).program(0), 0u);
        EXPECT_EQ(shader.owner.contextInUse(), state().currentContext);
        EXPECT_EQ(shader.owner.set(0).linkedIn(0), state().currentContext);
        return;
    }
    // A refusal has to come before the first side effect: no program object, no recorded context,
    // no directory stored and no texture requested.
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 0);
    EXPECT_EQ(shader.owner.contextCount(), 0);
    EXPECT_TRUE(shader.shaderDir.empty());
    EXPECT_TRUE(shader.textureDir.empty());
    EXPECT_TRUE(textures.requests.empty());
    // The null directory is refused before even an error read. The other rows are decided by GL or
    // pixel format state, so no such claim is made for them.
    if (c.nullDirectory) {
        EXPECT_TRUE(fakegl::callNames().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitializeRefusal,
    ::testing::Values(InitializeCase{"PendingError", pendingError, false, false},
                      InitializeCase{"GenericPixelFormat", genericFormat, false, false},
                      InitializeCase{"NoDrawingFlag", noDrawingFlag, false, false},
                      InitializeCase{"FewerThanFourUnits", threeUnits, false, false},
                      InitializeCase{"NullDirectory", noChange, true, false},
                      InitializeCase{"WindowFlagSuffices", windowOnly, false, true},
                      InitializeCase{"OpenGlFlagSuffices", openGlOnly, false, true},
                      InitializeCase{"FourUnitsSuffice", fourUnits, false, true}),
    tqs::test::CaseName());

class InitializeTest : public GlslTest {};

// The leaf checks the directory before anything else. The error queued beforehand is still pending
// after the call, and the leaf's own file and subdirectory names stay empty even though a program
// name was set.
TEST_F(InitializeTest, TexEnvWithNullDirectoryChangesNothing) {
    GlslTexEnvShader shader(0);
    shader.setProgramName("Bump");
    shader.textureService = &textures;
    state().pendingErrors = {GL_INVALID_ENUM};
    fakegl::clearCalls();
    EXPECT_FALSE(shader.initialize(nullptr));
    EXPECT_TRUE(fakegl::callNames().empty());
    EXPECT_EQ(state().pendingErrors.size(), 1u);
    EXPECT_TRUE(shader.vertexFile.empty());
    EXPECT_TRUE(shader.materialSubdir.empty());
    EXPECT_TRUE(shader.shaderDir.empty());
}

TEST_F(InitializeTest, RecordsContextAndDirectories) {
    writeTestPrograms(allStandardUniforms());
    TestShaderObject shader;
    shader.textureService = &textures;
    ASSERT_TRUE(shader.initialize(dir->root().c_str()));
    EXPECT_EQ(shader.owner.setInUse(), 0);
    EXPECT_EQ(shader.owner.contextInUse(), state().currentContext);
    EXPECT_EQ(shader.owner.set(0).linkedIn(0), state().currentContext);
    // The paths are built from the root by plain appending: a root of "/r" gives "/r/gl2",
    // "/r/textures", "/r/gl2/o.vert" and "/r/gl2/o.frag".
    EXPECT_EQ(shader.shaderDir, dir->root() + "/gl2");
    EXPECT_EQ(shader.textureDir, dir->root() + "/textures");
    EXPECT_EQ(shader.vertexPath, dir->root() + "/gl2/o.vert");
    EXPECT_EQ(shader.fragmentPath, dir->root() + "/gl2/o.frag");
}

// With the table unresolved no operation may reach an entry point: a null
// entry would crash, a half-filled table belongs to an unfit driver.
class UnloadedEntryPoints : public GlslTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnloadedEntryPoints, NoOperationCallsThroughTheTable) {
    // The entry point has to be withheld before the shader is constructed, because construction
    // fills the table. The ASSERT below confirms that one missing name leaves the whole table
    // unloaded.
    state().withheldProcs = {GetParam()};
    writeTexEnvPrograms("Bump", allStandardUniforms());
    GlslTexEnvShader shader(0);
    ASSERT_FALSE(glcaps::glslEntryPointsLoaded());
    shader.setProgramName("Bump");
    shader.textureService = &textures;
    fakegl::clearCalls();
    const std::vector<float> view = viewMatrix(0, 0, 1);

    EXPECT_FALSE(shader.initialize(dir->root().c_str()));
    EXPECT_FALSE(shader.begin(0xFFFFFF, nullptr, view.data(), 0, true, nullptr, 0));
    shader.resume();
    EXPECT_FALSE(shader.programBound);
    // The flag is forced because a setter may do nothing when no program is bound; it would then
    // pass without showing that the table is respected.
    shader.programBound = true;  // as if a program were in use
    shader.setDoubleSided(true);
    shader.setColor(0x123456);
    shader.resume();
    EXPECT_TRUE(shader.end());
    // Set again so that suspend runs with the flag raised, whatever end did to it.
    shader.programBound = true;
    shader.suspend();

    EXPECT_TRUE(entryPointCalls().empty());
    EXPECT_TRUE(textures.requests.empty());
    EXPECT_TRUE(state().programs.empty());
}

// Either name missing on its own must be enough: one belongs to the shader object extension, the
// other selects the active texture unit.
INSTANTIATE_TEST_SUITE_P(Withheld, UnloadedEntryPoints,
                         ::testing::Values("glAttachObjectARB", "glActiveTexture"));

}  // namespace
}  // namespace glsltest
