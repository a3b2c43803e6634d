// The Cg back end as a CAD host with several viewers drives it, on the real
// Cg runtime through the legacy-GL layer on Mesa (each case is a process of
// its own under ctest): a quad view of one perspective and three
// orthographic viewers sharing objects, a broken program file of either
// projection, and the life cycle across projections. This program counts
// what the plug-in asks of the runtime by defining cgCreateContext,
// cgCreateProgram, cgCreateProgramFromFile, cgGLLoadProgram and
// cgDestroyProgram itself (it
// exports them, so the dlopen'ed plug-in binds to them) and passing each call
// on to libCg/libCgGL.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/Camera.h"
#include "host/HostTextureService.h"
#include "host/Lights.h"
#include "host/Mesh.h"
#include "host/ReadBack.h"
#include "host/Scene.h"
#include "tests/integration/BackgroundPreview.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/RunTool.h"
#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace {

int createCalls = 0;      // every cgCreateProgram* call: a compile
int programsCreated = 0;  // the calls that gave a program
int programsLoaded = 0;
int programsDestroyed = 0;
int contextsCreated = 0;

void* runtimeSymbol(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    void* fn = handle != nullptr ? dlsym(handle, name) : nullptr;
    if (fn == nullptr) {
        std::fprintf(stderr, "no %s in a loaded %s\n", name, library);
        std::abort();
    }
    return fn;
}

}  // namespace

// The runtime's C interface with its handles as pointers and its
// enumerations as ints, as <Cg/cg.h> declares them.
extern "C" {

void* cgCreateContext() {
    static auto real =
        reinterpret_cast<decltype(&cgCreateContext)>(runtimeSymbol("libCg.so", "cgCreateContext"));
    ++contextsCreated;
    return real();
}

void* cgCreateProgram(void* context, int type, const char* source, int profile, const char* entry,
                      const char** args) {
    static auto real =
        reinterpret_cast<decltype(&cgCreateProgram)>(runtimeSymbol("libCg.so", "cgCreateProgram"));
    ++createCalls;
    void* program = real(context, type, source, profile, entry, args);
    programsCreated += program != nullptr ? 1 : 0;
    return program;
}

void* cgCreateProgramFromFile(void* context, int type, const char* file, int profile,
                              const char* entry, const char** args) {
    static auto real = reinterpret_cast<decltype(&cgCreateProgramFromFile)>(
        runtimeSymbol("libCg.so", "cgCreateProgramFromFile"));
    ++createCalls;
    void* program = real(context, type, file, profile, entry, args);
    programsCreated += program != nullptr ? 1 : 0;
    return program;
}

void cgDestroyProgram(void* program) {
    static auto real = reinterpret_cast<decltype(&cgDestroyProgram)>(
        runtimeSymbol("libCg.so", "cgDestroyProgram"));
    ++programsDestroyed;
    real(program);
}

void cgGLLoadProgram(void* program) {
    static auto real = reinterpret_cast<decltype(&cgGLLoadProgram)>(
        runtimeSymbol("libCgGL.so", "cgGLLoadProgram"));
    ++programsLoaded;
    real(program);
}

}  // extern "C"

