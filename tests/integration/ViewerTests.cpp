// Hosts with several viewers on Mesa, as CAD viewers have them: a quad view
// of four contexts sharing objects with the first, eight and nine shared
// viewers, viewers that share nothing (nine at once), a texture service that calls back
// into the object, a service that reports a wrong target, and the Cg object
// on a driver without register combiners. Each case runs in a child process
// of its own (a crash is a failure there, not the end of the suite) and
// makes every context it uses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "glcaps/GlHeaders.h"
#include "host/Camera.h"
#include "host/GlFunctions.h"
#include "host/HostTextureService.h"
#include "host/Lights.h"
#include "host/Mesh.h"
#include "host/OffscreenContext.h"
#include "host/ReadBack.h"
#include "host/Scene.h"
#include "tests/integration/MesaHost.h"
#include "tests/support/NamedCase.h"

namespace itest {
namespace {

// Runs `body` in a child process and fails the test when the child reports a
// failure or dies of a signal.
void inChild(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the host died of signal " << WTERMSIG(status);
        return;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child reported failures";
}

std::unique_ptr<host::OffscreenContext> newContext(const host::OffscreenContext* shareWith) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string error;
    auto c = host::OffscreenContext::create(kSize, kSize, shareWith, error);
    EXPECT_TRUE(c) << error;
    return c;
}

// What a viewer shows: its direction, projection and light preset.
struct View {
    float direction[3];
    bool perspective;
    const char* lights;
};

const View kViews[] = {
    {{0, 0, 1}, true, "key"},
    {{0, 1, 0.001f}, false, "studio"},
    {{1, 0, 0}, true, "point"},
    {{0.577f, 0.577f, 0.577f}, false, "key"},
    {{0, -1, 0.001f}, true, "key"},
    {{-1, 0, 0}, false, "studio"},
    {{0.3f, 0.5f, 0.8f}, true, "point"},
    {{0, 0, -1}, false, "key"},
    {{-0.6f, 0.3f, 0.7f}, true, "studio"},
};
constexpr int kViewCount = static_cast<int>(sizeof kViews / sizeof kViews[0]);

// The parts a frame draws in one viewer: a sphere, and a bushing over it
// for the second part.
struct Part {
    const char* mesh;
    uint32_t color;
};
const Part kParts[2] = {{"sphere", 0xFFFFFF}, {"bushing", 0x2080C0}};

const host::Mesh& meshOf(int part) {
    static const host::Mesh meshes[2] = {host::makeMeshByName(kParts[0].mesh),
                                         host::makeMeshByName(kParts[1].mesh)};
    return meshes[part];
}

// A GLSL object of the plug-in, as the factory makes it, using `service`.
ShaderObject* newMaterial(TextureService& service) {
    ShaderObject* material = plugin().createShaderObject(0, host::kModeGlsl);
    EXPECT_NE(material, nullptr);
    if (material != nullptr) {
        material->textureService = &service;
    }
    return material;
}

// Draws the parts in the current context with `view`; false when a begin or
// an end answered false.
bool drawView(ShaderObject& material, const View& view, int parts, const host::GlFunctions& gl) {
    host::clearFrame(0.0f, 0.0f, 0.0f);
    if (!host::applyLightPreset(view.lights)) {
        return false;
    }
    const host::Camera camera = host::makeCamera(view.perspective, 1.0f, view.direction[0],
                                                 view.direction[1], view.direction[2]);
    bool ok = true;
    for (int p = 0; p < parts; ++p) {
        std::string failure;
        material.setUseMaterialLighting(p == 1 ? 1 : 0);
        ok =
            host::drawWithMaterial(material, camera, meshOf(p), kParts[p].color, gl, failure) && ok;
    }
    return ok;
}

// The picture of `view` drawn by a new object in a new context of its own:
// what a single-context host shows.
image::Rgba8Image reference(const View& view, int parts) {
    auto c = newContext(nullptr);
    const host::GlFunctions gl = host::loadGlFunctions();
    host::HostTextureService service;
    ShaderObject* material = newMaterial(service);
    EXPECT_TRUE(material->initialize(dataDir().c_str()));
    EXPECT_TRUE(drawView(*material, view, parts, gl));
    return host::readFramebuffer(kSize, kSize);
}

// Program objects alive in the current context's share group.
std::set<GLuint> livePrograms(const host::GlFunctions& gl) {
    std::set<GLuint> names;
    for (GLuint name = 1; name <= 4096; ++name) {
        if (gl.isProgram(name)) {
            names.insert(name);
        }
    }
    return names;
}

int differingPixels(const image::Rgba8Image& a, const image::Rgba8Image& b) {
    if (a.pixels.size() != b.pixels.size()) {
        return -1;
    }
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        for (size_t k = 0; k < 3; ++k) {
            if (a.pixels[i + k] != b.pixels[i + k]) {
                ++n;
                break;
            }
        }
    }
    return n;
}

