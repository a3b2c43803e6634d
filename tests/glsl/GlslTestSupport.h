// Shared pieces of the GLSL suites: a throw-away data directory with fixture
// sources, test subclasses of the two middle classes and the base fixture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "glsl/GlslMaterialShader.h"
#include "glsl/GlslShaderObject.h"
#include "glsl/GlslTexEnvShader.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeTextureService.h"
#include "tests/support/TempFolder.h"

namespace glsltest {

// Source markers that make the fake compiler or linker fail.
constexpr const char* kCompileFail = "// compile-fail";
constexpr const char* kLinkFail = "// link-fail";

// A data directory of its own, below the system's temporary folder, with the
// "gl2" and "textures" folders; removed with everything in it at the end.
class DataDir {
  public:
    DataDir();

    const std::string& root() const { return root_; }
    std::string shaderPath(const std::string& file) const;
    void writeSource(const std::string& file, const std::string& text) const;
    // Creates a folder below gl2 (to stand where a source is expected).
    void makeShaderFolder(const std::string& name) const;

  private:
    tqs::test::TempFolder folder_{"tqs_glsl"};
    std::string root_;
};

// The text of a source declaring `uniform <declaration>;` for each entry,
// with a comment naming the file so that a test can tell sources apart.
std::string sourceText(const std::string& file, const std::vector<std::string>& declarations,
                       const std::string& extra = "");

// Every standard uniform, with the type the sources give it.
std::vector<std::string> allStandardUniforms();
// The four uniforms of GlslTexEnvShader.
std::vector<std::string> extraUniforms();

// Writes a vertex and a fragment source; the vertex source declares
// `declarations`, the fragment source nothing.
void writePair(const DataDir& dir, const std::string& vertex, const std::string& fragment,
               const std::vector<std::string>& declarations);

// Source file names the test object uses.
struct FileNames {
    static constexpr const char* vertex = "p.vert";
    static constexpr const char* fragment = "p.frag";
    static constexpr const char* orthoVertex = "o.vert";
    static constexpr const char* orthoFragment = "o.frag";
    static constexpr const char* altVertex = "pa.vert";
    static constexpr const char* altFragment = "pa.frag";
    static constexpr const char* orthoAltVertex = "oa.vert";
    static constexpr const char* orthoAltFragment = "oa.frag";
};

// A GlslShaderObject that names its sources and folders as a leaf class
// would, and opens the internal steps to the tests.
class TestShaderObject final : public GlslShaderObject {
  public:
    TestShaderObject();
    using GlslShaderObject::bindSamplers;
    using GlslShaderObject::buildPrograms;
    using GlslShaderObject::loadShaderSource;
    using GlslShaderObject::loadTextures;
    using GlslShaderObject::lookUpExtraUniforms;
};

class TestMaterialShader final : public GlslMaterialShader {
  public:
    TestMaterialShader() : GlslMaterialShader(9, "TestMaterial") {}
};

// Resets the fake first, then makes the data directory and a texture service
// that loads every path; objects are created in the tests, after this.
class GlslTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Writes both programs of the test object with `declarations` in each
    // vertex source.
    void writeTestPrograms(const std::vector<std::string>& declarations);
    // Writes the four TexEnv programs kv_<name>.vert ... _ortho.frag.
    void writeTexEnvPrograms(const std::string& name, const std::vector<std::string>& declarations);

    std::unique_ptr<DataDir> dir;
    FakeTextureService textures;
};

// Names of the recorded calls whose name ends in "ARB" or that select a
// texture unit: the calls through the entry-point table.
std::vector<std::string> entryPointCalls();

// Element-wise comparison of a sent uniform value with what was expected.
void expectFloats(const std::vector<float>& actual, const std::vector<float>& expected,
                  const std::string& what);

// An identity view matrix with the given eye-direction elements 2, 6, 10.
std::vector<float> viewMatrix(float m2, float m6, float m10);

}  // namespace glsltest
