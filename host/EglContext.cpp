// The offscreen context on Linux: desktop OpenGL through EGL on Mesa's
// surfaceless platform, which needs neither a display server nor a GPU.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

#include "glcaps/GlHeaders.h"
#include "host/Framebuffer.h"
#include "host/OffscreenContext.h"

namespace host {

// The EGL handles behind one context. Impl has no destructor of its own: create must free by hand
// what it made until an OffscreenContext owns it, and from then on ~OffscreenContext does. The
// display is shared and outlives the context.
struct OffscreenContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    // Without pbuffers the context draws into its own framebuffer object.
    GLuint framebuffer = 0;
};

namespace {

// eglGetError reports only the latest EGL call on this thread and then resets, so call this
// straight after the call that failed. Text beyond 95 characters is cut.
std::string eglErrorText(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04X)", what,
                  static_cast<unsigned>(eglGetError()));
    return buf;
}

// One display for the whole process, initialised on first use.
EGLDisplay surfacelessDisplay(std::string& error) {
    // Stays EGL_NO_DISPLAY until eglInitialize has succeeded, so a failed attempt is not
    // remembered and the next call starts over. Contexts can share objects only within one
    // display.
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY) {
        return display;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        error = "EGL offers no eglGetPlatformDisplayEXT (EGL_EXT_platform_base missing)";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) {
        error = eglErrorText("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)");
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(d, &major, &minor)) {
        error = eglErrorText("eglInitialize on the surfaceless display");
        return EGL_NO_DISPLAY;
    }
    display = d;
    return display;
}

// Prefers an exact RGBA8 / depth 24 config, so read-back bytes are the
// framebuffer's own values.
EGLConfig chooseConfig(EGLDisplay display, bool pbuffer) {
    // The sizes are minimums, not exact values. A surface type mask of 0 demands no kind of
    // surface, so that variant also accepts configs without pbuffer support.
    const EGLint attribs[] = {EGL_SURFACE_TYPE,
                              pbuffer ? EGL_PBUFFER_BIT : 0,
                              EGL_RENDERABLE_TYPE,
                              EGL_OPENGL_BIT,
                              EGL_RED_SIZE,
                              8,
                              EGL_GREEN_SIZE,
                              8,
                              EGL_BLUE_SIZE,
                              8,
                              EGL_ALPHA_SIZE,
                              8,
                              EGL_DEPTH_SIZE,
                              24,
                              EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(display, attribs, configs, 64, &count) || count == 0) {
        return nullptr;
    }
    // EGL sorts deeper colour first, so the first match may have more than 8 bits per channel;
    // hence the search for exactly 8/8/8/8. Without an exact one the first match serves.
    for (EGLint i = 0; i < count; ++i) {
        EGLint r = 0, g = 0, b = 0, a = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &a);
        if (r == 8 && g == 8 && b == 8 && a == 8) {
            return configs[i];
        }
    }
    return configs[0];
}

}  // namespace

OffscreenContext::OffscreenContext(int width, int height, std::unique_ptr<Impl> impl)
    : width_(width), height_(height), impl_(std::move(impl)) {}

OffscreenContext::~OffscreenContext() {
    // EGL only marks a context for deletion while it is still current, so it is released first. If
    // another context is current, it stays so.
    if (eglGetCurrentContext() == impl_->context) {
        releaseCurrent();
    }
    if (impl_->surface != EGL_NO_SURFACE) {
        eglDestroySurface(impl_->display, impl_->surface);
    }
    eglDestroyContext(impl_->display, impl_->context);
}

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height,
                                                           const OffscreenContext* shareWith,
                                                           std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->display = surfacelessDisplay(error);
    if (impl->display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    // The bound API is per-thread state that starts as OpenGL ES, and eglCreateContext makes a
    // context for whichever API is bound.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = eglErrorText("eglBindAPI(EGL_OPENGL_API)");
        return nullptr;
    }
    bool pbuffer = true;
    EGLConfig config = chooseConfig(impl->display, true);
    if (config == nullptr) {
        pbuffer = false;
        config = chooseConfig(impl->display, false);
    }
    if (config == nullptr) {
        error = "no EGL config offers desktop OpenGL with RGBA8 colour and 24-bit depth";
        return nullptr;
    }
    // No profile attributes: EGL then gives a compatibility context, which
    // keeps the fixed-function matrices and lights that the material reads.
    const EGLint contextAttribs[] = {EGL_NONE};
    // Textures and other shareable objects are then common to both contexts. Framebuffer objects
    // are not shared between contexts, so each context without a pbuffer makes its own.
    EGLContext share = shareWith ? shareWith->impl_->context : EGL_NO_CONTEXT;
    impl->context = eglCreateContext(impl->display, config, share, contextAttribs);
    if (impl->context == EGL_NO_CONTEXT) {
        error = eglErrorText("eglCreateContext");
        return nullptr;
    }
    if (pbuffer) {
        const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        impl->surface = eglCreatePbufferSurface(impl->display, config, surfaceAttribs);
        if (impl->surface == EGL_NO_SURFACE) {
            // The text is taken before eglDestroyContext, which would replace the error. No
            // OffscreenContext owns impl yet, so the context is destroyed by hand.
            error = eglErrorText("eglCreatePbufferSurface");
            eglDestroyContext(impl->display, impl->context);
            return nullptr;
        }
    }
    // From here on the destructor cleans up when a later step fails and ctx is dropped.
    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext(width, height, std::move(impl)));
    if (!ctx->makeCurrent()) {
        error = eglErrorText("eglMakeCurrent");
        return nullptr;
    }
    // Needs the context current, as the makeCurrent above left it. That call bound no framebuffer,
    // since the field was still 0; createOffscreenFramebuffer binds the new one itself.
    if (!pbuffer) {
        ctx->impl_->framebuffer = createOffscreenFramebuffer(width, height, error);
        if (ctx->impl_->framebuffer == 0) {
            return nullptr;
        }
    }
    // OpenGL takes its initial viewport from the surface; with no surface it would be 0 by 0.
    glViewport(0, 0, width, height);
    return ctx;
}

bool OffscreenContext::makeCurrent() {
    if (!eglMakeCurrent(impl_->display, impl_->surface, impl_->surface, impl_->context)) {
        return false;
    }
    if (impl_->framebuffer != 0) {
        bindOffscreenFramebuffer(impl_->framebuffer);
    }
    return true;
}

void OffscreenContext::releaseCurrent() {
    // Works from the thread's current display, not from impl_, so it releases whichever context is
    // current and does nothing when there is none.
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

GlProc getGlProc(const char* name) {
    return eglGetProcAddress(name);
}

}  // namespace host
