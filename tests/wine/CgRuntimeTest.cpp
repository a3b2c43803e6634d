// The Cg object (mode 0) in a Windows process on NVIDIA's Cg runtime: the
// DLL imports cg.dll and cgGL.dll, here Wine builtins over the Linux i386
// libCg and libCgGL, and draws on Wine's WGL with the legacy-GL layer giving
// Mesa the NV extensions. Only what the host sees is used: slots, members at
// offsets, the pictures, standard output and the GL state.
#include <windows.h>

#include <GL/gl.h>

#include <GL/glext.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GlEntryPoints.h"
#include "GlWindow.h"
#include "HandMadeTextureService.h"
#include "PluginModule.h"
#include "RawObject.h"
#include "Scene.h"
#include "TestSettings.h"
#include "tests/support/NamedCase.h"

#ifndef GL_VERTEX_PROGRAM_NV
#define GL_VERTEX_PROGRAM_NV 0x8620
#endif
#ifndef GL_VERTEX_PROGRAM_BINDING_NV
#define GL_VERTEX_PROGRAM_BINDING_NV 0x864A
#endif
#ifndef GL_PROGRAM_LENGTH_NV
#define GL_PROGRAM_LENGTH_NV 0x8627
#endif
#ifndef GL_PROGRAM_STRING_NV
#define GL_PROGRAM_STRING_NV 0x8628
#endif
#ifndef GL_REGISTER_COMBINERS_NV
#define GL_REGISTER_COMBINERS_NV 0x8522
#endif

namespace {

constexpr int kSize = 128;
constexpr uint32_t kCgMode = 0;
constexpr uint32_t kWhite = 0x00FFFFFF;
// The real runtime's text for CG_FILE_READ_ERROR, as libCg prints it.
constexpr const char* kFileReadMessage = "ERROR: Cg: The file could not be read.\n";

// What the library prints to standard output while it is in scope. The DLL
// and this program share msvcrt's stdout, so its file descriptor 1 is
// pointed at a file for the time; the text is printed again at the end, so
// that the run's log (and a failure message of the time) still shows it.
class StdoutCapture {
  public:
    StdoutCapture() {
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        GetTempFileNameA(folder, "tqs", 0, path_);
        std::fflush(stdout);
        saved_ = _dup(1);
        const int fd = _open(path_, _O_WRONLY | _O_TRUNC | _O_BINARY);
        if (saved_ >= 0 && fd >= 0) {
            _dup2(fd, 1);
        }
        if (fd >= 0) {
            _close(fd);
        }
    }
    ~StdoutCapture() {
        finish();
        DeleteFileA(path_);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture and returns what was printed.
    std::string finish() {
        if (saved_ >= 0) {
            std::fflush(stdout);
            _dup2(saved_, 1);
            _close(saved_);
            saved_ = -1;
            std::ifstream in(path_, std::ios::binary);
            text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            std::fputs(text_.c_str(), stdout);
        }
        return text_;
    }

  private:
    char path_[MAX_PATH] = {};
    int saved_ = -1;
    std::string text_;
};

bool sameRgb(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i += 4) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
            return false;
        }
    }
    return true;
}

template <typename F, typename P>
F entry(P address) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(address));
}

// The runtime called by hand through the cg.dll the library imports.
using CgCreateContext = void*(__cdecl*)();
using CgDestroyContext = void(__cdecl*)(void*);
using CgCreateProgramFromFile = void*(__cdecl*)(void*, int, const char*, int, const char*,
                                                const char**);
using CgGetProgramString = const char*(__cdecl*)(void*, int);
constexpr int kCgSource = 4112;
constexpr int kCgProfileVp20 = 6146;
constexpr int kCgCompiledProgram = 4106;

