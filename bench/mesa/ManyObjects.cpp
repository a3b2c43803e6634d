// A long CAD session on Mesa (llvmpipe through EGL), the built plug-in loaded
// with dlopen as a host loads it:
//
//   objects N      N objects of one material in one context: the first's
//                  initialize + first begin, the later ones' (median), each
//                  without the texture service's own time; live programs;
//                  resident memory added, and what the same maps cost
//                  through the service alone
//   reapply V      fifty re-applies (initialize) alternating two folders
//                  whose sources differ, spread over V shared viewers, each
//                  followed by a frame in every viewer: live programs and
//                  resident memory added
//   alternate V    a hundred objects in V shared viewers, two alternating
//                  in each visit: median visit after the first frame
//
// Each run is a child process of its own (a crash is a result); Mesa's
// shader cache off or on as asked. One "many-objects ..." line per run.
//
//   tqs_bench_many_objects [--plugin=PATH] [--cache]
//       the whole set of runs with the cache off, then on with --cache
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/mesa/ChildProcess.h"
#include "glcaps/GlHeaders.h"
#include "host/Camera.h"
#include "host/GlFunctions.h"
#include "host/HostTextureService.h"
#include "host/Lights.h"
#include "host/Mesh.h"
#include "host/OffscreenContext.h"
#include "host/PluginLoader.h"
#include "host/Scene.h"
#include "plugin/ShaderObject.h"

