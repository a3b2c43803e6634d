// A host's life cycle on Mesa, driven as a host drives the library it loaded
// with dlopen: viewers (contexts sharing their objects) that come and go,
// initialize again with another data folder, a map the texture service
// refuses once, and a host that destroys every context and starts over in a
// new, unshared one. Each case makes its own contexts, so no case sees
// another's objects; the shader objects are never destroyed, as with a host.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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
#include "host/PluginLoader.h"
#include "host/ReadBack.h"
#include "host/Scene.h"
#include "tests/integration/MesaHost.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

using tqs::test::TempFolder;

namespace itest {
namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The plug-in these cases drive: the built one, or the build that
// TQS_LIFECYCLE_PLUGIN names (to see which cases an older build fails).
const host::PluginLibrary& lifeCyclePlugin() {
    static std::unique_ptr<host::PluginLibrary> library = [] {
        const char* other = std::getenv("TQS_LIFECYCLE_PLUGIN");
        const std::string path = other != nullptr && *other != '\0' ? other : pluginPath();
        std::string error;
        auto p = host::PluginLibrary::open(path, error);
        if (!p) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
            std::abort();
        }
        return p;
    }();
    return *library;
}

bool containsNoCase(const std::string& text, const std::string& part) {
    std::string lower = text;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower.find(part) != std::string::npos;
}

// The reference host's service, refusing every request for one file name
// (lower case, found anywhere in the path) while `refused` is set, and
// remembering the last texture it gave for the `watched` name.
class RefusingService final : public TextureService {
  public:
    RefusingService() { inner_.setQuiet(true); }
    ~RefusingService() = default;

    std::string refused;
    std::string watched;
    int refusals = 0;
    uint32_t lastGiven = 0;

    uint32_t loadTexture2D(const char* path, uint32_t flags, uint32_t* target) override {
        return refuses(path) ? 0 : remember(path, inner_.loadTexture2D(path, flags, target));
    }
    uint32_t loadTextureCube(const char* path, uint32_t flags, uint32_t* target) override {
        return refuses(path) ? 0 : remember(path, inner_.loadTextureCube(path, flags, target));
    }

  private:
    bool refuses(const char* path) {
        if (!refused.empty() && containsNoCase(path, refused)) {
            ++refusals;
            return true;
        }
        return false;
    }
    uint32_t remember(const char* path, uint32_t texture) {
        if (!watched.empty() && containsNoCase(path, watched) && texture != 0) {
            lastGiven = texture;
        }
        return texture;
    }
    host::HostTextureService inner_;
};

// What a host does with its contexts and the library; the GL calls of its
// own go through the table it resolved once it had a context.
class Host {
  public:
    // A new context, current afterwards; shared with `shareWith` when given.
    std::unique_ptr<host::OffscreenContext> newContext(const host::OffscreenContext* shareWith) {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        std::string error;
        std::unique_ptr<host::OffscreenContext> c =
            host::OffscreenContext::create(kSize, kSize, shareWith, error);
        EXPECT_TRUE(c) << error;
        if (c && !loaded_) {
            gl_ = host::loadGlFunctions();
            getAttached_ = reinterpret_cast<PFNGLGETATTACHEDOBJECTSARBPROC>(
                host::getGlProc("glGetAttachedObjectsARB"));
            getSource_ = reinterpret_cast<PFNGLGETSHADERSOURCEARBPROC>(
                host::getGlProc("glGetShaderSourceARB"));
            detach_ =
                reinterpret_cast<PFNGLDETACHOBJECTARBPROC>(host::getGlProc("glDetachObjectARB"));
            loaded_ = gl_.isProgram != nullptr && getAttached_ != nullptr &&
                      getSource_ != nullptr && detach_ != nullptr;
            EXPECT_TRUE(loaded_) << "the driver lacks the queries these cases make";
        }
        return c;
    }

    ShaderObject* newMaterial(TextureService& service) {
        ShaderObject* material = lifeCyclePlugin().createShaderObject(0, host::kModeGlsl);
        EXPECT_NE(material, nullptr);
        if (material != nullptr) {
            material->textureService = &service;
        }
        return material;
    }

