// The uniform shadow against the build without it: the same host, step by
// step, on both; after every begin (and resume) each program of the object
// must hold the same uniform values, bit for bit, in both builds. With two
// or three objects of one material (one program, one record of sent values),
// each draw is a begin of every object in turn, each with its own colour and
// parameters.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/glsl/GlslVariants.h"
#include "tests/support/NamedCase.h"

namespace glsltest {

// The caller gets a plain ShaderObject pointer and must keep the variant beside it: programsOf and
// destroyTexEnv choose their cast by it and cannot tell the two builds apart from the object.
ShaderObject* makeTexEnv(Variant variant, uint32_t hostArg) {
    if (variant == Variant::Unshadowed) {
        return unshadowed_build::make(hostArg);
    }
    // Both names are set before the caller runs initialize, which derives its paths from them. The
    // program name has to match the one run() gives to writeTexEnvPrograms, or the sources would
    // not be found.
    auto* object = new GlslTexEnvShader(hostArg);
    object->setMaterialName("PlasticMT11040");
    object->setProgramName("Bump");
    return object;
}

// The variant must be the one given to makeTexEnv. An object of the other build goes back to that
// build to be destroyed, since the cast below names this build's class.
void destroyTexEnv(Variant variant, ShaderObject* object) {
    if (variant == Variant::Unshadowed) {
        unshadowed_build::destroy(object);
        return;
    }
    delete static_cast<GlslTexEnvShader*>(object);
}

std::array<GLhandleARB, 4> programsOf(Variant variant, ShaderObject* object) {
    if (variant == Variant::Unshadowed) {
        return unshadowed_build::programs(object);
    }
    const auto* glsl = static_cast<GlslTexEnvShader*>(object);
    return {glsl->owner.set(0).program(0), glsl->owner.set(0).program(1),
            glsl->owner.set(1).program(0), glsl->owner.set(1).program(1)};
}

namespace {

using fakegl::state;

// The context values are made-up addresses that merely have to differ; nothing here reads through
// them. Steps that switch context return to this one, so that the next step starts from it.
const void* const kFirstContext = reinterpret_cast<const void*>(0x1000);
// Shares no objects with the first: it draws with a set of its own.
const void* const kSecondContext = reinterpret_cast<const void*>(0x5000);
// Viewers sharing the first context's objects, and so its programs.
const void* const kSharedViewers[3] = {reinterpret_cast<const void*>(0x6000),
                                       reinterpret_cast<const void*>(0x7000),
                                       reinterpret_cast<const void*>(0x8000)};

// What one program holds: location -> the bits of each component.
using Held = std::map<GLint, std::vector<uint32_t>>;

// The step name and the result are compared along with the values, so two runs also differ when a
// begin succeeds in one build and fails in the other.
struct Snapshot {
    std::string step;
    bool result;
    // Indexed like programsOf.
    std::array<Held, 4> programs;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. It names the step
// and its result but leaves the values out, so a difference in values alone prints two equal
// texts.
void PrintTo(const Snapshot& s, std::ostream* out) {
    *out << s.step << (s.result ? " (true)" : " (false)");
}

bool operator==(const Snapshot& a, const Snapshot& b) {
    return a.step == b.step && a.result == b.result && a.programs == b.programs;
}

// A zero handle or one the fake does not know gives an empty map. A set that has not been built
// yet therefore compares equal in both runs, which is why the caller checks separately that
// programs were filled in the end.
Held heldBy(GLhandleARB program) {
    Held held;
    auto p = state().programs.find(program);
    if (program == 0 || p == state().programs.end()) {
        return held;
    }
    // Copying the bits makes the comparison stricter than == on floats: 0.0f becomes 0x00000000
    // and -0.0f becomes 0x80000000, so they count as different, while two NaNs with the same bits
    // count as equal.
    for (const auto& [location, values] : p->second.uniformValues) {
        std::vector<uint32_t>& bits = held[location];
        for (float v : values) {
            uint32_t b = 0;
            std::memcpy(&b, &v, sizeof b);
            bits.push_back(b);
        }
    }
    return held;
}

// The host of one run: draws with the object and takes a snapshot after each
// begin and resume.
struct Host {
    Variant variant = Variant::Shadowed;
    ShaderObject* object = nullptr;
    // Objects on the same programs, each drawn after `object` by draw().
    std::vector<ShaderObject*> others;
    std::string dataDir;
    // Set by run() before a step starts, so all the snapshots taken within one step carry the same
    // name.
    const char* step = "";
    std::vector<Snapshot> snapshots;
    uint32_t color = 0x00336699;
    // The eye direction has unit length: 0.48² + 0.6² + 0.64² = 1. The "view matrix" step later
    // replaces it with one of length 2.
    std::vector<float> view = viewMatrix(0.48f, -0.6f, 0.64f);

