// The material's uniform and map names stand in the library (glsl/) and, as
// a copy, in host/preview/MaterialNames.h, from which tqs-preview's data
// check and map report and the Mesa benchmarks' hand-built initialize take
// theirs. This holds the copy against the library as it runs: the uniforms
// it looks up and the map files it asks for, in order.
#include <string>
#include <vector>

#include "common/Paths.h"
#include "host/preview/MaterialNames.h"
#include "tests/glsl/GlslTestSupport.h"

namespace {

using namespace glsltest;

class MaterialNamesTest : public GlslTest {
  protected:
    void SetUp() override {
        GlslTest::SetUp();
        shader = std::make_unique<GlslTexEnvShader>(3);
        shader->textureService = &textures;
        shader->setMaterialName("PlasticMT11040");
        shader->setProgramName("Bump");
        writeTexEnvPrograms("Bump", texEnvUniforms());
    }

    std::unique_ptr<GlslTexEnvShader> shader;
};

TEST_F(MaterialNamesTest, UniformsAreTheOnesTheLibraryLooksUp) {
    textures.acceptAll = true;
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    // The lookups in the first program built, in the order made.
    std::vector<std::string> lookedUp;
    double program = -1;
    for (const fakegl::Call& call : fakegl::state().calls) {
        if (call.fn != "glGetUniformLocationARB") {
            continue;
        }
        if (program < 0) {
            program = call.args.at(0);
        }
        if (call.args.at(0) == program) {
            lookedUp.push_back(call.text);
        }
    }
    const std::vector<std::string> copy(preview::glslUniforms().begin(),
                                        preview::glslUniforms().end());
    EXPECT_EQ(lookedUp, copy);
}

TEST_F(MaterialNamesTest, MapFilesAreTheOnesTheLibraryAsksFor) {
    // Only the last choice of each map loads, so the library asks for every
    // file of every map, in its order.
    textures.acceptAll = false;
    const std::string textureDir = common::joinPath(dir->root(), "textures");
    std::vector<std::string> expected;
    std::vector<bool> expectedCube;
    for (const preview::GlslTexture& map : preview::glslTextures()) {
        for (const char* file : map.files) {
            expected.push_back(common::joinPath(common::joinPath(textureDir, map.folder), file));
            expectedCube.push_back(map.cube);
        }
        textures.available.insert(expected.back());
    }
    ASSERT_TRUE(shader->initialize(dir->root().c_str()));
    std::vector<bool> cube;
    for (const FakeTextureService::Request& request : textures.requests) {
        cube.push_back(request.cube);
    }
    EXPECT_EQ(textures.requestedPaths(), expected);
    EXPECT_EQ(cube, expectedCube);
}

}  // namespace
