// Soak on real OpenGL (Mesa through EGL): one GLSL object drawing in two
// shared contexts that alternate at every begin + end pair, with a few
// suspend / resume brackets, for a long run. The live program objects and
// the process's resident memory must stay flat; both are printed at the
// start (after a warm-up) and at the end.
//
//   tqs-soak [--pairs N] [--warmup N] [--rss-tolerance-kib K] [--trace 0|1]
//            [--plugin PATH] [--data DIR]
// --trace 1 prints both figures after every tenth of the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "glcaps/GlHeaders.h"
#include "host/GlFunctions.h"
#include "host/HostTextureService.h"
#include "host/Lights.h"
#include "host/OffscreenContext.h"
#include "host/PluginLoader.h"
#include "plugin/ShaderObject.h"
#include "tests/factory/CountingAllocator.h"

namespace {

struct Options {
    long pairs = 100000;
    // Mesa's llvmpipe grows its own pools in steps over the first twenty
    // thousand pairs or so; the figures are taken once that has settled.
    // Unset (-1): 20,000 pairs or a fifth of the run, whichever is less.
    long warmup = -1;
    long rssToleranceKib = 4096;
    bool trace = false;
    std::string plugin = TQS_SOAK_PLUGIN_PATH;
    std::string data = TQS_SOAK_DATA_DIR;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--pairs") {
            o.pairs = std::strtol(value, nullptr, 10);
        } else if (key == "--warmup") {
            o.warmup = std::strtol(value, nullptr, 10);
        } else if (key == "--rss-tolerance-kib") {
            o.rssToleranceKib = std::strtol(value, nullptr, 10);
        } else if (key == "--trace") {
            o.trace = std::strcmp(value, "0") != 0;
        } else if (key == "--plugin") {
            o.plugin = value;
        } else if (key == "--data") {
            o.data = value;
        } else {
            return false;
        }
    }
    if (o.warmup < 0) {
        o.warmup = o.pairs / 5 < 20000 ? o.pairs / 5 : 20000;
    }
    return argc % 2 == 1 && o.pairs > 0 && o.warmup < o.pairs;
}

// Resident set size in KiB, from the kernel's account of this process.
long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Program objects alive in the shared namespace, probed by name. Mesa hands
// out small names, so the first few thousand cover every program made.
int liveProgramCount(const host::GlFunctions& gl) {
    int count = 0;
    for (GLuint name = 1; name <= 4096; ++name) {
        count += gl.isProgram(name) ? 1 : 0;
    }
    return count;
}

struct Figures {
    int programs;
    long rssKib;
    long allocations;  // operator new calls in the process so far
};

void drawSomething() {
    glBegin(GL_TRIANGLES);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-0.5f, -0.5f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(0.5f, -0.5f, 0.0f);
    glTexCoord2f(0.5f, 1.0f);
    glVertex3f(0.0f, 0.5f, 0.0f);
    glEnd();
}

int fail(const std::string& why) {
    std::fprintf(stderr, "tqs-soak: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: tqs-soak [--pairs N] [--warmup N] [--rss-tolerance-kib K] "
                     "[--trace 0|1] [--plugin PATH] [--data DIR]\n");
        return 2;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string error;
    std::unique_ptr<host::OffscreenContext> first =
        host::OffscreenContext::create(64, 64, nullptr, error);
    if (!first) {
        return fail("no offscreen context: " + error);
    }
    std::unique_ptr<host::OffscreenContext> second =
        host::OffscreenContext::create(64, 64, first.get(), error);
    if (!second) {
        return fail("no second context: " + error);
    }
    host::OffscreenContext* contexts[2] = {first.get(), second.get()};
    first->makeCurrent();
    const host::GlFunctions gl = host::loadGlFunctions();
    if (gl.isProgram == nullptr) {
        return fail("glIsProgram is missing");
    }
    std::unique_ptr<host::PluginLibrary> library = host::PluginLibrary::open(options.plugin, error);
    if (!library) {
        return fail("cannot load the plug-in: " + error);
    }
    const Figures before{liveProgramCount(gl), residentKib(), allocationCount()};

    host::HostTextureService service;
    service.setQuiet(true);
    ShaderObject* material = library->createShaderObject(0, host::kModeGlsl);
    if (material == nullptr) {
        return fail("the factory gave no GLSL object");
    }
    material->textureService = &service;
    if (!material->isSupported() || !material->initialize(options.data.c_str())) {
        return fail("the GLSL object does not initialize from " + options.data);
    }
    for (host::OffscreenContext* c : contexts) {
        c->makeCurrent();
        host::applyLightPreset("key");
    }

    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const long suspendEvery = options.pairs / 5 > 0 ? options.pairs / 5 : 1;
    long failures = 0;
    long suspends = 0;
    Figures start{};
    for (long i = 0; i < options.pairs; ++i) {
        if (i == options.warmup) {
            start = Figures{liveProgramCount(gl), residentKib(), allocationCount()};
        }
        contexts[i % 2]->makeCurrent();
        // Mostly perspective, now and then an orthographic view.
        const bool perspective = i % 7 != 3;
        if (!material->begin(0x00C08040u, identity, identity, 0, perspective, nullptr, 0)) {
            ++failures;
        }
        drawSomething();
        // One bracket falls in the warm-up, so that the driver's first
        // fixed-function draw is not counted as growth.
        if (i % suspendEvery == suspendEvery / 2 || i == options.warmup / 2) {
            material->suspend();
            drawSomething();
            material->resume();
            ++suspends;
        }
        if (!material->end()) {
            ++failures;
        }
        if (i % 1000 == 999) {
            glFinish();
        }
        if (options.trace && (i + 1) % (options.pairs / 10 > 0 ? options.pairs / 10 : 1) == 0) {
            std::printf("  after %7ld pairs: %d live programs, VmRSS %ld KiB\n", i + 1,
                        liveProgramCount(gl), residentKib());
        }
    }
    glFinish();
    const Figures end{liveProgramCount(gl), residentKib(), allocationCount()};

    std::printf("tqs-soak: %ld begin + end pairs, 2 contexts alternating, %ld suspend/resume\n",
                options.pairs, suspends);
    std::printf("  %-28s %14s %14s\n", "", "live programs", "VmRSS (KiB)");
    std::printf("  %-28s %14d %14ld\n", "before the object", before.programs, before.rssKib);
    std::printf("  %-28s %14d %14ld\n",
                ("start (after " + std::to_string(options.warmup) + " pairs)").c_str(),
                start.programs, start.rssKib);
    std::printf("  %-28s %14d %14ld\n", "end", end.programs, end.rssKib);
    std::printf("  begin/end answered false %ld times\n", failures);
    // The plug-in's operator new resolves to this program's counting one.
    std::printf("  operator new calls from start to end: %ld\n",
                end.allocations - start.allocations);

    bool ok = true;
    if (failures != 0) {
        std::printf("FAIL: begin or end answered false\n");
        ok = false;
    }
    if (end.programs != start.programs) {
        std::printf("FAIL: live programs went from %d to %d\n", start.programs, end.programs);
        ok = false;
    }
    if (start.rssKib < 0 || end.rssKib - start.rssKib > options.rssToleranceKib) {
        std::printf("FAIL: resident memory grew by %ld KiB (tolerance %ld KiB)\n",
                    end.rssKib - start.rssKib, options.rssToleranceKib);
        ok = false;
    }
    first->makeCurrent();
    std::printf("%s\n", ok ? "flat" : "not flat");
    return ok ? 0 : 1;
}
