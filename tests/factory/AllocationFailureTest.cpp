// A host out of memory: each operation that allocates is run again and
// again with its first, second, third ... allocation failing, until it runs
// without reaching the failure. It must answer its failure result, never
// let the exception reach the host, and leave the object able to start over.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "cg/CgTexBumpShader.h"
#include "glsl/GlslTexEnvShader.h"
#include "plugin/Factory.h"
#include "tests/factory/CountingAllocator.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeTextureService.h"
#include "tests/fakes/cgrt/CgStandIn.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace {

const platform::ContextHandle kFirst = reinterpret_cast<const void*>(0x1000);
const platform::ContextHandle kSecond = reinterpret_cast<const void*>(0x5000);
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Data for both back ends, below the system's temporary folder.
class World {
  public:
    World() {
        const std::string glsl =
            "uniform vec4 eyeDir;\nuniform vec4 matColor;\nuniform sampler2D diffMap2D;\n"
            "uniform sampler2D normalMap2D;\nuniform float shininess;\nvoid main() {}\n";
        // The fallback pairs too: a failed allocation while reading a first
        // source must not end in a slot built from them.
        for (const char* file : {"kv_Bump.vert", "kv_Bump.frag", "kv_Bump_ortho.vert",
                                 "kv_Bump_ortho.frag", "kv_Bump_alt.vert", "kv_Bump_alt.frag",
                                 "kv_Bump_ortho_alt.vert", "kv_Bump_ortho_alt.frag"}) {
            write("gl2/" + std::string(file), glsl);
        }
        const char* vertex = "float4 main(uniform float4x4 WorldViewProj) : POSITION { return 0; }";
        const char* fragment = "float4 main(uniform sampler2D NormalMap) : COLOR { return 0; }";
        write("cg/kv_Bumpv.cg", vertex);
        write("cg/kv_Bumpp.cg", fragment);
        write("cg/kv_ortho_Bumpv.cg", vertex);
        write("cg/kv_ortho_Bumpp.cg", fragment);
        service.acceptAll = true;
    }

  private:
    tqs::test::TempFolder folder_{"tqs-alloc"};

  public:
    // After the folder, which it names.
    const std::string root = folder_.path().string();
    FakeTextureService service;

  private:
    void write(const std::string& relative, const std::string& text) {
        EXPECT_TRUE(folder_.write(relative, text)) << relative;
    }
};

bool drawIn(ShaderObject& object, platform::ContextHandle context, bool perspective = true) {
    fakegl::state().currentContext = context;
    testing::internal::CaptureStdout();  // the Cg path prints its errors
    const bool ok = object.begin(0xFFFFFF, kIdentity, kIdentity, 0, perspective, kIdentity, 0);
    object.end();
    testing::internal::GetCapturedStdout();
    return ok;
}

// Objects of both kinds are destroyed through their leaf class, which the
// host cannot do but a test must, to leave nothing behind.
void destroy(ShaderObject* object, uint32_t mode) {
    if (object == nullptr) {
        return;
    }
    if (mode == 0) {
        delete static_cast<CgTexBumpShader*>(object);
    } else {
        delete static_cast<GlslTexEnvShader*>(object);
    }
}

struct AllocationCase {
    const char* name;
    uint32_t mode;  // the factory mode of the objects involved
    // The object the operation works on, made and prepared with every
    // allocation succeeding; null for the factory itself.
    ShaderObject* (*prepare)(World&);
    // The operation; true when it succeeded. `made` receives what the
    // factory returned.
    bool (*run)(World&, ShaderObject* object, ShaderObject** made);
    // What must hold after the operation failed, with allocation whole again.
    void (*afterFailure)(World&, ShaderObject* object);
};

TQS_NAMED_CASE(AllocationCase)

ShaderObject* makeGlsl(World& w) {
    ShaderObject* object = createShaderObject(0, 1);
    object->textureService = &w.service;
    return object;
}

