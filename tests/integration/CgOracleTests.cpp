// The Cg material (mode 0), drawn by the real Cg runtime through the
// legacy-GL layer, held against two other renderers:
//
// 1. Mesa's fixed-function lighting, as the GLSL oracle does: the same mesh
//    drawn twice in one context, once through the plug-in and once with no
//    program and the same lights, compared pixel by pixel. The maps are
//    neutral (variants/neutral: flat normal map, a highlight table of zeros),
//    so light 0's table highlight is gone and what is left is ambient,
//    diffuse and the per-vertex highlights of lights 1 and 2 (GL_LIGHT0 to
//    GL_LIGHT2 are the programs' lights 1 to 3). The settings map
//    to fixed-function material state as follows (C the colour, k the
//    diffuse factor, which counts only with material specular on, else 1; f
//    the ambient factor, o the ambient offset, s the specular level):
//      material lighting off: ambient white, diffuse (k, k, k), the colour
//                             ignored;
//      material lighting on:  ambient f*C, emission o*C, diffuse k*C;
//      material specular on:  specular (s, s, s), shininess 40 (lights 1 and
//                             2, lit per vertex with the viewer local in
//                             perspective and at infinity in orthographic
//                             projection; off: no specular).
//    A point light (cutoff 180, w = 1) is a point light on both sides; a spot
//    light reaches the programs as the direction of its position, so the
//    oracle draws that directional light.
//
//    Tolerance: 3 levels of 255 per channel at every pixel, the GLSL
//    oracle's bound for the same reasons: both sides light per vertex
//    except light 0, which the programs light per pixel from a direction
//    interpolated unnormalised (on quads a pixel across, shorter than unit
//    length by about 3e-5, far below a level); each picture rounds once to
//    8 bits (one level); the flat normal map's 128 for 0 tilts the normal
//    by about 0.3 degrees (one more level on steep slopes). The layer
//    computes the combiners in floating point, clamped as the hardware
//    clamps, so its arithmetic adds no error of 9-bit steps. The worst
//    measured on llvmpipe is 2 levels.
//
// 2. The GLSL material (mode 1), on the variants made to remove the
//    differences by design (matched-flat and matched-grain: white diffuse
//    map, black environment, the demo highlight table, a flat or the demo
//    normal map), with dispOffset 0, one directional light, the
//    orthographic programs (both take the view along z there; in
//    perspective the Cg half vector leans towards the axis) and the
//    specular row matched: GLSL gloss 0.31 (shininess level 0.31) is the
//    row the Cg fetch reads, and a specular level of 4/7 makes both
//    highlight scales 4/7 (GLSL level * 1.75 * level, Cg level).
//
// 3. The demo data, both back ends with the same lights: the mean and
//    largest difference printed for the README, not judged.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "common/Paths.h"
#include "glcaps/GlHeaders.h"
#include "host/HostTextureService.h"
#include "host/Scene.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/OracleScene.h"
#include "tests/integration/ShadingScene.h"
#include "tests/legacy-gl/LayerSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/RawSlots.h"