struct ViewerCase {
    const char* name;
    int viewers;
    int frames;
    bool shared;  // viewers 2..N share objects with the first
    // Pictures compared with the references in the last frames (each frame
    // when the lights change from frame to frame).
    int comparedFrames;
    bool lightsChange;  // each viewer's preset changes from frame to frame
};
TQS_NAMED_CASE(ViewerCase)

class Viewers : public testing::TestWithParam<ViewerCase> {};

TEST_P(Viewers, DrawAsASingleContextHostDrawsAndBuildNothingAfterTheFirstFrame) {
    const ViewerCase& c = GetParam();
    inChild([&c] {
        // Light presets per viewer and frame, and the parts of each visit:
        // one or two, changing from frame to frame, as parts are shown and
        // hidden.
        auto viewOf = [&c](int v, int frame) {
            View view = kViews[v % kViewCount];
            if (c.lightsChange) {
                static const char* const presets[3] = {"key", "studio", "point"};
                view.lights = presets[(v + frame) % 3];
            }
            return view;
        };
        auto partsOf = [](int v, int frame) { return (v + frame) % 3 == 0 ? 1 : 2; };

        std::vector<std::unique_ptr<host::OffscreenContext>> contexts;
        contexts.push_back(newContext(nullptr));
        for (int v = 1; v < c.viewers; ++v) {
            contexts.push_back(newContext(c.shared ? contexts[0].get() : nullptr));
        }
        ASSERT_TRUE(contexts[0]->makeCurrent());
        const host::GlFunctions gl = host::loadGlFunctions();
        host::HostTextureService service;
        service.setQuiet(true);
        ShaderObject* material = newMaterial(service);
        ASSERT_TRUE(material->initialize(dataDir().c_str()));

        std::vector<std::set<GLuint>> afterFirstFrame(c.viewers);
        std::vector<std::vector<image::Rgba8Image>> pictures(c.viewers);
        for (int frame = 0; frame < c.frames; ++frame) {
            for (int v = 0; v < c.viewers; ++v) {
                ASSERT_TRUE(contexts[v]->makeCurrent());
                ASSERT_TRUE(drawView(*material, viewOf(v, frame), partsOf(v, frame), gl))
                    << "viewer " << v + 1 << " frame " << frame;
                if (frame >= c.frames - c.comparedFrames) {
                    pictures[v].push_back(host::readFramebuffer(kSize, kSize));
                }
                if (frame == 0) {
                    afterFirstFrame[v] = livePrograms(gl);
                }
            }
        }
        for (int v = 0; v < c.viewers; ++v) {
            ASSERT_TRUE(contexts[v]->makeCurrent());
            const std::set<GLuint> live = livePrograms(gl);
            EXPECT_EQ(live, afterFirstFrame[v]) << "viewer " << v + 1 << " built programs later";
            // The group's pair (the viewer's own pair when unshared).
            EXPECT_EQ(live.size(), 2u) << "viewer " << v + 1;
        }
        for (int v = 0; v < c.viewers; ++v) {
            for (int k = 0; k < c.comparedFrames; ++k) {
                const int frame = c.frames - c.comparedFrames + k;
                const image::Rgba8Image expected = reference(viewOf(v, frame), partsOf(v, frame));
                const image::Rgba8Image& picture = pictures[v][static_cast<size_t>(k)];
                const float black[3] = {0, 0, 0};
                EXPECT_GT(coverage(picture, black), 0.2) << "viewer " << v + 1;
                EXPECT_EQ(differingPixels(picture, expected), 0)
                    << "viewer " << v + 1 << " frame " << frame;
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Viewers,
    testing::Values(ViewerCase{"QuadViewThousandFrames", 4, 1000, true, 2, false},
                    ViewerCase{"EightShared", 8, 6, true, 1, false},
                    ViewerCase{"NineShared", 9, 6, true, 1, false},
                    ViewerCase{"FourUnshared", 4, 6, false, 1, false},
                    // The uniform shadow: views and lights differ per viewer
                    // and change every frame; every picture as a fresh object
                    // draws it.
                    ViewerCase{"ShadowOverFourSharedViewsAndLights", 4, 6, true, 6, true}),
    tqs::test::CaseName());

// A second initialize in the first viewer of a quad view, as after an edit of
// the material: the replaced pair was drawn by the other viewers too, and
// deleting it would crash a later draw of the first viewer on this driver.
// Every viewer goes on drawing what a fresh object draws; the pair is kept
// (never deleted) and, the sources being the same, taken again: no new pair.
TEST(QuadView, ASecondInitializeInTheFirstViewerLeavesEveryViewerDrawing) {
    inChild([] {
        constexpr int kViewers = 4;
        constexpr int kFrames = 12;
        std::vector<std::unique_ptr<host::OffscreenContext>> contexts;
        contexts.push_back(newContext(nullptr));
        for (int v = 1; v < kViewers; ++v) {
            contexts.push_back(newContext(contexts[0].get()));
        }
        ASSERT_TRUE(contexts[0]->makeCurrent());
        const host::GlFunctions gl = host::loadGlFunctions();
        host::HostTextureService service;
        service.setQuiet(true);
        ShaderObject* material = newMaterial(service);
        ASSERT_TRUE(material->initialize(dataDir().c_str()));
        std::vector<image::Rgba8Image> last(kViewers);
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int v = 0; v < kViewers; ++v) {
                ASSERT_TRUE(contexts[v]->makeCurrent());
                if (frame == 2 && v == 0) {
                    ASSERT_TRUE(material->initialize(dataDir().c_str()));
                }
                ASSERT_TRUE(drawView(*material, kViews[v], 2, gl))
                    << "viewer " << v + 1 << " frame " << frame;
                last[v] = host::readFramebuffer(kSize, kSize);
            }
        }
        for (int v = 0; v < kViewers; ++v) {
            ASSERT_TRUE(contexts[v]->makeCurrent());
            EXPECT_EQ(livePrograms(gl).size(), 2u) << "viewer " << v + 1;
        }
        for (int v = 0; v < kViewers; ++v) {
            EXPECT_EQ(differingPixels(last[v], reference(kViews[v], 2)), 0) << "viewer " << v + 1;
        }
    });
}

// Nine live viewers that share nothing, one more than the sets an object
// keeps: each draws what a single-context host draws, every round (the set
// drawn longest ago is given back to the viewer that needs one).
TEST(UnsharedViewers, NineLiveViewersEachDrawRight) {
    inChild([] {
        std::vector<std::unique_ptr<host::OffscreenContext>> contexts;
        for (int v = 0; v < 9; ++v) {
            contexts.push_back(newContext(nullptr));
        }
        std::vector<image::Rgba8Image> expected;
        for (int v = 0; v < 9; ++v) {
            expected.push_back(reference(kViews[v], 1));
        }
        ASSERT_TRUE(contexts[0]->makeCurrent());
        host::HostTextureService service;
        service.setQuiet(true);
        ShaderObject* material = newMaterial(service);
        ASSERT_TRUE(material->initialize(dataDir().c_str()));
        for (int round = 0; round < 2; ++round) {
            for (int v = 0; v < 9; ++v) {
                ASSERT_TRUE(contexts[v]->makeCurrent());
                const host::GlFunctions gl = host::loadGlFunctions();
                ASSERT_TRUE(drawView(*material, kViews[v], 1, gl))
                    << "viewer " << v + 1 << " round " << round;
                EXPECT_EQ(differingPixels(host::readFramebuffer(kSize, kSize), expected[v]), 0)
                    << "viewer " << v + 1 << " round " << round;
            }
        }
    });
}

// A texture service that, loading the first map, calls initialize on the
// object it serves (as a service that reloads a material might).
class ReenteringService final : public TextureService {
  public:
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        if (object != nullptr && calls++ == 0) {
            answer = object->initialize(directory.c_str());
        }
        return inner.loadTexture2D(path, flags, target);
    }
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override {
        return inner.loadTextureCube(path, flags, target);
    }
    virtual ~ReenteringService() = default;

    host::HostTextureService inner;
    ShaderObject* object = nullptr;
    std::string directory;
    int calls = 0;
    bool answer = true;
};

TEST(ThreeViewers, AServiceCallingInitializeFromItsLoadChangesNothing) {
    inChild([] {
        auto a = newContext(nullptr);
        auto b = newContext(a.get());
        auto c = newContext(a.get());
        ASSERT_TRUE(a && b && c);
        a->makeCurrent();
        const host::GlFunctions gl = host::loadGlFunctions();
        ReenteringService service;
        service.directory = dataDir();
        ShaderObject* material = newMaterial(service);
        service.object = material;
        ASSERT_TRUE(material->initialize(dataDir().c_str()));
        EXPECT_GT(service.calls, 0);
        EXPECT_FALSE(service.answer) << "initialize from inside the service answered true";
        host::OffscreenContext* viewers[3] = {a.get(), b.get(), c.get()};
        for (int frame = 0; frame < 4; ++frame) {
            for (int v = 0; v < 3; ++v) {
                ASSERT_TRUE(viewers[v]->makeCurrent());
                ASSERT_TRUE(drawView(*material, kViews[v], 2, gl))
                    << "viewer " << v + 1 << " frame " << frame;
                if (frame == 3) {
                    const image::Rgba8Image picture = host::readFramebuffer(kSize, kSize);
                    EXPECT_EQ(differingPixels(picture, reference(kViews[v], 2)), 0)
                        << "viewer " << v + 1;
                }
            }
        }
        a->makeCurrent();
        EXPECT_EQ(livePrograms(gl).size(), 2u);
    });
}

// The host's reference service, reporting its own target for the 2D diffuse
// map.
class WrongTargetService final : public TextureService {
  public:
    explicit WrongTargetService(uint32_t diffuseTarget) : diffuseTarget_(diffuseTarget) {}
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        const uint32_t name = inner_.loadTexture2D(path, flags, target);
        if (name != 0 && std::string(path).find("diffusemap") != std::string::npos) {
            *target = diffuseTarget_;
        }
        return name;
    }
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override {
        return inner_.loadTextureCube(path, flags, target);
    }
    virtual ~WrongTargetService() = default;

  private:
    host::HostTextureService inner_;
    uint32_t diffuseTarget_;
};