// The vp20 text of one of the demo data's vertex programs; empty on failure.
std::string compiledByHand(const char* file) {
    HMODULE cg = GetModuleHandleA("cg.dll");
    if (cg == nullptr) {
        return "";
    }
    auto create = entry<CgCreateContext>(GetProcAddress(cg, "cgCreateContext"));
    auto destroy = entry<CgDestroyContext>(GetProcAddress(cg, "cgDestroyContext"));
    auto compile = entry<CgCreateProgramFromFile>(GetProcAddress(cg, "cgCreateProgramFromFile"));
    auto text = entry<CgGetProgramString>(GetProcAddress(cg, "cgGetProgramString"));
    if (create == nullptr || destroy == nullptr || compile == nullptr || text == nullptr) {
        return "";
    }
    void* context = create();
    const std::string path = settings::dataDirectory() + "\\cg\\" + file;
    void* program = compile(context, kCgSource, path.c_str(), kCgProfileVp20, "main", nullptr);
    const char* compiled = program != nullptr ? text(program, kCgCompiledProgram) : nullptr;
    std::string result = compiled != nullptr ? compiled : "";
    destroy(context);
    return result;
}

// The text of the bound NV vertex program, as the driver (the layer) holds it.
std::string boundVertexProgramText() {
    using GetProgramiv = void(APIENTRY*)(GLuint, GLenum, GLint*);
    using GetProgramString = void(APIENTRY*)(GLuint, GLenum, GLubyte*);
    auto getiv = entry<GetProgramiv>(wglGetProcAddress("glGetProgramivNV"));
    auto getString = entry<GetProgramString>(wglGetProcAddress("glGetProgramStringNV"));
    if (getiv == nullptr || getString == nullptr) {
        return "no glGetProgramivNV/glGetProgramStringNV";
    }
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_PROGRAM_BINDING_NV, &bound);
    GLint length = 0;
    getiv(static_cast<GLuint>(bound), GL_PROGRAM_LENGTH_NV, &length);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        getString(static_cast<GLuint>(bound), GL_PROGRAM_STRING_NV,
                  reinterpret_cast<GLubyte*>(&text[0]));
    }
    return text;
}

class CgRuntimeTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(window_.failure(), "");
        ASSERT_EQ(plugin().failure(), "");
        ASSERT_TRUE(gl_.resolve());
        object_ = plugin().create(0, kCgMode);
        ASSERT_NE(object_, nullptr);
        raw::writeMember<const void*>(object_, raw::kTextureServiceOffset, &service_);
    }

    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    bool initialize(const char* directory) {
        return raw::callBool(object_, raw::kInitialize, directory);
    }
    void ready() {
        ASSERT_TRUE(raw::callBool(object_, raw::kIsSupported));
        ASSERT_TRUE(initialize(settings::dataDirectory().c_str()));
    }

    bool begin(bool perspective) {
        float view[16];
        currentViewMatrix(view);
        const float aux[16] = {};
        const float box[6] = {-1, -1, -1, 1, 1, 1};
        return raw::callBool(object_, raw::kBegin, kWhite, static_cast<const float*>(aux),
                             static_cast<const float*>(view), raw::Word{0},
                             raw::Word{perspective ? 1u : 0u}, static_cast<const float*>(box),
                             raw::Word{0});
    }
    bool end() { return raw::callBool(object_, raw::kEnd); }

    std::vector<uint8_t> frame(const GlWindow& window, bool perspective = true) {
        setUpScene(window.width(), window.height());
        applyTileTransform();
        EXPECT_TRUE(begin(perspective));
        drawTileInPlace(gl_);
        EXPECT_TRUE(end());
        return window.readBackBuffer();
    }

    GlWindow window_{kSize, kSize, "cg"};
    GlEntryPoints gl_;
    HandMadeTextureService service_;
    void* object_ = nullptr;
};

TEST_F(CgRuntimeTest, IsSupportedWithTheLayersExtensionsOnWinesWgl) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr);
    for (const char* name :
         {"GL_NV_vertex_program1_1", "GL_NV_register_combiners2", "GL_NV_texture_shader"}) {
        EXPECT_NE(std::strstr(extensions, name), nullptr) << name;
    }
    EXPECT_TRUE(raw::callBool(object_, raw::kIsSupported));
}