namespace itest {
namespace {

const float kBlack[3] = {0, 0, 0};

int livePrograms() {
    return programsLoaded - programsDestroyed;
}

// A CAD quad view: perspective, then top, front and side orthographic.
struct ViewSpec {
    const char* name;
    bool perspective;
    float direction[3];
};
const ViewSpec kQuad[4] = {
    {"perspective", true, {1.0f, 0.8f, 1.2f}},
    {"top", false, {0.0f, 1.0f, 0.0f}},
    {"front", false, {0.0f, 0.0f, 1.0f}},
    {"side", false, {1.0f, 0.0f, 0.0f}},
};

host::Camera cameraFor(const ViewSpec& view) {
    return host::makeCamera(view.perspective, 1.0f, view.direction[0], view.direction[1],
                            view.direction[2]);
}

// One part drawn with the material in the current context; the picture.
image::Rgba8Image drawPart(ShaderObject& cg, const ViewSpec& view, bool& drawn) {
    host::clearFrame(0, 0, 0);
    EXPECT_TRUE(host::applyLightPreset("key"));
    std::string failure;
    drawn = host::drawWithMaterial(cg, cameraFor(view), host::makeMeshByName("sphere"), 0xFFFFFF,
                                   gl(), failure);
    return host::readFramebuffer(kSize, kSize);
}

ShaderObject* newCg(host::HostTextureService& service) {
    ShaderObject* cg = plugin().createShaderObject(0, host::kModeCg);
    if (cg != nullptr) {
        cg->textureService = &service;
    }
    return cg;
}

// What a fresh object draws for the view in a context of its own, shared
// with nothing: the picture every viewer of the quad view must match. Taken
// after the object under test drew in the first viewer: through the layer,
// an object whose first draw is the process's first Cg draw and happens in
// a context made after the first one draws black (seen here, not explained).
image::Rgba8Image singleContextReference(const ViewSpec& view) {
    std::string error;
    auto own = host::OffscreenContext::create(kSize, kSize, nullptr, error);
    EXPECT_TRUE(own) << error;
    if (!own) {
        return image::Rgba8Image();
    }
    own->makeCurrent();
    static host::HostTextureService service;  // objects outlive the test, as in a host
    ShaderObject* cg = newCg(service);
    EXPECT_TRUE(cg != nullptr && cg->initialize(dataDir().c_str()));
    bool drawn = false;
    image::Rgba8Image picture = drawPart(*cg, view, drawn);
    EXPECT_TRUE(drawn) << view.name;
    own.reset();
    mainContext();
    return picture;
}

class CgViewers : public testing::Test {
  protected:
    void SetUp() override {
        mainContext();
        std::string why;
        ASSERT_TRUE(lgt::layerActive(why)) << why;
    }

    // Viewers 1..3 sharing objects with the first (the main context).
    void makeSharedViewers() {
        for (int i = 1; i < 4; ++i) {
            std::string error;
            own_[i] = host::OffscreenContext::create(kSize, kSize, &mainContext(), error);
            ASSERT_TRUE(own_[i]) << error;
        }
        mainContext();
    }
    host::OffscreenContext& viewer(int i) { return i == 0 ? mainContext() : *own_[i]; }