struct TargetCase {
    const char* name;
    uint32_t target;
};
TQS_NAMED_CASE(TargetCase)

class WrongTarget : public testing::TestWithParam<TargetCase> {};

// The host's own program has a float uniform at each of the first 32
// locations; after the failed begin it makes that program current and calls
// the setters, which must write none of them.
TEST_P(WrongTarget, FailedBeginLeavesNothingCurrentAndTheHostsUniformsAlone) {
    const TargetCase& c = GetParam();
    inChild([&c] {
        auto context = newContext(nullptr);
        ASSERT_TRUE(context);
        const host::GlFunctions gl = host::loadGlFunctions();
        auto useProgram = reinterpret_cast<PFNGLUSEPROGRAMOBJECTARBPROC>(
            host::getGlProc("glUseProgramObjectARB"));
        auto getUniform =
            reinterpret_cast<PFNGLGETUNIFORMFVARBPROC>(host::getGlProc("glGetUniformfvARB"));
        auto setUniform =
            reinterpret_cast<PFNGLUNIFORM1FARBPROC>(host::getGlProc("glUniform1fARB"));
        ASSERT_TRUE(useProgram && getUniform && setUniform);

        std::string fragment;
        for (int i = 0; i < 32; ++i) {
            fragment += "uniform float h" + std::to_string(i) + ";\n";
        }
        fragment += "void main() { gl_FragColor = vec4(0.0";
        for (int i = 0; i < 32; ++i) {
            fragment += " + h" + std::to_string(i);
        }
        fragment += "); }\n";
        const char* vertex = "void main() { gl_Position = ftransform(); }\n";
        const GLhandleARB hostProgram = gl.createProgramObject();
        for (auto [type, source] :
             {std::pair<GLenum, const char*>{GL_VERTEX_SHADER_ARB, vertex},
              std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER_ARB, fragment.c_str()}}) {
            const GLhandleARB shader = gl.createShaderObject(type);
            gl.shaderSource(shader, 1, &source, nullptr);
            gl.compileShader(shader);
            gl.attachObject(hostProgram, shader);
        }
        gl.linkProgram(hostProgram);
        useProgram(hostProgram);
        std::vector<GLint> locations;
        for (int i = 0; i < 32; ++i) {
            const std::string name = "h" + std::to_string(i);
            const GLint location = gl.getUniformLocation(hostProgram, name.c_str());
            ASSERT_GE(location, 0) << name;
            setUniform(location, 0.5f);
            locations.push_back(location);
        }
        useProgram(0);

        WrongTargetService service(c.target);
        ShaderObject* material = newMaterial(service);
        ASSERT_TRUE(material->initialize(dataDir().c_str()));
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_FALSE(material->begin(0xFFFFFF, identity, identity, 0, 1, nullptr, 0));
        EXPECT_EQ(currentProgram(), 0u) << "our program stayed current";
        // No end after a failed begin: the host goes on with its program.
        useProgram(hostProgram);
        material->setDoubleSided(1);
        material->setColor(0x0000FF);
        for (size_t i = 0; i < locations.size(); ++i) {
            GLfloat value = 0.0f;
            getUniform(hostProgram, locations[i], &value);
            EXPECT_EQ(value, 0.5f) << "the host's uniform h" << i;
        }
        useProgram(0);
        while (glGetError() != GL_NO_ERROR) {
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongTarget,
                         testing::Values(TargetCase{"Zero", 0},
                                         TargetCase{"Texture3D", GL_TEXTURE_3D},
                                         TargetCase{"CubeMap", GL_TEXTURE_CUBE_MAP},
                                         TargetCase{"DEAD", 0xDEAD}),
                         tqs::test::CaseName());

// Mesa has no register combiners: the Cg object answers false from begin,
// at once and without a crash, also after an initialize that compiled.
TEST(CgOnMesaViewer, BeginAnswersFalseWithoutACrash) {
    inChild([] {
        auto context = newContext(nullptr);
        ASSERT_TRUE(context);
        host::HostTextureService service;
        service.setQuiet(true);
        ShaderObject* cg = plugin().createShaderObject(0, host::kModeCg);
        ASSERT_NE(cg, nullptr);
        cg->textureService = &service;
        EXPECT_FALSE(cg->isSupported());
        testing::internal::CaptureStdout();
        cg->initialize(dataDir().c_str());
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const bool began = cg->begin(0xFFFFFF, identity, identity, 0, 1, nullptr, 0);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(began);
        EXPECT_EQ(currentProgram(), 0u);
        EXPECT_FALSE(glIsEnabled(GL_COLOR_SUM));
        while (glGetError() != GL_NO_ERROR) {
        }
    });
}

// ---- a long CAD session: many objects, re-applied materials, viewers that
// come and go ----------------------------------------------------------------

// One object's own parameters: its colour and material factors.
struct PartLook {
    uint32_t color;
    bool materialLighting;
    float ambientFactor;
    float diffuseFactor;
};

PartLook lookOf(int object) {
    const uint32_t r = static_cast<uint32_t>(40 + (object * 37) % 200);
    const uint32_t g = static_cast<uint32_t>(40 + (object * 91) % 200);
    const uint32_t b = static_cast<uint32_t>(40 + (object * 53) % 200);
    return {(r << 16) | (g << 8) | b, object % 2 == 1, 1.0f + 0.01f * static_cast<float>(object),
            0.5f + 0.004f * static_cast<float>(object)};
}

void applyLook(ShaderObject& material, const PartLook& look) {
    material.setUseMaterialLighting(look.materialLighting ? 1 : 0);
    material.setAmbientFactor(look.ambientFactor);
    material.setDiffuseFactor(look.diffuseFactor);
}

// Two parts in the current context with `view`: the sphere by `first`, the
// bushing over it by `second`, each with the look of its object.
bool drawTwoParts(ShaderObject& first, const PartLook& firstLook, ShaderObject& second,
                  const PartLook& secondLook, const View& view, const host::GlFunctions& gl) {
    host::clearFrame(0.0f, 0.0f, 0.0f);
    if (!host::applyLightPreset(view.lights)) {
        return false;
    }
    const host::Camera camera = host::makeCamera(view.perspective, 1.0f, view.direction[0],
                                                 view.direction[1], view.direction[2]);
    std::string failure;
    bool ok = host::drawWithMaterial(first, camera, meshOf(0), firstLook.color, gl, failure);
    ok = host::drawWithMaterial(second, camera, meshOf(1), secondLook.color, gl, failure) && ok;
    return ok;
}

// The same two parts drawn by one new object in a new context of its own,
// its parameters changed between the parts: a single-object host's picture.
image::Rgba8Image twoPartReference(const PartLook& firstLook, const PartLook& secondLook,
                                   const View& view) {
    auto c = newContext(nullptr);
    const host::GlFunctions gl = host::loadGlFunctions();
    host::HostTextureService service;
    service.setQuiet(true);
    ShaderObject* material = newMaterial(service);
    EXPECT_TRUE(material->initialize(dataDir().c_str()));
    host::clearFrame(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(host::applyLightPreset(view.lights));
    const host::Camera camera = host::makeCamera(view.perspective, 1.0f, view.direction[0],
                                                 view.direction[1], view.direction[2]);
    std::string failure;
    applyLook(*material, firstLook);
    EXPECT_TRUE(host::drawWithMaterial(*material, camera, meshOf(0), firstLook.color, gl, failure));
    applyLook(*material, secondLook);
    EXPECT_TRUE(
        host::drawWithMaterial(*material, camera, meshOf(1), secondLook.color, gl, failure));
    return host::readFramebuffer(kSize, kSize);
}

// A hundred objects of one material (an assembly's parts, each its own
// instance with its own colour and factors) in a quad view, two of them
// alternating in each viewer at each frame, for 300 frames: two programs
// for all of them, and every picture the one a single object draws.
TEST(LongSession, AHundredObjectsInFourSharedViewersDrawAsOneObjectDoes) {
    inChild([] {
        constexpr int kObjects = 100;
        constexpr int kViewers = 4;
        constexpr int kFrames = 300;
        std::vector<std::unique_ptr<host::OffscreenContext>> contexts;
        contexts.push_back(newContext(nullptr));
        for (int v = 1; v < kViewers; ++v) {
            contexts.push_back(newContext(contexts[0].get()));
        }
        ASSERT_TRUE(contexts[0]->makeCurrent());
        const host::GlFunctions gl = host::loadGlFunctions();
        host::HostTextureService service;
        service.setQuiet(true);
        std::vector<ShaderObject*> objects;
        for (int i = 0; i < kObjects; ++i) {
            objects.push_back(newMaterial(service));
            applyLook(*objects.back(), lookOf(i));
            ASSERT_TRUE(objects.back()->initialize(dataDir().c_str())) << "object " << i;
        }
        EXPECT_EQ(livePrograms(gl).size(), 2u) << "after the initializes";
        int compared = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int v = 0; v < kViewers; ++v) {
                const int a = (frame * 7 + v * 29) % kObjects;
                const int b = (a + 1 + (frame + v) % (kObjects - 1)) % kObjects;
                ASSERT_TRUE(contexts[v]->makeCurrent());
                ASSERT_TRUE(
                    drawTwoParts(*objects[a], lookOf(a), *objects[b], lookOf(b), kViews[v], gl))
                    << "viewer " << v + 1 << " frame " << frame;
                if (frame % 60 == 59) {
                    const image::Rgba8Image picture = host::readFramebuffer(kSize, kSize);
                    const image::Rgba8Image expected =
                        twoPartReference(lookOf(a), lookOf(b), kViews[v]);
                    EXPECT_EQ(differingPixels(picture, expected), 0)
                        << "viewer " << v + 1 << " frame " << frame << ", objects " << a << " and "
                        << b;
                    ++compared;
                }
            }
        }
        EXPECT_EQ(compared, 20);
        ASSERT_TRUE(contexts[0]->makeCurrent());
        EXPECT_EQ(livePrograms(gl).size(), 2u) << "after 300 frames";
    });
}

// A copy of the demo data whose four program sources carry one more comment:
// other sources (other programs), the same pictures.
class SecondFolder {
  public:
    SecondFolder() {
        char pattern[] = "/tmp/tqs_second_folderXXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        root_ = made != nullptr ? made : "";
        const std::string copy = "cp -R '" + dataDir() + "/.' '" + root_ + "'";
        EXPECT_EQ(std::system(copy.c_str()), 0);
        for (const char* file :
             {"kv_Bump.vert", "kv_Bump.frag", "kv_Bump_ortho.vert", "kv_Bump_ortho.frag"}) {
            const std::string path = root_ + "/gl2/" + file;
            FILE* f = std::fopen(path.c_str(), "ab");
            EXPECT_NE(f, nullptr) << path;
            if (f != nullptr) {
                std::fputs("\n// the second folder\n", f);
                std::fclose(f);
            }
        }
    }
    ~SecondFolder() {
        const std::string remove = "rm -rf '" + root_ + "'";
        if (std::system(remove.c_str()) != 0) {
            std::fprintf(stderr, "could not remove %s\n", root_.c_str());
        }
    }
    const std::string& root() const { return root_; }

  private:
    std::string root_;
};

// Fifty re-applies of the material spread over a quad view, alternating
// between two folders whose sources differ: every viewer draws right after
// each, and the programs are those of one viewer's storm (two pairs), not a
// pair left behind by each re-apply.
TEST(LongSession, FiftyReappliesInAQuadViewKeepWhatOneViewerKeeps) {
    SecondFolder second;
    inChild([&second] {
        constexpr int kViewers = 4;
        constexpr int kReapplies = 50;
        std::vector<std::unique_ptr<host::OffscreenContext>> contexts;
        contexts.push_back(newContext(nullptr));
        for (int v = 1; v < kViewers; ++v) {
            contexts.push_back(newContext(contexts[0].get()));
        }
        std::vector<image::Rgba8Image> expected;
        for (int v = 0; v < kViewers; ++v) {
            expected.push_back(reference(kViews[v], 2));
        }
        ASSERT_TRUE(contexts[0]->makeCurrent());
        const host::GlFunctions gl = host::loadGlFunctions();
        host::HostTextureService service;
        service.setQuiet(true);
        ShaderObject* material = newMaterial(service);
        ASSERT_TRUE(material->initialize(dataDir().c_str()));
        for (int r = 0; r < kReapplies; ++r) {
            ASSERT_TRUE(contexts[r % kViewers]->makeCurrent());
            const std::string& folder = r % 2 == 0 ? second.root() : dataDir();
            ASSERT_TRUE(material->initialize(folder.c_str())) << "re-apply " << r;
            for (int v = 0; v < kViewers; ++v) {
                ASSERT_TRUE(contexts[v]->makeCurrent());
                ASSERT_TRUE(drawView(*material, kViews[v], 2, gl))
                    << "viewer " << v + 1 << " after re-apply " << r;
                if (r % 10 == 9) {
                    EXPECT_EQ(differingPixels(host::readFramebuffer(kSize, kSize), expected[v]), 0)
                        << "viewer " << v + 1 << " after re-apply " << r;
                }
            }
        }
        ASSERT_TRUE(contexts[0]->makeCurrent());
        EXPECT_LE(livePrograms(gl).size(), 4u);
    });
}

// Twenty times a viewer that shares nothing is opened, drawn and closed,
// the main viewer drawing in between: each draws what a single-context host
// draws.
TEST(UnsharedViewers, TwentyOpenedDrawnAndClosedEachDrawRight) {
    inChild([] {
        std::vector<image::Rgba8Image> expected;
        for (int k = 0; k < kViewCount; ++k) {
            expected.push_back(reference(kViews[k], 1));
        }
        auto main = newContext(nullptr);
        ASSERT_TRUE(main->makeCurrent());
        host::HostTextureService service;
        service.setQuiet(true);
        ShaderObject* material = newMaterial(service);
        ASSERT_TRUE(material->initialize(dataDir().c_str()));
        for (int n = 0; n < 20; ++n) {
            {
                auto viewer = newContext(nullptr);
                ASSERT_TRUE(viewer->makeCurrent());
                const host::GlFunctions gl = host::loadGlFunctions();
                const int k = n % kViewCount;
                ASSERT_TRUE(drawView(*material, kViews[k], 1, gl)) << "viewer " << n + 1;
                EXPECT_EQ(differingPixels(host::readFramebuffer(kSize, kSize), expected[k]), 0)
                    << "viewer " << n + 1;
            }
            ASSERT_TRUE(main->makeCurrent());
            const host::GlFunctions gl = host::loadGlFunctions();
            ASSERT_TRUE(drawView(*material, kViews[0], 1, gl)) << "main viewer after " << n + 1;
            EXPECT_EQ(differingPixels(host::readFramebuffer(kSize, kSize), expected[0]), 0)
                << "main viewer after " << n + 1;
        }
    });
}

// The host's service, refusing the diffuse and the cube maps, counting what
// it is asked.
class FailingMapsService final : public TextureService {
  public:
    FailingMapsService() { inner_.setQuiet(true); }
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        ++calls;
        return std::string(path).find("diffusemap") != std::string::npos
                   ? 0
                   : inner_.loadTexture2D(path, flags, target);
    }
    uint32_t loadTextureCube(const char*, uint32_t, uint32_t*) override {
        ++calls;
        return 0;
    }
    virtual ~FailingMapsService() = default;
    int calls = 0;

  private:
    host::HostTextureService inner_;
};