TEST_F(CgRuntimeTest, InitializesFromAWindowsDataFolderWithTheMapsOfItsTexturesFolder) {
    StdoutCapture out;
    ASSERT_NO_FATAL_FAILURE(ready());
    EXPECT_EQ(out.finish(), "");
    const std::string textures = settings::dataDirectory() + "\\textures\\";
    for (const char* suffix :
         {"\\PlasticMT11040\\NormalMap.dds", "\\bumpShaders\\SpecIlluminationMap.dds"}) {
        std::vector<ServiceCall> calls = service_.callsEndingWith(suffix);
        ASSERT_EQ(calls.size(), 1u) << suffix;
        EXPECT_NE(calls[0].texture, 0u) << suffix;
        EXPECT_EQ(calls[0].context, window_.renderingContext()) << suffix;
    }
    for (const ServiceCall& call : service_.calls) {
        EXPECT_EQ(call.path.compare(0, textures.size(), textures), 0) << call.path;
    }
    EXPECT_EQ(service_.unexpectedCalls, 0);
}

// The runtime's error callback is process-wide; initialize installs the
// library's own, which the runtime then calls on every error (the missing
// program cases below make it do so).
TEST_F(CgRuntimeTest, InitializeHandsTheRuntimeAnErrorCallbackInsideTheDll) {
    using GetErrorCallback = void*(__cdecl*)();
    HMODULE cg = GetModuleHandleA("cg.dll");
    ASSERT_NE(cg, nullptr);
    auto callback = entry<GetErrorCallback>(GetProcAddress(cg, "cgGetErrorCallback"));
    ASSERT_NE(callback, nullptr);
    ASSERT_NO_FATAL_FAILURE(ready());
    void* installed = callback();
    ASSERT_NE(installed, nullptr);
    HMODULE owner = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<const char*>(installed), &owner));
    EXPECT_EQ(owner, plugin().handle());
}

TEST_F(CgRuntimeTest, BeginBindsTheNvProgramsAndEndSwitchesThemOff) {
    ASSERT_NO_FATAL_FAILURE(ready());
    setUpScene(kSize, kSize);
    applyTileTransform();
    StdoutCapture out;
    ASSERT_TRUE(begin(true));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_NV));
    EXPECT_TRUE(glIsEnabled(GL_REGISTER_COMBINERS_NV));
    drawTileInPlace(gl_);
    EXPECT_TRUE(end());
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_NV));
    EXPECT_FALSE(glIsEnabled(GL_REGISTER_COMBINERS_NV));
    EXPECT_EQ(out.finish(), "");
    // Lit and textured: a tile with the normal map's grain, not one colour.
    const std::vector<uint8_t> picture = window_.readBackBuffer();
    savePicture("cg_runtime_perspective", picture, kSize, kSize);
    const PictureStats stats = measureCentre(picture, kSize, kSize);
    EXPECT_GT(stats.coveredFraction, 0.95);
    EXPECT_GT(stats.luminanceSpread, 2.0);
}

class CgLifeCycle;
struct LifeCycleCase {
    const char* name;
    void (*run)(CgLifeCycle& test);
};
TQS_NAMED_CASE(LifeCycleCase)

// The cases reach the fixture through these public wrappers.
class CgLifeCycle : public CgRuntimeTest, public testing::WithParamInterface<LifeCycleCase> {
  public:
    std::vector<uint8_t> drawn(bool perspective = true) { return frame(window_, perspective); }
    std::vector<uint8_t> drawnIn(const GlWindow& window) { return frame(window, true); }
    bool again(const char* directory) { return initialize(directory); }
    void call(int slot) { raw::call<void>(object_, slot); }
    bool beginFrame(bool perspective = true) {
        setUpScene(kSize, kSize);
        applyTileTransform();
        return begin(perspective);
    }
    void drawTheTile() { drawTileInPlace(gl_); }
    bool endFrame() { return end(); }
    const GlWindow& window() const { return window_; }
};

