/*
 * Keeps one 32 by 32 offscreen GL context for the process and gives the suites the steps they
 * build on: reset the state, draw a quad, read a pixel back. The context outlives each test, so GL
 * state carries over and resetState has to run before a test draws. drawQuad and pixelAt act on
 * whatever context is current and make none themselves. layerActive judges by the extension string
 * and by the file one function comes from.
 */
#include "tests/legacy-gl/LayerSupport.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lgt {

host::OffscreenContext& context() {
    // The lambda runs once, at the first call. A failed creation aborts the process, so callers
    // get a reference that needs no check.
    static std::unique_ptr<host::OffscreenContext> c = [] {
        std::string error;
        auto made = host::OffscreenContext::create(kSize, kSize, nullptr, error);
        if (!made) {
            std::fprintf(stderr, "no offscreen context: %s\n", error.c_str());
            std::abort();
        }
        return made;
    }();
    c->makeCurrent();
    return *c;
}

std::string definingFile(const void* fn) {
    Dl_info info{};
    if (fn == nullptr || dladdr(fn, &info) == 0 || info.dli_fname == nullptr) {
        return "";
    }
    return info.dli_fname;
}

bool layerActive(std::string& why) {
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        context();
    }
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The spaces at both ends make the search match whole names: GL_NV_register_combiners2 alone
    // does not count as GL_NV_register_combiners.
    std::string padded = " " + std::string(extensions != nullptr ? extensions : "") + " ";
    if (padded.find(" GL_NV_register_combiners ") == std::string::npos) {
        why = "GL_NV_register_combiners is not in the extension string (layer not preloaded?)";
        return false;
    }
    // glvnd answers any name with a stub, so the pointer alone proves
    // nothing: the function must live in the layer's file.
    const std::string file =
        definingFile(reinterpret_cast<const void*>(eglGetProcAddress("glCombinerInputNV")));
    if (file.find("legacy-gl") == std::string::npos) {
        why = "glCombinerInputNV comes from '" + file + "', not from the layer";
        return false;
    }
    return true;
}

Pixel pixelAt(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Pixel{p[0], p[1], p[2], p[3]};
}

void drawQuad(const QuadAttributes& a) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    glColor4fv(a.color);
    glNormal3fv(a.normal);
    glTexCoord4fv(a.texcoord0);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& xy : corners) {
        glVertex4f(xy[0], xy[1], 0.0f, 1.0f);
    }
    glEnd();
}

void resetState() {
    context();
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_SUM);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glDisable(GL_REGISTER_COMBINERS_NV);
    glDisable(GL_TEXTURE_SHADER_NV);
    glDisable(GL_PER_STAGE_CONSTANTS_NV);
    // Comes last: it drains errors left by an earlier test or raised by the calls above, so a
    // later glGetError reports the test's own.
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace lgt