namespace {

constexpr int kViewSize = 128;
// The built-in default; --plugin replaces it in main before the first run starts.
std::string pluginPath = TQS_BENCH_PLUGIN_PATH;

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Resident memory of this process in kB (VmRSS).
long residentKb() {
    // Reads the file word by word: a line such as "VmRSS: 5120 kB" gives 5120. The answer is -1
    // when the key is not found, for instance where /proc does not exist.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        // Drops the rest of the line, so that the next word read is a key again and not a value or
        // a unit.
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// The host's service, timing itself: its time is the host's, not the
// plug-in's.
class TimedService final : public TextureService {
  public:
    TimedService() { inner_.setQuiet(true); }
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        const auto t0 = Clock::now();
        const uint32_t name = inner_.loadTexture2D(path, flags, target);
        spent += Clock::now() - t0;
        return name;
    }
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override {
        const auto t0 = Clock::now();
        const uint32_t name = inner_.loadTextureCube(path, flags, target);
        spent += Clock::now() - t0;
        return name;
    }
    virtual ~TimedService() = default;
    // Grows over the life of the service and is not reset, so a caller takes the difference
    // between two readings around the interval it times.
    Clock::duration spent{};

  private:
    host::HostTextureService inner_;
};

// GL has no call that lists programs, so names 1 to 65536 are probed one by one; a program with a
// higher name would not be counted. The answer is for the current context and those sharing with
// it, so callers make a session context current first.
int livePrograms(const host::GlFunctions& gl) {
    int live = 0;
    for (GLuint name = 1; name <= 65536; ++name) {
        live += gl.isProgram(name) ? 1 : 0;
    }
    return live;
}

// Takes a copy because nth_element reorders its input. An even count gives the upper of the two
// middle values: {1, 2, 3, 4} gives 3. Empty input gives -1, which no duration can be.
double median(std::vector<double> v) {
    if (v.empty()) {
        return -1;
    }
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The contexts, the plug-in and the entry points one run needs. A constructor has no return value,
// so problems go into failure, and each run tests it before touching anything else. Members are
// destroyed in reverse order, which releases the plug-in while the contexts still exist.
struct Session {
    std::vector<std::unique_ptr<host::OffscreenContext>> contexts;
    std::unique_ptr<host::PluginLibrary> plugin;
    host::GlFunctions gl;
    std::string failure;

    explicit Session(int viewers) {
        std::string error;
        contexts = host::createSharedContexts(viewers, kViewSize, kViewSize, error);
        if (contexts.empty()) {
            failure = "no context: " + error;
            return;
        }
        // The entry points are resolved and the plug-in is opened with this context current, and
        // it is still current when the constructor returns.
        contexts[0]->makeCurrent();
        gl = host::loadGlFunctions();
        plugin = host::PluginLibrary::open(pluginPath, error);
        if (!plugin) {
            failure = "cannot load the plug-in: " + error;
        }
    }
    // The object keeps a pointer to the service, so the service has to live as long as the object
    // is used. Nothing in this program deletes the object, so the live program and memory figures
    // are taken with the created objects still in place. Null when the plug-in gives no object.
    ShaderObject* newObject(TextureService& service) {
        ShaderObject* object = plugin->createShaderObject(0, host::kModeGlsl);
        if (object != nullptr) {
            object->textureService = &service;
        }
        return object;
    }
};

// Drops the reason for a failed draw; the runs report only which step or object failed.
bool drawPart(ShaderObject& object, const host::Camera& camera, const host::Mesh& mesh,
              uint32_t color, const host::GlFunctions& gl) {
    std::string failure;
    return host::drawWithMaterial(object, camera, mesh, color, gl, failure);
}

// Gives each viewer its own view: the direction repeats after four viewers, and makeCamera's first
// argument is true for even ones. Viewer 1 looks along (0, 1, 0) with false, viewer 4 is the same
// as viewer 0.
host::Camera viewerCamera(int i) {
    static const float kDirections[4][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    const float* d = kDirections[i % 4];
    return host::makeCamera(i % 2 == 0, 1.0f, d[0], d[1], d[2]);
}

// Creates the objects one after another and times each from initialize to the end of its first
// draw. Earlier objects stay alive, so a later one is measured with all its predecessors present.
std::string runObjects(int count) {
    Session s(1);
    if (!s.failure.empty()) {
        return "failed (" + s.failure + ")";
    }
    const host::Mesh sphere = host::makeSphere(24, 16, 1.0f);
    const host::Camera camera = viewerCamera(0);
    TimedService service;
    const long before = residentKb();
    double firstUs = -1;
    std::vector<double> laterUs;
    for (int i = 0; i < count; ++i) {
        ShaderObject* object = s.newObject(service);
        if (object == nullptr) {
            return "failed (no object)";
        }
        const Clock::duration serviceBefore = service.spent;
        const auto t0 = Clock::now();
        const bool ok = object->initialize(TQS_BENCH_DATA_DIR);
        host::clearFrame(0.1f, 0.1f, 0.12f);
        host::loadCamera(camera);
        host::applyLightPreset("studio");
        const bool drawn = drawPart(*object, camera, sphere, 0x00336699, s.gl);
        // Inside the timed part, so that work the driver has put off until now is counted for the
        // object that caused it.
        glFinish();
        // Takes out the time the service spent during this interval only: 9000 us elapsed with
        // 6000 us in the service counts as 3000 us.
        const double us = microseconds(Clock::now() - t0 - (service.spent - serviceBefore));
        if (!ok || !drawn) {
            return "failed (object " + std::to_string(i + 1) + " did not initialize and draw)";
        }
        // The first object also pays for whatever the process does just once, so it is reported
        // apart and kept out of the median.
        if (i == 0) {
            firstUs = us;
        } else {
            laterUs.push_back(us);
        }
    }
    // Read before the maps are loaded again below, as their memory would otherwise be added to the
    // objects' share.
    const long objectsKb = residentKb() - before;
    // The same maps through the service alone, as many times, in a context
    // of their own: what the maps cost without any object.
    long mapsKb = -1;
    {
        // If this context cannot be made, mapsKb stays -1 and the run still reports its other
        // figures.
        auto c = host::OffscreenContext::create(kViewSize, kViewSize, nullptr, s.failure);
        if (c && c->makeCurrent()) {
            host::HostTextureService maps;
            maps.setQuiet(true);
            const long mapsBefore = residentKb();
            for (int i = 0; i < count; ++i) {
                uint32_t target = 0;
                const std::string t = std::string(TQS_BENCH_DATA_DIR) + "/textures/";
                for (const char* file :
                     {"PlasticMT11040/diffusemap.dds", "bumpShaders/specilluminationmap_ogl.dds",
                      "PlasticMT11040/normalmap.dds"}) {
                    maps.loadTexture2D((t + file).c_str(), 0, &target);
                }
                maps.loadTextureCube((t + "PlasticMT11040/cubemap.dds").c_str(), 0, &target);
            }
            glFinish();
            mapsKb = residentKb() - mapsBefore;
        }
        // The session's context has to be current again before the extra one goes away at the end
        // of this block, and livePrograms below then counts the objects' programs.
        s.contexts[0]->makeCurrent();
    }
    char line[512];
    // The ratio is the later median over the first time: 300 us after 6000 us prints 0.0500. With
    // a single object there are no later ones, so the median prints as -1.0 and the ratio as 0.
    std::snprintf(line, sizeof line,
                  "first_us %.0f later_median_us %.1f later_to_first %.4f live_programs %d "
                  "rss_added_kb %ld maps_alone_kb %ld",
                  firstUs, median(laterUs), laterUs.empty() ? 0.0 : median(laterUs) / firstUs,
                  livePrograms(s.gl), objectsKb, mapsKb);
    return line;
}

// A copy of the demo data whose four program sources carry one more comment.
std::string secondFolder() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array; afterwards
    // it holds the folder's path.
    char pattern[] = "/tmp/tqs-many-objects-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return "";
    }
    const std::string root = pattern;
    // The "/." copies the contents of the data folder, so that gl2 lies directly under root; the
    // quotes keep a path with spaces in one piece.
    const std::string copy = "cp -R '" + std::string(TQS_BENCH_DATA_DIR) + "/.' '" + root + "'";
    if (std::system(copy.c_str()) != 0) {
        return "";
    }
    for (const char* file :
         {"kv_Bump.vert", "kv_Bump.frag", "kv_Bump_ortho.vert", "kv_Bump_ortho.frag"}) {
        // Appending changes the text of each source but not what it computes. The leading newline
        // keeps the comment off the last line when the file does not end in one.
        std::ofstream out(root + "/gl2/" + file, std::ios::app | std::ios::binary);
        out << "\n// the second folder\n";
    }
    return root;
}

// Re-applies a single object again and again. Programs that are not released when the sources
// change show up as a growing live count, and the memory figure shows what the re-applies add.
std::string runReapply(int viewers, const std::string& second) {
    Session s(viewers);
    if (!s.failure.empty()) {
        return "failed (" + s.failure + ")";
    }
    const host::Mesh parts[2] = {host::makeSphere(24, 16, 1.0f), host::makeBushing(32)};
    TimedService service;
    ShaderObject* object = s.newObject(service);
    if (object == nullptr || !object->initialize(TQS_BENCH_DATA_DIR)) {
        return "failed (initialize)";
    }
    // Draws both parts in every viewer and goes on after a failed draw, since drawPart stands left
    // of &&. It leaves the last viewer's context current, so the code after it has to choose its
    // own.
    auto frame = [&] {
        bool ok = true;
        for (int v = 0; v < viewers; ++v) {
            s.contexts[v]->makeCurrent();
            host::clearFrame(0.1f, 0.1f, 0.12f);
            const host::Camera camera = viewerCamera(v);
            host::loadCamera(camera);
            host::applyLightPreset("studio");
            ok = drawPart(*object, camera, parts[0], 0x00336699, s.gl) && ok;
            ok = drawPart(*object, camera, parts[1], 0x00993366, s.gl) && ok;
            glFinish();
        }
        return ok;
    };
    // Drawn before the memory baseline is read, so what the first use in each viewer costs is not
    // charged to the re-applies.
    if (!frame()) {
        return "failed (first frame)";
    }
    const long before = residentKb();
    for (int r = 0; r < 50; ++r) {
        // The viewers take turns: with four, re-apply r = 5 happens in viewer 1. Even rounds use
        // the second folder, so the very first re-apply already changes the sources, and the last
        // one, r = 49, returns to the original.
        s.contexts[r % viewers]->makeCurrent();
        const std::string folder = r % 2 == 0 ? second : std::string(TQS_BENCH_DATA_DIR);
        if (!object->initialize(folder.c_str()) || !frame()) {
            return "failed (re-apply " + std::to_string(r + 1) + ")";
        }
    }
    s.contexts[0]->makeCurrent();
    char line[256];
    std::snprintf(line, sizeof line, "live_programs %d rss_added_kb %ld", livePrograms(s.gl),
                  residentKb() - before);
    return line;
}

// Measures what it costs to switch between many ready objects: each visit makes one viewer current
// and draws two different objects in it.
std::string runAlternate(int viewers) {
    Session s(viewers);
    if (!s.failure.empty()) {
        return "failed (" + s.failure + ")";
    }
    const host::Mesh parts[2] = {host::makeSphere(24, 16, 1.0f), host::makeBushing(32)};
    TimedService service;
    std::vector<ShaderObject*> objects;
    // All objects are initialized up front in the first context, outside the timed visits.
    for (int i = 0; i < 100; ++i) {
        ShaderObject* object = s.newObject(service);
        if (object == nullptr || !object->initialize(TQS_BENCH_DATA_DIR)) {
            return "failed (initialize of object " + std::to_string(i + 1) + ")";
        }
        objects.push_back(object);
    }
    // The same number of visits whatever the number of viewers.
    const int frames = 1200 / viewers;
    // The frame count divides 1200 evenly for the viewer counts main uses: one viewer gives 1200
    // frames of one visit, four give 300 frames of four.
    std::vector<double> visits;
    for (int frame = 0; frame < frames; ++frame) {
        for (int v = 0; v < viewers; ++v) {
            // Spreads the visits over the hundred objects. The step from a to b lies between 1 and
            // 99, so the two are never the same object: frame 3 in viewer 2 gives a = 79, a step
            // of 6 and b = 85.
            const int a = (frame * 7 + v * 29) % 100;
            const int b = (a + 1 + (frame + v) % 99) % 100;
            const auto t0 = Clock::now();
            s.contexts[v]->makeCurrent();
            host::clearFrame(0.1f, 0.1f, 0.12f);
            const host::Camera camera = viewerCamera(v);
            host::loadCamera(camera);
            host::applyLightPreset("studio");
            const bool ok = drawPart(*objects[a], camera, parts[0], 0x00336699, s.gl) &&
                            drawPart(*objects[b], camera, parts[1], 0x00993366, s.gl);
            // Finishes this viewer's work before the clock is read, so none of it runs into the
            // next visit's time.
            glFinish();
            if (!ok) {
                return "failed (a begin answered false)";
            }
            // The first frame is each viewer's first drawing and would distort the median; 1199
            // visits remain with one viewer, 1196 with four.
            if (frame > 0) {
                visits.push_back(microseconds(Clock::now() - t0));
            }
        }
    }
    s.contexts[0]->makeCurrent();
    char line[256];
    std::snprintf(line, sizeof line, "median_visit_us %.1f live_programs %d", median(visits),
                  livePrograms(s.gl));
    return line;
}

// Runs one measurement in a child process and returns its line, or a "failed" or "crashed" text in
// its place, so one bad run does not stop the others. With the cache on, each run gets a new empty
// directory, so it finds nothing stored by an earlier run. The parent creates and removes that
// directory, which also clears it after a crash.
std::string inChild(bool cache, const std::function<std::string()>& run) {
    char cacheDir[] = "/tmp/tqs-many-objects-cache.XXXXXX";
    if (cache && mkdtemp(cacheDir) == nullptr) {
        return "failed (no cache directory)";
    }
    const bench::ChildOutcome child = bench::runInChildProcess([&](int fd) {
        // Set before run() creates a context, as Mesa reads these when it starts up. The 0 lets a
        // value already in the environment stand, while the 1 in the calls below overrides it.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // Mesa has used both names for this switch, so both are set to the same value.
        setenv("MESA_SHADER_CACHE_DISABLE", cache ? "false" : "true", 1);
        setenv("MESA_GLSL_CACHE_DISABLE", cache ? "false" : "true", 1);
        if (cache) {
            setenv("MESA_SHADER_CACHE_DIR", cacheDir, 1);
        }
        bench::writeAll(fd, run());
    });
    if (cache) {
        const std::string remove = std::string("rm -rf '") + cacheDir + "'";
        if (std::system(remove.c_str()) != 0) {
            std::fprintf(stderr, "could not remove %s\n", cacheDir);
        }
    }
    if (!child.started) {
        return "failed (no child process)";
    }
    // Tested before the output, so a child that wrote something and then died still counts as
    // crashed.
    if (child.signal != 0) {
        return "crashed (signal " + std::to_string(child.signal) + ")";
    }
    return child.output.empty() ? "failed (no result)" : child.output;
}

}  // namespace

