// A quad view as a CAD host has it under Wine: four windows with four WGL
// contexts, contexts 2-4 joined to the first with wglShareLists before they
// are first made current, one GLSL object initialised in the first, and in
// every frame each viewer visited once with two parts, projections mixed.
// What a host can see must hold: no crash, every begin true, one program per
// projection in every viewer, no map loaded again, each viewer's picture the
// one a single context draws with the same camera and projection, no GL
// error.
//
// The viewers run in a child process (this program again, with only the
// disabled case below selected), so that a crash fails this test and leaves
// the rest of the suite running.
#include <windows.h>

#include <GL/gl.h>

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GlEntryPoints.h"
#include "GlWindow.h"
#include "HandMadeTextureService.h"
#include "PluginModule.h"
#include "RawObject.h"
#include "Scene.h"
#include "TestSettings.h"

namespace {

constexpr int kSize = 128;
constexpr int kViewers = 4;
constexpr int kFrames = 4;
constexpr uint32_t kGlslMode = 1;
constexpr uint32_t kPartColors[2] = {0x000000FF, 0x0000FF00};  // red, green
// What the suite allows between two pictures of one scene (mean per channel).
constexpr double kTolerance = 0.5;

bool perspectiveViewer(int viewer) {
    return viewer % 2 == 0;
}

struct Viewer {
    std::unique_ptr<GlWindow> window;
    GLuint programs[2] = {0, 0};  // current during each part of the last visit
};

class QuadView {
  public:
    explicit QuadView(void* object) : object_(object) {}

    // One visit: make current, clear and light, two parts each in a
    // begin/end bracket. The programs current inside the brackets and
    // whether every begin and end answered true come back.
    bool visit(const GlWindow& window, bool perspective, GLuint programs[2]) {
        EXPECT_TRUE(window.makeCurrent());
        setUpScene(window.width(), window.height());
        if (!perspective) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-1.2, 1.2, -1.2, 1.2, 1.5, 10.0);
            glMatrixMode(GL_MODELVIEW);
        }
        bool allTrue = true;
        for (int part = 0; part < 2; ++part) {
            float view[16];
            currentViewMatrix(view);
            const float aux[16] = {};
            const float box[6] = {-1, -1, -1, 1, 1, 1};
            allTrue &= raw::callBool(
                object_, raw::kBegin, kPartColors[part], static_cast<const float*>(aux),
                static_cast<const float*>(view), raw::Word{0}, raw::Word{perspective ? 1u : 0u},
                static_cast<const float*>(box), raw::Word{0});
            programs[part] = currentProgram();
            glPushMatrix();
            if (part == 1) {
                // The second part smaller, nearer and to one side.
                glTranslatef(0.35f, 0.35f, -1.2f);
                glScalef(0.4f, 0.4f, 0.4f);
            }
            drawTile(gl_);
            glPopMatrix();
            allTrue &= raw::callBool(object_, raw::kEnd);
        }
        return allTrue;
    }

    GlEntryPoints& gl() { return gl_; }

  private:
    void* object_;
    GlEntryPoints gl_;
};