    host::HostTextureService service;
    std::unique_ptr<host::OffscreenContext> own_[4];
};

// 300 frames of the quad view, each viewer visited once a frame: after
// initialize nothing is compiled, no program is created, loaded or destroyed
// and the texture service is not asked again; every viewer draws what a
// single context draws for its view, in the first frame and the last.
TEST_F(CgViewers, MixedQuadViewCompilesNothingAfterInitializeAndDrawsEachViewRight) {
    ASSERT_NO_FATAL_FAILURE(makeSharedViewers());
    ShaderObject* cg = newCg(service);
    ASSERT_NE(cg, nullptr);
    ASSERT_TRUE(cg->isSupported());
    const int liveBefore = livePrograms();
    ASSERT_TRUE(cg->initialize(dataDir().c_str()));
    EXPECT_EQ(livePrograms() - liveBefore, 4);
    const int compiles = createCalls;
    const int loaded = programsLoaded;
    const size_t requests = service.requests().size();

    constexpr int kFrames = 300;
    int failedDraws = 0;
    std::array<image::Rgba8Image, 4> first;
    std::array<image::Rgba8Image, 4> last;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(viewer(i).makeCurrent());
            bool drawn = false;
            const image::Rgba8Image picture = drawPart(*cg, kQuad[i], drawn);
            failedDraws += drawn ? 0 : 1;
            if (frame == 0) {
                first[i] = picture;
            } else if (frame == kFrames - 1) {
                last[i] = picture;
            }
        }
    }
    mainContext();
    EXPECT_EQ(failedDraws, 0);
    EXPECT_EQ(createCalls - compiles, 0);
    EXPECT_EQ(programsLoaded - loaded, 0);
    EXPECT_EQ(livePrograms() - liveBefore, 4);
    EXPECT_EQ(service.requests().size() - requests, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    for (int i = 0; i < 4; ++i) {
        const image::Rgba8Image reference = singleContextReference(kQuad[i]);
        EXPECT_GT(coverage(reference, kBlack), 0.2) << kQuad[i].name;
        EXPECT_TRUE(first[i].pixels == reference.pixels)
            << kQuad[i].name << " differs from its single-context picture in the first frame";
        EXPECT_TRUE(last[i].pixels == reference.pixels)
            << kQuad[i].name << " differs from its single-context picture in the last frame";
    }
}

// The object's programs: four, each created and loaded once; its one Cg
// context stays through a second initialize, which releases the four it
// replaces.
TEST_F(CgViewers, InitializeCreatesFourProgramsAndASecondOneReplacesThem) {
    ShaderObject* cg = newCg(service);
    ASSERT_NE(cg, nullptr);
    const int created = programsCreated;
    const int loaded = programsLoaded;
    const int destroyed = programsDestroyed;
    const int contexts = contextsCreated;
    ASSERT_TRUE(cg->initialize(dataDir().c_str()));
    EXPECT_EQ(contextsCreated - contexts, 1);
    EXPECT_EQ(programsCreated - created, 4);
    EXPECT_EQ(programsLoaded - loaded, 4);
    EXPECT_EQ(programsDestroyed - destroyed, 0);
    ASSERT_TRUE(cg->initialize(dataDir().c_str()));
    EXPECT_EQ(programsCreated - created, 8);
    EXPECT_EQ(programsLoaded - loaded, 8);
    EXPECT_EQ(programsDestroyed - destroyed, 4);
    EXPECT_EQ(contextsCreated - contexts, 1);  // the object's one Cg context, kept
}

// The plug-in's standard output around fn.
template <typename Fn>
std::string captureStdout(Fn fn) {
    std::fflush(stdout);
    char path[] = "/tmp/tqs_cg_stdout_XXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(STDOUT_FILENO);
    dup2(file, STDOUT_FILENO);
    fn();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(file);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    return text;
}

// A copy of the demo data whose one program file is broken.
struct BrokenProgram {
    const char* name;
    const char* file;
    enum Kind { Missing, Empty, SyntaxError } kind;
};
TQS_NAMED_CASE(BrokenProgram)

const BrokenProgram kBroken[] = {
    {"PerspectiveVertexMissing", "kv_Bumpv.cg", BrokenProgram::Missing},
    {"PerspectiveFragmentMissing", "kv_Bumpp.cg", BrokenProgram::Missing},
    {"OrthoVertexMissing", "kv_ortho_Bumpv.cg", BrokenProgram::Missing},
    {"OrthoFragmentMissing", "kv_ortho_Bumpp.cg", BrokenProgram::Missing},
    {"PerspectiveVertexEmpty", "kv_Bumpv.cg", BrokenProgram::Empty},
    {"PerspectiveFragmentEmpty", "kv_Bumpp.cg", BrokenProgram::Empty},
    {"OrthoVertexEmpty", "kv_ortho_Bumpv.cg", BrokenProgram::Empty},
    {"OrthoFragmentEmpty", "kv_ortho_Bumpp.cg", BrokenProgram::Empty},
    {"PerspectiveVertexSyntaxError", "kv_Bumpv.cg", BrokenProgram::SyntaxError},
    {"PerspectiveFragmentSyntaxError", "kv_Bumpp.cg", BrokenProgram::SyntaxError},
    {"OrthoVertexSyntaxError", "kv_ortho_Bumpv.cg", BrokenProgram::SyntaxError},
    {"OrthoFragmentSyntaxError", "kv_ortho_Bumpp.cg", BrokenProgram::SyntaxError},
};

std::string copyDataBreaking(const tqs::test::TempFolder& folder, const BrokenProgram& c) {
    namespace fs = std::filesystem;
    const fs::path root = folder.path();
    fs::copy(dataDir(), root, fs::copy_options::recursive);
    const fs::path file = root / "cg" / c.file;
    if (c.kind == BrokenProgram::Missing) {
        fs::remove(file);
    } else {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // A typo in front of the program's first line: not Cg.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (c.kind == BrokenProgram::SyntaxError) {
            out << "flaot4 oops;\n" << text;
        }
    }
    return root.string();
}

class CgBrokenProgram : public CgViewers, public testing::WithParamInterface<BrokenProgram> {};

