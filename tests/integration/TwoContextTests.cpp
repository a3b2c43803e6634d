// A host with two viewers: two rendering contexts sharing their objects.
// Both draw with the one pair of programs of their share group, and going
// back and forth between them builds nothing.
#include <gtest/gtest.h>

#include <memory>

#include "glcaps/GlHeaders.h"
#include "tests/integration/MesaHost.h"

namespace itest {
namespace {

// Draws one material by turns in two contexts that share objects, and asks GL which program begin
// makes current and how many programs are alive. The first round records both answers; the three
// later rounds must meet the same names, and the final count must equal the first. The context
// made current before each draw decides where the material and the queries work.
TEST(TwoContexts, BothDrawWithTheGroupsProgramsAndAlternatingBuildsNone) {
    host::OffscreenContext& first = mainContext();
    std::string error;
    std::unique_ptr<host::OffscreenContext> second =
        host::OffscreenContext::create(kSize, kSize, &first, error);
    ASSERT_TRUE(second) << error;

    first.makeCurrent();
    host::HostTextureService service;
    ShaderObject* m = newGlslMaterial(service);
    ASSERT_TRUE(m->isSupported());
    ASSERT_TRUE(m->initialize(dataDir().c_str()));
    m->setUseMaterialLighting(true);
    // Taken after initialize, so a map loaded later by any draw, in either context, raises the
    // count checked at the end.
    const size_t texturesAfterInitialize = service.requests().size();

    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    host::OffscreenContext* contexts[2] = {&first, second.get()};
    GLuint programs[2] = {0, 0};
    int liveAfterFirstRound = 0;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(contexts[i]->makeCurrent());
            DrawSetup setup;
            const image::Rgba8Image img = drawFrame(*m, setup);
            EXPECT_GT(coverage(img, setup.background), 0.3)
                << "context " << i << " round " << round;
            EXPECT_GT(meanColour(img, 56, 56, 72, 72).luminance(), 60.0) << "context " << i;

            // Nothing is drawn between this begin and end; the pair only exposes the program in
            // use.
            ASSERT_TRUE(m->begin(0xFFFFFF, identity, identity, 0, true, nullptr, 0));
            const GLuint program = currentProgram();
            m->end();
            if (round == 0) {
                programs[i] = program;
            } else {
                EXPECT_EQ(program, programs[i]) << "context " << i << " round " << round;
            }
        }
        if (round == 0) {
            // Counted once both contexts have drawn, so a second pair built for the other viewer
            // would already show as 4.
            liveAfterFirstRound = liveProgramCount();
        }
    }
    // Names can be compared because sharing contexts have one name space; without sharing, equal
    // numbers could mean different programs.
    EXPECT_EQ(programs[0], programs[1]) << "the second viewer has programs of its own";
    EXPECT_EQ(liveAfterFirstRound, 2) << "one pair for the group";
    EXPECT_EQ(liveProgramCount(), liveAfterFirstRound) << "alternating built new programs";
    EXPECT_EQ(service.requests().size(), texturesAfterInitialize)
        << "the maps are loaded once and shared by both contexts";
    // The second context is destroyed on return, so it must not be the current one by then.
    first.makeCurrent();
}

}  // namespace
}  // namespace itest
