// Construction, the table order of the class-internal operations, and the
// material level's names and flags.
#include <cstdint>

#include "tests/glsl/GlslTestSupport.h"
#include "tests/support/RawSlots.h"

namespace glsltest {
namespace {

using fakegl::state;

class GlslObjectTest : public GlslTest {};

// Pins the state a fresh shader starts from, before any initialize. The constructor argument is
// only expected back in hostArg; the other values are fixed.
TEST_F(GlslObjectTest, TexEnvConstructionValues) {
    GlslTexEnvShader shader(42);
    EXPECT_STREQ(shader.renderers, "P10");
    EXPECT_STREQ(shader.vendor, "3Dlabs");
    EXPECT_STREQ(shader.shaderName, "DITexEnvShader");
    EXPECT_EQ(shader.hostArg, 42u);
    EXPECT_EQ(shader.textureService, nullptr);
    EXPECT_EQ(shader.owner.setInUse(), 0);
    EXPECT_EQ(shader.projectionVariant, 1);
    EXPECT_FALSE(shader.programBound);
    EXPECT_FLOAT_EQ(shader.parameters.specular, 0.8f);
    EXPECT_FLOAT_EQ(shader.parameters.shininess, 0.7f);
    EXPECT_FLOAT_EQ(shader.parameters.ambientFactor, 1.0f);
    EXPECT_FLOAT_EQ(shader.parameters.ambientOffset, 0.0f);
    EXPECT_FLOAT_EQ(shader.parameters.diffuseFactor, 1.0f);
    EXPECT_FLOAT_EQ(shader.parameters.defaultSpecular, 1.0f);
    EXPECT_FLOAT_EQ(shader.parameters.defaultShininess, 0.31f);
    EXPECT_FLOAT_EQ(shader.dispOffset(), 0.02f);
    EXPECT_TRUE(shader.ignoresColor());
    EXPECT_FALSE(shader.isBlended());
    EXPECT_FLOAT_EQ(shader.hostScalar(), 0.015f);
    EXPECT_TRUE(shader.hostFlagA());
    EXPECT_FALSE(shader.hostFlagB());
    EXPECT_EQ(shader.materialName, "AlloyMagnesium");
    // Every record in every set starts with program 0 and all locations at -1. The start value
    // matters: 0 is a valid uniform location, whereas GL silently ignores a write to -1.
    for (int s = 0; s < kProgramSetCount; ++s) {
        for (int v = 0; v < kProjectionVariantCount; ++v) {
            const SetProgram& p = shader.owner.set(s).record(v);
            EXPECT_EQ(p.program, 0u);
            for (int u = 0; u < kStdUniformCount; ++u) {
                EXPECT_EQ(p.location(static_cast<StdUniform>(u)), -1)
                    << stdUniformName(static_cast<StdUniform>(u)) << " set " << s << " variant "
                    << v;
            }
            for (GLint location : p.extraLocations) {
                EXPECT_EQ(location, -1);
            }
        }
    }
    for (int s = 0; s < kProgramSetCount; ++s) {
        for (const TextureSlot& slot : shader.owner.set(s).maps) {
            EXPECT_FALSE(slot.needed);
            EXPECT_FALSE(slot.loaded);
        }
    }
    // Construction filled the process-wide table through the fake's lookup.
    EXPECT_TRUE(glcaps::glslEntryPointsLoaded());
}

// The same object changes its answer once the string changes, so the result is not kept from
// construction. The three extensions named in the second string are not sufficient by themselves.
TEST_F(GlslObjectTest, SupportFollowsTheExtensionString) {
    GlslTexEnvShader shader(0);
    EXPECT_TRUE(shader.isSupported());
    state().extensions = "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader";
    EXPECT_FALSE(shader.isSupported());
}

// Being blended follows from the stored factor: setting 0 turns it off again, with no separate
// flag to reset.
TEST_F(GlslObjectTest, BlendFactorOneMinusSrcAlphaStillCountsAsBlended) {
    GlslTexEnvShader shader(0);
    shader.setBlendFactor(GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(shader.isBlended());
    EXPECT_EQ(shader.blendFactor(), static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    shader.setBlendFactor(0);
    EXPECT_FALSE(shader.isBlended());
}

// The result of end reports whether errors were pending, not whether a program was bound. The
// first call finds two, clears both and returns false; the second finds none and returns true.
// With nothing bound, no unbind is issued.
TEST_F(GlslObjectTest, EndWithNoProgramOnlyDrainsErrors) {
    GlslTexEnvShader shader(0);
    state().pendingErrors = {GL_INVALID_ENUM, GL_INVALID_VALUE};
    fakegl::clearCalls();
    EXPECT_FALSE(shader.end());
    EXPECT_TRUE(state().pendingErrors.empty());
    EXPECT_EQ(fakegl::countOf("glUseProgramObjectARB"), 0);
    EXPECT_TRUE(shader.end());
}

TEST_F(GlslObjectTest, InvalidateSelectsOrthographicVariantOnly) {
    GlslTexEnvShader shader(0);
    // Construction already selects variant 1, so the test moves to 0 first; otherwise the check
    // after invalidate would pass even if it changed nothing.
    shader.projectionVariant = 0;
    shader.invalidate();
    EXPECT_EQ(shader.projectionVariant, 1);
    EXPECT_FALSE(shader.upToDate);
    EXPECT_TRUE(shader.invalidated);
}

// The flag starts false, and setMaterialName clears it only when the new name differs from the
// stored one. Setting the same name again therefore costs no rebuild of whatever depends on the
// flag.
TEST_F(GlslObjectTest, MaterialNameChangeFlag) {
    TestMaterialShader shader;
    EXPECT_FALSE(shader.isUpToDate());
    shader.markUpToDate();
    EXPECT_TRUE(shader.isUpToDate());
    shader.setMaterialName("AlloyMagnesium");  // the current name
    EXPECT_TRUE(shader.isUpToDate());
    shader.setMaterialName("PlasticMT11040");
    EXPECT_FALSE(shader.isUpToDate());
    EXPECT_EQ(shader.materialName, "PlasticMT11040");
    // The base class's own flag is not what the material level reports.
    EXPECT_FALSE(shader.upToDate);
}

// Whether a name was given is held in its own flag, since an empty programName looks the same
// before and after the call.
TEST_F(GlslObjectTest, EmptyProgramNameStillCountsAsSet) {
    TestMaterialShader shader;
    EXPECT_FALSE(shader.programNameSet);
    shader.setProgramName("");
    EXPECT_TRUE(shader.programNameSet);
    EXPECT_EQ(shader.programName, "");
}

TEST_F(GlslObjectTest, NullNamesCountAsEmpty) {
    TestMaterialShader shader;
    // Marked first so that the later false result can only come from the name change: null is
    // stored as "", which differs from the name set at construction.
    shader.markUpToDate();
    shader.setMaterialName(nullptr);
    EXPECT_EQ(shader.materialName, "");
    EXPECT_FALSE(shader.isUpToDate());
    shader.setProgramName(nullptr);
    EXPECT_TRUE(shader.programNameSet);
    EXPECT_EQ(shader.programName, "");
}

// Program files and a texture service are both supplied, so the failures come from the material
// level itself and not from missing input. Its end returns false even with no error pending,
// unlike the leaf's, and none of the three operations reaches GL.
TEST_F(GlslObjectTest, MaterialLevelDrawsNothing) {
    writeTestPrograms(allStandardUniforms());
    TestMaterialShader shader;
    shader.textureService = &textures;
    fakegl::clearCalls();
    const std::vector<float> view = viewMatrix(0, 0, 1);
    EXPECT_FALSE(shader.initialize(dir->root().c_str()));
    EXPECT_FALSE(shader.begin(0xFFFFFF, nullptr, view.data(), 0, true, nullptr, 0));
    EXPECT_FALSE(shader.end());
    EXPECT_TRUE(fakegl::callNames().empty());
    EXPECT_TRUE(textures.requests.empty());
}

using rawslots::slotOfMember;

// Slots count from 0, so reserved62 sits in slot 61 and the first class-internal operation in 62.
// An override keeps the slot of the function it overrides, which is why the leaf's initialize,
// begin and setDoubleSided have low numbers. New virtual functions take the next slots in
// declaration order: adding one just before dispOffset would move it from 64 to 65 and
// setHostScalar from 67 to 68, breaking any caller that goes by slot number.
TEST(GlslTableOrder, ClassInternalOperationsFollowTheInterface) {
    EXPECT_EQ(slotOfMember(&ShaderObject::reserved62), 61);
    EXPECT_EQ(slotOfMember(&GlslTexEnvShader::initialize), 2);
    EXPECT_EQ(slotOfMember(&GlslTexEnvShader::begin), 3);
    EXPECT_EQ(slotOfMember(&GlslTexEnvShader::setDoubleSided), 28);
    EXPECT_EQ(slotOfMember(&TestShaderObject::loadTextures), 62);
    EXPECT_EQ(slotOfMember(&TestShaderObject::lookUpExtraUniforms), 63);
    EXPECT_EQ(slotOfMember(&GlslShaderObject::dispOffset), 64);
    EXPECT_EQ(slotOfMember(&GlslShaderObject::setDispOffset), 65);
    EXPECT_EQ(slotOfMember(&GlslShaderObject::setIgnoresColor), 66);
    // The material class's own addition comes straight after the last slot of its base, 66, so a
    // virtual function added to the base shifts this one too.
    EXPECT_EQ(slotOfMember(&GlslMaterialShader::setHostScalar), 67);
}

}  // namespace
}  // namespace glsltest
