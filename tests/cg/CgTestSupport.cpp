/*
 * Builds small Cg program texts from parameter lists, and readies and clears the fake OpenGL and
 * the Cg runtime around a test. SetUp resets both, then installs an observer that copies Cg calls
 * into the fake OpenGL log, so that one list gives the order of calls across both libraries. The
 * merged-call helpers depend on that observer: while another one is installed, Cg calls are
 * missing from their result. Program texts are written to the cg folder of the temporary data
 * directory, which SetUp has to create first.
 */
#include "tests/cg/CgTestSupport.h"

#include "cg/CgShareGroups.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace cgtest {

namespace {

// The call list and the counts by name are separate state, so both are updated; adding to one
// alone would leave them disagreeing.
void mergeIntoGlLog(const cgstandin::CallRecord& call) {
    fakegl::Call merged;
    merged.fn = call.fn;
    merged.args.assign(call.values.begin(), call.values.end());
    merged.text = call.subject;
    fakegl::state().calls.push_back(merged);
    ++fakegl::state().callCounts[call.fn];
}

// Derived from the name alone: DiffuseMap gives sampler2D, WorldIT gives float4x4, and LightDir1
// falls through to float4.
std::string typeFor(const std::string& name) {
    if (name.find("Map") != std::string::npos) {
        return "sampler2D";
    }
    if (name.rfind("World", 0) == 0 || name == "ModelViewProj") {
        return "float4x4";
    }
    return "float4";
}

}  // namespace

// Each uniform of main brings its own leading comma, so an empty list still leaves a valid
// parameter list.
std::string programSource(const std::vector<Param>& params) {
    std::string globals;
    std::string locals;
    for (const Param& p : params) {
        if (p.global) {
            globals += "uniform " + typeFor(p.name) + " " + p.name + ";\n";
        } else {
            locals += ",\n          uniform " + typeFor(p.name) + " " + p.name;
        }
    }
    return "// test program\n" + globals +
           "float4 helper(float4 v) { return v; }\n"
           "void main(float4 position : POSITION" +
           locals +
           ",\n          out float4 oPosition : POSITION)\n"
           "{\n    oPosition = helper(position);\n}\n";
}

std::vector<Param> mainParams(const std::vector<std::string>& names) {
    std::vector<Param> out;
    for (const std::string& n : names) {
        out.push_back(Param{n, false});
    }
    return out;
}

std::vector<Param> bumpVertexParams() {
    // The light parameters are spread over both programs: LightColor3, LightSpec2 and LightSpec3
    // here, the other colours and LightSpec1 in the fragment list.
    return {{"WorldViewProj", false}, {"World", true},      {"WorldIT", false},
            {"doubleSided", true},    {"EyeDir", false},    {"LightDir1", false},
            {"LightDir2", false},     {"LightDir3", true},  {"LightColor3", false},
            {"LightSpec2", false},    {"LightSpec3", true}, {"LightType", false}};
}

std::vector<Param> bumpFragmentParams() {
    return {{"DiffuseMap", false},   {"NormalMap", false},     {"IlluminationMap", true},
            {"Transparency", false}, {"SpecularScale", false}, {"LightColor1", true},
            {"LightColor2", false},  {"LightSpec1", false},    {"DiffuseMaterial", true},
            {"AmbientLight", false}};
}

std::vector<std::string> mergedCallNames() {
    return fakegl::callNames();
}

std::vector<std::string> mergedCallsAmong(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& fn : fakegl::callNames()) {
        for (const std::string& wanted : names) {
            if (fn == wanted) {
                out.push_back(fn);
            }
        }
    }
    return out;
}

void CgTest::SetUp() {
    fakegl::reset();
    // The leading space separates the name from what is already in the string.
    fakegl::state().extensions += " GL_NV_register_combiners";
    cgstandin::reset();
    // The programs of the objects of earlier tests went with the runtime.
    CgShareGroupOwner::registry().forgetAll();
    cgstandin::setCallObserver(mergeIntoGlLog);

    // An empty path would make the paths below relative, so SetUp stops before it creates a
    // folder.
    ASSERT_FALSE(folder_.path().empty());
    dataDir = folder_.path().string();
    std::filesystem::create_directories(common::joinPath(dataDir, "cg"));
    textures.acceptAll = true;
}

void CgTest::TearDown() {
    cgstandin::setCallObserver(nullptr);
    cgstandin::reset();
}

std::string CgTest::cgPath(const std::string& name) const {
    return common::joinPath(common::joinPath(dataDir, "cg"), name);
}

std::string CgTest::texturePath(const std::vector<std::string>& parts) const {
    std::string path = common::joinPath(dataDir, "textures");
    for (const std::string& part : parts) {
        path = common::joinPath(path, part);
    }
    return path;
}

void CgTest::writeText(const std::string& name, const std::string& text) const {
    // Binary mode keeps the line ends as written on platforms that translate them in text mode.
    std::ofstream out(cgPath(name), std::ios::binary);
    out << text;
}

void CgTest::writeProgram(const std::string& name, const std::vector<Param>& params) const {
    writeText(name, programSource(params));
}

}  // namespace cgtest
