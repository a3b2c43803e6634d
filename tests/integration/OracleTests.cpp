// The GLSL material held against Mesa's fixed-function lighting, an
// independent implementation of the light model the material reads back
// (lights 0 to 2, light-model ambient, two-sided lighting). Each case draws
// the same mesh twice in the same context, once through the plug-in and
// once with no program and the same lights, and compares the pictures pixel
// by pixel.
//
// The maps are neutral (variants/neutral: white diffuse map, flat normal
// map, black environment, an illumination map without highlight), so only
// the diffuse and ambient terms are left. The material's settings map to
// fixed-function material state as follows:
//   colour ignored, material lighting off: ambient and diffuse white;
//   colour used, material lighting off:    ambient C, diffuse k*C;
//   material lighting on:                  ambient f*C, emission o*C, diffuse k*C;
// (C the colour word, k the diffuse factor, f the ambient factor, o the
// ambient offset); no specular, spot exponent 0 and no attenuation, since
// the material reads neither; the back material equals the front.
//
// Tolerance: 3 levels of 255 per channel at every pixel. The oracle lights
// per vertex and the material per pixel; on meshes whose quads are about a
// pixel across the interpolation error stays below one level. The
// rest is quantisation: each picture rounds once to 8 bits (up to one level
// apart), and the flat normal map's 8-bit encoding (128 for 0) tilts the
// material's normal by about 0.3 degrees, up to one more level on steep
// slopes. The worst measured on llvmpipe is 2; every fault worth finding
// moves whole regions by tens of levels.
// Silhouette pixels are compared like any other: both passes rasterise the
// same triangles with the same matrices.
#include <gtest/gtest.h>

#include "glcaps/GlHeaders.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/OracleScene.h"
#include "tests/integration/ShadingScene.h"
#include "tests/support/NamedCase.h"
#include "tests/support/RawSlots.h"

