// The environment reflection of all four programs, in eye space: a flat
// mirror-like panel (flat normal map) in front of a cube map whose faces are
// plain, distinct colours, turned by a table of model rotations while the
// camera stays put. The centre pixel must show the face that the eye-space
// reflection of the panel's normal points to, the one OpenGL's own
// reflection-map texture generation would pick.
#include <gtest/gtest.h>

#include <cmath>

#include "glcaps/GlHeaders.h"
#include "tests/integration/MesaHost.h"
#include "tests/integration/ShadingScene.h"
#include "tests/support/NamedCase.h"

namespace itest {
namespace {

enum Face { PosX, NegX, PosY, NegY, PosZ, NegZ };
const char* const kFaceNames[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

// variants/mirror's cube map: each channel 0 or 255 (+X red, -X cyan,
// +Y green, -Y magenta, +Z blue, -Z yellow). -1 for any other colour.
int faceOf(const uint8_t* p) {
    const bool r = p[0] > 127, g = p[1] > 127, b = p[2] > 127;
    const int code = (r ? 4 : 0) + (g ? 2 : 0) + (b ? 1 : 0);
    switch (code) {
        case 4:
            return PosX;
        case 3:
            return NegX;
        case 2:
            return PosY;
        case 5:
            return NegY;
        case 1:
            return PosZ;
        case 6:
            return NegZ;
        default:
            return -1;
    }
}

// The view ray through the centre is u = (0, 0, -1) in eye space under both
// projections; the panel's normal there is n = Ry(yaw) Rx(pitch) (0, 0, 1) =
// (sin(yaw) cos(pitch), -sin(pitch), cos(yaw) cos(pitch)), and the reflected
// ray r = u - 2 (n.u) n picks the face of its largest component. Worked by
// hand for each row:
struct Rotation {
    const char* name;
    float yaw, pitch;
    Face expected;
};
const Rotation kRotations[] = {
    // n = (0, 0, 1): r = (0, 0, 1).
    {"Facing", 0, 0, PosZ},
    // n = (0.5, 0, 0.866): r = (0.866, 0, 0.5).
    {"Yaw30", 30, 0, PosX},
    // n = (-0.5, 0, 0.866): r = (-0.866, 0, 0.5).
    {"YawMinus30", -30, 0, NegX},
    // n = (0, 0.5, 0.866): r = (0, 0.866, 0.5).
    {"PitchMinus30", 0, -30, PosY},
    // n = (0, -0.5, 0.866): r = (0, -0.866, 0.5).
    {"Pitch30", 0, 30, NegY},
    // n = (0.985, 0, 0.174): r = (0.342, 0, -0.940), past the silhouette of
    // the +Z face into the one behind the panel.
    {"Yaw80", 80, 0, NegZ},
    // n = (0.383, 0.643, 0.663): r = (0.508, 0.853, -0.121).
    {"Yaw30PitchMinus40", 30, -40, PosY},
};

TQS_NAMED_CASE(Rotation)

class Reflection : public ::testing::TestWithParam<std::tuple<Rotation, ProgramChoice>> {};

TEST_P(Reflection, CentreShowsTheFaceOfTheEyeSpaceReflection) {
    const Rotation& rotation = std::get<0>(GetParam());
    const ProgramChoice& program = std::get<1>(GetParam());
    ShaderObject& material = shadingMaterial("mirror", program.fallback);

    // Darkness but for the reflection, made strong enough to saturate, so the
    // centre pixel is the face colour itself.
    glMatrixMode(GL_MODELVIEW);
    const float black[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    for (int i = 0; i < 3; ++i) {
        glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
    }
    material.setUseMaterialSpecular(true);
    material.setSpecular(5.0f);
    material.setShininess(5.0f);

    static const host::Mesh panel = makePanel(8);
    Frame frame;
    frame.mesh = &panel;
    frame.perspective = program.perspective;
    frame.yawDegrees = rotation.yaw;
    frame.pitchDegrees = rotation.pitch;
    const image::Rgba8Image img = drawThroughMaterial(material, frame);
    const uint8_t* centre = img.at(kSize / 2, kSize / 2);
    const int face = faceOf(centre);
    EXPECT_EQ(face, rotation.expected)
        << "centre pixel " << +centre[0] << "," << +centre[1] << "," << +centre[2] << " is face "
        << (face < 0 ? "(none)" : kFaceNames[face]) << ", expected "
        << kFaceNames[rotation.expected];
}

INSTANTIATE_TEST_SUITE_P(Rotations, Reflection,
                         ::testing::Combine(::testing::ValuesIn(kRotations),
                                            ::testing::ValuesIn(kProgramChoices)),
                         tqs::test::CaseName());

}  // namespace
}  // namespace itest
