// The shipped Cg programs against NVIDIA's own compiler (cgc of the Cg
// Toolkit): each compiles for its profile, and declares, with the type its
// setter needs, every parameter that the textured bump shader looks up and
// sets. The types and the "referenced" flag are read from the compiler's
// listing, not from the source text.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/NamedCase.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// What the Cg leaf (CgShaderObject, CgTexBumpShader) looks up, on which
// program, and the call that sets it, from a reading of those classes; the
// type is the one that call fills completely: the state matrices need
// float4x4, the four-float setters float4, the eye direction's three-float
// setter float3, the one-float setter float. SpecularScale gets four floats
// or one and is a float4 read as rgb: fp20 puts a float parameter in x of a
// combiner constant, which the combiners cannot spread over rgb (the Cg
// oracle suite draws the one-float setting after the four-float one).
struct Expected {
    const char* name;
    const char* type;
    const char* setter;
};

const Expected kVertex[] = {
    {"WorldViewProj", "float4x4", "cgGLSetStateMatrixParameter"},
    {"World", "float4x4", "cgGLSetStateMatrixParameter"},
    {"WorldIT", "float4x4", "cgGLSetStateMatrixParameter"},
    {"doubleSided", "float", "cgGLSetParameter1f"},
    {"EyeDir", "float3", "cgGLSetParameter3fv"},
    {"LightDir1", "float4", "cgGLSetParameter4f / 4fv"},
    {"LightDir2", "float4", "cgGLSetParameter4f / 4fv"},
    {"LightDir3", "float4", "cgGLSetParameter4f / 4fv"},
    {"LightColor3", "float4", "cgGLSetParameter4fv"},
    {"LightSpec2", "float4", "cgGLSetParameter4fv"},
    {"LightSpec3", "float4", "cgGLSetParameter4fv"},
    {"LightType", "float4", "cgGLSetParameter4fv"},
};

const Expected kFragment[] = {
    {"NormalMap", "sampler2D", "cgGLSetTextureParameter"},
    {"IlluminationMap", "sampler2D", "cgGLSetTextureParameter"},
    {"Transparency", "float4", "cgGLSetParameter4f"},
    {"LightColor1", "float4", "cgGLSetParameter4fv"},
    {"LightColor2", "float4", "cgGLSetParameter4fv"},
    {"LightSpec1", "float4", "cgGLSetParameter4fv"},
    {"DiffuseMaterial", "float4", "cgGLSetParameter4fv"},
    {"AmbientLight", "float4", "cgGLSetParameter4fv"},
    {"SpecularScale", "float4", "cgGLSetParameter4f and cgGLSetParameter1f"},
};

// The factory's object never loads a diffuse map, yet the base class looks
// these names up and would enable a declared one with texture 0.
const char* const kFragmentMustLack[] = {"DiffuseMap", "DiffMap", "ColorMap"};

struct Declared {
    std::string type;
    bool referenced = false;
};

struct Compiled {
    int status = -1;
    std::string messages;  // what cgc printed
    std::string listing;   // the compiled program with its #var / //var lines
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Compiled compile(const fs::path& file, const std::string& profile) {
    Compiled out;
    const tqs::test::TempFolder folder("tqs_cgc");
    if (folder.path().empty()) {
        out.messages = "could not make a folder for the listing";
        return out;
    }
    const fs::path listing = folder.path() / (file.filename().string() + ".txt");
    const std::string command = std::string("'") + TQS_CGC + "' -profile " + profile +
                                " -entry main -o '" + listing.string() + "' '" + file.string() +
                                "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        out.messages = "could not run " + command;
        return out;
    }
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.messages.append(buffer, n);
    }
    const int raw = ::pclose(pipe);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    out.listing = readText(listing);
    return out;
}