namespace itest {
namespace {

constexpr int kTolerance = 3;

// The object's own setIgnoresColor, appended after the interface
// operations; a host reaches it by its position, as here.
constexpr int kSetIgnoresColorSlot = 66;

struct MaterialSettings {
    uint32_t color = 0xFFFFFF;
    bool ignoreColor = true;  // the factory's setting
    bool materialLighting = false;
    float diffuseFactor = 1.0f;
    float ambientFactor = 1.0f;
    float ambientOffset = 0.0f;
};

enum class Geometry { Sphere, PanelFacingAway };

struct OracleCase {
    const char* name;
    float modelAmbient[3];
    Light lights[3];
    MaterialSettings material;
    // What the oracle pass draws with: the material state the settings come
    // to, worked out by hand (the mapping of the file comment); white
    // ambient and diffuse unless given.
    FixedFunctionMaterial oracle = {};
    Geometry geometry = Geometry::Sphere;
    bool twoSided = false;
};

MaterialSettings colourUsed(uint32_t color, float k) {
    MaterialSettings m;
    m.color = color;
    m.ignoreColor = false;
    m.diffuseFactor = k;
    return m;
}

MaterialSettings materialLit(uint32_t color, float k, float f, float o) {
    MaterialSettings m = colourUsed(color, k);
    m.materialLighting = true;
    m.ambientFactor = f;
    m.ambientOffset = o;
    return m;
}

const Light kKey = directional(-0.5f, 0.6f, 0.7f, 0.8f, 0.8f, 0.8f);

const OracleCase kCases[] = {
    {"Directional", {0.1f, 0.1f, 0.1f}, {kKey, {}, {}}, {}},
    {"PointInFront",
     {0.05f, 0.05f, 0.05f},
     {positional(1.2f, 1.0f, -1.5f, 1, 1, 1, 1), {}, {}},
     {}},
    // The same position as above, given homogeneously.
    {"PointWithWTwo",
     {0.05f, 0.05f, 0.05f},
     {positional(2.4f, 2.0f, -3.0f, 2, 1, 1, 1), {}, {}},
     {}},
    // Aimed at the centre: a 90 degree cone holds the whole half-space in front.
    {"SpotWholePartInCone",
     {0.05f, 0.05f, 0.05f},
     {spot(positional(-2.0f, 1.5f, -1.0f, 1, 1, 0.9f, 0.8f), 2.0f, -1.5f, -2.6f, 90), {}, {}},
     {}},
    // At the eye, along the view; the sphere spans about 16 degrees.
    {"HeadlightSpotAtTheEye",
     {0.05f, 0.05f, 0.05f},
     {spot(positional(0, 0, 0, 1, 0.9f, 0.9f, 0.9f), 0, 0, -1, 45), {}, {}},
     {}},
    {"ThreeColouredLights",
     {0.05f, 0.05f, 0.05f},
     {directional(-0.8f, 0.3f, 0.5f, 0.9f, 0.1f, 0.1f),
      positional(1.5f, 1.2f, -1.8f, 1, 0.1f, 0.8f, 0.1f),
      spot(positional(0.5f, -2.0f, -1.5f, 1, 0.2f, 0.2f, 1.0f), -0.5f, 2.0f, -2.1f, 90)},
     {}},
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
    // C = (1, 1, 1): ambient C, diffuse 1 * C.
    {"WhiteColourUsed",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     colourUsed(0xFFFFFF, 1.0f),
     {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}}},
    // C = 128/255 = 0.50196 in each channel: ambient C, diffuse 1 * C.
    {"GreyColourUsed",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     colourUsed(0x808080, 1.0f),
     {{0.50196f, 0.50196f, 0.50196f}, {0.50196f, 0.50196f, 0.50196f}, {0, 0, 0}}},
    // Red is the low byte: C = (224, 64, 16) / 255 = (0.87843, 0.25098, 0.06275);
    // ambient C, diffuse 0.6 * C = (0.52706, 0.15059, 0.03765).
    {"SaturatedColourUsedDiffuseFactor",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     colourUsed(0x1040E0, 0.6f),
     {{0.87843f, 0.25098f, 0.06275f}, {0.52706f, 0.15059f, 0.03765f}, {0, 0, 0}}},
    // C = (1, 1, 1): ambient 1 * C, diffuse 1 * C, emission 0 * C.
    {"WhiteMaterialLighting",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     materialLit(0xFFFFFF, 1.0f, 1.0f, 0.0f),
     {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}}},
    // C = 0.50196: ambient 0.8 * C = 0.40157, diffuse 0.7 * C = 0.35137,
    // emission 0.1 * C = 0.05020.
    {"GreyMaterialLighting",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     materialLit(0x808080, 0.7f, 0.8f, 0.1f),
     {{0.40157f, 0.40157f, 0.40157f},
      {0.35137f, 0.35137f, 0.35137f},
      {0.05020f, 0.05020f, 0.05020f}}},
    // C = (0.87843, 0.25098, 0.06275): ambient 1.2 * C = (1.05412, 0.30118,
    // 0.07529), diffuse 0.6 * C = (0.52706, 0.15059, 0.03765), emission
    // 0.15 * C = (0.13176, 0.03765, 0.00941).
    {"SaturatedMaterialLighting",
     {0.35f, 0.35f, 0.35f},
     {kKey, {}, {}},
     materialLit(0x1040E0, 0.6f, 1.2f, 0.15f),
     {{1.05412f, 0.30118f, 0.07529f},
      {0.52706f, 0.15059f, 0.03765f},
      {0.13176f, 0.03765f, 0.00941f}}},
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

TQS_NAMED_CASE(OracleCase)

void applySettings(ShaderObject& material, const MaterialSettings& s) {
    material.setUseMaterialLighting(s.materialLighting);
    rawslots::callSlot<void, bool>(&material, kSetIgnoresColorSlot, s.ignoreColor);
    material.setDiffuseFactor(s.diffuseFactor);
    material.setAmbientFactor(s.ambientFactor);
    material.setAmbientOffset(s.ambientOffset);
    material.setUseMaterialSpecular(false);
    material.setTransparency(0.0f);
    material.setMaterialTransparency(0.0f);
}

class Oracle : public ::testing::TestWithParam<std::tuple<OracleCase, ProgramChoice>> {};

TEST_P(Oracle, MaterialMatchesFixedFunctionLighting) {
    const OracleCase& c = std::get<0>(GetParam());
    const ProgramChoice& program = std::get<1>(GetParam());
    ShaderObject& material = shadingMaterial("neutral", program.fallback);

    static const host::Mesh sphere = host::makeSphere(384, 192, 6.0f);
    static const host::Mesh panel = makePanel(96);
    Frame frame;
    frame.mesh = c.geometry == Geometry::Sphere ? &sphere : &panel;
    frame.yawDegrees = c.geometry == Geometry::PanelFacingAway ? 180.0f : 0.0f;
    frame.perspective = program.perspective;
    frame.color = c.material.color;

    applyLights(c.modelAmbient, c.lights, c.twoSided, false);
    applySettings(material, c.material);
    const image::Rgba8Image drawn = drawThroughMaterial(material, frame);
    applyFixedFunctionMaterial(c.oracle);
    const image::Rgba8Image oracle = drawFixedFunction(frame);
    glDisable(GL_LIGHTING);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    expectAgreement(std::string(c.name) + "." + program.name, drawn, "material", oracle,
                    "fixed-function", kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, Oracle,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::ValuesIn(kProgramChoices)),
                         tqs::test::CaseName());

}  // namespace
}  // namespace itest
