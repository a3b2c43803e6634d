// Building a slot's two programs: fallbacks, failures and reading sources.
#include <cstdint>
#include <filesystem>
#include <ostream>

#include "glcaps/GlslEntryPoints.h"
#include "tests/foundation/FifoGuard.h"
#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/NamedCase.h"

namespace glsltest {
namespace {

using fakegl::state;

// Whether any shader object was given the source of `file`.
bool sourceWasRead(const std::string& file) {
    // Entries stay in the fake's map after their shader is deleted, with only a deleted flag set,
    // so a source that was handed over and then thrown away in a failed build still counts as
    // read.
    for (const auto& entry : state().shaders) {
        // The marker is matched as a whole line, so a file name that merely begins or ends like
        // another one does not match.
        if (entry.second.source.find("// file: " + file + "\n") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Looks at what was attached to one program, where sourceWasRead looks at all shader objects; a
// test needs this one to tell which pair a program was really built from. A handle without an
// entry gives false.
bool programHasSource(GLhandleARB program, const std::string& file) {
    auto p = state().programs.find(program);
    return p != state().programs.end() &&
           p->second.attachedSources.find("// file: " + file + "\n") != std::string::npos;
}

// Leaves the source files to the tests: the first pairs and the fallbacks exist only where a test
// writes them, so leaving out a call is itself a way to set up a missing file.
class ProgramBuildTest : public GlslTest {
  protected:
    void SetUp() override {
        // The base set-up gives a fresh fake, so it has to run before the shader object is made.
        GlslTest::SetUp();
        shader = std::make_unique<TestShaderObject>();
        // The object only borrows this pointer. It is a member of this class and so is destroyed
        // before the base fixture's parts.
        shader->textureService = &textures;
    }
    // Writes both fallback pairs in a form that builds, so a first pair that fails to read or
    // compile still ends in success.
    void writeFallbacks() {
        writePair(*dir, FileNames::altVertex, FileNames::altFragment, {"vec4 eyeDir"});
        writePair(*dir, FileNames::orthoAltVertex, FileNames::orthoAltFragment, {"vec4 eyeDir"});
    }
    bool initialize() { return shader->initialize(dir->root().c_str()); }

    std::unique_ptr<TestShaderObject> shader;
};

// One way to break the first perspective pair. A write flag of false leaves that file missing, and
// its extra text is then not used; otherwise the extra text goes into the source to make the fake
// fail at compiling or linking.
struct FirstPairCase {
    const char* name;
    bool writeVertex;
    bool writeFragment;
    const char* vertexExtra;
    const char* fragmentExtra;
    bool expectFallback;  // false: the build fails without trying it
};

TQS_NAMED_CASE(FirstPairCase)

class FirstPairFailure : public ProgramBuildTest,
                         public ::testing::WithParamInterface<FirstPairCase> {};

// With VertexMissing, the read fails, the fallback pair is built and initialize succeeds. With
// LinkFails, both sources are read and compile, the link fails and the build stops there with the
// fallbacks unread.
TEST_P(FirstPairFailure, FallbackOnlyForReadAndCompileFailures) {
    const FirstPairCase& c = GetParam();
    if (c.writeVertex) {
        dir->writeSource(FileNames::vertex,
                         sourceText(FileNames::vertex, {"vec4 eyeDir"}, c.vertexExtra));
    }
    if (c.writeFragment) {
        dir->writeSource(FileNames::fragment, sourceText(FileNames::fragment, {}, c.fragmentExtra));
    }
    // The orthographic pair is good in all cases, so the result depends on the perspective pair
    // alone.
    writePair(*dir, FileNames::orthoVertex, FileNames::orthoFragment, {"vec4 eyeDir"});
    writeFallbacks();

    const bool ok = initialize();

    // The fallback pair always builds here, so trying it and succeeding are the same thing, and
    // one flag serves for both.
    EXPECT_EQ(ok, c.expectFallback);
    EXPECT_EQ(sourceWasRead(FileNames::altVertex), c.expectFallback);
    if (c.expectFallback) {
        EXPECT_TRUE(programHasSource(shader->owner.set(0).program(0), FileNames::altVertex));
        EXPECT_TRUE(programHasSource(shader->owner.set(0).program(0), FileNames::altFragment));
        // The orthographic program had a good first pair.
        EXPECT_TRUE(programHasSource(shader->owner.set(0).program(1), FileNames::orthoVertex));
    } else {
        EXPECT_EQ(shader->owner.set(0).program(0), 0u);
        EXPECT_EQ(shader->owner.set(0).program(1), 0u);
        EXPECT_EQ(fakegl::liveProgramCount(), 0);
        // One creation means that neither a second try nor the orthographic program was started
        // after the failed link; the live count of zero shows that this one program was deleted
        // again.
        EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstPairFailure,
    ::testing::Values(FirstPairCase{"VertexMissing", false, true, "", "", true},
                      FirstPairCase{"FragmentMissing", true, false, "", "", true},
                      FirstPairCase{"VertexDoesNotCompile", true, true, kCompileFail, "", true},
                      FirstPairCase{"FragmentDoesNotCompile", true, true, "", kCompileFail, true},
                      FirstPairCase{"LinkFails", true, true, "", kLinkFail, false}),
    tqs::test::CaseName());

// Pins the order of work: the vertex source is compiled before the fragment file is opened. The
// fragment file is present and good, so its missing marker can only mean that it was skipped.
TEST_F(ProgramBuildTest, FragmentNotReadWhenVertexFailsToCompile) {
    dir->writeSource(FileNames::vertex, sourceText(FileNames::vertex, {}, kCompileFail));
    dir->writeSource(FileNames::fragment, sourceText(FileNames::fragment, {}));
    writePair(*dir, FileNames::orthoVertex, FileNames::orthoFragment, {});
    writeFallbacks();
    ASSERT_TRUE(initialize());
    EXPECT_FALSE(sourceWasRead(FileNames::fragment));
}

// The vertex shader fails to compile, the fallback is then tried and its files are missing, so
// there is nothing left to build from. The good orthographic pair must not rescue the result.
TEST_F(ProgramBuildTest, BothPairsFailingFailsTheBuild) {
    dir->writeSource(FileNames::vertex, sourceText(FileNames::vertex, {}, kCompileFail));
    dir->writeSource(FileNames::fragment, sourceText(FileNames::fragment, {}));
    writePair(*dir, FileNames::orthoVertex, FileNames::orthoFragment, {});
    // No fallback files at all.
    EXPECT_FALSE(initialize());
    EXPECT_EQ(shader->owner.set(0).program(0), 0u);
    EXPECT_EQ(fakegl::liveProgramCount(), 0);
    // No shader object outlives the build.
    for (const auto& entry : state().shaders) {
        // Deleted shaders keep their entries, so the flag is tested instead of the map being
        // empty.
        EXPECT_TRUE(entry.second.deleted) << entry.first;
    }
}

// Both shaders compile, then the second attach, the perspective program's other shader, raises the
// error. That is past the stage where a fallback is tried, so the alternative stays unread and no
// link is attempted.
TEST_F(ProgramBuildTest, ErrorAfterAttachingFailsWithoutFallback) {
    writeTestPrograms({"vec4 eyeDir"});
    writeFallbacks();
    state().errorInjections = {{"glAttachObjectARB", 2, GL_INVALID_OPERATION}};
    EXPECT_FALSE(initialize());
    EXPECT_FALSE(sourceWasRead(FileNames::altVertex));
    EXPECT_EQ(shader->owner.set(0).program(0), 0u);
    EXPECT_EQ(fakegl::countOf("glLinkProgramARB"), 0);
    EXPECT_EQ(fakegl::liveProgramCount(), 0);
    // The build must take the error off the queue itself, or the host's next error check would
    // find it.
    EXPECT_TRUE(state().pendingErrors.empty());
}

// The perspective program has already linked when the orthographic one fails, yet it is deleted
// too: a slot holds both programs or neither. Two creations in all show that the link failure was
// not retried.
TEST_F(ProgramBuildTest, OrthographicFailureDeletesBothPrograms) {
    writePair(*dir, FileNames::vertex, FileNames::fragment, {"vec4 eyeDir"});
    dir->writeSource(FileNames::orthoVertex, sourceText(FileNames::orthoVertex, {}));
    dir->writeSource(FileNames::orthoFragment, sourceText(FileNames::orthoFragment, {}, kLinkFail));
    EXPECT_FALSE(initialize());
    EXPECT_EQ(shader->owner.set(0).program(0), 0u);
    EXPECT_EQ(shader->owner.set(0).program(1), 0u);
    EXPECT_EQ(fakegl::countOf("glCreateProgramObjectARB"), 2);
    EXPECT_EQ(fakegl::liveProgramCount(), 0);
    // Nothing was looked up for a failed slot.
    EXPECT_EQ(shader->owner.set(0).record(0).location(StdUniform::EyeDir), -1);
    EXPECT_TRUE(textures.requests.empty());
}

// An empty name is joined to the folder like any other, and a folder cannot be read as a source,
// so the fallback fails like a missing file.
TEST_F(ProgramBuildTest, EmptyFallbackNameCannotBeRead) {
    dir->writeSource(FileNames::vertex, sourceText(FileNames::vertex, {}, kCompileFail));
    dir->writeSource(FileNames::fragment, sourceText(FileNames::fragment, {}));
    writePair(*dir, FileNames::orthoVertex, FileNames::orthoFragment, {});
    shader->altVertexFile.clear();
    shader->altFragmentFile.clear();
    EXPECT_FALSE(initialize());
    // The fallback path names the gl2 folder itself.
    EXPECT_EQ(shader->vertexPath, shader->shaderDir + "/");
    // The one source handed over is the first vertex shader, which fails to compile. The first
    // fragment and the fallback sources never reach the driver.
    EXPECT_EQ(fakegl::countOf("glShaderSourceARB"), 1);
}

// The size is 2147483648 + 16 = 2147483664 bytes, while a GLint ends at 2147483647. The size must
// be checked before it is narrowed, since a 32-bit signed length would come out negative.
TEST_F(ProgramBuildTest, SourceLongerThanTheDriverTakesIsRefusedUnreadAndFallsBack) {
    writeTestPrograms({"vec4 eyeDir"});
    writeFallbacks();
    // Sparse: the size is past what a GLint length can say, nothing is stored.
    std::filesystem::resize_file(dir->shaderPath(FileNames::vertex), (uintmax_t{1} << 31) + 16);
    ASSERT_TRUE(initialize());
    EXPECT_TRUE(programHasSource(shader->owner.set(0).program(0), FileNames::altVertex));
    for (const fakegl::Call& call : fakegl::callsTo("glShaderSourceARB")) {
        // Checks the texts that did reach the driver: all are small, so no part of the huge file
        // was passed on under a shortened length.
        EXPECT_LT(call.text.size(), 4096u);
    }
}

// A repeated initialize replaces the programs and the folders but keeps the textures. The handles
// are copied first because the second call overwrites them in the slot.
TEST_F(ProgramBuildTest, SecondInitializeRebuildsSlotZeroAndLoadsNoTextureTwice) {
    writeTestPrograms(allStandardUniforms());
    ASSERT_TRUE(initialize());
    const GLhandleARB firstPerspective = shader->owner.set(0).program(0);
    const GLhandleARB firstOrtho = shader->owner.set(0).program(1);
    const size_t requests = textures.requests.size();
    // Pins the first load at four requests, so that the equal count at the end cannot be zero
    // against zero.
    ASSERT_EQ(requests, 4u);

    // A second folder with the same file names lets the test see that the paths follow the new
    // root.
    DataDir other;
    writePair(other, FileNames::vertex, FileNames::fragment, allStandardUniforms());
    writePair(other, FileNames::orthoVertex, FileNames::orthoFragment, allStandardUniforms());
    ASSERT_TRUE(shader->initialize(other.root().c_str()));

    EXPECT_NE(shader->owner.set(0).program(0), firstPerspective);
    EXPECT_NE(shader->owner.set(0).program(1), firstOrtho);
    EXPECT_EQ(shader->shaderDir, other.root() + "/gl2");
    EXPECT_EQ(shader->textureDir, other.root() + "/textures");
    // The old pair carries this object's marker, so it is deleted.
    EXPECT_TRUE(fakegl::state().programs.at(firstPerspective).deleted);
    EXPECT_TRUE(fakegl::state().programs.at(firstOrtho).deleted);
    EXPECT_EQ(fakegl::liveProgramCount(), 2);
    EXPECT_EQ(textures.requests.size(), requests);
}

// The two programs declare different uniforms, so a record filled from the wrong program would
// show: eyeDir exists in the perspective program alone. A name that a program lacks gives -1, a
// location that GL ignores in uniform calls.
TEST_F(ProgramBuildTest, LocationsPerProgramAndMissingNames) {
    writePair(*dir, FileNames::vertex, FileNames::fragment, {"vec4 eyeDir", "vec4 matColor"});
    writePair(*dir, FileNames::orthoVertex, FileNames::orthoFragment, {"vec4 matColor"});
    ASSERT_TRUE(initialize());
    const auto& perspective = state().programs[shader->owner.set(0).program(0)];
    const auto& ortho = state().programs[shader->owner.set(0).program(1)];
    EXPECT_EQ(shader->owner.set(0).record(0).location(StdUniform::EyeDir),
              perspective.uniformLocations.at("eyeDir"));
    EXPECT_EQ(shader->owner.set(0).record(0).location(StdUniform::MatColor),
              perspective.uniformLocations.at("matColor"));
    EXPECT_EQ(shader->owner.set(0).record(1).location(StdUniform::EyeDir), -1);
    EXPECT_EQ(shader->owner.set(0).record(1).location(StdUniform::MatColor),
              ortho.uniformLocations.at("matColor"));
    EXPECT_EQ(shader->owner.set(0).record(0).location(StdUniform::LightType), -1);
    // Slot 1 is untouched.
    EXPECT_EQ(shader->owner.set(1).record(0).location(StdUniform::MatColor), -1);
    EXPECT_EQ(shader->owner.set(1).record(1).location(StdUniform::MatColor), -1);
}

// Lookups run through the perspective program first, so number 2 * kStdUniformCount is the last
// one. By then both programs are linked and stored; initialize reports the error but leaves them
// in the slot, unlike a failure while building.
TEST_F(ProgramBuildTest, ErrorAtTheEndFailsButKeepsPrograms) {
    writeTestPrograms({"vec4 eyeDir"});
    // The last lookup of the orthographic program raises an error.
    state().errorInjections = {
        {"glGetUniformLocationARB", 2 * kStdUniformCount, GL_INVALID_OPERATION}};
    EXPECT_FALSE(initialize());
    EXPECT_NE(shader->owner.set(0).program(0), 0u);
    EXPECT_NE(shader->owner.set(0).program(1), 0u);
    EXPECT_TRUE(state().pendingErrors.empty());
}

// ---- loadShaderSource --------------------------------------------------

class ShaderSourceTest : public ProgramBuildTest {
  protected:
    // Gives loadShaderSource a bare shader object, so these tests can call it without a whole
    // build around it.
    GLhandleARB newShader() { return arb::glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB); }
};

// A read in text mode could drop the carriage returns, and reading by lines could add a final
// newline; comparing the whole string catches both.
TEST_F(ShaderSourceTest, HandsOverExactlyTheBytesOfTheFile) {
    // Line ends of a Windows editor, a last line without a newline.
    const std::string text = "// file: crlf.vert\r\nuniform vec4 eyeDir;\r\nvoid main() {}";
    dir->writeSource("crlf.vert", text);
    const GLhandleARB handle = newShader();
    ASSERT_TRUE(shader->loadShaderSource(handle, dir->shaderPath("crlf.vert")));
    EXPECT_EQ(state().shaders[handle].source, text);
}

// Empty is a successful read. The return value is what tells it from an unreadable file, as no
// text arrives in either case.
TEST_F(ShaderSourceTest, EmptyFileGivesEmptySource) {
    dir->writeSource("empty.vert", "");
    const GLhandleARB handle = newShader();
    ASSERT_TRUE(shader->loadShaderSource(handle, dir->shaderPath("empty.vert")));
    EXPECT_EQ(state().shaders[handle].source, "");
}

struct UnreadableCase {
    const char* name;
    bool nullHandle;
    bool makeFolder;
};

TQS_NAMED_CASE(UnreadableCase)

class UnreadableSource : public ShaderSourceTest,
                         public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSource, IsAFailedReadWithNothingHandedOver) {
    const UnreadableCase& c = GetParam();
    dir->writeSource("good.vert", sourceText("good.vert", {}));
    // The path of the Missing case, and the default that the other two cases replace.
    std::string path = dir->shaderPath("missing.vert");
    if (c.makeFolder) {
        dir->makeShaderFolder("folder.vert");
        path = dir->shaderPath("folder.vert");
    }
    // The file is good here, so the null handle is the sole reason for the failure.
    if (c.nullHandle) {
        path = dir->shaderPath("good.vert");
    }
    const GLhandleARB handle = c.nullHandle ? 0 : newShader();
    // Comes after the shader is created and just before the call under test, so the count covers
    // loadShaderSource alone.
    fakegl::clearCalls();
    EXPECT_FALSE(shader->loadShaderSource(handle, path));
    EXPECT_EQ(fakegl::countOf("glShaderSourceARB"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSource,
                         ::testing::Values(UnreadableCase{"Missing", false, false},
                                           UnreadableCase{"Folder", false, true},
                                           UnreadableCase{"NullHandle", true, false}),
                         tqs::test::CaseName());

#ifndef _WIN32
// A FIFO (no writer) where a source is expected: opening it for reading
// would wait forever, in initialize or in the begin that builds a new
// context's programs. It is no regular file, so it is unreadable at once and
// the fallback pair is used; where the FIFO is the fallback, the build fails.
struct FifoCase {
    const char* name;
    const char* fifo;       // the source that is a FIFO
    // Needed to reach a FIFO in the fallback pair, which is not opened while the first pair
    // builds.
    bool firstVertexFails;  // to compile, so that the fallback pair is read
    bool builds;
    const char* perspectiveFrom;  // the vertex source the program holds
};

TQS_NAMED_CASE(FifoCase)

class FifoSource : public ProgramBuildTest, public ::testing::WithParamInterface<FifoCase> {};

TEST_P(FifoSource, IsUnreadableWithoutWaiting) {
    const FifoCase& c = GetParam();
    writeTestPrograms({"vec4 eyeDir"});
    writeFallbacks();
    if (c.firstVertexFails) {
        dir->writeSource(FileNames::vertex, sourceText(FileNames::vertex, {}, kCompileFail));
    }
    const std::string fifo = dir->shaderPath(c.fifo);
    // The regular source written above has to go first, because a FIFO cannot be made at a path
    // that already exists.
    std::filesystem::remove(fifo);
    ASSERT_TRUE(fifoguard::makeFifo(fifo));
    // Starts as the opposite of the expected result, so the check below cannot pass unless
    // initialize has run and set it.
    bool built = !c.builds;
    const bool inTime =
        fifoguard::returnsWithin(std::chrono::seconds(5), fifo, [&] { built = initialize(); });
    ASSERT_TRUE(inTime) << "initialize waited on the FIFO " << fifo;
    EXPECT_EQ(built, c.builds);
    if (c.builds) {
        // In the FirstFragment case the first vertex source is good, yet the program holds the
        // alternative one: the pair is replaced as a whole, not file by file.
        EXPECT_TRUE(programHasSource(shader->owner.set(0).program(0), c.perspectiveFrom));
    } else {
        EXPECT_EQ(shader->owner.set(0).program(0), 0u);
    }
}

// FallbackVertex fails to compile its first vertex shader, then meets the FIFO as the alternative
// and has no further choice. Its null source name is not used, since builds is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, FifoSource,
    ::testing::Values(FifoCase{"FirstVertex", FileNames::vertex, false, true, FileNames::altVertex},
                      FifoCase{"FirstFragment", FileNames::fragment, false, true,
                               FileNames::altVertex},
                      FifoCase{"FallbackVertex", FileNames::altVertex, true, false, nullptr}),
    tqs::test::CaseName());

TEST_F(ShaderSourceTest, FifoIsAFailedReadWithNothingHandedOver) {
    const std::string fifo = dir->shaderPath("fifo.vert");
    ASSERT_TRUE(fifoguard::makeFifo(fifo));
    const GLhandleARB handle = newShader();
    fakegl::clearCalls();
    // Starts true so that the false below must come from the call itself.
    bool read = true;
    ASSERT_TRUE(fifoguard::returnsWithin(std::chrono::seconds(5), fifo,
                                         [&] { read = shader->loadShaderSource(handle, fifo); }));
    EXPECT_FALSE(read);
    EXPECT_EQ(fakegl::countOf("glShaderSourceARB"), 0);
}
#endif

// The file reads well and the driver refuses the text. loadShaderSource has to check for the error
// after handing the source over, report failure and leave no error pending.
TEST_F(ShaderSourceTest, ErrorFromTheDriverIsAFailure) {
    dir->writeSource("good.vert", sourceText("good.vert", {}));
    const GLhandleARB handle = newShader();
    fakegl::clearCalls();
    state().errorInjections = {{"glShaderSourceARB", 1, GL_INVALID_VALUE}};
    EXPECT_FALSE(shader->loadShaderSource(handle, dir->shaderPath("good.vert")));
    EXPECT_TRUE(state().pendingErrors.empty());
}

}  // namespace
}  // namespace glsltest