    // One frame with the key light and the sphere; `began` tells whether
    // begin (and end) answered true.
    image::Rgba8Image draw(ShaderObject& material, bool& began, bool perspective = true) {
        host::clearFrame(0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(host::applyLightPreset("key"));
        const host::Camera camera = host::makeCamera(perspective, 1.0f, 0.0f, 0.0f, 1.0f);
        std::string failure;
        began = host::drawWithMaterial(material, camera, host::makeMeshByName("sphere"), 0xFFFFFF,
                                       gl_, failure);
        return host::readFramebuffer(kSize, kSize);
    }
    // A frame that must draw: begin and end answer true and the sphere
    // covers a good part of the picture.
    image::Rgba8Image drawOrFail(ShaderObject& material, const char* where) {
        bool began = false;
        image::Rgba8Image img = draw(material, began);
        EXPECT_TRUE(began) << where;
        const float black[3] = {0, 0, 0};
        EXPECT_GT(coverage(img, black), 0.3) << where;
        return img;
    }

    // The program that begin made current (0 when begin answered false).
    GLuint programOfBegin(ShaderObject& material, bool perspective, bool* began = nullptr) {
        const bool ok = material.begin(0xFFFFFF, kIdentity, kIdentity, 0, perspective, nullptr, 0);
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        material.end();
        if (began != nullptr) {
            *began = ok;
        }
        return ok ? static_cast<GLuint>(program) : 0;
    }

    // Program objects in the current context's namespace (names 1 to 4096).
    std::set<GLuint> livePrograms() const {
        std::set<GLuint> names;
        for (GLuint name = 1; name <= 4096; ++name) {
            if (gl_.isProgram(name)) {
                names.insert(name);
            }
        }
        return names;
    }

    // Whether `name` is a linked program object here.
    bool isLinkedProgram(GLuint name) const {
        if (!gl_.isProgram(name)) {
            return false;
        }
        GLint type = 0;
        GLint linked = 0;
        gl_.getObjectParameteriv(name, GL_OBJECT_TYPE_ARB, &type);
        gl_.getObjectParameteriv(name, GL_OBJECT_LINK_STATUS_ARB, &linked);
        return type == GL_PROGRAM_OBJECT_ARB && linked != 0;
    }

    std::vector<GLhandleARB> attachedShaders(GLuint program) const {
        GLhandleARB attached[16] = {};
        GLsizei count = 0;
        getAttached_(program, 16, &count, attached);
        return std::vector<GLhandleARB>(attached, attached + count);
    }
    std::string sourceOf(GLhandleARB shader) const {
        std::vector<GLcharARB> text(1 << 16, '\0');
        GLsizei length = 0;
        getSource_(shader, static_cast<GLsizei>(text.size()), &length, text.data());
        return std::string(text.data(), static_cast<size_t>(length));
    }
    // The sources of every shader attached to the program, one after another.
    std::string attachedSources(GLuint program) const {
        std::string all;
        for (GLhandleARB shader : attachedShaders(program)) {
            all += sourceOf(shader) + "\n";
        }
        return all;
    }
    void detach(GLuint program, GLhandleARB shader) const { detach_(program, shader); }

    // A linked program of the host's own (its shaders flagged for deletion
    // and living on inside it).
    GLuint newHostProgram() {
        const char* vertex = "void main() { gl_Position = ftransform(); }\n";
        const char* fragment = "void main() { gl_FragColor = vec4(0.25); }\n";
        const GLhandleARB program = gl_.createProgramObject();
        for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER_ARB, vertex},
                                    {GL_FRAGMENT_SHADER_ARB, fragment}}) {
            const GLhandleARB shader = gl_.createShaderObject(type);
            gl_.shaderSource(shader, 1, &source, nullptr);
            gl_.compileShader(shader);
            gl_.attachObject(program, shader);
            gl_.deleteObject(shader);
        }
        gl_.linkProgram(program);
        EXPECT_TRUE(isLinkedProgram(program));
        return program;
    }

    const host::GlFunctions& gl() const { return gl_; }

  private:
    bool loaded_ = false;
    host::GlFunctions gl_;
    PFNGLGETATTACHEDOBJECTSARBPROC getAttached_ = nullptr;
    PFNGLGETSHADERSOURCEARBPROC getSource_ = nullptr;
    PFNGLDETACHOBJECTARBPROC detach_ = nullptr;
};