TEST_P(CgBrokenProgram, InitializeAnswersFalseNamingTheFile) {
    const BrokenProgram& c = GetParam();
    tqs::test::TempFolder folder("tqs_cg_broken");
    const std::string data = copyDataBreaking(folder, c);
    ShaderObject* cg = newCg(service);
    ASSERT_NE(cg, nullptr);
    const int calls = createCalls;
    const int created = programsCreated;
    const int destroyed = programsDestroyed;
    bool initialized = true;
    const std::string out = captureStdout([&] { initialized = cg->initialize(data.c_str()); });
    EXPECT_FALSE(initialized);
    const std::string path = data + "/cg/" + c.file;
    EXPECT_EQ(out.rfind("ERROR: Cg: ", 0), 0u) << out;
    EXPECT_NE(out.find(path + "\n"), std::string::npos) << out;
    if (c.kind == BrokenProgram::SyntaxError) {
        // The runtime's listing names the file and the line.
        EXPECT_NE(out.find(path + "(1)"), std::string::npos) << out;
    }
    // Every program it created destroyed again (some were never loaded),
    // no map asked for.
    EXPECT_GT(createCalls - calls, 0);
    EXPECT_EQ(programsDestroyed - destroyed, programsCreated - created);
    EXPECT_TRUE(service.requests().empty());
    // begin has nothing left to print and binds nothing, in either
    // projection (a host calls no end after a failed begin).
    for (bool perspective : {true, false}) {
        const host::Camera camera = cameraFor({"", perspective, {0.0f, 0.0f, 1.0f}});
        host::loadCamera(camera);
        const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float kBox[6] = {-1, -1, -1, 1, 1, 1};
        bool began = true;
        const std::string beginOut = captureStdout([&] {
            began = cg->begin(0xFFFFFF, kIdentity, camera.view.data(), 0, perspective, kBox, 0);
        });
        EXPECT_FALSE(began);
        EXPECT_EQ(beginOut, "");
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_NV));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CgBrokenProgram, testing::ValuesIn(kBroken), tqs::test::CaseName());

// The life cycle across projections, each step's pictures against a fresh
// object's in a context of its own.
struct LifeStep {
    const char* name;
    void (*run)(ShaderObject& cg, const std::array<image::Rgba8Image, 2>& reference);
};
TQS_NAMED_CASE(LifeStep)

const ViewSpec kPerspective = {"perspective", true, {0.0f, 0.0f, 1.0f}};
const ViewSpec kOrtho = {"ortho", false, {0.0f, 0.0f, 1.0f}};

void expectDraws(ShaderObject& cg, const ViewSpec& view, const image::Rgba8Image& reference) {
    bool drawn = false;
    const image::Rgba8Image picture = drawPart(cg, view, drawn);
    EXPECT_TRUE(drawn) << view.name;
    EXPECT_GT(coverage(picture, kBlack), 0.2) << view.name;
    EXPECT_TRUE(picture.pixels == reference.pixels) << view.name;
}

const LifeStep kLife[] = {
    // invalidate: the stored projection has nothing to draw with; the other
    // one compiles both pairs again, and both then draw right.
    {"InvalidateThenTheOtherProjection",
     [](ShaderObject& cg, const std::array<image::Rgba8Image, 2>& ref) {
         expectDraws(cg, kPerspective, ref[1]);
         cg.invalidate();
         const int compiles = createCalls;
         bool drawn = true;
         drawPart(cg, kPerspective, drawn);
         EXPECT_FALSE(drawn);
         EXPECT_EQ(createCalls, compiles);
         expectDraws(cg, kOrtho, ref[0]);
         EXPECT_EQ(createCalls - compiles, 4);
         expectDraws(cg, kPerspective, ref[1]);
         EXPECT_EQ(createCalls - compiles, 4);
     }},
    {"InitializeWithNullCompilesBothAgain",
     [](ShaderObject& cg, const std::array<image::Rgba8Image, 2>& ref) {
         const int compiles = createCalls;
         const int live = livePrograms();
         EXPECT_TRUE(cg.initialize(nullptr));
         EXPECT_EQ(createCalls - compiles, 4);
         EXPECT_EQ(livePrograms(), live);
         expectDraws(cg, kOrtho, ref[0]);
         expectDraws(cg, kPerspective, ref[1]);
         EXPECT_EQ(createCalls - compiles, 4);
     }},
    {"SecondInitializeWithTheDirectory",
     [](ShaderObject& cg, const std::array<image::Rgba8Image, 2>& ref) {
         expectDraws(cg, kPerspective, ref[1]);
         EXPECT_TRUE(cg.initialize(dataDir().c_str()));
         expectDraws(cg, kPerspective, ref[1]);
         expectDraws(cg, kOrtho, ref[0]);
     }},
    // suspend and resume inside each bracket, the projection changing
    // between the brackets.
    {"SuspendAndResumeAcrossAProjectionChange",
     [](ShaderObject& cg, const std::array<image::Rgba8Image, 2>& ref) {
         const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         const float kBox[6] = {-1, -1, -1, 1, 1, 1};
         for (int round = 0; round < 2; ++round) {
             for (const ViewSpec* view : {&kPerspective, &kOrtho}) {
                 host::clearFrame(0, 0, 0);
                 EXPECT_TRUE(host::applyLightPreset("key"));
                 const host::Camera camera = cameraFor(*view);
                 host::loadCamera(camera);
                 ASSERT_TRUE(cg.begin(0xFFFFFF, kIdentity, camera.view.data(), 0,
                                      camera.perspective, kBox, 0));
                 cg.suspend();
                 cg.resume();
                 host::drawMesh(host::makeMeshByName("sphere"), gl());
                 EXPECT_TRUE(cg.end());
                 const image::Rgba8Image picture = host::readFramebuffer(kSize, kSize);
                 EXPECT_TRUE(picture.pixels == ref[view->perspective ? 1 : 0].pixels)
                     << view->name << ", round " << round;
             }
         }
     }},
};

