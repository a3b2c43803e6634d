/*
 * Builds a window, its device context and its OpenGL context in one constructor, each step using
 * the handles made before it. The first step that fails stores its name and error code in failure_
 * and returns, which leaves the later handles null. The destructor relies on those nulls to undo
 * just what was made, in reverse order. Reading pixels works on whichever context is current, so
 * with several windows makeCurrent() has to come first.
 */
#include "GlWindow.h"

#include <GL/gl.h>

namespace {

const char kWindowClass[] = "TqsWineTestWindow";

std::string stepFailed(const char* step) {
    return std::string(step) + " failed, error " + std::to_string(GetLastError());
}

bool registerWindowClass() {
    static bool registered = false;
    if (registered) {
        return true;
    }
    WNDCLASSA wc = {};
    // Own DC: the pixel format and the GL context stay with one DC for the
    // window's whole life.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    // A class of this name already registered in the process counts as success; the error code is
    // looked at only when RegisterClassA returned 0.
    registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

}  // namespace

GlWindow::GlWindow(int width, int height, const char* title, HGLRC shareWith)
    : width_(width), height_(height) {
    if (!registerWindowClass()) {
        failure_ = stepFailed("RegisterClass");
        return;
    }
    // width and height are the client area. Adjusting moves left and top below zero to make room
    // for borders and caption, so the outer size is a difference, not right and bottom alone.
    RECT frame = {0, 0, width, height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    window_ =
        CreateWindowA(kWindowClass, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                      0, 0, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                      GetModuleHandleA(nullptr), nullptr);
    if (window_ == nullptr) {
        failure_ = stepFailed("CreateWindow");
        return;
    }
    // Mapped, so that the X server gives the drawable real storage.
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
    dc_ = GetDC(window_);
    if (dc_ == nullptr) {
        failure_ = stepFailed("GetDC");
        return;
    }
    PIXELFORMATDESCRIPTOR wanted = {};
    wanted.nSize = sizeof(wanted);
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    wanted.cAlphaBits = 8;
    wanted.cDepthBits = 24;
    wanted.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(dc_, &wanted);
    if (format == 0) {
        failure_ = stepFailed("ChoosePixelFormat");
        return;
    }
    // Must precede wglCreateContext, which needs a pixel format on the device context; a window's
    // format can be set only once.
    if (!SetPixelFormat(dc_, format, &wanted)) {
        failure_ = stepFailed("SetPixelFormat");
        return;
    }
    rc_ = wglCreateContext(dc_);
    if (rc_ == nullptr) {
        failure_ = stepFailed("wglCreateContext");
        return;
    }
    // Before the new context is first made current: Wine can only share
    // into a context that has not been used yet.
    if (shareWith != nullptr && !wglShareLists(shareWith, rc_)) {
        failure_ = stepFailed("wglShareLists");
        return;
    }
    if (!makeCurrent()) {
        failure_ = stepFailed("wglMakeCurrent");
        return;
    }
    glViewport(0, 0, width_, height_);
}

GlWindow::~GlWindow() {
    if (rc_ != nullptr) {
        // Unbinds only its own context, so destroying one window leaves another window's context
        // current.
        if (wglGetCurrentContext() == rc_) {
            wglMakeCurrent(nullptr, nullptr);
        }
        wglDeleteContext(rc_);
    }
    if (dc_ != nullptr) {
        ReleaseDC(window_, dc_);
    }
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

bool GlWindow::makeCurrent() const {
    return rc_ != nullptr && wglMakeCurrent(dc_, rc_) != FALSE;
}

std::vector<uint8_t> GlWindow::readBackBuffer() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    // Keeps rows unpadded, as the buffer size assumes: with an alignment of 8, a row of 3 pixels
    // would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool describeCurrentPixelFormat(HDC dc, PIXELFORMATDESCRIPTOR* out) {
    int format = GetPixelFormat(dc);
    if (format == 0) {
        return false;
    }
    *out = PIXELFORMATDESCRIPTOR{};
    return DescribePixelFormat(dc, format, sizeof(*out), out) != 0;
}
