// The GLSL object (mode 1) on Wine's OpenGL over Mesa, driven only through
// its table: support check, initialization on the demo data with a
// hand-made texture service, drawing with read-back, the uniforms that reach
// the bound program, bool words of which only the low byte counts, and two
// windows with two rendering contexts.
#include <windows.h>

#include <GL/gl.h>

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GlEntryPoints.h"
#include "GlWindow.h"
#include "HandMadeTextureService.h"
#include "PluginModule.h"
#include "RawObject.h"
#include "Scene.h"
#include "TestSettings.h"

namespace {

constexpr int kSize = 128;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kGreen = 0x0000FF00;
constexpr uint32_t kGlslMode = 1;

class GlslObjectTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(window_.failure(), "");
        ASSERT_EQ(plugin().failure(), "");
        ASSERT_TRUE(gl_.resolve());
        object_ = plugin().create(0x1234, kGlslMode);
        ASSERT_NE(object_, nullptr);
        raw::writeMember<const void*>(object_, raw::kTextureServiceOffset, &service_);
        ASSERT_TRUE(raw::callBool(object_, raw::kIsSupported));
        ASSERT_TRUE(raw::callBool(object_, raw::kInitialize, settings::dataDirectory().c_str()));
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // begin with the scene's view matrix; the unused arguments get values a
    // careless library would trip over.
    bool begin(uint32_t color, raw::Word perspective) {
        float view[16];
        currentViewMatrix(view);
        const float aux[16] = {};
        const float box[6] = {-1, -1, -1, 1, 1, 1};
        return raw::callBool(object_, raw::kBegin, color, static_cast<const float*>(aux),
                             static_cast<const float*>(view), raw::Word{0xCDCDCDCD}, perspective,
                             static_cast<const float*>(box), raw::Word{0xCDCDCDCD});
    }

    bool end() { return raw::callBool(object_, raw::kEnd); }

    // One frame of the tile in the current window with the material.
    std::vector<uint8_t> drawFrame(const GlWindow& window, uint32_t color) {
        setUpScene(window.width(), window.height());
        EXPECT_TRUE(begin(color, raw::Word{1}));
        drawTile(gl_);
        EXPECT_TRUE(end());
        return window.readBackBuffer();
    }

    float uniform(const char* name, int component = 0) {
        GLuint program = currentProgram();
        GLint location = gl_.getUniformLocation(program, name);
        EXPECT_GE(location, 0) << name;
        float values[16] = {};
        if (location >= 0) {
            gl_.getUniformfv(program, location, values);
        }
        return values[component];
    }

    GlWindow window_{kSize, kSize, "glsl"};
    GlEntryPoints gl_;
    HandMadeTextureService service_;
    void* object_ = nullptr;
};

TEST_F(GlslObjectTest, InitializeLoadsEachMapOnceThroughTheHandedOverService) {
    const std::string textures = settings::dataDirectory() + "\\textures\\";
    for (const ServiceCall& call : service_.calls) {
        EXPECT_EQ(call.flags, 0u) << call.path;
        EXPECT_EQ(call.path.compare(0, textures.size(), textures), 0) << call.path;
        EXPECT_EQ(call.context, window_.renderingContext()) << call.path;
    }
    const struct {
        const char* suffix;
        int slot;
        uint32_t target;
    } maps[] = {
        {"\\PlasticMT11040\\diffusemap.dds", 3, GL_TEXTURE_2D},
        {"\\PlasticMT11040\\normalmap.dds", 3, GL_TEXTURE_2D},
        {"\\PlasticMT11040\\cubemap.dds", 7, GL_TEXTURE_CUBE_MAP},
    };
    for (const auto& map : maps) {
        std::vector<ServiceCall> calls = service_.callsEndingWith(map.suffix);
        ASSERT_EQ(calls.size(), 1u) << map.suffix;
        EXPECT_EQ(calls[0].slot, map.slot) << map.suffix;
        EXPECT_NE(calls[0].texture, 0u) << map.suffix;
        EXPECT_EQ(calls[0].target, map.target) << map.suffix;
    }
    // The illumination map: the first name that loads ends the search.
    std::vector<ServiceCall> illumination;
    for (const char* name :
         {"\\bumpShaders\\specilluminationmap_ogl.dds", "\\bumpShaders\\specilluminationmap.dds",
          "\\bumpShaders\\specilluminationmap.bmp"}) {
        for (const ServiceCall& call : service_.callsEndingWith(name)) {
            illumination.push_back(call);
        }
    }
    ASSERT_FALSE(illumination.empty());
    EXPECT_NE(illumination.back().texture, 0u);
    size_t loaded = 0;
    for (const ServiceCall& call : service_.calls) {
        loaded += call.texture != 0 ? 1 : 0;
    }
    EXPECT_EQ(loaded, 4u);
    EXPECT_EQ(service_.unexpectedCalls, 0);
}