const LifeCycleCase kLifeCycle[] = {
    // initialize compiles the orthographic pair; the first perspective begin
    // compiles the other, the next orthographic one back again. Each time
    // the bound NV vertex program is the runtime's vp20 text of that
    // projection's file, compiled here by hand through the same cg.dll.
    {"projection_change_binds_the_other_pair",
     [](CgLifeCycle& t) {
         const struct {
             bool perspective;
             const char* file;
         } steps[] = {{true, "kv_Bumpv.cg"}, {false, "kv_ortho_Bumpv.cg"}, {true, "kv_Bumpv.cg"}};
         // The check tells the pairs apart only when their programs differ.
         ASSERT_NE(compiledByHand("kv_Bumpv.cg"), compiledByHand("kv_ortho_Bumpv.cg"));
         for (const auto& step : steps) {
             const std::string expected = compiledByHand(step.file);
             ASSERT_NE(expected, "") << step.file;
             ASSERT_TRUE(t.beginFrame(step.perspective));
             EXPECT_EQ(boundVertexProgramText(), expected) << step.file;
             t.drawTheTile();
             EXPECT_TRUE(t.endFrame());
             const std::vector<uint8_t> seen = t.window().readBackBuffer();
             EXPECT_GT(measureCentre(seen, kSize, kSize).coveredFraction, 0.95) << step.file;
         }
     }},
    // suspend switches the programs off for fixed-function drawing in the
    // bracket; resume puts them back and the tile draws as undisturbed.
    {"suspend_and_resume",
     [](CgLifeCycle& t) {
         const std::vector<uint8_t> reference = t.drawn(true);
         ASSERT_TRUE(t.beginFrame());
         t.call(raw::kSuspend);
         EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_NV));
         EXPECT_FALSE(glIsEnabled(GL_REGISTER_COMBINERS_NV));
         // A red fixed-function square in the lower left corner, off the tile.
         glMatrixMode(GL_PROJECTION);
         glPushMatrix();
         glLoadIdentity();
         glMatrixMode(GL_MODELVIEW);
         glPushMatrix();
         glLoadIdentity();
         glDisable(GL_LIGHTING);
         glColor3f(1.0f, 0.0f, 0.0f);
         glBegin(GL_QUADS);
         glVertex2f(-1.0f, -1.0f);
         glVertex2f(-0.9f, -1.0f);
         glVertex2f(-0.9f, -0.9f);
         glVertex2f(-1.0f, -0.9f);
         glEnd();
         glEnable(GL_LIGHTING);
         glPopMatrix();
         glMatrixMode(GL_PROJECTION);
         glPopMatrix();
         glMatrixMode(GL_MODELVIEW);
         t.call(raw::kResume);
         EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_NV));
         EXPECT_TRUE(glIsEnabled(GL_REGISTER_COMBINERS_NV));
         t.drawTheTile();
         EXPECT_TRUE(t.endFrame());
         const std::vector<uint8_t> seen = t.window().readBackBuffer();
         const uint8_t* corner = &seen[(2 * kSize + 2) * 4];  // bottom row first
         EXPECT_EQ(corner[0], 255);
         EXPECT_EQ(corner[1], 0);
         EXPECT_EQ(corner[2], 0);
         const size_t centre = ((kSize / 2) * kSize + kSize / 2) * 4;
         for (int c = 0; c < 3; ++c) {
             EXPECT_EQ(seen[centre + c], reference[centre + c]) << "channel " << c;
         }
     }},
    {"invalidate_and_initialize_again",
     [](CgLifeCycle& t) {
         const std::vector<uint8_t> before = t.drawn(true);
         t.call(raw::kInvalidate);
         ASSERT_TRUE(t.again(nullptr));
         EXPECT_TRUE(sameRgb(before, t.drawn(true)));
     }},
    // A second initialize with the folder: a new context, the same pictures.
    {"second_initialize_with_the_folder",
     [](CgLifeCycle& t) {
         const std::vector<uint8_t> before = t.drawn(true);
         ASSERT_TRUE(t.again(settings::dataDirectory().c_str()));
         EXPECT_TRUE(sameRgb(before, t.drawn(true)));
         EXPECT_TRUE(sameRgb(before, t.drawn(true)));
     }},
    // A second viewer joined to the first with wglShareLists before it is
    // first made current: the object's programs and maps draw there too.
    {"second_viewer_sharing_the_first",
     [](CgLifeCycle& t) {
         const std::vector<uint8_t> first = t.drawn(true);
         GlWindow second(kSize, kSize, "cg second", t.window().renderingContext());
         ASSERT_EQ(second.failure(), "");
         ASSERT_TRUE(second.makeCurrent());
         EXPECT_TRUE(sameRgb(first, t.drawnIn(second)));
         ASSERT_TRUE(t.window().makeCurrent());
         EXPECT_TRUE(sameRgb(first, t.drawn(true)));
     }},
};

