/*
 * Builds a drawing target out of two renderbuffers, one for colour and one for depth, and binds it
 * again on request. Both functions act on the current context and look up their entry points there
 * on each call, so the context must be made current first.
 */
#include "host/Framebuffer.h"

#include "host/GlFunctions.h"

namespace host {

GLuint createOffscreenFramebuffer(int width, int height, std::string& error) {
    const GlFunctions gl = loadGlFunctions();
    if (!gl.genFramebuffers || !gl.bindFramebuffer || !gl.genRenderbuffers ||
        !gl.bindRenderbuffer || !gl.renderbufferStorage || !gl.framebufferRenderbuffer ||
        !gl.checkFramebufferStatus) {
        error = "the driver offers no framebuffer objects to draw into";
        return 0;
    }
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.genRenderbuffers(1, &colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl.genRenderbuffers(1, &depth);
    gl.bindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    // Completeness can only be judged once both attachments are in place. On failure the default
    // framebuffer is bound again, so the caller is not left drawing into an unusable one.
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer object is incomplete";
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        return 0;
    }
    return framebuffer;
}

void bindOffscreenFramebuffer(GLuint framebuffer) {
    // The entry is not tested here: a nonzero name from createOffscreenFramebuffer implies that
    // this context offers it.
    loadGlFunctions().bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace host