TEST_F(GlslObjectTest, DrawnTileShowsTheMaterial) {
    std::vector<uint8_t> shaded = drawFrame(window_, kRed);
    PictureStats stats = measureCentre(shaded, kSize, kSize);
    EXPECT_GT(stats.coveredFraction, 0.95);
    // The grain of the normal map and the highlights make a textured surface,
    // not one flat colour.
    EXPECT_GT(stats.luminanceSpread, 2.0);

    // The same tile with the fixed-function pipeline, unlit: plain white.
    setUpScene(kSize, kSize);
    drawTile(gl_);
    std::vector<uint8_t> plain = window_.readBackBuffer();
    savePicture("material", shaded, kSize, kSize);
    savePicture("fixed_function", plain, kSize, kSize);
    PictureStats plainStats = measureCentre(plain, kSize, kSize);
    EXPECT_GT(plainStats.meanRgb[0], 250.0);
    EXPECT_LT(plainStats.luminanceSpread, 1.0);
    EXPECT_GT(meanCentreDifference(shaded, plain, kSize, kSize), 8.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The programs write 1 - transparency into alpha, which the read-back shows.
TEST_F(GlslObjectTest, TransparencyReachesTheFramebufferAlpha) {
    const struct {
        float transparency;
        double alpha;
    } cases[] = {{0.0f, 255.0}, {0.25f, 191.25}, {0.5f, 127.5}, {1.0f, 0.0}};
    for (const auto& c : cases) {
        raw::call<void>(object_, raw::kSetTransparency, c.transparency);
        PictureStats stats = measureCentre(drawFrame(window_, kRed), kSize, kSize);
        EXPECT_NEAR(stats.meanAlpha, c.alpha, 1.5) << c.transparency;
    }
}

// Material lighting off (the word 0x100, false by its low byte) ignores the
// colour; on, the colour tints the material.
TEST_F(GlslObjectTest, MaterialLightingWordDecidesWhetherTheColourCounts) {
    raw::call<void>(object_, raw::kSetUseMaterialLighting, raw::Word{0x100});
    std::vector<uint8_t> red = drawFrame(window_, kRed);
    std::vector<uint8_t> green = drawFrame(window_, kGreen);
    EXPECT_LT(meanDifference(red, green), 0.01);

    raw::call<void>(object_, raw::kSetUseMaterialLighting, raw::Word{1});
    PictureStats redStats = measureCentre(drawFrame(window_, kRed), kSize, kSize);
    PictureStats greenStats = measureCentre(drawFrame(window_, kGreen), kSize, kSize);
    EXPECT_GT(redStats.meanRgb[0], 2.0 * redStats.meanRgb[1]);
    EXPECT_GT(greenStats.meanRgb[1], 2.0 * greenStats.meanRgb[0]);
}

TEST_F(GlslObjectTest, BeginUploadsTheObjectsValuesToTheBoundProgram) {
    setUpScene(kSize, kSize);
    ASSERT_TRUE(begin(kRed, raw::Word{1}));
    ASSERT_NE(currentProgram(), 0u);
    // The constructor's shininess level 0.31 as an exponent: 0.31 x 128 =
    // 39.68; its specular level 0.8 as a scale: 0.8 x 1.75 = 1.4.
    EXPECT_FLOAT_EQ(uniform("specularMaterial", 0), 1.0f);
    EXPECT_FLOAT_EQ(uniform("specularMaterial", 3), 39.68f);
    EXPECT_FLOAT_EQ(uniform("zUnitVec", 2), 1.0f);
    EXPECT_FLOAT_EQ(uniform("specularScale"), 1.4f);
    EXPECT_FLOAT_EQ(uniform("shininess"), 0.7f);
    EXPECT_FLOAT_EQ(uniform("dispOffset"), 0.02f);
    EXPECT_FLOAT_EQ(uniform("transparency"), 1.0f);
    EXPECT_FLOAT_EQ(uniform("doubleSided"), 0.0f);
    // Initial flags: the material colour is white whatever the colour word,
    // and the ambient light is the scene's light-model ambient, untinted (no
    // light adds its own).
    EXPECT_FLOAT_EQ(uniform("matColor", 1), 1.0f);
    EXPECT_FLOAT_EQ(uniform("ambientLight", 0), 0.15f);
    EXPECT_TRUE(end());
    EXPECT_EQ(currentProgram(), 0u);
}

TEST_F(GlslObjectTest, MaterialSpecularWordUsesOnlyItsLowByte) {
    const struct {
        raw::Word useMaterialSpecular;
        float level;     // specularMaterial rgb
        float exponent;  // specularMaterial w
    } cases[] = {
        // Off: the defaults, level 1 and exponent 0.31 x 128 = 39.68. On:
        // the values set below, level 0.5 and exponent 0.25 x 128 = 32.
        {0x100, 1.0f, 39.68f},
        {0x001, 0.5f, 32.0f},
        {0xFF00, 1.0f, 39.68f},
        {0x201, 0.5f, 32.0f},
    };
    raw::call<void>(object_, raw::kSetSpecular, 0.5f);
    raw::call<void>(object_, raw::kSetShininess, 0.25f);
    for (const auto& c : cases) {
        raw::call<void>(object_, raw::kSetUseMaterialSpecular, c.useMaterialSpecular);
        setUpScene(kSize, kSize);
        ASSERT_TRUE(begin(kRed, raw::Word{1}));
        EXPECT_FLOAT_EQ(uniform("specularMaterial", 0), c.level) << c.useMaterialSpecular;
        EXPECT_FLOAT_EQ(uniform("specularMaterial", 3), c.exponent) << c.useMaterialSpecular;
        EXPECT_FLOAT_EQ(uniform("specularScale"), 0.875f);
        EXPECT_FLOAT_EQ(uniform("shininess"), 0.25f);
        EXPECT_TRUE(end());
    }
}

TEST_F(GlslObjectTest, DoubleSidedActsAtOnceOnTheBoundProgram) {
    const struct {
        raw::Word flag;
        float value;
    } cases[] = {{0x001, -1.0f}, {0x100, 0.0f}, {0x101, -1.0f}, {0x000, 0.0f}};
    setUpScene(kSize, kSize);
    ASSERT_TRUE(begin(kRed, raw::Word{1}));
    for (const auto& c : cases) {
        raw::call<void>(object_, raw::kSetDoubleSided, c.flag);
        EXPECT_FLOAT_EQ(uniform("doubleSided"), c.value) << c.flag;
    }
    EXPECT_TRUE(end());
    // Two-sided lighting in the OpenGL state reaches the program at begin.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    ASSERT_TRUE(begin(kRed, raw::Word{1}));
    EXPECT_FLOAT_EQ(uniform("doubleSided"), -1.0f);
    EXPECT_TRUE(end());
}

TEST_F(GlslObjectTest, PerspectiveWordPicksTheProgramByItsLowByte) {
    setUpScene(kSize, kSize);
    ASSERT_TRUE(begin(kRed, raw::Word{1}));
    GLuint perspective = currentProgram();
    ASSERT_TRUE(end());
    ASSERT_TRUE(begin(kRed, raw::Word{0}));
    GLuint orthographic = currentProgram();
    ASSERT_TRUE(end());
    ASSERT_NE(perspective, 0u);
    ASSERT_NE(orthographic, 0u);
    EXPECT_NE(perspective, orthographic);

    const struct {
        raw::Word word;
        GLuint program;
    } cases[] = {{0x100, orthographic}, {0x201, perspective}, {0xFF00, orthographic}};
    for (const auto& c : cases) {
        ASSERT_TRUE(begin(kRed, c.word));
        EXPECT_EQ(currentProgram(), c.program) << c.word;
        // suspend leaves the program, resume binds the same one again.
        raw::call<void>(object_, raw::kSuspend);
        EXPECT_EQ(currentProgram(), 0u);
        raw::call<void>(object_, raw::kResume);
        EXPECT_EQ(currentProgram(), c.program) << c.word;
        EXPECT_TRUE(end());
    }
}

// A second view with its own window and context (sharing textures, as a
// viewer's views do): the object builds programs for it, draws the same
// picture there, and the first context keeps working.
TEST_F(GlslObjectTest, TwoWindowsWithTwoContextsDrawTheSameMaterial) {
    std::vector<uint8_t> first = drawFrame(window_, kRed);
    size_t serviceCalls = service_.calls.size();

    GlWindow second(kSize, kSize, "glsl second", window_.renderingContext());
    ASSERT_EQ(second.failure(), "");
    ASSERT_EQ(wglGetCurrentContext(), second.renderingContext());
    std::vector<uint8_t> inSecond = drawFrame(second, kRed);
    PictureStats stats = measureCentre(inSecond, kSize, kSize);
    EXPECT_GT(stats.coveredFraction, 0.95);
    EXPECT_GT(stats.luminanceSpread, 2.0);
    EXPECT_LT(meanDifference(first, inSecond), 0.5);
    // Maps are loaded once per object, not per context.
    EXPECT_EQ(service_.calls.size(), serviceCalls);

    ASSERT_TRUE(window_.makeCurrent());
    std::vector<uint8_t> again = drawFrame(window_, kRed);
    EXPECT_LT(meanDifference(first, again), 0.5);
    ASSERT_TRUE(second.makeCurrent());
    std::vector<uint8_t> secondAgain = drawFrame(second, kRed);
    EXPECT_LT(meanDifference(first, secondAgain), 0.5);
    ASSERT_TRUE(window_.makeCurrent());
}

}  // namespace
