// Loading the four maps through the host's service and binding them.
#include <ostream>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/NamedCase.h"

namespace glsltest {
namespace {

using fakegl::state;

// Drives the shader object's initialize and begin against a fake texture service and the fake GL,
// then checks which files were asked for, what each map slot recorded and what got bound. A test
// first writes programs, whose uniforms decide the maps that are needed, then sets which files the
// service has, then initializes, and begins only after that. One number serves as slot index,
// texture unit and sampler value: 0 diffuse, 1 illumination, 2 normal, 3 environment.
class TextureSetTest : public GlslTest {
  protected:
    void SetUp() override {
        GlslTest::SetUp();
        shader = std::make_unique<TestShaderObject>();
        // Set before a test calls initialize; the missing-service tests put null here instead.
        shader->textureService = &textures;
    }
    // Compared as an exact string, so the separators count: "mat" and "cubemap.dds" must come out
    // as the root followed by /textures/mat/cubemap.dds.
    std::string texturePath(const std::string& folder, const std::string& file) const {
        return dir->root() + "/textures/" + folder + "/" + file;
    }
    bool initialize() { return shader->initialize(dir->root().c_str()); }
    // Passing false draws with the orthographic programs, the way to reach a sampler that only
    // they declare.
    bool beginPerspective(bool perspective = true) {
        const std::vector<float> view = viewMatrix(0, 0, 1);
        return shader->begin(0xFFFFFF, nullptr, view.data(), 0, perspective, nullptr, 0);
    }
    std::vector<bool> requestKinds() const {
        std::vector<bool> out;
        for (const auto& r : textures.requests) {
            out.push_back(r.cube);
        }
        return out;
    }