ShaderObject* makeCg(World& w) {
    ShaderObject* object = createShaderObject(0, 0);
    object->textureService = &w.service;
    return object;
}

// Initialized and drawn in both projections, so that both program pairs
// have been compiled once.
ShaderObject* makeDrawnCg(World& w) {
    ShaderObject* object = makeCg(w);
    testing::internal::CaptureStdout();
    const bool initialized = object->initialize(w.root.c_str());
    testing::internal::GetCapturedStdout();
    return initialized && drawIn(*object, kFirst, true) && drawIn(*object, kFirst, false) ? object
                                                                                          : nullptr;
}

ShaderObject* makeInitializedGlsl(World& w) {
    ShaderObject* object = makeGlsl(w);
    fakegl::state().currentContext = kFirst;
    return object->initialize(w.root.c_str()) ? object : nullptr;
}

// Drawn once, so that the fake has its record of each unit's bindings: a
// driver does not allocate (or throw) when a texture is bound.
ShaderObject* makeDrawnGlsl(World& w) {
    ShaderObject* object = makeInitializedGlsl(w);
    return object != nullptr && drawIn(*object, kFirst) ? object : nullptr;
}

// As makeDrawnGlsl, with a second context that shares no objects with the
// first: its begin builds a program set of its own.
ShaderObject* makeDrawnGlslBesideAnUnsharedContext(World& w) {
    fakegl::state().shareGroups[kSecond] = 1;
    return makeDrawnGlsl(w);
}

bool runFactory(uint32_t mode, ShaderObject** made) {
    *made = createShaderObject(0, mode);
    return *made != nullptr;
}

void factoryFreedEverything(World&, ShaderObject*) {}

bool runInitialize(World& w, ShaderObject* object, ShaderObject**) {
    fakegl::state().currentContext = kFirst;
    return object->initialize(w.root.c_str());
}

bool runBeginInSecondContext(World&, ShaderObject* object, ShaderObject**) {
    fakegl::state().currentContext = kSecond;
    const bool ok = object->begin(0xFFFFFF, kIdentity, kIdentity, 0, true, kIdentity, 0);
    object->end();
    return ok;
}

// No half-built set: nothing of the failed build is alive, begin answers
// false in the context of the failed initialize and in a second one (which
// would otherwise draw with a set built from the half-read folder), and the
// next initialize builds and draws.
void initializeStartsOver(World& w, ShaderObject* object) {
    EXPECT_EQ(fakegl::liveProgramCount(), 0);
    EXPECT_FALSE(drawIn(*object, kFirst));
    EXPECT_FALSE(drawIn(*object, kSecond));
    EXPECT_EQ(fakegl::liveProgramCount(), 0) << "the second context built programs";
    fakegl::state().currentContext = kFirst;
    EXPECT_TRUE(object->initialize(w.root.c_str()));
    EXPECT_TRUE(drawIn(*object, kFirst));
    EXPECT_TRUE(drawIn(*object, kSecond));
}

// The second set is left empty, the first untouched; the next begin there
// builds it.
void unsharedSetStartsOver(World&, ShaderObject* object) {
    const auto& glsl = *static_cast<GlslTexEnvShader*>(object);
    EXPECT_EQ(glsl.owner.set(1).program(0), 0u);
    EXPECT_EQ(glsl.owner.set(1).program(1), 0u);
    EXPECT_EQ(fakegl::liveProgramCount(), 2);
    EXPECT_TRUE(drawIn(*object, kFirst));
    EXPECT_TRUE(drawIn(*object, kSecond));
    EXPECT_EQ(fakegl::liveProgramCount(), 4);
}

