// The offscreen context on Windows: a hidden window with an accelerated
// RGBA8 / depth 24 pixel format and a WGL context. Drawing goes to a
// framebuffer object when the driver has them, since a hidden window's own
// pixels are not guaranteed to be kept; otherwise to the back buffer.
#include "glcaps/GlHeaders.h"
#include "host/Framebuffer.h"
#include "host/OffscreenContext.h"

namespace host {

// The window, its device context and the GL context made on it. A framebuffer of 0 means drawing
// goes to the back buffer. There is no destructor to free the handles, so the owner must call
// destroy.
struct OffscreenContext::Impl {
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    GLuint framebuffer = 0;
};

namespace {

const char* const kWindowClass = "tqsOffscreenContext";

bool registerWindowClass() {
    // A class name can be registered only once per module, so success is remembered; a failed
    // attempt is tried again on the next call.
    static bool registered = false;
    if (registered) {
        return true;
    }
    WNDCLASSA wc = {};
    // CS_OWNDC gives the window a private device context, which keeps its state for as long as the
    // window lives.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    registered = RegisterClassA(&wc) != 0;
    return registered;
}

// Reads GetLastError itself, so it must run before any cleanup that could overwrite the code;
// create calls it ahead of destroy.
std::string lastErrorText(const char* what) {
    char buf[96];
    wsprintfA(buf, "%s failed (Windows error %lu)", what, GetLastError());
    return buf;
}

// Releases in reverse order of creation: the context is made non-current before deletion, and the
// DC goes back while its window still exists. Null members are skipped, so create can pass a
// partly built Impl.
void destroy(OffscreenContext::Impl& impl) {
    if (impl.context != nullptr) {
        if (wglGetCurrentContext() == impl.context) {
            wglMakeCurrent(nullptr, nullptr);
        }
        wglDeleteContext(impl.context);
    }
    if (impl.dc != nullptr) {
        ReleaseDC(impl.window, impl.dc);
    }
    if (impl.window != nullptr) {
        DestroyWindow(impl.window);
    }
}

}  // namespace

OffscreenContext::OffscreenContext(int width, int height, std::unique_ptr<Impl> impl)
    : width_(width), height_(height), impl_(std::move(impl)) {}

OffscreenContext::~OffscreenContext() {
    destroy(*impl_);
}

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height,
                                                           const OffscreenContext* shareWith,
                                                           std::string& error) {
    if (!registerWindowClass()) {
        error = lastErrorText("RegisterClass");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = CreateWindowExA(0, kWindowClass, "tqs offscreen", WS_POPUP, 0, 0, width, height,
                                   nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (impl->window == nullptr) {
        error = lastErrorText("CreateWindowEx");
        return nullptr;
    }
    impl->dc = GetDC(impl->window);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cAlphaBits = 8;
    pfd.cDepthBits = 24;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(impl->dc, &pfd);
    // A window's pixel format can be set only once, and must be set before wglCreateContext is
    // called on its DC.
    if (format == 0 || !SetPixelFormat(impl->dc, format, &pfd)) {
        error = lastErrorText("ChoosePixelFormat/SetPixelFormat");
        destroy(*impl);
        return nullptr;
    }
    impl->context = wglCreateContext(impl->dc);
    if (impl->context == nullptr) {
        error = lastErrorText("wglCreateContext");
        destroy(*impl);
        return nullptr;
    }
    // wglShareLists expects the new context to hold no objects of its own yet, so sharing comes
    // before the framebuffer is created.
    if (shareWith != nullptr && !wglShareLists(shareWith->impl_->context, impl->context)) {
        error = lastErrorText("wglShareLists");
        destroy(*impl);
        return nullptr;
    }
    // ctx owns the handles from here on, so a failed makeCurrent is cleaned up by the destructor.
    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext(width, height, std::move(impl)));
    if (!ctx->makeCurrent()) {
        error = lastErrorText("wglMakeCurrent");
        return nullptr;
    }
    // Needs the context current. Failure here does not fail create: the reason is dropped and a
    // framebuffer of 0 selects the back buffer.
    std::string fboError;
    ctx->impl_->framebuffer = createOffscreenFramebuffer(width, height, fboError);
    if (ctx->impl_->framebuffer == 0) {
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
    }
    glViewport(0, 0, width, height);
    return ctx;
}

bool OffscreenContext::makeCurrent() {
    if (!wglMakeCurrent(impl_->dc, impl_->context)) {
        return false;
    }
    // Binding again on each call restores this context's own target if other code has bound
    // another framebuffer since.
    if (impl_->framebuffer != 0) {
        bindOffscreenFramebuffer(impl_->framebuffer);
    }
    return true;
}

void OffscreenContext::releaseCurrent() {
    wglMakeCurrent(nullptr, nullptr);
}

GlProc getGlProc(const char* name) {
    PROC p = wglGetProcAddress(name);
    // wglGetProcAddress answers only for extensions; the 1.1 names live in
    // opengl32 itself.
    if (p == nullptr || p == reinterpret_cast<PROC>(1) || p == reinterpret_cast<PROC>(2) ||
        p == reinterpret_cast<PROC>(3) || p == reinterpret_cast<PROC>(-1)) {
        // Also reached for 1, 2, 3 and -1, which some drivers return in place of null for an
        // unknown name.
        p = GetProcAddress(GetModuleHandleA("opengl32.dll"), name);
    }
    return reinterpret_cast<GlProc>(p);
}

}  // namespace host
