/*
 * Turns the parsed options into pictures on disk and an exit code. runRender checks the output
 * paths and the data folder, loads the mesh, then either hands over to runWindow or makes an
 * offscreen context, opens the session and draws through renderOnce. The programs the draws used
 * are gathered in drawn, from which reportFallbacks makes its report; under --strict that happens
 * before the first file is written. In watch mode the same session and target are reused, and a
 * change reloads the material before renderOnce runs again.
 */
#include "host/preview/Render.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "host/ObjMesh.h"
#include "host/OffscreenContext.h"
#include "host/preview/Diagnose.h"
#include "host/preview/ExitCodes.h"
#include "host/preview/Frame.h"
#include "host/preview/PngWriter.h"
#include "host/preview/Session.h"
#include "host/preview/Sheet.h"
#ifndef _WIN32
#include "host/preview/Watch.h"
#endif

namespace preview {
namespace {

// The number goes before the extension, and a dot counts as one only after the last slash: frame 3
// of "pic.png" is "pic-003.png", while "out.d/pic" has no extension and gives "out.d/pic-003.png".
// An index above 999 simply takes more digits.
std::string frameName(const std::string& output, int index) {
    const size_t slash = output.find_last_of("/\\");
    const size_t dot = output.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    char number[16];
    std::snprintf(number, sizeof number, "-%03d", index);
    return hasExtension ? output.substr(0, dot) + number + output.substr(dot)
                        : output + number + ".png";
}

void explainNothingCovered(const Options& o) {
    std::fprintf(stderr,
                 "tqs-preview: the material covers no pixel of the picture (view %g,%g,%g, "
                 "distance %g): the part is out of view\n",
                 o.view[0], o.view[1], o.view[2], o.distance);
}

// Under --strict a fallback is a failure, so the picture drawn with it is
// not written: said with the fallback paragraph, before any file is made.
bool refusedUnderStrict(const Session& session, const Options& o,
                        const std::vector<BoundProgram>& drawn, const std::string& name) {
    // Without --strict nothing is reported here, since the caller of renderOnce prints the
    // paragraph later. When this refuses, the paragraph is out already, and the status returned
    // keeps runRender from printing it twice.
    if (!o.strict || reportFallbacks(session, o, drawn) == kExitOk) {
        return false;
    }
    std::fprintf(stderr, "tqs-preview: --strict: nothing written (%s)\n", name.c_str());
    return true;
}

bool write(const std::string& name, const image::Rgba8Image& picture) {
    std::string why;
    if (writePng(name, picture, why)) {
        return true;
    }
    std::fprintf(stderr, "tqs-preview: cannot write %s: %s\n", name.c_str(), why.c_str());
    return false;
}

// One picture, a sheet or a turntable, written; exit code.
int renderOnce(Session& session, const Options& o, const host::Mesh& mesh,
               const RenderTarget& target, std::vector<BoundProgram>& drawn) {
    if (o.sheet) {
        image::Rgba8Image sheet;
        const int status = renderSheet(session, o, mesh, target, sheet, drawn);
        // Only a failed draw ends the sheet at this point; a sheet with another status can still
        // be written, and that status is returned after it.
        if (status == kExitDrawFailed) {
            return status;
        }
        if (refusedUnderStrict(session, o, drawn, o.output)) {
            return kExitFallbackUsed;
        }
        if (!write(o.output, sheet)) {
            return kExitWriteFailed;
        }
        std::printf("wrote %s (%dx%d: views front, top, side, iso by every light preset)\n",
                    o.output.c_str(), sheet.width, sheet.height);
        return status;
    }
    const int frames = o.turntable > 0 ? o.turntable : 1;
    for (int i = 0; i < frames; ++i) {
        View v = commandLineView(o);
        if (o.turntable > 0) {
            // Around the vertical axis, keeping the elevation of --view.
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(frames);
            // A rotation of x and z that leaves y alone: from x 0, z 1 a quarter turn gives x 1, z
            // 0. With 4 frames the angles are 0, 90, 180 and 270 degrees, so the last frame does
            // not repeat the first.
            v.direction[0] = o.view[0] * std::cos(a) + o.view[2] * std::sin(a);
            v.direction[2] = -o.view[0] * std::sin(a) + o.view[2] * std::cos(a);
        }
        target.bind();
        const FrameResult f = drawFrame(session, o, v, mesh, o.width, o.height);
        // Recorded before the status is looked at, so a frame that covers nothing still has its
        // program in the fallback report.
        drawn.push_back(f.program);
        if (f.status == kExitNothingCovered) {
            explainNothingCovered(o);
        }
        if (f.status != kExitOk) {
            return f.status;
        }
        const std::string name = o.turntable > 0 ? frameName(o.output, i) : o.output;
        // Checked at the first frame only, when drawn holds one program and this call has written
        // no file; later frames are covered by the report made after renderOnce.
        if (i == 0 && refusedUnderStrict(session, o, drawn, name)) {
            return kExitFallbackUsed;
        }
        if (!write(name, target.resolveAndRead())) {
            return kExitWriteFailed;
        }
        if (o.turntable == 0) {
            std::printf("wrote %s (%dx%d, %s, %s, lights %s) on %s\n", o.output.c_str(), o.width,
                        o.height, backendName(o.backend),
                        o.perspective ? "perspective" : "orthographic", o.lights.c_str(),
                        describeDriver().c_str());
        }
    }
    if (o.turntable > 0) {
        std::printf("wrote %d frames %s ... %s (%dx%d)\n", frames, frameName(o.output, 0).c_str(),
                    frameName(o.output, frames - 1).c_str(), o.width, o.height);
    }
    return kExitOk;
}

#ifndef _WIN32
// Returns only when the watch cannot start; otherwise it runs until the process is stopped. A
// failed reload or render is printed and the loop goes on, so the next saved edit gets a new try.
int watchLoop(Session& session, const Options& o, const host::Mesh& mesh,
              const RenderTarget& target, const std::string& mapsDir) {
    FolderWatch watch;
    std::string error;
    std::vector<std::string> roots = {o.dataDir};
    if (!mapsDir.empty() && mapsDir != o.dataDir) {
        // A second folder is watched only when the maps come from outside the data folder, and
        // then just its textures.
        roots.push_back(mapsDir + "/textures");
    }
    if (!watch.start(roots, error)) {
        std::fprintf(stderr, "tqs-preview: cannot watch %s: %s\n", o.dataDir.c_str(),
                     error.c_str());
        return kExitEnvironment;
    }
    std::printf("watching %s (Ctrl-C stops)\n", o.dataDir.c_str());
    std::fflush(stdout);
    for (;;) {
        const Changes changes = watch.wait(-1);
        if (changes.files.empty()) {
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        int status = session.reload(changes.maps);
        const char* how = Session::reloadKind(changes.maps);
        std::vector<BoundProgram> drawn;
        if (status == kExitOk) {
            status = renderOnce(session, o, mesh, target, drawn);
        }
        if (status == kExitOk) {
            // The exit code is dropped because the loop goes on; under --strict renderOnce has
            // already refused a fallback seen at its first picture.
            reportFallbacks(session, o, drawn);
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::printf("%s changed: %s, %s in %.0f ms\n", changes.files.front().c_str(), how,
                    status == kExitOk ? "rendered" : "FAILED", ms);
        std::fflush(stdout);
        std::fflush(stderr);
    }
}
#endif

}  // namespace

bool loadMesh(const Options& o, host::Mesh& mesh) {
    // The two built-in names are matched exactly, so an OBJ file called sphere has to be given
    // with a path, such as ./sphere.
    if (o.mesh == "sphere" || o.mesh == "bushing") {
        mesh = host::makeMeshByName(o.mesh);
        return true;
    }
    std::string error;
    host::ObjReport report;
    const host::ObjProgress progress{[&o](const std::string& line) {
        std::printf("mesh %s: %s\n", o.mesh.c_str(), line.c_str());
        std::fflush(stdout);
    }};
    if (!host::loadObjMesh(o.mesh, mesh, error, &report, progress)) {
        std::fprintf(stderr, "tqs-preview: --mesh: %s\n", error.c_str());
        return false;
    }
    std::printf("mesh %s: %s\n", o.mesh.c_str(), host::describeObjReport(report).c_str());
    return true;
}

int reportFallbacks(const Session& session, const Options& o,
                    const std::vector<BoundProgram>& drawn) {
    const FallbackReport report = session.fallbackReport(drawn);
    if (!report.fellBack()) {
        return kExitOk;
    }
    std::fputs(report.text().c_str(), stderr);
    // Only a program fallback is traced further: the source pairs are built again to find the
    // first that fails, while a map's reason is already in the report text.
    if (!report.programs.empty()) {
        const std::string failure = session.firstBuildFailure(Session::kLogLines);
        if (!failure.empty()) {
            std::fprintf(stderr, "  why: %s\n", failure.c_str());
        }
    }
    return o.strict ? kExitFallbackUsed : kExitOk;
}

int startSession(Session& session, RenderTarget& target, const Options& o, int width, int height,
                 const std::string& mapsDir) {
    std::string error;
    const int status = target.create(width, height, o.msaa, error);
    if (status != kExitOk) {
        std::fprintf(stderr, "tqs-preview: %s\n", error.c_str());
        return status;
    }
    return session.open(o, mapsDir);
}

int runRender(const Options& o) {
    // The picture's folder first: a slip in --output should not cost the
    // load of a large part.
    for (const std::string& picture : {o.output, o.screenshot}) {
        const std::string unwritable = picture.empty() ? "" : outputProblem(picture);
        if (!unwritable.empty()) {
            std::fprintf(stderr, "tqs-preview: cannot write %s: %s\n", picture.c_str(),
                         unwritable.c_str());
            return kExitWriteFailed;
        }
    }
    const std::string problem = dataFolderProblem(o.dataDir, o.backend);
    if (!problem.empty()) {
        std::fprintf(stderr, "tqs-preview: %s\n", problem.c_str());
        return kExitInitializeFailed;
    }
    host::Mesh mesh;
    if (!loadMesh(o, mesh)) {
        return kExitUsage;
    }
    const std::string found = mapsFolderFor(o.dataDir, o.defaultDataDir);
    // With no textures folder in either place the data folder is used anyway, which leaves the
    // material's map paths unredirected.
    const std::string mapsDir = found.empty() ? o.dataDir : found;
    if (mapsDir != o.dataDir) {
        std::printf("maps from %s/textures (%s has no textures/)\n", mapsDir.c_str(),
                    o.dataDir.c_str());
    }
#ifndef _WIN32
    if (o.window) {
        return runWindow(o, mesh, mapsDir);
    }
#endif
    std::string error;
    // Declared before target, so it is destroyed after it when the function returns.
    std::unique_ptr<host::OffscreenContext> context =
        host::OffscreenContext::create(o.width, o.height, nullptr, error);
    if (!context) {
        std::fprintf(stderr, "tqs-preview: no OpenGL context: %s\n", error.c_str());
        return kExitEnvironment;
    }
    RenderTarget target;
    // Never destroyed, like every object of a host; the process ends soon.
    static Session session;
    int status = startSession(session, target, o, o.width, o.height, mapsDir);
    if (status != kExitOk) {
        return status;
    }
    std::vector<BoundProgram> drawn;
    status = renderOnce(session, o, mesh, target, drawn);
    if (status == kExitOk || status == kExitNothingCovered) {
        const int fallback = reportFallbacks(session, o, drawn);
        // A picture that covers nothing keeps its own exit code; a fallback under --strict
        // replaces only kExitOk.
        status = status == kExitOk ? fallback : status;
    }
#ifndef _WIN32
    if (o.watch) {
        // Watching starts even when the first picture failed, as long as the session opened, since
        // an edit may put it right.
        std::fflush(stdout);
        return watchLoop(session, o, mesh, target, mapsDir);
    }
#endif
    return status;
}

}  // namespace preview