// Until an initialize runs to its end, begin answers false in either
// projection (the second one recompiles nothing); then it draws again.
void cgStartsOver(World& w, ShaderObject* object) {
    EXPECT_FALSE(drawIn(*object, kFirst, true));
    EXPECT_FALSE(drawIn(*object, kFirst, false));
    EXPECT_FALSE(drawIn(*object, kFirst, true));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(object->initialize(w.root.c_str()));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(drawIn(*object, kFirst, true));
    EXPECT_TRUE(drawIn(*object, kFirst, false));
}

bool runIsSupported(World&, ShaderObject* object, ShaderObject**) {
    return object->isSupported();
}

// Nothing sticks: with allocation whole again the answer is yes.
void supportedAgain(World&, ShaderObject* object) {
    EXPECT_TRUE(object->isSupported());
}

class AllocationFailure : public ::testing::TestWithParam<AllocationCase> {
  protected:
    void SetUp() override {
        fakegl::reset();
        cgstandin::reset();
        fakegl::state().extensions += " GL_NV_register_combiners GL_ARB_vertex_program";
        // No log and no counts: the fake itself then allocates only where a
        // driver would create something, never while a call returns.
        fakegl::state().bare = true;
    }
};

TEST_P(AllocationFailure, EveryFailedAllocationGivesTheFailureResult) {
    const AllocationCase& c = GetParam();
    int failures = 0;
    for (long n = 1; n < 100000; ++n) {
        SetUp();
        World world;
        ShaderObject* object = c.prepare != nullptr ? c.prepare(world) : nullptr;
        ASSERT_TRUE(c.prepare == nullptr || object != nullptr);
        ShaderObject* made = nullptr;
        const long liveBefore = liveAllocations();
        bool ok = false;
        failAllocationNumber(n);
        try {
            ok = c.run(world, object, &made);
        } catch (...) {
            failAllocationNumber(0);
            destroy(object, c.mode);
            FAIL() << "an exception left the operation at allocation " << n;
        }
        const bool failed = allocationFailureHappened();
        failAllocationNumber(0);
        if (!failed) {
            EXPECT_TRUE(ok) << "the operation without a failed allocation";
            EXPECT_GT(failures, 0) << "the operation allocates nothing";
            destroy(made, c.mode);
            destroy(object, c.mode);
            return;
        }
        ++failures;
        EXPECT_FALSE(ok) << "allocation " << n;
        if (c.prepare == nullptr) {
            EXPECT_EQ(made, nullptr) << "allocation " << n;
            EXPECT_EQ(liveAllocations(), liveBefore)
                << "the half-built object stays, allocation " << n;
        } else {
            c.afterFailure(world, object);
        }
        destroy(object, c.mode);
        if (HasFailure()) {
            ADD_FAILURE() << "at allocation " << n;
            return;
        }
    }
    FAIL() << "the operation never got through";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllocationFailure,
    ::testing::Values(
        AllocationCase{
            "FactoryCg", 0, nullptr,
            [](World&, ShaderObject*, ShaderObject** made) { return runFactory(0, made); },
            factoryFreedEverything},
        AllocationCase{
            "FactoryGlsl", 1, nullptr,
            [](World&, ShaderObject*, ShaderObject** made) { return runFactory(1, made); },
            factoryFreedEverything},
        AllocationCase{"GlslInitialize", 1, makeGlsl, runInitialize, initializeStartsOver},
        AllocationCase{"GlslInitializeAgain", 1, makeInitializedGlsl, runInitialize,
                       initializeStartsOver},
        AllocationCase{"GlslBeginBuildingAnUnsharedSet", 1, makeDrawnGlslBesideAnUnsharedContext,
                       runBeginInSecondContext, unsharedSetStartsOver},
        AllocationCase{"CgInitialize", 0, makeCg, runInitialize, cgStartsOver},
        AllocationCase{"CgInitializeAgain", 0, makeDrawnCg, runInitialize, cgStartsOver},
        AllocationCase{"CgIsSupported", 0, makeCg, runIsSupported, supportedAgain}),
    tqs::test::CaseName());

}  // namespace