class CgLifeAcrossProjections : public CgViewers, public testing::WithParamInterface<LifeStep> {};

TEST_P(CgLifeAcrossProjections, PicturesStayRight) {
    ShaderObject* cg = newCg(service);
    ASSERT_NE(cg, nullptr);
    ASSERT_TRUE(cg->initialize(dataDir().c_str()));
    // The host's first draw, in the first viewer, before any other context
    // draws with the runtime (see singleContextReference).
    bool drawn = false;
    drawPart(*cg, kOrtho, drawn);
    ASSERT_TRUE(drawn);
    const std::array<image::Rgba8Image, 2> reference = {singleContextReference(kOrtho),
                                                        singleContextReference(kPerspective)};
    for (const image::Rgba8Image& picture : reference) {
        ASSERT_GT(coverage(picture, kBlack), 0.2);
    }
    GetParam().run(*cg, reference);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Steps, CgLifeAcrossProjections, testing::ValuesIn(kLife),
                         tqs::test::CaseName());

// tqs-preview on the Cg back end names a program that does not compile, in a
// render and after a save under --watch, and never calls the failure a
// pending OpenGL error.
struct PreviewBreak {
    const char* name;
    const char* file;
    BrokenProgram::Kind kind;
    const char* said;  // what the tool says of the file, after its path
};
TQS_NAMED_CASE(PreviewBreak)

const PreviewBreak kPreviewBreaks[] = {
    {"PerspectiveVertexSyntaxError", "kv_Bumpv.cg", BrokenProgram::SyntaxError,
     " does not compile for vp20: "},
    {"PerspectiveFragmentEmpty", "kv_Bumpp.cg", BrokenProgram::Empty,
     " does not compile for fp20: "},
    {"OrthoFragmentMissing", "kv_ortho_Bumpp.cg", BrokenProgram::Missing, " is missing"},
};

class CgPreviewSays : public testing::TestWithParam<PreviewBreak> {};

TEST_P(CgPreviewSays, TheRenderNamesTheProgram) {
    const PreviewBreak& c = GetParam();
    tqs::test::TempFolder folder("tqs_cg_preview");
    const BrokenProgram broken = {c.name, c.file, c.kind};
    const std::string data = copyDataBreaking(folder, broken);
    const ToolRun run = runPreview("--legacy-gl --backend cg --size 48x48 --data " + data +
                                   " --output " + (folder.path() / "out.png").string());
    EXPECT_EQ(run.status, 4) << run.output;  // initialize failed
    EXPECT_NE(run.output.find("the Cg program " + data + "/cg/" + c.file + c.said),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("OpenGL error was pending"), std::string::npos) << run.output;
}

