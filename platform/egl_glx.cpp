// Linux implementation of the window-system seam: EGL when an EGL context is
// current (the headless reference host), otherwise GLX.
//
// Pixel-format rule on Linux, the counterpart of the Windows check that a
// format draws with OpenGL and is not the generic software one: the config
// of the current context must be renderable with desktop OpenGL, must be able
// to back some drawable (window, pbuffer or pixmap), and must not carry the
// slow or non-conformant caveat. Mesa's llvmpipe passes: unlike the generic
// Windows implementation it is a complete, conformant OpenGL. A surfaceless
// EGL context created without a config (it draws to framebuffer objects
// only) passes when its client API is desktop OpenGL.
#include <EGL/egl.h>
#include <GL/glx.h>

#include "platform/WindowSystem.h"

namespace platform {
namespace {

bool eglCurrent() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

bool eglConfigAcceptable() {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLContext context = eglGetCurrentContext();
    EGLint clientType = 0;
    if (!eglQueryContext(display, context, EGL_CONTEXT_CLIENT_TYPE, &clientType) ||
        clientType != EGL_OPENGL_API) {
        return false;
    }
    EGLint configId = 0;
    if (!eglQueryContext(display, context, EGL_CONFIG_ID, &configId)) {
        return false;
    }
    if (configId == 0) {
        return true;  // configless surfaceless context
    }
    const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found != 1) {
        return false;
    }
    EGLint renderable = 0;
    EGLint surfaces = 0;
    EGLint caveat = EGL_NONE;
    eglGetConfigAttrib(display, config, EGL_RENDERABLE_TYPE, &renderable);
    eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &surfaces);
    eglGetConfigAttrib(display, config, EGL_CONFIG_CAVEAT, &caveat);
    const EGLint drawables = EGL_WINDOW_BIT | EGL_PBUFFER_BIT | EGL_PIXMAP_BIT;
    return (renderable & EGL_OPENGL_BIT) != 0 && (surfaces & drawables) != 0 &&
           caveat != EGL_SLOW_CONFIG && caveat != EGL_NON_CONFORMANT_CONFIG;
}

bool glxConfigAcceptable() {
    Display* display = glXGetCurrentDisplay();
    GLXContext context = glXGetCurrentContext();
    if (display == nullptr || context == nullptr || glXGetCurrentDrawable() == 0) {
        return false;
    }
    int configId = 0;
    int screen = 0;
    if (glXQueryContext(display, context, GLX_FBCONFIG_ID, &configId) != Success ||
        glXQueryContext(display, context, GLX_SCREEN, &screen) != Success) {
        return false;
    }
    const int wanted[] = {GLX_FBCONFIG_ID, configId, None};
    int found = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &found);
    if (configs == nullptr) {
        return false;
    }
    bool acceptable = false;
    if (found > 0) {
        int renderType = 0;
        int drawables = 0;
        int caveat = GLX_NONE;
        glXGetFBConfigAttrib(display, configs[0], GLX_RENDER_TYPE, &renderType);
        glXGetFBConfigAttrib(display, configs[0], GLX_DRAWABLE_TYPE, &drawables);
        glXGetFBConfigAttrib(display, configs[0], GLX_CONFIG_CAVEAT, &caveat);
        acceptable = (renderType & GLX_RGBA_BIT) != 0 &&
                     (drawables & (GLX_WINDOW_BIT | GLX_PBUFFER_BIT | GLX_PIXMAP_BIT)) != 0 &&
                     caveat != GLX_SLOW_CONFIG && caveat != GLX_NON_CONFORMANT_CONFIG;
    }
    XFree(configs);
    return acceptable;
}

}  // namespace

ContextHandle currentContext() {
    // Asked at every draw (a host with two viewers switches contexts between
    // them), so EGL is asked once and its answer is the result.
    const EGLContext context = eglGetCurrentContext();
    if (context != EGL_NO_CONTEXT) {
        return context;
    }
    return glXGetCurrentContext();
}

GenericProc getProcAddress(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    if (eglCurrent()) {
        return eglGetProcAddress(name);
    }
    if (glXGetCurrentContext() == nullptr) {
        return nullptr;
    }
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

bool pixelFormatAcceptable() {
    if (eglCurrent()) {
        return eglConfigAcceptable();
    }
    return glxConfigAcceptable();
}

const char* windowSystemExtensions() {
    const char* text = nullptr;
    if (eglCurrent()) {
        text = eglQueryString(eglGetCurrentDisplay(), EGL_EXTENSIONS);
    } else if (Display* display = glXGetCurrentDisplay()) {
        int screen = 0;
        if (glXQueryContext(display, glXGetCurrentContext(), GLX_SCREEN, &screen) == Success) {
            text = glXQueryExtensionsString(display, screen);
        }
    }
    return text != nullptr ? text : "";
}

}  // namespace platform