EGLContext currentHandle() {
    return eglGetCurrentContext();
}

bool isRed(const image::Rgba8Image& img) {
    const Rgb centre = meanColour(img, 56, 56, 72, 72);
    return centre.r > 200 && centre.g < 40 && centre.b < 40;
}

// The demo data with both fragment sources replaced by a flat red one
// carrying a comment of its own; the maps are the demo's.
std::string redFolder(const TempFolder& temp) {
    namespace fs = std::filesystem;
    const fs::path root = temp.path() / "red";
    fs::create_directories(root);
    fs::copy(fs::path(dataDir()) / "gl2", root / "gl2");
    fs::create_directory_symlink(fs::path(dataDir()) / "textures", root / "textures");
    for (const char* file : {"kv_Bump.frag", "kv_Bump_ortho.frag"}) {
        std::ofstream(root / "gl2" / file, std::ios::binary | std::ios::trunc)
            << "// the red folder\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    }
    return root.string();
}

// Two viewers; initialize again in A with another folder: B's next begin
// draws with programs built from that folder.
void reinitializeRebuildsTheOtherViewer(Host& host) {
    TempFolder temp("tqs-lifecycle");
    ASSERT_FALSE(temp.path().empty());
    const std::string red = redFolder(temp);
    auto a = host.newContext(nullptr);
    auto b = host.newContext(a.get());
    ASSERT_TRUE(a && b);

    a->makeCurrent();
    RefusingService service;
    ShaderObject* m = host.newMaterial(service);
    ASSERT_TRUE(m->initialize(dataDir().c_str()));
    EXPECT_FALSE(isRed(host.drawOrFail(*m, "A, demo folder")));
    b->makeCurrent();
    EXPECT_FALSE(isRed(host.drawOrFail(*m, "B, demo folder")));
    const GLuint before = host.programOfBegin(*m, true);
    ASSERT_NE(before, 0u);
    EXPECT_EQ(host.attachedSources(before).find("the red folder"), std::string::npos);

    a->makeCurrent();
    ASSERT_TRUE(m->initialize(red.c_str()));
    EXPECT_TRUE(isRed(host.drawOrFail(*m, "A, red folder")));

    b->makeCurrent();
    EXPECT_TRUE(isRed(host.drawOrFail(*m, "B after initialize in A")));
    for (bool perspective : {true, false}) {
        const GLuint program = host.programOfBegin(*m, perspective);
        ASSERT_NE(program, 0u);
        EXPECT_NE(host.attachedSources(program).find("the red folder"), std::string::npos)
            << "B's program " << program << (perspective ? " (perspective)" : " (orthographic)");
    }
}

// A map the service refuses at initialize: every viewer of the group
// answers begin alike, true with the map's unit left as it was (the viewer
// that ran initialize and a second one); the second asks the service once,
// when it is met, never at each begin; the map loads at the next initialize.
void refusedMapAnswersAlikeInEveryViewer(Host& host) {
    auto a = host.newContext(nullptr);
    auto b = host.newContext(a.get());
    ASSERT_TRUE(a && b);

    a->makeCurrent();
    RefusingService service;
    service.refused = "diffusemap";
    service.watched = "diffusemap";
    ShaderObject* m = host.newMaterial(service);
    // The programs link but miss the map; the result is the host's to heed.
    EXPECT_FALSE(m->initialize(dataDir().c_str()));
    // What one attempt at the map costs the service (each of its files).
    const int perAttempt = service.refusals;
    EXPECT_GT(perAttempt, 0);
    const std::set<GLuint> linked = host.livePrograms();
    EXPECT_EQ(linked.size(), 2u);
    bool began = false;
    EXPECT_NE(host.programOfBegin(*m, true, &began), 0u);
    EXPECT_TRUE(began) << "A, the viewer that ran initialize";

    b->makeCurrent();
    const int refusalsBefore = service.refusals;
    for (int frame = 0; frame < 5; ++frame) {
        began = false;
        const GLuint program = host.programOfBegin(*m, frame % 2 == 0, &began);
        EXPECT_TRUE(began) << "B, frame " << frame;
        EXPECT_EQ(linked.count(program), 1u) << "B built programs of its own";
    }
    EXPECT_EQ(service.refusals, refusalsBefore + perAttempt) << "B asks once, when met";
    a->makeCurrent();
    began = false;
    host.programOfBegin(*m, true, &began);
    EXPECT_TRUE(began) << "A again";
    EXPECT_EQ(service.refusals, refusalsBefore + perAttempt);
    EXPECT_EQ(host.livePrograms(), linked);

    service.refused.clear();
    b->makeCurrent();
    EXPECT_TRUE(m->initialize(dataDir().c_str())) << "the map loads at initialize";
    for (bool perspective : {true, false}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        ASSERT_TRUE(m->begin(0xFFFFFF, kIdentity, kIdentity, 0, perspective, nullptr, 0));
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        GLint bound = 0;
        host.gl().activeTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        m->end();
        EXPECT_EQ(linked.count(static_cast<GLuint>(program)), 1u) << "the same programs";
        EXPECT_NE(service.lastGiven, 0u) << "the refused map was not asked for again";
        EXPECT_EQ(static_cast<uint32_t>(bound), service.lastGiven)
            << "unit 0 does not hold the diffuse map";
    }
    EXPECT_EQ(host.livePrograms(), linked);
    host.drawOrFail(*m, "B after the map loaded");
}

// The host destroys every context, makes a new unshared one (the driver
// handing out the old handle value again, as Mesa does after a few tries)
// and links programs of its own; initialize and draws on the old object and
// on a new one leave every one of them alive.
void hostProgramsSurviveARecreatedContext(Host& host) {
    RefusingService service;
    ShaderObject* old = nullptr;
    EGLContext oldHandle = EGL_NO_CONTEXT;
    {
        auto a = host.newContext(nullptr);
        auto b = host.newContext(a.get());
        ASSERT_TRUE(a && b);
        a->makeCurrent();
        oldHandle = currentHandle();
        old = host.newMaterial(service);
        ASSERT_TRUE(old->initialize(dataDir().c_str()));
        host.drawOrFail(*old, "A");
        b->makeCurrent();
        host.drawOrFail(*old, "B");
        a->makeCurrent();
        // A second build, so that the first pair is replaced in this group.
        ASSERT_TRUE(old->initialize(dataDir().c_str()));
        host.drawOrFail(*old, "A again");
    }

    // Made and destroyed until the old handle value comes back (Mesa hands
    // it out again within a few tries); otherwise the last one is used.
    std::unique_ptr<host::OffscreenContext> c;
    bool reused = false;
    for (int attempt = 0; attempt < 64 && !reused; ++attempt) {
        c.reset();
        c = host.newContext(nullptr);
        ASSERT_TRUE(c);
        reused = currentHandle() == oldHandle;
    }
    ASSERT_TRUE(c->makeCurrent());
    testing::Test::RecordProperty("context_handle_reused", reused ? "yes" : "no");
    if (!reused) {
        std::printf("note: the driver did not hand out the old context handle again\n");
    }

    std::vector<GLuint> own;
    for (int i = 0; i < 8; ++i) {
        own.push_back(host.newHostProgram());
    }
    ShaderObject* fresh = host.newMaterial(service);
    for (int round = 0; round < 2; ++round) {
        // The old object is outside what a host may do with it here, so
        // only what it leaves of the host's objects counts.
        old->initialize(dataDir().c_str());
        bool began = false;
        host.draw(*old, began);
        EXPECT_TRUE(fresh->initialize(dataDir().c_str()));
        host.drawOrFail(*fresh, "the new object");
    }
    for (GLuint program : own) {
        EXPECT_TRUE(host.isLinkedProgram(program)) << "the host's program " << program;
    }
}

// A second viewer comes and goes, each one made before the last one is
// destroyed (so each has a handle of its own): every viewer draws with the
// one pair of the group, and nothing else is built.
void viewersComeAndGo(Host& host) {
    auto a = host.newContext(nullptr);
    ASSERT_TRUE(a);
    RefusingService service;
    ShaderObject* m = host.newMaterial(service);
    ASSERT_TRUE(m->initialize(dataDir().c_str()));
    host.drawOrFail(*m, "A");

    std::unique_ptr<host::OffscreenContext> previous;
    size_t firstRound = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        auto viewer = host.newContext(a.get());
        ASSERT_TRUE(viewer);
        host.drawOrFail(*m, "the new viewer");
        a->makeCurrent();
        host.drawOrFail(*m, "A");
        previous.reset();
        previous = std::move(viewer);
        a->makeCurrent();
        const size_t live = host.livePrograms().size();
        if (round == 0) {
            firstRound = live;
            EXPECT_EQ(live, 2u) << "one pair serves the group";
        } else {
            EXPECT_EQ(live, firstRound) << "programs of gone viewers stay alive";
        }
    }
}