TEST_P(CgPreviewSays, WatchNamesTheProgramAfterASave) {
    const PreviewBreak& c = GetParam();
    tqs::test::TempFolder folder("tqs_cg_watch");
    const std::string data = (folder.path() / "data").string();
    std::filesystem::create_directories(data);
    std::filesystem::copy(dataDir(), data, std::filesystem::copy_options::recursive);
    const std::string log = (folder.path() / "log.txt").string();
    const BackgroundPreview watch(
        {"--legacy-gl", "--backend", "cg", "--watch", "--size", "48x48", "--data", data, "--output",
         (folder.path() / "watch.png").string()},
        log);
    ASSERT_TRUE(watch.waitFor("watching", 1)) << watch.log();
    const std::string file = data + "/cg/" + c.file;
    if (c.kind == BrokenProgram::Missing) {
        std::filesystem::remove(file);
    } else {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        in.close();
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << (c.kind == BrokenProgram::SyntaxError ? "flaot4 oops;\n" + text : "");
    }
    EXPECT_TRUE(watch.waitFor("the Cg program " + file + c.said, 1)) << watch.log();
    EXPECT_EQ(watch.log().find("OpenGL error was pending"), std::string::npos) << watch.log();
}

INSTANTIATE_TEST_SUITE_P(Files, CgPreviewSays, testing::ValuesIn(kPreviewBreaks),
                         tqs::test::CaseName());

// Viewers that share objects with none: each gets programs of its own (an
// NV vertex program lives in the share group it was loaded in) and maps of
// its own, and draws what a single context draws.
class CgUnsharedViewers : public CgViewers {
  protected:
    // Viewers 1..count-1, each sharing with nothing; viewer 0 is the main
    // context.
    void makeUnsharedViewers(int count) {
        for (int i = 1; i < count; ++i) {
            std::string error;
            auto made = host::OffscreenContext::create(kSize, kSize, nullptr, error);
            ASSERT_TRUE(made) << error;
            unshared_.push_back(std::move(made));
        }
        mainContext();
    }
    host::OffscreenContext& unshared(int i) { return i == 0 ? mainContext() : *unshared_[i - 1]; }

    // The object initialized in the main context, drawn there once (see
    // singleContextReference); the service calls initialize made.
    ShaderObject* initializedObject(size_t& initializeRequests) {
        ShaderObject* cg = newCg(service);
        EXPECT_NE(cg, nullptr);
        if (cg == nullptr || !cg->initialize(dataDir().c_str())) {
            ADD_FAILURE() << "initialize failed";
            return nullptr;
        }
        initializeRequests = service.requests().size();
        bool drawn = false;
        drawPart(*cg, kQuad[0], drawn);
        EXPECT_TRUE(drawn);
        return cg;
    }

    std::vector<std::unique_ptr<host::OffscreenContext>> unshared_;
};

// Four viewers, none sharing: every begin answers true, nothing is printed,
// every picture is the single-context one; each viewer other than the first
// creates and loads one set (two pairs) once and asks the service once for
// what initialize asked, and nothing more in later frames.
TEST_F(CgUnsharedViewers, FourUnsharedViewersEachDrawRight) {
    ASSERT_NO_FATAL_FAILURE(makeUnsharedViewers(4));
    size_t perSet = 0;
    ShaderObject* cg = initializedObject(perSet);
    ASSERT_NE(cg, nullptr);
    ASSERT_GT(perSet, 0u);
    const int compiles = createCalls;
    const int loaded = programsLoaded;
    const int destroyed = programsDestroyed;

    constexpr int kFrames = 3;
    std::array<std::array<image::Rgba8Image, 4>, kFrames> pictures;
    int failedDraws = 0;
    const std::string out = captureStdout([&] {
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int i = 0; i < 4; ++i) {
                ASSERT_TRUE(unshared(i).makeCurrent());
                bool drawn = false;
                pictures[frame][i] = drawPart(*cg, kQuad[i], drawn);
                failedDraws += drawn ? 0 : 1;
            }
        }
    });
    mainContext();
    EXPECT_EQ(failedDraws, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(createCalls - compiles, 3 * 4);
    EXPECT_EQ(programsLoaded - loaded, 3 * 4);
    EXPECT_EQ(programsDestroyed - destroyed, 0);
    EXPECT_EQ(service.requests().size(), 4 * perSet);
    for (int i = 0; i < 4; ++i) {
        const image::Rgba8Image reference = singleContextReference(kQuad[i]);
        ASSERT_GT(coverage(reference, kBlack), 0.2) << kQuad[i].name;
        for (int frame = 0; frame < kFrames; ++frame) {
            EXPECT_TRUE(pictures[frame][i].pixels == reference.pixels)
                << kQuad[i].name << " differs from its single-context picture in frame " << frame;
        }
    }
}

