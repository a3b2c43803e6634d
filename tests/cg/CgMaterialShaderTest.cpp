// CgMaterialShader and the construction of CgTexBumpShader: names, host
// properties, the material-changed flag, and the positions of the
// class-internal operations in the table.
#include <cstring>

#include "cg/CgTexBumpShader.h"
#include "tests/cg/CgTestObjects.h"
#include "tests/cg/CgTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/RawSlots.h"

namespace cgtest {
namespace {

// The material is constructed but not initialised, so the tests see the values its constructor
// gives and can change them one at a time.
class CgMaterialShaderTest : public CgTest {
  protected:
    TestMaterial material;
};

TEST_F(CgMaterialShaderTest, DrawsNothingAndCallsNothing) {
    material.textureService = &textures;
    // A texture service and a pair of orthographic programs are in place, so the refusals below do
    // not come from missing files or a missing loader.
    writeProgram("kv_ortho_TexBumpv.cg", mainParams({"WorldViewProj"}));
    writeProgram("kv_ortho_TexBumpp.cg", mainParams({"NormalMap"}));
    fakegl::clearCalls();
    EXPECT_FALSE(material.initialize(dataDir.c_str()));
    EXPECT_FALSE(beginDraw(material, 0x00FFFFFFu, true));
    EXPECT_FALSE(material.end());
    material.suspend();
    material.resume();
    material.setColor(0x00FFFFFFu);
    // The log was emptied just before initialize, so it covers the refused calls as well as
    // suspend, resume and setColor.
    EXPECT_TRUE(fakegl::callNames().empty());
    EXPECT_TRUE(textures.requests.empty());
}

TEST_F(CgMaterialShaderTest, HostPropertiesAtConstruction) {
    EXPECT_TRUE(material.hostFlagA());
    EXPECT_FALSE(material.hostFlagB());
    EXPECT_TRUE(material.ignoresColor());
    EXPECT_EQ(material.hostScalar(), 0.015f);
    uint32_t bits = 0;
    float scalar = material.hostScalar();
    std::memcpy(&bits, &scalar, 4);
    // The bit pattern of 0.015f. The host reads this value as a float, so it is pinned to the last
    // bit; memcpy gets at the bits without breaking the aliasing rules.
    EXPECT_EQ(bits, 0x3C75C28Fu);
    EXPECT_FALSE(material.colorSumEnabled);
    EXPECT_TRUE(material.diffuseMapEnabled);
    EXPECT_EQ(material.materialName, "AlloyMagnesium");
    EXPECT_FALSE(material.programNameSet);

    material.setHostScalar(0.08f);
    EXPECT_EQ(material.hostScalar(), 0.08f);
    // In this class both getters answer with the stored value. CgTexBumpShader overrides that and
    // answers true to both, as the construction test further down shows.
    material.hostFlagAValue = false;
    material.hostFlagBValue = true;
    EXPECT_FALSE(material.hostFlagA());
    EXPECT_TRUE(material.hostFlagB());
}

TEST_F(CgMaterialShaderTest, MaterialNameChangesRaiseTheFlag) {
    EXPECT_FALSE(material.isUpToDate());
    material.markUpToDate();
    EXPECT_TRUE(material.isUpToDate());

    struct Step {
        const char* name;
        bool upToDate;
    };
    // Each step starts with the flag raised, because the loop marks the object again at its end.
    // The flag therefore drops on a real change of name alone: setting "PlasticMT11040" twice
    // clears it the first time and leaves it the second. An empty name is a change like another.
    const Step steps[] = {{"AlloyMagnesium", true},  // same name: nothing changes
                          {"PlasticMT11040", false},
                          {"PlasticMT11040", true},
                          {"", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        material.setMaterialName(step.name);
        EXPECT_EQ(material.isUpToDate(), step.upToDate);
        EXPECT_EQ(material.materialName, step.name);
        material.markUpToDate();
    }
    // invalidate leaves the flag alone.
    material.invalidate();
    EXPECT_TRUE(material.isUpToDate());
}

struct ProgramNameCase {
    const char* name;
    const char* programName;
    const char* vertex;
    const char* fragment;
    const char* orthoVertex;
    const char* orthoFragment;
};
TQS_NAMED_CASE(ProgramNameCase)

class CgProgramNameTest : public CgMaterialShaderTest,
                          public testing::WithParamInterface<ProgramNameCase> {};

// The name goes between a prefix and the letter of the program kind: "Bump" gives kv_Bumpv.cg and
// kv_Bumpp.cg, and kv_ortho_ in front for the orthographic pair. An empty name is accepted, counts
// as set and leaves just the fixed parts, as in kv_v.cg.
TEST_P(CgProgramNameTest, DerivesFourFileNames) {
    const ProgramNameCase& c = GetParam();
    material.setProgramName(c.programName);
    EXPECT_TRUE(material.programNameSet);
    EXPECT_EQ(material.programVertexFile, c.vertex);
    EXPECT_EQ(material.programFragmentFile, c.fragment);
    EXPECT_EQ(material.programOrthoVertexFile, c.orthoVertex);
    EXPECT_EQ(material.programOrthoFragmentFile, c.orthoFragment);
}

INSTANTIATE_TEST_SUITE_P(Names, CgProgramNameTest,
                         testing::Values(ProgramNameCase{"Bump", "Bump", "kv_Bumpv.cg",
                                                         "kv_Bumpp.cg", "kv_ortho_Bumpv.cg",
                                                         "kv_ortho_Bumpp.cg"},
                                         ProgramNameCase{"Empty", "", "kv_v.cg", "kv_p.cg",
                                                         "kv_ortho_v.cg", "kv_ortho_p.cg"}),
                         tqs::test::CaseName());

TEST(CgTexBumpConstruction, NamesAndHostProperties) {
    CgTexBumpShader shader(42);
    EXPECT_EQ(shader.hostArg, 42u);
    EXPECT_STREQ(shader.renderers, "NV20;NV25;NV30");
    EXPECT_STREQ(shader.vendor, "NVIDIA");
    EXPECT_STREQ(shader.shaderName, "DIWoodBeech");
    float scalar = shader.hostScalar();
    uint32_t bits = 0;
    std::memcpy(&bits, &scalar, 4);
    // The bit pattern of 0.2f, the scalar of a newly built object until setHostScalar replaces it.
    EXPECT_EQ(bits, 0x3E4CCCCDu);
    EXPECT_TRUE(shader.hostFlagC());
    // This flag does follow its stored value, so the false that Factory.cpp stores in it reaches
    // the host.
    shader.hostFlagCValue = false;
    EXPECT_FALSE(shader.hostFlagC());
    // Both answer true whatever is stored.
    shader.hostFlagAValue = false;
    shader.hostFlagBValue = false;
    EXPECT_TRUE(shader.hostFlagA());
    EXPECT_TRUE(shader.hostFlagB());
    EXPECT_TRUE(shader.ignoresColor());
    EXPECT_FALSE(shader.isUpToDate());
    EXPECT_FALSE(shader.upToDate);
    EXPECT_TRUE(shader.invalidated);
    // The constructor leaves the loader null; it has to be set from outside before textures can be
    // loaded.
    EXPECT_EQ(shader.textureService, nullptr);
}

using rawslots::slotOfMember;

TEST(CgTable, ClassInternalOperationsFollowTheInterface) {
    // The host calls by position, so operations that the classes add for themselves must come
    // after the whole interface. A new virtual operation placed before or among the interface's
    // would shift the later slots and make the host call the wrong function.
    EXPECT_EQ(slotOfMember(&CgShaderObject::setPerspective), kInterfaceOperationCount);
    EXPECT_EQ(slotOfMember(&CgMaterialShader::setHostScalar), kInterfaceOperationCount + 1);
    // Overrides keep the positions of the interface.
    EXPECT_EQ(slotOfMember(&CgTexBumpShader::initialize), 2);
    EXPECT_EQ(slotOfMember(&CgTexBumpShader::begin), 3);
    // Slots count from 0, and these two lie far down the table, so an operation inserted or
    // removed anywhere before them shows up here.
    EXPECT_EQ(slotOfMember(&CgTexBumpShader::invalidate), 33);
    EXPECT_EQ(slotOfMember(&CgTexBumpShader::hostFlagC), 34);
}

}  // namespace
}  // namespace cgtest
