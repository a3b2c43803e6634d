/*
 * Draws one picture of the material and delivers its pixels and a status. RenderTarget remembers
 * the framebuffer bound at create, may put a multisampled one in front of it, and resolves back
 * into it before reading. drawFrame binds no framebuffer and sets no viewport itself, so bind must
 * come first and resolveAndRead afterwards. Its status comes from begin, end and a count of the
 * samples drawn.
 */
#include "host/preview/Frame.h"

#include <algorithm>
#include <cstdio>

#include "glcaps/GlHeaders.h"
#include "host/Lights.h"
#include "host/OffscreenContext.h"
#include "host/ReadBack.h"
#include "host/preview/Backdrop.h"
#include "host/preview/ExitCodes.h"
#include "host/preview/Session.h"
#include "plugin/ShaderObject.h"

namespace preview {
namespace {

// The cast checks nothing, so F must be the exact type of the named function. Callers test the
// result for null before relying on it.
template <typename F>
F proc(const char* name) {
    return reinterpret_cast<F>(host::getGlProc(name));
}

// Counting samples is optional: unless all four entry points resolve, drawFrame draws without it.
struct Queries {
    PFNGLGENQUERIESPROC gen = proc<PFNGLGENQUERIESPROC>("glGenQueries");
    PFNGLBEGINQUERYPROC begin = proc<PFNGLBEGINQUERYPROC>("glBeginQuery");
    PFNGLENDQUERYPROC end = proc<PFNGLENDQUERYPROC>("glEndQuery");
    PFNGLGETQUERYOBJECTUIVPROC get = proc<PFNGLGETQUERYOBJECTUIVPROC>("glGetQueryObjectuiv");
    bool ok() const { return gen && begin && end && get; }
};

// Red is the lowest byte: 0x0000FF gives 1.0 at shift 0 and 0.0 at shifts 8 and 16.
float channel(uint32_t bbggrr, int shift) {
    return static_cast<float>((bbggrr >> shift) & 0xFF) / 255.0f;
}

}  // namespace

int RenderTarget::create(int width, int height, int samples, std::string& error) {
    width_ = width;
    height_ = height;
    // Saved before anything else is bound, since this framebuffer is both the one to restore and
    // the one resolve copies into.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
    // No object is made for 0 or 1 samples; drawing stays in the framebuffer already bound.
    if (samples <= 1) {
        return kExitOk;
    }
    const host::GlFunctions gl = host::loadGlFunctions();
    auto storage =
        proc<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>("glRenderbufferStorageMultisample");
    auto blit = proc<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
    // blit is not used until resolve, which calls it untested, so its absence has to be refused
    // here.
    if (!gl.genFramebuffers || !gl.genRenderbuffers || !storage || !blit) {
        error = "the driver offers no multisampled framebuffer objects";
        return kExitEnvironment;
    }
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (samples > most) {
        char text[96];
        std::snprintf(text, sizeof text, "--msaa %d: this driver offers at most %d samples",
                      samples, most);
        error = text;
        return kExitUsage;
    }
    GLuint fb = 0, colour = 0, depth = 0;
    gl.genFramebuffers(1, &fb);
    gl.bindFramebuffer(GL_FRAMEBUFFER, fb);
    gl.genRenderbuffers(1, &colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
    storage(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl.genRenderbuffers(1, &depth);
    gl.bindRenderbuffer(GL_RENDERBUFFER, depth);
    // The depth buffer takes the same sample count as the colour buffer; with differing counts the
    // framebuffer would be incomplete.
    storage(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    // The status concerns the bound framebuffer, so it is read before the previous one is
    // restored, which happens on success and failure alike.
    const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    if (!complete) {
        error = "the multisampled framebuffer object is incomplete";
        return kExitEnvironment;
    }
    framebuffer_ = fb;
    return kExitOk;
}

void RenderTarget::bind() const {
    if (framebuffer_ != 0) {
        host::loadGlFunctions().bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    }
    glViewport(0, 0, width_, height_);
}

void RenderTarget::resolve() const {
    if (framebuffer_ == 0) {
        return;
    }
    const host::GlFunctions gl = host::loadGlFunctions();
    auto blit = proc<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous_));
    // Copies colour only, merging the samples of each pixel into one. Source and destination
    // rectangles are the same size, as a multisampled blit requires.
    blit(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER sets the read and draw bindings together, so a following read sees the
    // resolved picture.
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
}

image::Rgba8Image RenderTarget::resolveAndRead() const {
    resolve();
    return host::readFramebuffer(width_, height_);
}

View commandLineView(const Options& o) {
    View v;
    std::copy(o.view, o.view + 3, v.direction);
    v.lights = o.lights;
    v.perspective = o.perspective;
    v.distance = o.distance;
    return v;
}

FrameResult drawFrame(Session& session, const Options& o, const View& view, const host::Mesh& mesh,
                      int width, int height) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kBox[6] = {-1, -1, -1, 1, 1, 1};
    const host::GlFunctions gl = host::loadGlFunctions();
    FrameResult result;

    glClearColor(channel(o.background, 0), channel(o.background, 8), channel(o.background, 16),
                 1.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (o.checker) {
        drawCheckerBackdrop();
    }
    host::applyLightPreset(view.lights);
    host::setTwoSidedLighting(o.twoSided);
    // Both branches set the state, so blending left on by an earlier frame does not carry over.
    if (o.transparency > 0.0f || o.blendFactor != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    host::CameraSettings settings;
    settings.perspective = view.perspective;
    settings.aspect = static_cast<float>(width) / static_cast<float>(height);
    std::copy(view.direction, view.direction + 3, settings.direction);
    settings.fovDegrees = o.fov;
    settings.distance = view.distance;
    // Framed by the part's own bounds; a picture narrower than it is tall
    // steps back until the sphere fits across as well.
    const host::Bounds bounds = host::boundingSphere(mesh);
    std::copy(bounds.centre, bounds.centre + 3, settings.centre);
    // At 200 x 400 the aspect is 0.5 and the radius doubles; at 400 x 200 it is 2, min gives 1,
    // and the radius stays. A height of 0 must not reach this point.
    settings.radius = bounds.radius / std::min(1.0f, settings.aspect);
    const host::Camera camera = host::makeCamera(settings);
    host::loadCamera(camera);

    ShaderObject& material = session.material();
    const bool began =
        material.begin(o.color, kIdentity, camera.view.data(), 0, camera.perspective, kBox, 0);
    if (began && o.backend == Backend::Glsl) {
        // Asked between begin and end, while the material's program is still bound.
        result.program = session.identifyBoundProgram();
    }
    const Queries q;
    GLuint query = 0;
    if (q.ok()) {
        q.gen(1, &query);
        q.begin(GL_SAMPLES_PASSED, query);
    }
    // Runs even if begin answered false; the failure is judged only after end and the query are
    // finished.
    host::drawMesh(mesh, gl);
    if (q.ok()) {
        q.end(GL_SAMPLES_PASSED);
    }
    const bool ended = material.end();
    if (q.ok()) {
        GLuint samples = 0;
        // GL_QUERY_RESULT waits until the count is ready, so the value is final.
        q.get(query, GL_QUERY_RESULT, &samples);
        auto remove = proc<PFNGLDELETEQUERIESPROC>("glDeleteQueries");
        if (remove != nullptr) {
            remove(1, &query);
        }
        result.samplesKnown = true;
        result.samples = samples;
    }
    // The cases run from the most specific cause to the general one: a failed initialize already
    // explains why begin failed, so it is tested first.
    if (!began && session.initializeFailed()) {
        std::fprintf(stderr,
                     "tqs-preview: begin answered false: the last initialize failed (said "
                     "above), so the material has no programs to draw with.\n");
        result.status = kExitDrawFailed;
    } else if (!began && o.backend == Backend::Cg) {
        // The Cg begin answers false for the runtime's errors (printed by
        // the plug-in on standard output), never for a pending OpenGL one.
        const std::string failure = session.firstCgProgramFailure(Session::kLogLines);
        std::fprintf(stderr,
                     "tqs-preview: begin answered false: the Cg runtime reported an error while "
                     "the material set up the draw (its message is on standard output)%s%s\n",
                     failure.empty() ? "." : ";\n  ", failure.c_str());
        result.status = kExitDrawFailed;
    } else if (!began || !ended) {
        // If both calls failed, begin is named, as the earlier of the two.
        std::fprintf(stderr,
                     "tqs-preview: %s answered false (an OpenGL error was pending or "
                     "raised while the material set up the draw).\n",
                     began ? "end" : "begin");
        result.status = kExitDrawFailed;
    } else if (result.samplesKnown && result.samples == 0) {
        // Reached only when begin and end both succeeded, so an empty picture caused by a failure
        // is not reported as lack of coverage.
        result.status = kExitNothingCovered;
    }
    return result;
}

}  // namespace preview