// Nine viewers, none sharing, one object: eight sets at most. The ninth
// viewer takes the set whose latest begin is oldest (the first viewer's);
// its programs wait for their own context, and are destroyed when the first
// viewer draws again, which in turn takes the next oldest set.
TEST_F(CgUnsharedViewers, NineUnsharedViewersGiveBackTheOldestSet) {
    ASSERT_NO_FATAL_FAILURE(makeUnsharedViewers(9));
    size_t perSet = 0;
    ShaderObject* cg = initializedObject(perSet);
    ASSERT_NE(cg, nullptr);
    // Its own object and context: taken before counting.
    const image::Rgba8Image reference = singleContextReference(kQuad[1]);
    ASSERT_GT(coverage(reference, kBlack), 0.2);
    const int compiles = createCalls;
    const int live = livePrograms();
    const int destroyed = programsDestroyed;

    auto drawIn = [&](int i) {
        EXPECT_TRUE(unshared(i).makeCurrent());
        bool drawn = false;
        const image::Rgba8Image picture = drawPart(*cg, kQuad[1], drawn);
        EXPECT_TRUE(drawn) << "viewer " << i;
        EXPECT_TRUE(picture.pixels == reference.pixels) << "viewer " << i;
    };
    const std::string out = captureStdout([&] {
        for (int i = 0; i < 8; ++i) {
            drawIn(i);
        }
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(createCalls - compiles, 7 * 4);
    EXPECT_EQ(livePrograms() - live, 7 * 4);
    EXPECT_EQ(service.requests().size(), 8 * perSet);

    // The ninth: four more created, none destroyed (the first viewer's wait).
    drawIn(8);
    EXPECT_EQ(createCalls - compiles, 8 * 4);
    EXPECT_EQ(programsDestroyed - destroyed, 0);
    EXPECT_EQ(service.requests().size(), 9 * perSet);

    // The first again: its four destroyed with it current, four created in
    // the set of the second viewer, whose four now wait in turn.
    drawIn(0);
    EXPECT_EQ(createCalls - compiles, 9 * 4);
    EXPECT_EQ(programsDestroyed - destroyed, 4);
    EXPECT_EQ(livePrograms() - live, 8 * 4);
    EXPECT_EQ(service.requests().size(), 10 * perSet);

    // Viewers still holding their sets draw with them, creating nothing.
    const int before = createCalls;
    for (int i : {3, 8, 0, 7}) {
        drawIn(i);
    }
    EXPECT_EQ(createCalls, before);
    mainContext();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Viewers closed and others opened in their place (the driver may give the
// new contexts the handles of the closed ones): each new viewer draws right;
// an unshared one gets programs of its own, a shared one uses the first's.
TEST_F(CgUnsharedViewers, ViewersClosedAndOpenedAgainDrawRight) {
    ASSERT_NO_FATAL_FAILURE(makeUnsharedViewers(3));
    size_t perSet = 0;
    ShaderObject* cg = initializedObject(perSet);
    ASSERT_NE(cg, nullptr);
    const image::Rgba8Image reference = singleContextReference(kQuad[2]);
    ASSERT_GT(coverage(reference, kBlack), 0.2);
    auto drawIn = [&](host::OffscreenContext& viewer, const char* name) {
        EXPECT_TRUE(viewer.makeCurrent());
        bool drawn = false;
        const image::Rgba8Image picture = drawPart(*cg, kQuad[2], drawn);
        EXPECT_TRUE(drawn) << name;
        EXPECT_TRUE(picture.pixels == reference.pixels) << name;
    };
    for (int round = 0; round < 3; ++round) {
        const int compiles = createCalls;
        const std::string out = captureStdout([&] {
            drawIn(unshared(0), "first");
            drawIn(unshared(1), "unshared 1");
            drawIn(unshared(2), "unshared 2");
        });
        EXPECT_EQ(out, "") << "round " << round;
        EXPECT_EQ(createCalls - compiles, round == 0 ? 2 * 4 : 4) << "round " << round;
        // Close both; open one unshared viewer and one sharing with the
        // first in their place.
        unshared_.clear();
        mainContext();
        std::string error;
        auto lone = host::OffscreenContext::create(kSize, kSize, nullptr, error);
        ASSERT_TRUE(lone) << error;
        auto sharing = host::OffscreenContext::create(kSize, kSize, &mainContext(), error);
        ASSERT_TRUE(sharing) << error;
        unshared_.push_back(std::move(lone));
        unshared_.push_back(std::move(sharing));
        mainContext();
    }
    mainContext();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Runtime defect (Cg 3.1.0013), pure runtime: an fp20 program created from
// its own compiled text (CG_OBJECT) has lost its sampler parameters, while
// one created from the source the runtime kept (CG_PROGRAM_SOURCE) has
// them; a vp20 program keeps its parameters through the compiled text. A
// set of another share group is made the second way for its fragment
// programs.
TEST(CgRuntimeDefect, Fp20FromItsCompiledTextLosesItsSamplers) {
    (void)plugin();  // loads libCg and libCgGL
    // <Cg/cg.h>: CG_SOURCE, CG_OBJECT, CG_PROGRAM_SOURCE, CG_COMPILED_PROGRAM,
    // CG_PROFILE_VP20, CG_PROFILE_FP20.
    constexpr int kSource = 4112, kObject = 4113, kProgramSource = 4104, kCompiled = 4106;
    constexpr int kVp20 = 6146, kFp20 = 6147;
    using GetString = const char* (*)(void*, int);
    using GetNamed = void* (*)(void*, const char*);
    using DestroyContext = void (*)(void*);
    const auto getString =
        reinterpret_cast<GetString>(runtimeSymbol("libCg.so", "cgGetProgramString"));
    const auto getNamed =
        reinterpret_cast<GetNamed>(runtimeSymbol("libCg.so", "cgGetNamedParameter"));
    const auto destroyContext =
        reinterpret_cast<DestroyContext>(runtimeSymbol("libCg.so", "cgDestroyContext"));
    void* context = cgCreateContext();
    ASSERT_NE(context, nullptr);
    const std::string fragmentFile = dataDir() + "/cg/kv_Bumpp.cg";
    void* fragment =
        cgCreateProgramFromFile(context, kSource, fragmentFile.c_str(), kFp20, "main", nullptr);
    ASSERT_NE(fragment, nullptr);
    void* fromObject =
        cgCreateProgram(context, kObject, getString(fragment, kCompiled), kFp20, "main", nullptr);
    void* fromSource = cgCreateProgram(context, kSource, getString(fragment, kProgramSource), kFp20,
                                       "main", nullptr);
    ASSERT_NE(fromObject, nullptr);
    ASSERT_NE(fromSource, nullptr);
    for (const char* sampler : {"NormalMap", "IlluminationMap"}) {
        EXPECT_NE(getNamed(fragment, sampler), nullptr) << sampler;
        EXPECT_EQ(getNamed(fromObject, sampler), nullptr) << sampler;
        EXPECT_NE(getNamed(fromSource, sampler), nullptr) << sampler;
    }
    EXPECT_NE(getNamed(fromObject, "Transparency"), nullptr);  // numeric ones stay

    const std::string vertexFile = dataDir() + "/cg/kv_Bumpv.cg";
    void* vertex =
        cgCreateProgramFromFile(context, kSource, vertexFile.c_str(), kVp20, "main", nullptr);
    ASSERT_NE(vertex, nullptr);
    void* vertexFromObject =
        cgCreateProgram(context, kObject, getString(vertex, kCompiled), kVp20, "main", nullptr);
    ASSERT_NE(vertexFromObject, nullptr);
    for (const char* name : {"WorldViewProj", "WorldIT", "EyeDir", "LightDir1"}) {
        EXPECT_EQ(getNamed(vertex, name) != nullptr, getNamed(vertexFromObject, name) != nullptr)
            << name;
    }
    EXPECT_NE(getNamed(vertexFromObject, "EyeDir"), nullptr);
    destroyContext(context);
}
}  // namespace
}  // namespace itest