    void snap(bool result, ShaderObject* drawn = nullptr) {
        Snapshot s{step, result, {}};
        const std::array<GLhandleARB, 4> programs =
            programsOf(variant, drawn != nullptr ? drawn : object);
        for (size_t i = 0; i < programs.size(); ++i) {
            s.programs[i] = heldBy(programs[i]);
        }
        snapshots.push_back(s);
    }
    bool begin(bool perspective = true) {
        const bool result =
            object->begin(color, nullptr, view.data(), 0, perspective ? 1 : 0, nullptr, 0);
        snap(result);
        return result;
    }
    void draw(bool perspective = true) {
        begin(perspective);
        object->end();
        for (size_t k = 0; k < others.size(); ++k) {
            const uint32_t own = color ^ (0x00214263u * static_cast<uint32_t>(k + 1));
            snap(others[k]->begin(own, nullptr, view.data(), 0, perspective ? 1 : 0, nullptr, 0),
                 others[k]);
            others[k]->end();
        }
    }
};

struct HostStep {
    const char* name;
    std::function<void(Host&)> run;
};

// One light of each kind: a fourth position component of 0 makes light 0 directional, a cutoff of
// 180 makes light 1 a point light, and a cutoff of 45 makes light 2 a spotlight.
void setLights() {
    const float directional[4] = {0.3f, 0.4f, 0.866f, 0.0f};
    const float point[4] = {2.0f, 3.0f, 4.0f, 1.0f};
    const float spot[4] = {-1.0f, 2.0f, 2.0f, 1.0f};
    const float diffuse[4] = {0.8f, 0.7f, 0.6f, 1.0f};
    const float specular[4] = {0.9f, 0.2f, 0.1f, 1.0f};
    const float ambient[4] = {0.05f, 0.05f, 0.05f, 1.0f};
    fakegl::setLight(0, true, directional, diffuse, specular, ambient);
    fakegl::setLight(1, true, point, diffuse, specular, ambient, 180.0f);
    fakegl::setLight(2, true, spot, diffuse, specular, ambient, 45.0f);
}

// Every kind of change a host makes between draws, in one sequence.
const std::vector<HostStep>& hostSteps() {
    // The steps build on each other: what one leaves in the Host, the object or the fake is where
    // the next begins, so moving or removing a step changes what later ones test. The lambdas
    // capture nothing, which lets both runs share this one table and still start alike.
    static const std::vector<HostStep> steps = {
        {"first draw", [](Host& h) { h.draw(); }},
        {"nothing changed", [](Host& h) { h.draw(); }},
        {"colour, ignored",
         [](Host& h) {
             h.color = 0x00102030;
             h.draw();
         }},
        {"colour, used",
         [](Host& h) {
             // The first draw here uses the colour that the step before set while it was still
             // ignored. The second changes the colour with the flag already on.
             h.object->setUseMaterialLighting(1);
             h.draw();
             h.color = 0x00FF8000;
             h.draw();
         }},
        {"light 0 diffuse",
         [](Host& h) {
             // Written straight into the fake's GL state, without a call on the object. The object
             // can learn of it only by reading the light again in begin.
             state().lights[0].diffuse[1] = 0.25f;
             h.draw();
         }},
        {"light 1 off",
         [](Host& h) {
             const float p[4] = {2.0f, 3.0f, 4.0f, 1.0f};
             const float c[4] = {0, 0, 0, 1};
             fakegl::setLight(1, false, p, c, c, c);
             h.draw();
         }},
        {"light 2 becomes a point light",
         [](Host& h) {
             // 180 is OpenGL's cutoff for a light that is no spotlight. Position and colours stay
             // as they were, so the kind of the light is the one thing that changes.
             state().lights[2].spotCutoff = 180.0f;
             h.draw();
         }},
        {"light 2 moved and its specular changed",
         [](Host& h) {
             state().lights[2].position[0] = 5.0f;
             state().lights[2].specular[2] = 1.5f;
             h.draw();
         }},
        // One value alone in each group the shadow tests at once.
        {"light 0 specular alone",
         [](Host& h) {
             state().lights[0].specular[0] = 0.3f;
             h.draw();
         }},
        {"light 2 moved alone",
         [](Host& h) {
             state().lights[2].position[1] = -1.0f;
             h.draw();
         }},
        {"light-model ambient and two sides",
         [](Host& h) {
             state().lightModelAmbient[0] = 0.4f;
             // Drawn with the flag on and then off again, so the change has to be noticed in both
             // directions.
             state().lightModelTwoSide = true;
             h.draw();
             state().lightModelTwoSide = false;
             h.draw();
         }},
        {"material setters",
         [](Host& h) {
             ShaderObject& o = *h.object;
             o.setAmbientFactor(2.0f);
             h.draw();
             o.setAmbientOffset(0.1f);
             o.setDiffuseFactor(0.5f);
             h.draw();
             o.setTransparency(0.4f);
             o.setMaterialTransparency(0.25f);
             h.draw();
             o.setUseMaterialSpecular(1);
             o.setSpecular(0.5f);
             o.setShininess(0.25f);
             h.draw();
             // Both defaults change and the switch goes off with no draw in between, so a single
             // begin has to bring over all of it.
             o.setDefaultSpecular(0.7f);
             o.setDefaultShininess(0.2f);
             o.setUseMaterialSpecular(0);
             h.draw();
             o.setBlendFactor(GL_ONE);
             h.draw();
         }},
        {"zero after negative zero",
         [](Host& h) {
             h.object->setSpecular(0.0f);
             h.draw();
             h.object->setSpecular(-0.0f);
             h.draw();
             h.object->setSpecular(0.0f);
             h.draw();
         }},
        {"view matrix",
         [](Host& h) {
             h.view = viewMatrix(0, 0, 2);
             h.draw();
         }},
        {"projection",
         [](Host& h) {
             // The first orthographic draws of the run, after a long row of perspective ones. The
             // last draw changes the colour right after a perspective draw, so the orthographic
             // program has to catch up with a value it last received two draws earlier.
             h.draw(false);
             h.draw(false);
             h.draw(true);
             h.color = 0x00808080;
             h.draw(false);
         }},
        {"second context",
         [](Host& h) {
             state().currentContext = kSecondContext;
             h.draw();
             h.draw();
             // The light changes while the second context is current. When drawing returns to the
             // first one, its programs still hold the old diffuse colour and must be brought up to
             // date.
             state().lights[0].diffuse[0] = 0.1f;
             h.draw(false);
             state().currentContext = kFirstContext;
             h.draw();
             h.draw(false);
             state().currentContext = kSecondContext;
             h.draw();
             state().currentContext = kFirstContext;
         }},
        {"four shared viewers, each its own view and lights",
         [](Host& h) {
             const std::vector<float> views[4] = {viewMatrix(0.48f, -0.6f, 0.64f),
                                                  viewMatrix(0, 1, 0), viewMatrix(1, 0, 0),
                                                  viewMatrix(0.577f, 0.577f, 0.577f)};
             const void* const viewers[4] = {kFirstContext, kSharedViewers[0], kSharedViewers[1],
                                             kSharedViewers[2]};
             // The viewers overwrite each other's values in shared programs, so what a viewer sent
             // last says nothing about what the program holds now. The rounds bring each viewer
             // back after the others have drawn, and the second draw of each pair repeats the
             // first unchanged. Light 0 gets a red diffuse of 0, 0.2, 0.4 and 0.6, light 1 is on
             // for viewers 0 and 2, and viewer 3 draws orthographically.
             for (int round = 0; round < 3; ++round) {
                 for (int v = 0; v < 4; ++v) {
                     state().currentContext = viewers[v];
                     h.view = views[v];
                     state().lights[0].diffuse[0] = 0.2f * static_cast<float>(v);
                     state().lights[1].enabled = v % 2 == 0;
                     h.draw(v != 3);
                     h.draw(v != 3);
                 }
             }
             // Later steps run with light 1 on, carrying the black colours that "light 1 off" gave
             // it.
             state().lights[1].enabled = true;
             state().currentContext = kFirstContext;
         }},
        {"injected error",
         [](Host& h) {
             // run() has already counted and cleared the calls of the step before, so this loses
             // none from the total. The errors are placed on calls other than uniform uploads,
             // because the two builds differ in how many uploads they make.
             fakegl::clearCalls();
             state().errorInjections = {{"glGetBooleanv", 1, GL_INVALID_ENUM},
                                        {"glUseProgramObjectARB", 3, GL_INVALID_OPERATION}};
             h.draw();
             h.draw();
             state().lights[0].diffuse[2] = 0.9f;
             h.draw();
             state().errorInjections.clear();
             h.draw();
         }},
        {"suspend and resume",
         [](Host& h) {
             h.begin();
             h.object->suspend();
             // The light moves while the object is suspended, so resume has to pick up the change.
             // The true passed to snap() is a fixed value; what resume returns is not recorded.
             state().lights[0].position[0] = -1.0f;
             h.object->resume();
             h.snap(true);
             h.object->end();
             h.draw();
             h.object->invalidate();
             h.object->resume();
             h.snap(true);
             h.object->end();
             h.draw(false);
         }},
        {"two sides set by the host while bound",
         [](Host& h) {
             h.begin();
             h.object->setDoubleSided(1);
             // Taken without a new begin, so it shows whatever the setter itself sent. The draw
             // that follows shows what the next begin makes of the flag.
             h.snap(true);
             h.object->end();
             h.draw();
         }},
        {"initialize again",
         [](Host& h) {
             // The one snapshot whose result comes from initialize. The two draws after it must
             // fill whichever programs the object now has, whatever the shadow remembered from
             // before.
             h.snap(h.object->initialize(h.dataDir.c_str()));
             h.draw();
             h.draw();
         }},
    };
    return steps;
}

class ShadowEquivalence : public GlslTest {
  protected:
    std::vector<std::string> texEnvUniforms() const {
        std::vector<std::string> all = allStandardUniforms();
        for (const std::string& u : extraUniforms()) {
            all.push_back(u);
        }
        return all;
    }