// With maps that fail in a quad view, every viewer answers begin the same
// way (true, the parts drawn without those maps), and the service is not
// asked again at each begin: at most once more per viewer met.
TEST(QuadView, AFailingServiceGetsOneAnswerInEveryViewerAndNoStorm) {
    inChild([] {
        constexpr int kViewers = 4;
        std::vector<std::unique_ptr<host::OffscreenContext>> contexts;
        contexts.push_back(newContext(nullptr));
        for (int v = 1; v < kViewers; ++v) {
            contexts.push_back(newContext(contexts[0].get()));
        }
        ASSERT_TRUE(contexts[0]->makeCurrent());
        const host::GlFunctions gl = host::loadGlFunctions();
        FailingMapsService service;
        ShaderObject* material = newMaterial(service);
        EXPECT_FALSE(material->initialize(dataDir().c_str()));
        const int perAttempt = service.calls;
        ASSERT_GT(perAttempt, 0);
        for (int frame = 0; frame < 20; ++frame) {
            for (int v = 0; v < kViewers; ++v) {
                ASSERT_TRUE(contexts[v]->makeCurrent());
                EXPECT_TRUE(drawView(*material, kViews[v], 2, gl))
                    << "viewer " << v + 1 << " frame " << frame;
            }
        }
        EXPECT_LE(service.calls, perAttempt * kViewers) << "asked again at begins";
    });
}