// The shader attached to `program` whose source has no main function: the
// mark of the object that built it; 0 when there is none.
GLhandleARB markOf(const Host& host, GLuint program) {
    for (GLhandleARB shader : host.attachedShaders(program)) {
        const std::string source = host.sourceOf(shader);
        if (!source.empty() && source.find("main") == std::string::npos) {
            return shader;
        }
    }
    return 0;
}

// initialize twice in one viewer: it still draws, the first build's
// programs are released, and one that no longer shows the object's mark
// (the host took it off) is left alone.
void initializeTwiceInOneViewer(Host& host) {
    auto a = host.newContext(nullptr);
    ASSERT_TRUE(a);
    RefusingService service;
    ShaderObject* m = host.newMaterial(service);
    ASSERT_TRUE(m->initialize(dataDir().c_str()));
    host.drawOrFail(*m, "first build");
    const GLuint perspective = host.programOfBegin(*m, true);
    const GLuint ortho = host.programOfBegin(*m, false);
    ASSERT_NE(perspective, 0u);
    ASSERT_NE(ortho, 0u);
    EXPECT_NE(markOf(host, perspective), 0u) << "the perspective program shows no mark";
    const GLhandleARB orthoMark = markOf(host, ortho);
    EXPECT_NE(orthoMark, 0u) << "the orthographic program shows no mark";
    if (orthoMark != 0) {
        host.detach(ortho, orthoMark);
    }
    const std::set<GLuint> before = host.livePrograms();

    ASSERT_TRUE(m->initialize(dataDir().c_str()));
    host.drawOrFail(*m, "second build");
    const GLuint newPerspective = host.programOfBegin(*m, true);
    const GLuint newOrtho = host.programOfBegin(*m, false);
    EXPECT_TRUE(!host.gl().isProgram(perspective) || perspective == newPerspective ||
                perspective == newOrtho)
        << "the first build's program " << perspective << " is still alive";
    EXPECT_TRUE(host.isLinkedProgram(ortho)) << "a program without the mark was deleted";
    EXPECT_EQ(host.livePrograms().size(), before.size() + 1)
        << "the first pair, less the unmarked one, for the new pair";
}

struct LifeCycleCase {
    const char* name;
    void (*run)(Host&);
};
TQS_NAMED_CASE(LifeCycleCase)

class LifeCycle : public testing::TestWithParam<LifeCycleCase> {};

TEST_P(LifeCycle, HostSeesWhatItDrawsAndKeepsWhatIsItsOwn) {
    Host host;
    GetParam().run(host);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifeCycle,
    testing::Values(
        LifeCycleCase{"ReinitializeRebuildsTheOtherViewer", reinitializeRebuildsTheOtherViewer},
        LifeCycleCase{"RefusedMapAnswersAlikeInEveryViewer", refusedMapAnswersAlikeInEveryViewer},
        LifeCycleCase{"HostProgramsSurviveARecreatedContext", hostProgramsSurviveARecreatedContext},
        LifeCycleCase{"ViewersComeAndGo", viewersComeAndGo},
        LifeCycleCase{"InitializeTwiceInOneViewer", initializeTwiceInOneViewer}),
    tqs::test::CaseName());

}  // namespace
}  // namespace itest
