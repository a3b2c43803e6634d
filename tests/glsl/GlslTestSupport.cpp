/*
 * Gives the GLSL suites a temporary folder of tiny shader sources, a shader object with short file
 * names and a fixture that resets the state tests share. The sources hold only a naming comment,
 * uniform lines and an empty main, so a test steers the fake GL through their text: what is
 * declared, and whether a fail marker is in it. GlslTest::SetUp has to run before a source is
 * written or an object made, since it resets the fake, empties the entry-point table and creates
 * the directory that the write helpers dereference.
 */
#include "tests/glsl/GlslTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/Paths.h"
#include "glcaps/GlslEntryPoints.h"

namespace glsltest {

namespace fs = std::filesystem;

DataDir::DataDir() {
    // ADD_FAILURE marks the test as failed but does not stop it, and root_ stays empty from here
    // on.
    if (folder_.path().empty()) {
        ADD_FAILURE() << "cannot create a temporary data directory";
        return;
    }
    root_ = folder_.path().string();
    fs::create_directory(common::joinPath(root_, "gl2"));
    fs::create_directory(common::joinPath(root_, "textures"));
}

std::string DataDir::shaderPath(const std::string& file) const {
    return common::joinPath(common::joinPath(root_, "gl2"), file);
}

void DataDir::writeSource(const std::string& file, const std::string& text) const {
    // Binary mode keeps each "\n" as one byte on every platform, so the file holds exactly the
    // given text.
    std::ofstream out(shaderPath(file), std::ios::binary);
    out << text;
    // ASSERT_TRUE leaves only this function, which must therefore return void; the calling test
    // carries on with the failure recorded.
    ASSERT_TRUE(out.good()) << file;
}

void DataDir::makeShaderFolder(const std::string& name) const {
    fs::create_directory(shaderPath(name));
}

std::string sourceText(const std::string& file, const std::vector<std::string>& declarations,
                       const std::string& extra) {
    // For "p.vert" with {"vec4 eyeDir"} the text is "// file: p.vert", "uniform vec4 eyeDir;" and
    // "void main() {}", each on its own line. Tests search the attached sources for that first
    // line, so its form must not change alone.
    std::string text = "// file: " + file + "\n";
    for (const std::string& d : declarations) {
        text += "uniform " + d + ";\n";
    }
    text += extra;
    text += "void main() {}\n";
    return text;
}

std::vector<std::string> allStandardUniforms() {
    // WithoutExtraNamesBeginIsTheBaseOne compares the size of this list, 20 with the four
    // samplers, with the number of values one begin stores. An entry that begin does not send
    // breaks that test.
    return {"vec4 eyeDir",           "vec4 lightDir0",
            "vec4 lightColor0",      "vec4 lightDir1",
            "vec4 lightColor1",      "vec4 matColor",
            "sampler2D diffMap2D",   "sampler2D illumMap2D",
            "sampler2D normalMap2D", "samplerCube envMapCUBE",
            "vec4 ambientLight",     "vec4 lightDir2",
            "vec4 lightColor2",      "vec4 lightSpec0",
            "vec4 lightSpec1",       "vec4 lightSpec2",
            "vec4 lightType",        "float transparency",
            "float dispOffset",      "float doubleSided"};
}

std::vector<std::string> extraUniforms() {
    return {"vec4 specularMaterial", "vec3 zUnitVec", "float specularScale", "float shininess"};
}

std::vector<std::string> texEnvUniforms() {
    std::vector<std::string> all = allStandardUniforms();
    for (const std::string& u : extraUniforms()) {
        all.push_back(u);
    }
    return all;
}

void writePair(const DataDir& dir, const std::string& vertex, const std::string& fragment,
               const std::vector<std::string>& declarations) {
    // Uniforms belong to the linked program, so declaring them in one stage is enough for a
    // location lookup to find them.
    dir.writeSource(vertex, sourceText(vertex, declarations));
    dir.writeSource(fragment, sourceText(fragment, {}));
}

TestShaderObject::TestShaderObject() : GlslShaderObject(7, "TestShader") {
    vertexFile = FileNames::vertex;
    fragmentFile = FileNames::fragment;
    orthoVertexFile = FileNames::orthoVertex;
    orthoFragmentFile = FileNames::orthoFragment;
    // The fallback names are set, but writeTestPrograms creates no such files; a test of the
    // fallback writes them itself.
    altVertexFile = FileNames::altVertex;
    altFragmentFile = FileNames::altFragment;
    orthoAltVertexFile = FileNames::orthoAltVertex;
    orthoAltFragmentFile = FileNames::orthoAltFragment;
    materialSubdir = common::pathSuffix("mat");
    illumSubdir = common::pathSuffix("illum");
}

void GlslTest::SetUp() {
    fakegl::reset();
    // Each test starts in a fresh process as far as the table is concerned,
    // whatever the fake's reset covers.
    glcaps::gGlslEntryPointsLoaded = 0;
    std::fill(std::begin(glcaps::gGlslEntryPoints), std::end(glcaps::gGlslEntryPoints), nullptr);
    // And as far as the shared programs are concerned: those the previous
    // test's objects left named objects of the fake state just reset.
    GlslShareGroupOwner::registry().forgetAll();
    // Set after the reset above, so that it cannot undo them.
    fakegl::state().compileFailMarkers = {kCompileFail};
    fakegl::state().linkFailMarkers = {kLinkFail};
    dir = std::make_unique<DataDir>();
    textures.acceptAll = true;
}

void GlslTest::writeTestPrograms(const std::vector<std::string>& declarations) {
    writePair(*dir, FileNames::vertex, FileNames::fragment, declarations);
    writePair(*dir, FileNames::orthoVertex, FileNames::orthoFragment, declarations);
}

void GlslTest::writeTexEnvPrograms(const std::string& name,
                                   const std::vector<std::string>& declarations) {
    // "Bump" gives kv_Bump.vert, kv_Bump.frag, kv_Bump_ortho.vert and kv_Bump_ortho.frag, the
    // names setProgramName("Bump") leads to. The _alt sources are not written.
    writePair(*dir, "kv_" + name + ".vert", "kv_" + name + ".frag", declarations);
    writePair(*dir, "kv_" + name + "_ortho.vert", "kv_" + name + "_ortho.frag", declarations);
}

std::vector<std::string> entryPointCalls() {
    std::vector<std::string> out;
    for (const std::string& name : fakegl::callNames()) {
        // The size test keeps the unsigned subtraction from wrapping on short names.
        // "glUniform1fvARB" is kept, "glGetBooleanv" is not.
        const bool arbCall = name.size() > 3 && name.compare(name.size() - 3, 3, "ARB") == 0;
        if (arbCall || name == "glActiveTexture" || name == "glClientActiveTexture") {
            out.push_back(name);
        }
    }
    return out;
}

void expectFloats(const std::vector<float>& actual, const std::vector<float>& expected,
                  const std::string& what) {
    // Returns before the loop on a size mismatch, so neither vector is read past its end.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        // The tolerance is absolute. From 16 upwards neighbouring floats lie further apart than
        // 1e-6, so a value such as 39.68f has to match exactly.
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " component " << i;
    }
}

std::vector<float> viewMatrix(float m2, float m6, float m10) {
    std::vector<float> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // In OpenGL's column-major order elements 2, 6 and 10 form the third row. viewMatrix(0, 0, 1)
    // leaves the identity as it is.
    m[2] = m2;
    m[6] = m6;
    m[10] = m10;
    return m;
}

}  // namespace glsltest