namespace itest {
namespace {

constexpr int kTolerance = 3;

// The GLSL object's own setDispOffset and setIgnoresColor, after the
// interface operations; a host reaches them by their positions.
constexpr int kSetDispOffsetSlot = 65;
constexpr int kSetIgnoresColorSlot = 66;

// The Cg object initialised on a data directory, made once per directory
// and kept, as a host keeps its objects. Fails the test when the layer is
// not in place: without it there is nothing to compare.
ShaderObject* cgMaterial(const std::string& dir) {
    struct Entry {
        host::HostTextureService service;
        ShaderObject* material = nullptr;
    };
    static std::map<std::string, std::unique_ptr<Entry>> made;
    mainContext();
    std::string why;
    if (!lgt::layerActive(why)) {
        ADD_FAILURE() << why;
        return nullptr;
    }
    std::unique_ptr<Entry>& e = made[dir];
    if (!e) {
        e = std::make_unique<Entry>();
        e->material = plugin().createShaderObject(0, host::kModeCg);
        e->material->textureService = &e->service;
        EXPECT_TRUE(e->material->isSupported());
        EXPECT_TRUE(e->material->initialize(dir.c_str())) << dir;
    }
    return e->material;
}

std::string variant(const char* name) {
    return common::joinPath(variantsDir(), name);
}

struct CgSettings {
    uint32_t color = 0xFFFFFF;
    bool materialLighting = false;
    bool materialSpecular = false;
    float specular = 1.0f;
    float diffuseFactor = 1.0f;
    float ambientFactor = 1.0f;
    float ambientOffset = 0.0f;
};

void applyCgSettings(ShaderObject& material, const CgSettings& s) {
    material.setUseMaterialLighting(s.materialLighting);
    material.setUseMaterialSpecular(s.materialSpecular);
    material.setSpecular(s.specular);
    material.setDiffuseFactor(s.diffuseFactor);
    material.setAmbientFactor(s.ambientFactor);
    material.setAmbientOffset(s.ambientOffset);
    material.setTransparency(0.0f);
    material.setMaterialTransparency(0.0f);
}

CgSettings materialLit(uint32_t color, float k, float f, float o) {
    CgSettings s;
    s.color = color;
    s.materialLighting = true;
    s.diffuseFactor = k;
    s.ambientFactor = f;
    s.ambientOffset = o;
    return s;
}

CgSettings withMaterialSpecular(CgSettings s, float level) {
    s.materialSpecular = true;
    s.specular = level;
    return s;
}

enum class Geometry { Sphere, PanelFacingAway };

struct CgOracleCase {
    const char* name;
    float modelAmbient[3];
    Light lights[3];
    CgSettings material;
    FixedFunctionMaterial oracle = {};  // white ambient and diffuse unless given
    Geometry geometry = Geometry::Sphere;
    bool twoSided = false;
    // What the fixed-function pass lights with, where it is not `lights`.
    bool oracleLightsDiffer = false;
    Light oracleLights[3] = {};
};
TQS_NAMED_CASE(CgOracleCase)

const Light kKey = directional(-0.5f, 0.6f, 0.7f, 0.8f, 0.8f, 0.8f);

// 40: the shininess of the programs' per-vertex highlights.
FixedFunctionMaterial shiny(FixedFunctionMaterial m, float s) {
    const float spec[3] = {s, s, s};
    std::copy(spec, spec + 3, m.specular);
    m.shininess = 40.0f;
    return m;
}

CgOracleCase spotCase() {
    // Aimed at the sphere's centre from (-2, 1.5, -1), 3.6 away, with a
    // cutoff of 10 degrees where the sphere reaches 16 degrees off the axis
    // (asin(1 / 3.6)):
    // the programs know neither the cone nor the position, and light the
    // whole sphere from the direction of the position, (-2, 1.5, -1) /
    // 2.69258, as the directional light the oracle draws.
    CgOracleCase c{"SpotLightsFromTheDirectionOfItsPosition", {0.05f, 0.05f, 0.05f}, {}, {}};
    c.lights[0] = spot(positional(-2.0f, 1.5f, -1.0f, 1, 0.9f, 0.9f, 0.8f), 2.0f, -1.5f, -2.6f, 10);
    c.oracleLightsDiffer = true;
    c.oracleLights[0] = directional(-2.0f, 1.5f, -1.0f, 0.9f, 0.9f, 0.8f);
    return c;
}

const CgOracleCase kCgCases[] = {
    // Light 0 is lit per pixel from the normal map, lights 1 and 2 per
    // vertex (the primary colour's alpha; texture unit 3): each alone.
    {"DirectionalLight0", {0.1f, 0.1f, 0.1f}, {kKey, {}, {}}, {}},
    {"DirectionalLight1", {0.1f, 0.1f, 0.1f}, {{}, kKey, {}}, {}},
    {"DirectionalLight2", {0.1f, 0.1f, 0.1f}, {{}, {}, kKey}, {}},
    {"PointLight0InFront",
     {0.05f, 0.05f, 0.05f},
     {positional(1.2f, 1.0f, -1.5f, 1, 1, 1, 1), {}, {}},
     {}},
    {"ThreeColouredLightsOfTwoKinds",
     {0.05f, 0.05f, 0.05f},
     {directional(-0.8f, 0.3f, 0.5f, 0.9f, 0.1f, 0.1f),
      positional(1.5f, 1.2f, -1.8f, 1, 0.1f, 0.8f, 0.1f),
      positional(0.5f, -2.0f, -1.5f, 1, 0.2f, 0.2f, 1.0f)},
     {}},
    spotCase(),
    {"DisabledLightBetweenTwo",
     {0.05f, 0.05f, 0.05f},
     {directional(-0.8f, 0.3f, 0.5f, 0.7f, 0.6f, 0.5f),
      switchedOff(withAmbient(directional(0.0f, 0.0f, 1.0f, 1, 1, 1), 0.5f, 0.5f, 0.5f)),
      positional(1.5f, -1.0f, -1.5f, 1, 0.4f, 0.5f, 0.7f)},
     {}},
    {"LightModelAmbientOnly", {0.5f, 0.4f, 0.3f}, {{}, {}, {}}, {}},
    {"PerLightAmbient",
     {0.0f, 0.0f, 0.0f},
     {withAmbient(kKey, 0.3f, 0.2f, 0.1f), {}, withAmbient(switchedOff(kKey), 0.4f, 0.4f, 0.4f)},
     {}},
    // Without material lighting the colour is ignored: white.
    {"ColourIgnoredWithoutMaterialLighting",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     CgSettings{0x1040E0, false, false, 1.0f, 1.0f, 1.0f, 0.0f}},
    // k = 0.6 counts only with material specular on: diffuse (0.6, 0.6, 0.6).
    {"DiffuseFactorWithMaterialSpecular",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     CgSettings{0xFFFFFF, false, true, 1.0f, 0.6f, 1.0f, 0.0f},
     {{1, 1, 1}, {0.6f, 0.6f, 0.6f}, {0, 0, 0}}},
    {"DiffuseFactorIgnoredWithoutMaterialSpecular",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     CgSettings{0xFFFFFF, false, false, 1.0f, 0.6f, 1.0f, 0.0f}},
    // C = 128/255 = 0.50196; k = 0.7 ignored (material specular off):
    // ambient 0.8 * C = 0.40157, diffuse 1 * C, emission 0.1 * C = 0.05020.
    {"GreyMaterialLighting",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     materialLit(0x808080, 0.7f, 0.8f, 0.1f),
     {{0.40157f, 0.40157f, 0.40157f},
      {0.50196f, 0.50196f, 0.50196f},
      {0.05020f, 0.05020f, 0.05020f}}},
    // Red is the low byte: C = (224, 64, 16) / 255 = (0.87843, 0.25098,
    // 0.06275); ambient 1.2 * C = (1.05412, 0.30118, 0.07529), diffuse
    // 0.6 * C = (0.52706, 0.15059, 0.03765), emission 0.15 * C = (0.13176,
    // 0.03765, 0.00941). Material specular on (k counts), no light has a
    // specular colour.
    {"SaturatedMaterialLightingWithDiffuseFactor",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     withMaterialSpecular(materialLit(0x1040E0, 0.6f, 1.2f, 0.15f), 1.0f),
     {{1.05412f, 0.30118f, 0.07529f},
      {0.52706f, 0.15059f, 0.03765f},
      {0.13176f, 0.03765f, 0.00941f}}},
    // The per-vertex highlights of lights 1 and 2: material specular 0.8 on
    // both sides, shininess 40; dim diffuse so that no sum clamps.
    {"PerVertexHighlightsOfLights1And2",
     {0.05f, 0.05f, 0.05f},
     {{},
      withSpecular(directional(0.3f, 0.4f, 0.85f, 0.2f, 0.2f, 0.2f), 0.7f, 0.6f, 0.5f),
      withSpecular(positional(-1.2f, -0.8f, -1.0f, 1, 0.1f, 0.15f, 0.2f), 0.4f, 0.5f, 0.6f)},
     withMaterialSpecular(CgSettings{}, 0.8f),
     shiny({}, 0.8f)},
    // The panel's front faces away from the eye and the lights: what is
    // seen is its back, lit through the reversed normal.
    {"TwoSidedBackFacesTowardsTheLight",
     {0.1f, 0.1f, 0.1f},
     {positional(0.6f, 0.5f, -1.5f, 1, 0.9f, 0.9f, 0.9f), {}, {}},
     {},
     {},
     Geometry::PanelFacingAway,
     true},
};

struct Projection {
    const char* name;
    bool perspective;
};
TQS_NAMED_CASE(Projection)
const Projection kProjections[] = {{"Perspective", true}, {"Ortho", false}};

const host::Mesh& sphere() {
    static const host::Mesh m = host::makeSphere(384, 192, 6.0f);
    return m;
}

class CgOracle : public ::testing::TestWithParam<std::tuple<CgOracleCase, Projection>> {};

TEST_P(CgOracle, MaterialMatchesFixedFunctionLighting) {
    const CgOracleCase& c = std::get<0>(GetParam());
    const Projection& projection = std::get<1>(GetParam());
    ShaderObject* material = cgMaterial(variant("neutral"));
    ASSERT_NE(material, nullptr);

    static const host::Mesh panel = makePanel(96);
    Frame frame;
    frame.mesh = c.geometry == Geometry::Sphere ? &sphere() : &panel;
    frame.yawDegrees = c.geometry == Geometry::PanelFacingAway ? 180.0f : 0.0f;
    frame.perspective = projection.perspective;
    frame.color = c.material.color;

    applyLights(c.modelAmbient, c.lights, c.twoSided, projection.perspective);
    applyCgSettings(*material, c.material);
    const image::Rgba8Image drawn = drawThroughMaterial(*material, frame);
    if (c.oracleLightsDiffer) {
        applyLights(c.modelAmbient, c.oracleLights, c.twoSided, projection.perspective);
    }
    applyFixedFunctionMaterial(c.oracle);
    const image::Rgba8Image oracle = drawFixedFunction(frame);
    glDisable(GL_LIGHTING);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const Comparison r = expectAgreement(std::string("cg.") + c.name + "." + projection.name, drawn,
                                         "cg-material", oracle, "fixed-function", kTolerance);
    std::printf("worst %d levels, mean %.3f over %d pixels\n", r.worst, r.meanOverCovered,
                r.coveredPixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, CgOracle,
                         ::testing::Combine(::testing::ValuesIn(kCgCases),
                                            ::testing::ValuesIn(kProjections)),
                         tqs::test::CaseName());

// Material specular on and then off: the off state sends one float to the
// four-float "SpecularScale", and what was sent with four before must not
// survive in its other components. The oracle has no specular.
TEST(CgOracleSequence, MaterialSpecularOffAfterOnLeavesNoHighlight) {
    ShaderObject* material = cgMaterial(variant("neutral"));
    ASSERT_NE(material, nullptr);
    const CgOracleCase& c = kCgCases[sizeof(kCgCases) / sizeof(kCgCases[0]) - 2];
    ASSERT_STREQ(c.name, "PerVertexHighlightsOfLights1And2");
    Frame frame;
    frame.mesh = &sphere();
    applyLights(c.modelAmbient, c.lights, false, true);
    applyCgSettings(*material, c.material);
    drawThroughMaterial(*material, frame);
    CgSettings off = c.material;
    off.materialSpecular = false;
    applyCgSettings(*material, off);
    const image::Rgba8Image drawn = drawThroughMaterial(*material, frame);
    applyFixedFunctionMaterial({});
    const image::Rgba8Image oracle = drawFixedFunction(frame);
    glDisable(GL_LIGHTING);
    expectAgreement("cg.SpecularOffAfterOn", drawn, "cg-material", oracle, "fixed-function",
                    kTolerance);
}

// The two back ends on the matched variants (file comment, 2.). Bounds, in
// levels of 255 over the part (mean over the covered pixels, and worst):
//   flat: mean 1, worst 8. At the highlight's peak the table rises by 40
//     of its values per unit of n.h (d/dx x^40.4 at 1), so 0.001 of n.h,
//     what the Cg half vector interpolated across a quad in tangent space
//     and the GLSL one normalised per pixel can differ by there, is 4 % of
//     the highlight, 6 levels of its 146 (4/7 of 255). Elsewhere both
//     light alike: the oracle's 3 levels. Measured: worst 6, at 2 pixels.
//   grain: mean 20, worst 100. fp20 cannot normalise a fetched normal:
//     where the picture samples a smaller level of the demo normal map,
//     the grain's tilted normals average to a vector of about 0.99, and
//     the Cg highlight is |n|^40 = 0.67 of the GLSL one, which normalises
//     (and keeps 90 % of the slope: a little steeper grain on the Cg side).
//     A highlight of 255 levels may so lose 255 * 0.33 = 85, plus the
//     flat case's 6, and the diffuse term loses 1 %. Measured: worst 86,
//     mean 16.0.
struct MatchedCase {
    const char* name;
    const char* folder;
    double meanBound;
    int worstBound;
};
TQS_NAMED_CASE(MatchedCase)

const MatchedCase kMatchedCases[] = {
    {"FlatNormalMap", "matched-flat", 1.0, 8},
    {"DemoNormalMap", "matched-grain", 20.0, 100},
};

void applyMatchedSettings(ShaderObject& material) {
    material.setUseMaterialLighting(false);
    material.setUseMaterialSpecular(true);
    material.setSpecular(4.0f / 7.0f);
    material.setShininess(0.31f);
    material.setDiffuseFactor(1.0f);
    material.setTransparency(0.0f);
    material.setMaterialTransparency(0.0f);
}

struct BothPictures {
    image::Rgba8Image cg, glsl;
};

BothPictures drawBoth(const std::string& folder, const float modelAmbient[3], const Light lights[3],
                      bool perspective) {
    BothPictures p;
    ShaderObject* cg = cgMaterial(variant(folder.c_str()));
    if (cg == nullptr) {
        return p;
    }
    ShaderObject& glsl = shadingMaterial(folder, false);
    rawslots::callSlot<void, bool>(&glsl, kSetIgnoresColorSlot, true);
    rawslots::callSlot<void, float>(&glsl, kSetDispOffsetSlot, 0.0f);
    applyMatchedSettings(*cg);
    applyMatchedSettings(glsl);
    Frame frame;
    frame.mesh = &sphere();
    frame.perspective = perspective;
    applyLights(modelAmbient, lights, false, perspective);
    p.cg = drawThroughMaterial(*cg, frame);
    p.glsl = drawThroughMaterial(glsl, frame);
    glDisable(GL_LIGHTING);
    return p;
}

class CgAgainstGlsl : public ::testing::TestWithParam<MatchedCase> {};

TEST_P(CgAgainstGlsl, MatchedVariantsAgreeWithinTheBound) {
    const MatchedCase& c = GetParam();
    const float ambient[3] = {0.1f, 0.1f, 0.1f};
    const Light lights[3] = {withSpecular(kKey, 1, 1, 1), {}, {}};
    const BothPictures p = drawBoth(c.folder, ambient, lights, false);
    ASSERT_FALSE(p.cg.pixels.empty());
    const Comparison r = expectAgreement(std::string("cg-glsl.") + c.name, p.cg, "cg-material",
                                         p.glsl, "glsl-material", c.worstBound);
    std::printf("worst %d levels, mean %.3f over %d pixels\n", r.worst, r.meanOverCovered,
                r.coveredPixels);
    EXPECT_LE(r.meanOverCovered, c.meanBound);
}

INSTANTIATE_TEST_SUITE_P(Variants, CgAgainstGlsl, ::testing::ValuesIn(kMatchedCases),
                         tqs::test::CaseName());

// The demo data, both back ends, the studio lights of the README's
// pictures: the mean and largest difference, printed for the README and
// not judged; what is checked is that both drew the part.
TEST(CgAgainstGlslOnTheDemoData, PrintsTheDifference) {
    ShaderObject* cg = cgMaterial(dataDir());
    ASSERT_NE(cg, nullptr);
    host::HostTextureService service;
    ShaderObject* glsl = newGlslMaterial(service);
    ASSERT_TRUE(glsl->initialize(dataDir().c_str()));
    DrawSetup setup;
    setup.lights = "studio";
    setup.color = 0xA05020;
    for (ShaderObject* m : {cg, glsl}) {
        m->setUseMaterialLighting(true);
        m->setMaterialTransparency(0.0f);
    }
    const image::Rgba8Image a = drawFrame(*cg, setup);
    const image::Rgba8Image b = drawFrame(*glsl, setup);
    EXPECT_GT(coverage(a, setup.background), 0.3);
    EXPECT_GT(coverage(b, setup.background), 0.3);
    const Comparison r = compare(a, b, 255);
    std::printf(
        "demo data, studio lights, colour #2050A0, %dx%d: mean %.1f, largest %d levels "
        "of 255 over %d pixels\n",
        kSize, kSize, r.meanOverCovered, r.worst, r.coveredPixels);
}

}  // namespace
}  // namespace itest
