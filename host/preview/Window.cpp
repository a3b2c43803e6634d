// tqs-preview --window: the material on the part in a GLFW window, with the
// viewer's interactions and a reload whenever a file of the data folder
// changes, by the same rules as --watch.
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>

#include "host/Lights.h"
#include "host/ReadBack.h"
#include "host/preview/ExitCodes.h"
#include "host/preview/Frame.h"
#include "host/preview/PngWriter.h"
#include "host/preview/Render.h"
#include "host/preview/Session.h"
#include "host/preview/Sheet.h"
#include "host/preview/Watch.h"

namespace preview {
namespace {

// The limit of the elevation. Past a quarter turn its cosine goes negative, and the view would
// flip to the opposite side.
constexpr float kHalfPi = 1.5707963f;

// What the input callbacks share with the frame loop in runWindow. The callbacks change the camera
// and light choice and set dirty; the loop draws only while dirty is set, so an idle window costs
// no frames.
struct WindowState {
    float azimuth = 0.0f;    // about y, from +z towards +x
    float elevation = 0.0f;  // above the x-z plane
    float distance = 3.6f;
    size_t preset = 0;
    bool perspective = true;
    bool dragging = false;
    double lastX = 0, lastY = 0;
    bool dirty = true;
};

// Turns a direction into the two angles, the inverse of the cosines and sines in the frame loop.
// The length of d does not matter, since atan2 uses ratios: (1, 0, 0) gives azimuth pi/2 and
// elevation 0, and (0, 1, 0) gives azimuth 0 and elevation pi/2.
void aimAlong(WindowState& s, const float d[3]) {
    s.azimuth = std::atan2(d[0], d[2]);
    s.elevation = std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2]));
}

// Valid only once runWindow has set the user pointer, which it does before it installs any
// callback.
WindowState& state(GLFWwindow* w) {
    return *static_cast<WindowState*>(glfwGetWindowUserPointer(w));
}

void onKey(GLFWwindow* w, int key, int, int action, int) {
    // Key repeats and releases are ignored, so holding L or P steps once.
    if (action != GLFW_PRESS) {
        return;
    }
    WindowState& s = state(w);
    const auto& presets = host::lightPresets();
    if (key == GLFW_KEY_ESCAPE || key == GLFW_KEY_Q) {
        glfwSetWindowShouldClose(w, GLFW_TRUE);
    } else if (key == GLFW_KEY_L) {
        // Wraps from the last preset back to the first.
        s.preset = (s.preset + 1) % presets.size();
    } else if (key == GLFW_KEY_P) {
        // Keys 1 to 4 index sheetViews() from 0 to 3, so that list must keep at least four
        // entries.
        s.perspective = !s.perspective;
    } else if (key >= GLFW_KEY_1 && key <= GLFW_KEY_4) {
        aimAlong(s, sheetViews()[static_cast<size_t>(key - GLFW_KEY_1)].direction);
    }
    s.dirty = true;
}

void onButton(GLFWwindow* w, int button, int action, int) {
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        WindowState& s = state(w);
        s.dragging = action == GLFW_PRESS;
        // Anchors the drag at the press position; without this the first move would be measured
        // from where the previous drag ended and the view would jump.
        glfwGetCursorPos(w, &s.lastX, &s.lastY);
    }
}

void onCursor(GLFWwindow* w, double x, double y) {
    WindowState& s = state(w);
    if (!s.dragging) {
        return;
    }
    // A hundredth of a radian per unit of cursor travel: 100 to the right takes 1 radian off the
    // azimuth. The azimuth needs no limit because only its sine and cosine are used.
    s.azimuth -= static_cast<float>(x - s.lastX) * 0.01f;
    s.elevation = std::fmax(
        -kHalfPi, std::fmin(kHalfPi, s.elevation + static_cast<float>(y - s.lastY) * 0.01f));
    s.lastX = x;
    s.lastY = y;
    s.dirty = true;
}

void onScroll(GLFWwindow* w, double, double dy) {
    WindowState& s = state(w);
    // Each scroll step scales the distance by 0.9, so one step up takes 3.6 to 3.24 and one step
    // down takes it to 4. The result stays between 1.2 and 100.
    s.distance =
        std::fmax(1.2f, std::fmin(100.0f, s.distance * std::pow(0.9f, static_cast<float>(dy))));
    s.dirty = true;
}

}  // namespace