// Runs only in the child process that the test below starts.
TEST(QuadViewChild, DISABLED_FourSharedViewers) {
    // A crash must end the process at once, not wait on a dialog.
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    Viewer viewers[kViewers];
    viewers[0].window = std::make_unique<GlWindow>(kSize, kSize, "quad 1");
    ASSERT_EQ(viewers[0].window->failure(), "");
    ASSERT_EQ(plugin().failure(), "");
    void* object = plugin().create(0x1234, kGlslMode);
    ASSERT_NE(object, nullptr);
    QuadView quad(object);
    ASSERT_TRUE(quad.gl().resolve());
    HandMadeTextureService service;
    raw::writeMember<const void*>(object, raw::kTextureServiceOffset, &service);
    ASSERT_TRUE(raw::callBool(object, raw::kIsSupported));
    ASSERT_TRUE(raw::callBool(object, raw::kInitialize, settings::dataDirectory().c_str()));
    const size_t serviceCalls = service.calls.size();

    // The references: the first context alone, before any other exists.
    std::vector<uint8_t> reference[2];  // [1] perspective, [0] orthographic
    GLuint referencePrograms[2][2] = {};
    for (int perspective = 0; perspective < 2; ++perspective) {
        ASSERT_TRUE(
            quad.visit(*viewers[0].window, perspective == 1, referencePrograms[perspective]));
        reference[perspective] = viewers[0].window->readBackBuffer();
        PictureStats stats = measureCentre(reference[perspective], kSize, kSize);
        // The material, not a flat or empty picture.
        ASSERT_GT(stats.coveredFraction, 0.95) << perspective;
        ASSERT_GT(stats.luminanceSpread, 2.0) << perspective;
        ASSERT_NE(referencePrograms[perspective][0], 0u);
        ASSERT_EQ(referencePrograms[perspective][1], referencePrograms[perspective][0]);
    }
    ASSERT_NE(referencePrograms[0][0], referencePrograms[1][0]);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    for (int v = 1; v < kViewers; ++v) {
        // The constructor shares before it first makes the context current.
        viewers[v].window =
            std::make_unique<GlWindow>(kSize, kSize, ("quad " + std::to_string(v + 1)).c_str(),
                                       viewers[0].window->renderingContext());
        ASSERT_EQ(viewers[v].window->failure(), "") << v + 1;
    }

    std::vector<uint8_t> lastPictures[kViewers];
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int v = 0; v < kViewers; ++v) {
            const bool perspective = perspectiveViewer(v);
            EXPECT_TRUE(quad.visit(*viewers[v].window, perspective, viewers[v].programs))
                << "frame " << frame << ", viewer " << v + 1;
            for (int part = 0; part < 2; ++part) {
                EXPECT_EQ(viewers[v].programs[part], referencePrograms[perspective ? 1 : 0][0])
                    << "frame " << frame << ", viewer " << v + 1 << ", part " << part + 1;
            }
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
                << "frame " << frame << ", viewer " << v + 1;
            if (frame == kFrames - 1) {
                lastPictures[v] = viewers[v].window->readBackBuffer();
            }
        }
    }
    // The maps were loaded once, in the first context, for every viewer.
    EXPECT_EQ(service.calls.size(), serviceCalls);
    for (int v = 0; v < kViewers; ++v) {
        const std::vector<uint8_t>& expected = reference[perspectiveViewer(v) ? 1 : 0];
        savePicture("quad_view_" + std::to_string(v + 1), lastPictures[v], kSize, kSize);
        EXPECT_LT(meanDifference(lastPictures[v], expected), kTolerance) << "viewer " << v + 1;
    }
    ASSERT_TRUE(viewers[0].window->makeCurrent());
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// This program again with the child case selected; its exit code and what
// it printed.
struct ChildRun {
    bool started = false;
    bool finished = false;
    DWORD exitCode = 0;
    std::string output;
};

ChildRun runChild(const char* filter) {
    ChildRun run;
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command =
        quoted(self) + " --gtest_filter=" + filter +
        " --gtest_also_run_disabled_tests --plugin=" + quoted(settings::pluginPath()) +
        " --data-dir=" + quoted(settings::dataDirectory());
    if (!settings::pictureDirectory().empty()) {
        command += " --picture-dir=" + quoted(settings::pictureDirectory());
    }
    char tempDir[MAX_PATH] = {};
    char outputPath[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tempDir);
    GetTempFileNameA(tempDir, "tqs", 0, outputPath);
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE output = CreateFileA(outputPath, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        return run;
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    run.started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process) != FALSE;
    CloseHandle(output);
    if (run.started) {
        run.finished = WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0;
        if (!run.finished) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 10000);
        }
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    if (FILE* f = std::fopen(outputPath, "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            run.output.append(buffer, n);
        }
        std::fclose(f);
    }
    DeleteFileA(outputPath);
    return run;
}

TEST(QuadViewTest, FourSharedViewersDrawAsOneContextDoes) {
    ChildRun run = runChild("QuadViewChild.DISABLED_FourSharedViewers");
    ASSERT_TRUE(run.started) << "CreateProcess failed, error " << GetLastError();
    ASSERT_TRUE(run.finished) << "no result after 120 s:\n" << run.output;
    // An exception that ends a Windows process is its exit code (0xC0000005
    // for an access violation).
    if (run.exitCode >= 0xC0000000u) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(run.exitCode));
        ADD_FAILURE() << "the viewers crashed (exception " << code << "):\n" << run.output;
        return;
    }
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    // The child ran the case: a filter that matched nothing would pass too.
    EXPECT_NE(run.output.find("[       OK ] QuadViewChild.DISABLED_FourSharedViewers"),
              std::string::npos)
        << run.output;
}

}  // namespace