    // Both builds through the whole table, with programs that declare every
    // uniform but leftOut: the same values held after every step.
    void expectTheSameRuns(const std::vector<std::string>& leftOut, int objects = 1) {
        int shadowedCalls = 0;
        int unshadowedCalls = 0;
        const std::vector<Snapshot> shadowed =
            run(Variant::Shadowed, shadowedCalls, leftOut, objects);
        const std::vector<Snapshot> unshadowed =
            run(Variant::Unshadowed, unshadowedCalls, leftOut, objects);
        ASSERT_EQ(shadowed.size(), unshadowed.size());
        for (size_t i = 0; i < shadowed.size(); ++i) {
            EXPECT_EQ(shadowed[i], unshadowed[i]) << "snapshot " << i;
        }
        // The run covers both sets' programs, and the shadow did leave uploads
        // out.
        ASSERT_FALSE(shadowed.empty());
        const Snapshot& last = shadowed.back();
        EXPECT_FALSE(last.programs[0].empty());
        EXPECT_FALSE(last.programs[2].empty());
        // Objects that differ send what differs at each turn: fewer calls
        // all the same, by less.
        EXPECT_LT(shadowedCalls, objects == 1 ? unshadowedCalls / 2 : unshadowedCalls);
    }

    // One run of the whole table on a fresh fake; the uniform calls it made.
    std::vector<Snapshot> run(Variant variant, int& uniformCalls,
                              const std::vector<std::string>& leftOut, int objects) {
        GlslTest::SetUp();
        unshadowed_build::forgetSharedPrograms();
        state().shareGroups[kSecondContext] = 1;
        std::vector<std::string> declared;
        for (const std::string& u : texEnvUniforms()) {
            if (std::find(leftOut.begin(), leftOut.end(), u) == leftOut.end()) {
                declared.push_back(u);
            }
        }
        writeTexEnvPrograms("Bump", declared);
        setLights();
        ShaderObject* object = makeTexEnv(variant, 3);
        object->textureService = &textures;
        Host host;
        host.variant = variant;
        host.object = object;
        host.dataDir = dir->root();
        EXPECT_TRUE(object->initialize(dir->root().c_str()));
        for (int k = 1; k < objects; ++k) {
            ShaderObject* other = makeTexEnv(variant, 3);
            other->textureService = &textures;
            other->setUseMaterialLighting(k % 2 == 1 ? 1 : 0);
            other->setAmbientFactor(1.5f + static_cast<float>(k));
            other->setDiffuseFactor(0.3f * static_cast<float>(k));
            other->setUseMaterialSpecular(1);
            other->setSpecular(0.2f * static_cast<float>(k));
            EXPECT_TRUE(other->initialize(dir->root().c_str()));
            EXPECT_EQ(programsOf(variant, other)[0], programsOf(variant, object)[0])
                << "one program for the material";
            host.others.push_back(other);
        }
        uniformCalls = 0;
        for (const HostStep& step : hostSteps()) {
            host.step = step.name;
            step.run(host);
            for (const char* fn : {"glUniform4fvARB", "glUniform3fvARB", "glUniform1fvARB",
                                   "glUniform1fARB", "glUniform1iARB"}) {
                uniformCalls += fakegl::countOf(fn);
            }
            fakegl::clearCalls();
        }
        for (ShaderObject* other : host.others) {
            destroyTexEnv(variant, other);
        }
        destroyTexEnv(variant, object);
        return host.snapshots;
    }
};

TEST_F(ShadowEquivalence, EveryProgramHoldsTheSameValuesAfterEveryBegin) {
    expectTheSameRuns({});
}

// Programs that leave out one uniform of each group the shadow tests at once
// (a light's three vectors, the five of the material and light types, the
// leaf's four): the values they do hold still match the build without it
// step for step.
TEST_F(ShadowEquivalence, ProgramsLackingSomeUniformsHoldTheSameValues) {
    // Of the 24 declarations 20 remain. An undeclared uniform has location -1, so a group may
    // contain a member that cannot be sent while its neighbours still must be.
    expectTheSameRuns({"vec4 lightSpec1", "vec4 matColor", "float transparency", "vec3 zUnitVec"});
}

struct SharedProgramCase {
    const char* name;
    int objects;
    std::vector<std::string> leftOut;
};
TQS_NAMED_CASE(SharedProgramCase)

class ShadowEquivalenceShared : public ShadowEquivalence,
                                public ::testing::WithParamInterface<SharedProgramCase> {};

// Objects of one material drawing in turn on one program: each begin sends
// what differs from what the program holds, so the values match the build
// that sends everything.
TEST_P(ShadowEquivalenceShared, ObjectsOnOneProgramHoldTheSameValues) {
    expectTheSameRuns(GetParam().leftOut, GetParam().objects);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowEquivalenceShared,
                         ::testing::Values(SharedProgramCase{"TwoObjects", 2, {}},
                                           SharedProgramCase{"ThreeObjects", 3, {}},
                                           SharedProgramCase{
                                               "ThreeObjectsLackingSomeUniforms",
                                               3,
                                               {"vec4 lightSpec1", "vec4 matColor",
                                                "float transparency", "vec3 zUnitVec"}}),
                         tqs::test::CaseName());

}  // namespace
}  // namespace glsltest