// Sets up the window, session and folder watch, then loops: draw if dirty, wait briefly for input,
// reload if files changed. With a screenshot requested it returns after the first frame. A failed
// reload keeps the window open and shows in the title, so closing the window still returns
// kExitOk.
int runWindow(const Options& o, const host::Mesh& mesh, const std::string& mapsDir) {
    if (!glfwInit()) {
        std::fprintf(stderr, "tqs-preview: --window needs a display (GLFW could not start)\n");
        return kExitEnvironment;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // The framebuffer size is read once below and used for the target and every frame, so the
    // window must not change size.
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(o.width, o.height, "tqs-preview", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "tqs-preview: GLFW could not open a %dx%d OpenGL window\n", o.width,
                     o.height);
        glfwTerminate();
        return kExitEnvironment;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    int fbWidth = 0, fbHeight = 0;
    // Asked for separately because on a high-density display the framebuffer can have more pixels
    // than the window's nominal size.
    glfwGetFramebufferSize(window, &fbWidth, &fbHeight);

    RenderTarget target;
    // Never destroyed, like every object of a host.
    static Session session;
    int status = startSession(session, target, o, fbWidth, fbHeight, mapsDir);
    if (status != kExitOk) {
        return status;
    }
    std::string error;
    FolderWatch watch;
    std::vector<std::string> roots = {o.dataDir};
    // Maps from another folder lie outside the data folder, so their textures need a root of their
    // own.
    if (mapsDir != o.dataDir) {
        roots.push_back(mapsDir + "/textures");
    }
    // Failing to watch is reported but not fatal; the window still opens.
    if (!watch.start(roots, error)) {
        std::fprintf(stderr, "tqs-preview: not watching %s: %s\n", o.dataDir.c_str(),
                     error.c_str());
    }

    WindowState s;
    aimAlong(s, o.view);
    s.distance = o.distance;
    s.perspective = o.perspective;
    const auto& presets = host::lightPresets();
    for (size_t i = 0; i < presets.size(); ++i) {
        // Keeps preset 0 when no name matches the option.
        s.preset = o.lights == presets[i].name ? i : s.preset;
    }
    glfwSetWindowUserPointer(window, &s);
    glfwSetKeyCallback(window, onKey);
    glfwSetMouseButtonCallback(window, onButton);
    glfwSetCursorPosCallback(window, onCursor);
    glfwSetScrollCallback(window, onScroll);

    bool first = true;
    // After a reload the next frame's fallbacks are said, as --watch says
    // them; the title keeps what is wrong until a reload mends it.
    bool reportNext = false;
    std::string trouble;
    while (!glfwWindowShouldClose(window)) {
        if (s.dirty) {
            // Cleared before drawing. The callbacks run later, inside glfwWaitEventsTimeout, so a
            // change they make marks the next frame.
            s.dirty = false;
            View v;
            v.direction[0] = std::cos(s.elevation) * std::sin(s.azimuth);
            v.direction[1] = std::sin(s.elevation);
            v.direction[2] = std::cos(s.elevation) * std::cos(s.azimuth);
            v.lights = presets[s.preset].name;
            v.perspective = s.perspective;
            v.distance = s.distance;
            target.bind();
            const FrameResult f = drawFrame(session, o, v, mesh, fbWidth, fbHeight);
            target.resolve();
            if (reportNext) {
                reportNext = false;
                // After a failed reload, trouble keeps the failure text set below; after a good
                // one the new summary replaces it, and an empty summary clears the title.
                if (status == kExitOk) {
                    reportFallbacks(session, o, {f.program});
                    trouble = session.fallbackReport({f.program}).summary();
                }
                std::fflush(stdout);
                std::fflush(stderr);
            }
            if (first) {
                first = false;
                const int fallback = reportFallbacks(session, o, {f.program});
                trouble = session.fallbackReport({f.program}).summary();
                // A non-zero strict result ends the run only when a picture was asked for;
                // otherwise the window stays open with the fallback in its title.
                if (!o.screenshot.empty() && fallback != kExitOk) {
                    std::fprintf(stderr, "tqs-preview: --strict: nothing written (%s)\n",
                                 o.screenshot.c_str());
                    return fallback;
                }
                // The picture is read before glfwSwapBuffers, since the back buffer's contents are
                // undefined after a swap.
                if (!o.screenshot.empty()) {
                    std::string why;
                    const bool written =
                        writePng(o.screenshot, host::readFramebuffer(fbWidth, fbHeight), why);
                    if (written) {
                        std::printf("wrote %s (%dx%d, the window's first frame)\n",
                                    o.screenshot.c_str(), fbWidth, fbHeight);
                    } else {
                        std::fprintf(stderr, "tqs-preview: cannot write %s: %s\n",
                                     o.screenshot.c_str(), why.c_str());
                    }
                    if (!written) {
                        return kExitWriteFailed;
                    }
                    // A frame that drew with an error is still written, but its status becomes the
                    // exit code.
                    return f.status != kExitOk ? f.status : fallback;
                }
            }
            glfwSwapBuffers(window);
            std::string title = "tqs-preview: " + o.dataDir + ", " +
                                (s.perspective ? "perspective" : "orthographic") + ", lights " +
                                v.lights;
            if (!trouble.empty()) {
                title += " | " + trouble;
            }
            glfwSetWindowTitle(window, title.c_str());
        }
        // The timeout wakes the loop about ten times a second without input, so that file changes
        // are noticed while the window is idle.
        glfwWaitEventsTimeout(0.1);
        if (watch.fd() >= 0) {
            const Changes changes = watch.wait(0);
            if (!changes.files.empty()) {
                std::printf("%s changed: %s\n", changes.files.front().c_str(),
                            Session::reloadKind(changes.maps));
                std::fflush(stdout);
                status = session.reload(changes.maps);
                if (status != kExitOk) {
                    // One line is enough for a title. It is empty when every pair builds, and the
                    // title then says only that initialize failed.
                    const std::string failure = session.firstBuildFailure(1);
                    trouble = "INITIALIZE FAILED" +
                              (failure.empty() ? std::string()
                                               : ": " + failure.substr(failure.find('|') + 2));
                }
                std::fflush(stderr);
                reportNext = true;
                // Forces a frame even without input, so the reloaded material appears and the
                // pending report is made.
                s.dirty = true;
            }
        }
    }
    return kExitOk;
}

}  // namespace preview