// Returns 2 for an unknown option and 1 without the second data folder. A failed or crashed run
// does not change the exit code; it shows only in that run's line.
int main(int argc, char** argv) {
    bool withCache = false;
    for (int i = 1; i < argc; ++i) {
        // 9 is the length of "--plugin=", so the path starts right after it.
        if (std::strncmp(argv[i], "--plugin=", 9) == 0) {
            pluginPath = argv[i] + 9;
        } else if (std::strcmp(argv[i], "--cache") == 0) {
            withCache = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    // Made once and used by all the reapply runs, then removed after the last run.
    const std::string second = secondFolder();
    if (second.empty()) {
        std::fprintf(stderr, "no second data folder\n");
        return 1;
    }
    std::vector<bool> caches = {false};
    if (withCache) {
        caches.push_back(true);
    }
    for (bool cache : caches) {
        const char* c = cache ? "on" : "off";
        for (int n : {1, 10, 100, 1000}) {
            std::printf("many-objects objects %d cache %s %s\n", n, c,
                        inChild(cache, [n] { return runObjects(n); }).c_str());
            // Flushed before the next child starts, so finished lines appear at once and no
            // buffered text is carried into that child.
            std::fflush(stdout);
        }
        for (int v : {1, 4}) {
            // The folder name is captured by reference, which holds because inChild returns only
            // after it has the child's outcome.
            std::printf("many-objects reapply %d cache %s %s\n", v, c,
                        inChild(cache, [&, v] { return runReapply(v, second); }).c_str());
            std::fflush(stdout);
        }
        for (int v : {1, 4}) {
            std::printf("many-objects alternate %d cache %s %s\n", v, c,
                        inChild(cache, [v] { return runAlternate(v); }).c_str());
            std::fflush(stdout);
        }
    }
    const std::string remove = "rm -rf '" + second + "'";
    if (std::system(remove.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", second.c_str());
    }
    return 0;
}