// "#var float4x4 World :  : c[4], 4 : 2 : 1" (vp20) or
// "//var float Transparency :  : COMBINER_CONST0 : 3 : 1" (fp20): type, name,
// semantic, resource, parameter index, referenced.
std::map<std::string, Declared> declaredParameters(const std::string& listing) {
    std::map<std::string, Declared> out;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        // fp20 lists an unreferenced parameter only as "//semantic main.Name".
        const size_t semantic = line.rfind("#semantic main.", 0) == 0    ? 15
                                : line.rfind("//semantic main.", 0) == 0 ? 16
                                                                         : 0;
        if (semantic != 0) {
            out.emplace(line.substr(semantic), Declared{});
            continue;
        }
        const size_t var = line.rfind("#var ", 0) == 0 ? 5 : line.rfind("//var ", 0) == 0 ? 6 : 0;
        if (var == 0) {
            continue;
        }
        std::istringstream fields(line.substr(var));
        std::string type;
        std::string name;
        fields >> type >> name;
        const size_t last = line.find_last_of(':');
        Declared d;
        d.type = type;
        d.referenced = std::stoi(line.substr(last + 1)) != 0;
        out[name] = d;
    }
    return out;
}

struct ProgramCase {
    std::string file;
    bool vertex;
};

// The file's name with its dot made an underscore.
std::string caseName(const ProgramCase& c) {
    std::string name = c.file;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}
TQS_NAMED_CASE(ProgramCase)

std::vector<ProgramCase> shippedPrograms() {
    std::vector<ProgramCase> out;
    for (const auto& entry : fs::directory_iterator(TQS_CG_DATA_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 3, 3, ".cg") == 0) {
            out.push_back(ProgramCase{name, name.compare(name.size() - 4, 4, "v.cg") == 0});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const ProgramCase& a, const ProgramCase& b) { return a.file < b.file; });
    return out;
}

class ShippedCgProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(ShippedCgProgram, CompilesForItsProfileAndKeepsTheParameterContract) {
    const ProgramCase& c = GetParam();
    const std::string profile = c.vertex ? "vp20" : "fp20";
    const Compiled result = compile(fs::path(TQS_CG_DATA_SOURCE_DIR) / c.file, profile);
    ASSERT_EQ(result.status, 0) << "cgc -profile " << profile << " " << c.file << ":\n"
                                << result.messages;
    const std::map<std::string, Declared> declared = declaredParameters(result.listing);
    ASSERT_FALSE(declared.empty()) << "no parameters in the listing:\n" << result.listing;

    const Expected* begin = c.vertex ? std::begin(kVertex) : std::begin(kFragment);
    const Expected* end = c.vertex ? std::end(kVertex) : std::end(kFragment);
    for (const Expected* e = begin; e != end; ++e) {
        auto found = declared.find(e->name);
        if (found == declared.end()) {
            ADD_FAILURE() << c.file << " does not declare " << e->name << " (set by " << e->setter
                          << ")";
            continue;
        }
        if (found->second.type.empty()) {
            ADD_FAILURE() << c.file << ": " << e->name
                          << " is declared but the compiled program ignores it";
            continue;
        }
        EXPECT_EQ(found->second.type, e->type)
            << c.file << ": " << e->name << " is set by " << e->setter;
        EXPECT_TRUE(found->second.referenced)
            << c.file << ": " << e->name << " is declared but the compiled program ignores it";
    }
    if (!c.vertex) {
        for (const char* name : kFragmentMustLack) {
            EXPECT_EQ(declared.count(name), 0u) << c.file << " declares " << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DataFolder, ShippedCgProgram, testing::ValuesIn(shippedPrograms()),
                         tqs::test::CaseName());

TEST(ShippedCgPrograms, AreTheFourOfTheBumpMaterial) {
    std::vector<std::string> files;
    for (const ProgramCase& c : shippedPrograms()) {
        files.push_back(c.file);
    }
    EXPECT_EQ(files, (std::vector<std::string>{"kv_Bumpp.cg", "kv_Bumpv.cg", "kv_ortho_Bumpp.cg",
                                               "kv_ortho_Bumpv.cg"}));
}

// The compiler itself must refuse what fp20 cannot run, or the cases above
// prove nothing: a fragment program with a conditional fails for fp20.
TEST(ShippedCgPrograms, CompilerRefusesAFragmentProgramBeyondFp20) {
    const Compiled result =
        compile(fs::path(TQS_CG_FIXTURE_DIR) / "beyond-fp20" / "cg" / "kv_Bumpp.cg", "fp20");
    EXPECT_NE(result.status, 0) << result.messages;
    EXPECT_NE(result.messages.find("error C5010"), std::string::npos) << result.messages;
}

}  // namespace