// Three objects of one material in two shared viewers; the second
// initializes again with a folder whose sources differ: it gets programs of
// its own, the other two keep the shared ones, and every picture stays the
// single-object one (the sources differ by a comment only).
TEST(LongSession, AnObjectGivenOtherSourcesGetsItsOwnProgramsAndTheOthersKeepTheirs) {
    SecondFolder second;
    inChild([&second] {
        std::vector<std::unique_ptr<host::OffscreenContext>> contexts;
        contexts.push_back(newContext(nullptr));
        contexts.push_back(newContext(contexts[0].get()));
        const image::Rgba8Image expected[2] = {reference(kViews[0], 1), reference(kViews[1], 1)};
        ASSERT_TRUE(contexts[0]->makeCurrent());
        const host::GlFunctions gl = host::loadGlFunctions();
        host::HostTextureService service;
        service.setQuiet(true);
        ShaderObject* objects[3];
        for (ShaderObject*& o : objects) {
            o = newMaterial(service);
            ASSERT_TRUE(o->initialize(dataDir().c_str()));
        }
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        auto programOf = [](ShaderObject& o) {
            if (!o.begin(0xFFFFFF, identity, identity, 0, 1, nullptr, 0)) {
                return 0u;
            }
            const GLuint program = currentProgram();
            o.end();
            return program;
        };
        const GLuint shared = programOf(*objects[0]);
        ASSERT_NE(shared, 0u);
        ASSERT_TRUE(contexts[1]->makeCurrent());
        ASSERT_TRUE(objects[1]->initialize(second.root().c_str()));
        for (int v = 0; v < 2; ++v) {
            ASSERT_TRUE(contexts[v]->makeCurrent());
            EXPECT_EQ(programOf(*objects[0]), shared) << "viewer " << v + 1;
            EXPECT_EQ(programOf(*objects[2]), shared) << "viewer " << v + 1;
            const GLuint own = programOf(*objects[1]);
            EXPECT_NE(own, 0u);
            EXPECT_NE(own, shared) << "viewer " << v + 1;
            for (ShaderObject* o : objects) {
                ASSERT_TRUE(drawView(*o, kViews[v], 1, gl));
                EXPECT_EQ(differingPixels(host::readFramebuffer(kSize, kSize), expected[v]), 0)
                    << "viewer " << v + 1;
            }
        }
        ASSERT_TRUE(contexts[0]->makeCurrent());
        EXPECT_EQ(livePrograms(gl).size(), 4u) << "the shared pair and the second object's";
    });
}