TEST_P(CgLifeCycle, OnTheRealRuntime) {
    ASSERT_NO_FATAL_FAILURE(ready());
    StdoutCapture out;
    GetParam().run(*this);
    const std::string printed = out.finish();
    EXPECT_EQ(printed.find("ERROR:"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(Cg, CgLifeCycle, testing::ValuesIn(kLifeCycle), tqs::test::CaseName());

// A data folder whose cg folder lacks the orthographic vertex program, the
// first file initialize compiles, or holds a folder of that name; the other
// three programs are copies of the demo data's.
class BrokenDataFolder {
  public:
    explicit BrokenDataFolder(bool folderInPlace) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        root_ = std::string(temp) + "tqs-cg-broken-" + std::to_string(GetCurrentProcessId()) +
                (folderInPlace ? "-folder" : "-missing");
        CreateDirectoryA(root_.c_str(), nullptr);
        CreateDirectoryA((root_ + "\\cg").c_str(), nullptr);
        const std::string source = settings::dataDirectory() + "\\cg\\";
        for (const char* name : {"kv_Bumpv.cg", "kv_Bumpp.cg", "kv_ortho_Bumpp.cg"}) {
            ok_ &=
                CopyFileA((source + name).c_str(), (root_ + "\\cg\\" + name).c_str(), FALSE) != 0;
        }
        if (folderInPlace) {
            ok_ &= CreateDirectoryA(vertexPath().c_str(), nullptr) != 0;
        }
    }
    ~BrokenDataFolder() {
        for (const char* name : {"kv_Bumpv.cg", "kv_Bumpp.cg", "kv_ortho_Bumpp.cg"}) {
            DeleteFileA((root_ + "\\cg\\" + name).c_str());
        }
        RemoveDirectoryA(vertexPath().c_str());
        RemoveDirectoryA((root_ + "\\cg").c_str());
        RemoveDirectoryA(root_.c_str());
    }
    BrokenDataFolder(const BrokenDataFolder&) = delete;
    BrokenDataFolder& operator=(const BrokenDataFolder&) = delete;

    bool ok() const { return ok_; }
    const std::string& path() const { return root_; }
    std::string vertexPath() const { return root_ + "\\cg\\kv_ortho_Bumpv.cg"; }

  private:
    std::string root_;
    bool ok_ = true;
};

struct MissingProgramCase {
    const char* name;
    bool folderInPlace;
};
TQS_NAMED_CASE(MissingProgramCase)

const MissingProgramCase kMissingPrograms[] = {
    {"file_missing", false},
    // libCg itself crashes when handed a folder; cg.dll refuses it first.
    {"folder_in_its_place", true},
};

class CgMissingProgram : public CgRuntimeTest,
                         public testing::WithParamInterface<MissingProgramCase> {};

// initialize fails and prints the runtime's own text with the file's path;
// the next begin answers false with nothing left to print.
TEST_P(CgMissingProgram, InitializeFailsPrintingTheRuntimesFileReadErrorWithThePath) {
    BrokenDataFolder data(GetParam().folderInPlace);
    ASSERT_TRUE(data.ok()) << data.path();
    ASSERT_TRUE(raw::callBool(object_, raw::kIsSupported));
    StdoutCapture out;
    EXPECT_FALSE(initialize(data.path().c_str()));
    const std::string atInitialize = out.finish();
    EXPECT_EQ(atInitialize.compare(0, std::strlen(kFileReadMessage), kFileReadMessage), 0)
        << atInitialize;
    EXPECT_NE(atInitialize.find(data.vertexPath() + "\n"), std::string::npos) << atInitialize;

    setUpScene(kSize, kSize);
    StdoutCapture atBegin;
    // A host calls no end after a failed begin.
    EXPECT_FALSE(begin(false));
    EXPECT_EQ(atBegin.finish(), "");
    // Whatever the draw did, GL errors of this case are not the next one's.
    while (glGetError() != GL_NO_ERROR) {
    }
}

INSTANTIATE_TEST_SUITE_P(Cg, CgMissingProgram, testing::ValuesIn(kMissingPrograms),
                         tqs::test::CaseName());

}  // namespace