    std::unique_ptr<TestShaderObject> shader;
};

// What one map must do when it is the only one needed. `slot` indexes textureSlots(), and `wrap`
// holds for S and T, and for R as well on a cube map.
struct MapCase {
    const char* name;
    int slot;
    const char* sampler;
    const char* folder;
    std::vector<const char*> files;  // in the order they must be asked for
    bool cube;
    GLint wrap;
};

TQS_NAMED_CASE(MapCase)

class MapFiles : public TextureSetTest, public ::testing::WithParamInterface<MapCase> {};

// The programs declare this one sampler, and every file but the last is refused, so the whole list
// has to be walked before the map loads. For Illumination that means three requests, of which the
// third succeeds.
TEST_P(MapFiles, TriesFilesInOrderAndSetsParameters) {
    const MapCase& c = GetParam();
    writeTestPrograms({c.sampler});
    std::vector<std::string> expected;
    for (const char* file : c.files) {
        expected.push_back(texturePath(c.folder, file));
    }
    // Only the last file of the list exists.
    textures.acceptAll = false;
    textures.available = {expected.back()};

    ASSERT_TRUE(initialize());

    EXPECT_EQ(textures.requestedPaths(), expected);
    // The parentheses choose the count-and-value constructor: Illumination expects three false
    // entries, Environment a single true one.
    EXPECT_EQ(requestKinds(), std::vector<bool>(expected.size(), c.cube));
    for (const auto& r : textures.requests) {
        EXPECT_EQ(r.flags, 0u);
    }
    const TextureSlot& slot = shader->textureSlots()[c.slot];
    ASSERT_TRUE(slot.needed);
    // Stops the test here on failure, since the target and texture name read below count only for
    // a loaded slot.
    ASSERT_TRUE(slot.loaded);
    const GLenum target = c.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    EXPECT_EQ(slot.textureTarget, target);
    const auto& parameters = state().textures[slot.textureName].parameters;
    // at() throws for a parameter that was never set, so a forgotten call fails the test and
    // cannot pass as a zero.
    EXPECT_EQ(parameters.at(GL_TEXTURE_WRAP_S), c.wrap);
    EXPECT_EQ(parameters.at(GL_TEXTURE_WRAP_T), c.wrap);
    if (c.cube) {
        EXPECT_EQ(parameters.at(GL_TEXTURE_WRAP_R), c.wrap);
        // A count of 0 means that no filter was set on the cube map at all, whatever its value.
        EXPECT_EQ(parameters.count(GL_TEXTURE_MIN_FILTER), 0u);
        EXPECT_EQ(parameters.count(GL_TEXTURE_MAG_FILTER), 0u);
    } else {
        EXPECT_EQ(parameters.at(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(parameters.at(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(parameters.count(GL_TEXTURE_WRAP_R), 0u);
    }
    // No other map was asked for.
    for (int i = 0; i < kTextureSlotCount; ++i) {
        if (i != c.slot) {
            EXPECT_FALSE(shader->textureSlots()[i].needed) << i;
        }
    }
}

// Each list runs from first choice to last, and the test compares the order, so a change of
// preference in the loader has to be repeated here.
INSTANTIATE_TEST_SUITE_P(Maps, MapFiles,
                         ::testing::Values(MapCase{"Diffuse",
                                                   0,
                                                   "sampler2D diffMap2D",
                                                   "mat",
                                                   {"diffusemap.dds", "diffusemap.bmp"},
                                                   false,
                                                   GL_REPEAT},
                                           MapCase{"Illumination",
                                                   1,
                                                   "sampler2D illumMap2D",
                                                   "illum",
                                                   {"specilluminationmap_ogl.dds",
                                                    "specilluminationmap.dds",
                                                    "specilluminationmap.bmp"},
                                                   false,
                                                   GL_CLAMP_TO_EDGE},
                                           MapCase{"Normal",
                                                   2,
                                                   "sampler2D normalMap2D",
                                                   "mat",
                                                   {"normalmap.dds", "normalmap.bmp"},
                                                   false,
                                                   GL_REPEAT},
                                           MapCase{"Environment",
                                                   3,
                                                   "samplerCube envMapCUBE",
                                                   "mat",
                                                   {"cubemap.dds"},
                                                   true,
                                                   GL_CLAMP_TO_EDGE}),
                         tqs::test::CaseName());

// The environment map comes last and has a single file, so its failure shows that the result is
// false even with three maps in place.
TEST_F(TextureSetTest, MissingCubeMapFailsAfterTheOtherMapsLoaded) {
    writeTestPrograms(allStandardUniforms());
    textures.acceptAll = false;
    textures.available = {texturePath("mat", "diffusemap.dds"),
                          texturePath("illum", "specilluminationmap_ogl.dds"),
                          texturePath("mat", "normalmap.dds")};
    EXPECT_FALSE(initialize());
    EXPECT_TRUE(shader->textureSlots()[0].loaded);
    EXPECT_TRUE(shader->textureSlots()[1].loaded);
    EXPECT_TRUE(shader->textureSlots()[2].loaded);
    EXPECT_FALSE(shader->textureSlots()[3].loaded);
    EXPECT_EQ(textures.requestedPaths().back(), texturePath("mat", "cubemap.dds"));
    // Three maps load at their first choice and the cube map has one file to try: 3 + 1 = 4.
    EXPECT_EQ(textures.requests.size(), 4u);
    // The programs stay as built.
    EXPECT_NE(shader->owner.set(0).program(0), 0u);
}

// The normal and environment files exist and would load if asked for, so their slots staying
// unloaded shows that loading ended at the illumination map.
TEST_F(TextureSetTest, FailedMapStopsTheLaterOnes) {
    writeTestPrograms(allStandardUniforms());
    textures.acceptAll = false;
    textures.available = {texturePath("mat", "diffusemap.dds"), texturePath("mat", "normalmap.dds"),
                          texturePath("mat", "cubemap.dds")};
    EXPECT_FALSE(initialize());
    EXPECT_TRUE(shader->textureSlots()[0].loaded);
    EXPECT_FALSE(shader->textureSlots()[1].loaded);
    EXPECT_FALSE(shader->textureSlots()[2].loaded);
    EXPECT_EQ(textures.requests.size(), 4u);  // diffuse, then the three illumination files
}

TEST_F(TextureSetTest, UnusedSamplerIsNeverRequested) {
    writeTestPrograms({"sampler2D diffMap2D", "vec4 matColor"});
    ASSERT_TRUE(initialize());
    // One request in all: the .dds file loads, so diffusemap.bmp is not tried, and matColor is no
    // sampler.
    EXPECT_EQ(textures.requestedPaths(),
              std::vector<std::string>{texturePath("mat", "diffusemap.dds")});
    EXPECT_FALSE(shader->textureSlots()[1].needed);
    EXPECT_FALSE(shader->textureSlots()[3].needed);
}

// A failed initialize still leaves an object that can begin. GLSL samplers start at 0, so an unset
// envMapCUBE would share unit 0 with diffMap2D, and GL refuses to draw with two sampler types on
// one unit.
TEST_F(TextureSetTest, SamplerOfAFailedMapIsStillSetToItsUnit) {
    writeTestPrograms(allStandardUniforms());
    textures.acceptAll = false;
    textures.available = {texturePath("mat", "diffusemap.dds")};
    EXPECT_FALSE(initialize());
    ASSERT_TRUE(beginPerspective());
    const GLhandleARB program = shader->owner.set(0).program(0);
    EXPECT_EQ(fakegl::uniformValue(program, "illumMap2D"), std::vector<float>{1.0f});
    EXPECT_EQ(fakegl::uniformValue(program, "normalMap2D"), std::vector<float>{2.0f});
    EXPECT_EQ(fakegl::uniformValue(program, "envMapCUBE"), std::vector<float>{3.0f});
    // Unit 1 keeps texture 0, while the diffuse map that did load is bound as usual.
    EXPECT_EQ(fakegl::boundTexture(GL_TEXTURE1, GL_TEXTURE_2D), 0u);
    EXPECT_EQ(fakegl::boundTexture(GL_TEXTURE0, GL_TEXTURE_2D),
              shader->textureSlots()[0].textureName);
}

// The perspective pair has no sampler here, so a slot must count as needed when either program
// uses it.
TEST_F(TextureSetTest, SamplerOnlyInTheOrthographicProgramMarksItsMap) {
    writePair(*dir, FileNames::vertex, FileNames::fragment, {"vec4 eyeDir"});
    writePair(*dir, FileNames::orthoVertex, FileNames::orthoFragment, {"samplerCube envMapCUBE"});
    ASSERT_TRUE(initialize());
    EXPECT_TRUE(shader->textureSlots()[3].needed);
    EXPECT_TRUE(shader->textureSlots()[3].loaded);
    ASSERT_TRUE(beginPerspective(false));
    EXPECT_EQ(fakegl::boundTexture(GL_TEXTURE3, GL_TEXTURE_CUBE_MAP),
              shader->textureSlots()[3].textureName);
    // Binding the cube map made unit 3 active; it must go back to 0, or later texture calls that
    // name no unit would act on unit 3.
    EXPECT_EQ(state().activeTexture, static_cast<GLenum>(GL_TEXTURE0));
}

TEST_F(TextureSetTest, BeginBindsEveryLoadedMapToItsUnit) {
    writeTestPrograms(allStandardUniforms());
    ASSERT_TRUE(initialize());
    ASSERT_TRUE(beginPerspective());
    const GLhandleARB program = shader->owner.set(0).program(0);
    // Indexed by slot in the loop below, so the order must be that of the slots, with one name for
    // each.
    const char* samplers[] = {"diffMap2D", "illumMap2D", "normalMap2D", "envMapCUBE"};
    for (int i = 0; i < kTextureSlotCount; ++i) {
        const TextureSlot& slot = shader->textureSlots()[i];
        // Looked up under the slot's own target, because unit 3 holds a cube map and the others 2D
        // textures.
        EXPECT_EQ(fakegl::boundTexture(GL_TEXTURE0 + i, slot.textureTarget), slot.textureName) << i;
        // The fake reports uniform values as floats, so the normal map's unit 2 is expected as
        // 2.0f.
        EXPECT_EQ(fakegl::uniformValue(program, samplers[i]),
                  std::vector<float>{static_cast<float>(i)});
    }
    EXPECT_EQ(state().activeTexture, static_cast<GLenum>(GL_TEXTURE0));
}

// Need comes from the programs and not from loading, so all slots are still marked as needed
// although nothing could be requested.
TEST_F(TextureSetTest, MissingServiceCountsAsAFailedLoad) {
    writeTestPrograms(allStandardUniforms());
    shader->textureService = nullptr;
    EXPECT_FALSE(initialize());
    for (const TextureSlot& slot : shader->owner.set(0).maps) {
        EXPECT_TRUE(slot.needed);
        EXPECT_FALSE(slot.loaded);
    }
}

// With no sampler in the programs the null service does not matter; together with the test above
// this ties the failure to a needed map.
TEST_F(TextureSetTest, MissingServiceIsFineWhenNoMapIsNeeded) {
    writeTestPrograms({"vec4 eyeDir"});
    shader->textureService = nullptr;
    EXPECT_TRUE(initialize());
}

}  // namespace
}  // namespace glsltest