// A service that, in its first load for one object, initializes another
// object of the material (a host reloading a material from inside its
// texture callback).
class CrossReenteringService final : public TextureService {
  public:
    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        if (other != nullptr && calls++ == 0) {
            answer = other->initialize(dataDir().c_str());
        }
        return inner.loadTexture2D(path, flags, target);
    }
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override {
        return inner.loadTextureCube(path, flags, target);
    }
    virtual ~CrossReenteringService() = default;

    host::HostTextureService inner;
    ShaderObject* other = nullptr;
    int calls = 0;
    bool answer = false;
};

TEST(ThreeViewers, AnotherObjectsInitializeFromInsideALoadChangesNothing) {
    inChild([] {
        auto a = newContext(nullptr);
        auto b = newContext(a.get());
        auto c = newContext(a.get());
        ASSERT_TRUE(a && b && c);
        host::OffscreenContext* viewers[3] = {a.get(), b.get(), c.get()};
        std::vector<image::Rgba8Image> expected;
        for (int v = 0; v < 3; ++v) {
            expected.push_back(reference(kViews[v], 2));
        }
        a->makeCurrent();
        const host::GlFunctions gl = host::loadGlFunctions();
        CrossReenteringService service;
        service.inner.setQuiet(true);
        host::HostTextureService plain;
        plain.setQuiet(true);
        ShaderObject* first = newMaterial(service);
        ShaderObject* second = newMaterial(plain);
        service.other = second;
        ASSERT_TRUE(first->initialize(dataDir().c_str()));
        EXPECT_TRUE(service.answer) << "the other object's initialize";
        for (int v = 0; v < 3; ++v) {
            ASSERT_TRUE(viewers[v]->makeCurrent());
            for (ShaderObject* o : {first, second}) {
                ASSERT_TRUE(drawView(*o, kViews[v], 2, gl)) << "viewer " << v + 1;
                EXPECT_EQ(differingPixels(host::readFramebuffer(kSize, kSize), expected[v]), 0)
                    << "viewer " << v + 1;
            }
        }
        a->makeCurrent();
        EXPECT_EQ(livePrograms(gl).size(), 2u);
    });
}

}  // namespace
}  // namespace itest
