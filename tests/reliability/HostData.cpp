/*
 * Writes small GLSL and Cg source trees below a temporary folder and lists the directory arguments
 * a random host may pass to initialize. The constructor calls fill once for each shape of file,
 * and fill takes valid text from glslSource or cgSource and writes it, replaces it, grows it or
 * leaves it out. After those come arguments that are odd in themselves, such as null, a missing
 * folder or an overlong path. All of it happens on the first call of instance(), and later calls
 * share the same read-only result.
 */
#include "tests/reliability/HostData.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace reliability {
namespace {

namespace fs = std::filesystem;

// What the GLSL sources declare: every standard uniform and the four of the
// textured environment shader, with the types the uploads use.
const char* const kGlslUniforms[] = {
    "vec4 eyeDir",           "vec4 lightDir0",
    "vec4 lightColor0",      "vec4 lightDir1",
    "vec4 lightColor1",      "vec4 matColor",
    "sampler2D diffMap2D",   "sampler2D illumMap2D",
    "sampler2D normalMap2D", "samplerCube envMapCUBE",
    "vec4 ambientLight",     "vec4 lightDir2",
    "vec4 lightColor2",      "vec4 lightSpec0",
    "vec4 lightSpec1",       "vec4 lightSpec2",
    "vec4 lightType",        "float transparency",
    "float dispOffset",      "float doubleSided",
    "vec4 specularMaterial", "vec3 zUnitVec",
    "float specularScale",   "float shininess",
};

// Declared in the vertex programs only; the fragment programs take the next list. Lights count
// from 1 to 3 here, but from 0 to 2 in the GLSL names above.
const char* const kCgVertexParams[] = {
    "float4x4 WorldViewProj", "float4x4 World",    "float4x4 WorldIT",  "float4 doubleSided",
    "float4 EyeDir",          "float4 LightDir1",  "float4 LightDir2",  "float4 LightDir3",
    "float4 LightColor3",     "float4 LightSpec2", "float4 LightSpec3", "float4 LightType",
};

const char* const kCgFragmentParams[] = {
    "sampler2D NormalMap",        "sampler2D IlluminationMap", "sampler2D DiffuseMap",
    "samplerCUBE EnvironmentMap", "float4 Transparency",       "float4 SpecularScale",
    "float4 LightColor1",         "float4 LightColor2",        "float4 LightSpec1",
    "float4 DiffuseMaterial",     "float4 AmbientLight",
};

// The flags choose the marker comments put into the source; fallback also decides how the Huge and
// FallbackOnly shapes treat the file.
struct GlslFile {
    const char* name;
    bool fallback;
    bool ortho;
};

const GlslFile kGlslFiles[] = {
    {"kv_Bump.vert", false, false},         {"kv_Bump.frag", false, false},
    {"kv_Bump_ortho.vert", false, true},    {"kv_Bump_ortho.frag", false, true},
    {"kv_Bump_alt.vert", true, false},      {"kv_Bump_alt.frag", true, false},
    {"kv_Bump_ortho_alt.vert", true, true}, {"kv_Bump_ortho_alt.frag", true, true},
};

const char* const kCgFiles[] = {"kv_Bumpv.cg", "kv_Bumpp.cg", "kv_ortho_Bumpv.cg",
                                "kv_ortho_Bumpp.cg"};

// Each source carries exactly one of the two pair tokens, and the orthographic token in addition
// where it applies: kv_Bump_ortho_alt.vert has both the fallback and the orthographic one. The
// tokens are comments, so they mark a source without changing its meaning. The file name in the
// first line keeps the sources distinct.
std::string glslSource(const GlslFile& file) {
    std::string text = std::string("// ") + file.name + "\n";
    text += file.fallback ? kFallbackToken : kFirstPairToken;
    text += "\n";
    if (file.ortho) {
        text += std::string(kOrthoToken) + "\n";
    }
    for (const char* uniform : kGlslUniforms) {
        text += std::string("uniform ") + uniform + ";\n";
    }
    text += "void main() {}\n";
    return text;
}

// Vertex and fragment programs differ only in their uniforms; the body is the same for both.
std::string cgSource(bool vertex) {
    std::string text = "// generated program\n";
    const auto add = [&text](const char* param) {
        text += std::string("uniform ") + param + ";\n";
    };
    if (vertex) {
        for (const char* param : kCgVertexParams) {
            add(param);
        }
    } else {
        for (const char* param : kCgFragmentParams) {
            add(param);
        }
    }
    text +=
        "void main(float4 position : POSITION, out float4 oPosition : POSITION)\n"
        "{\n    oPosition = position;\n}\n";
    return text;
}

// Looks at the letter just before ".cg": in "kv_Bumpv.cg", 11 characters long, index 7 is 'v'. The
// size test keeps the index in range.
bool isVertexCg(const std::string& name) {
    return name.size() > 4 && name[name.size() - 4] == 'v';
}

// Parent folders are created first because the stream does not make them. Binary mode keeps
// newlines and noise bytes unchanged on every platform.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The same size and seed give the same bytes on every run. The size must be at least 1, or the
// write in the middle would fall outside the string.
std::string binaryNoise(size_t size, uint32_t seed) {
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(engine() & 0xFF);
    }
    bytes[size / 2] = '\0';  // always one NUL inside
    return bytes;
}

// A valid source grown past two megabytes with comment lines.
std::string huge(const std::string& text) {
    std::string out = text;
    const std::string line(120, '/');
    // The size is tested before each 121-byte line is added, so the result ends at 2097152 to
    // 2097272 bytes. The given text must end with a newline, otherwise the first run of slashes
    // would join its last line.
    while (out.size() < (2u << 20)) {
        out += line + "\n";
    }
    return out;
}

// What becomes of each shader file in a tree; the cases are carried out in fill.
enum class Shape { Good, Empty, Binary, Huge, Folder, FallbackOnly };

// Builds one complete tree below root: gl2, then cg, then textures.
void fill(const fs::path& root, Shape shape) {
    uint32_t seed = 1;
    for (const GlslFile& file : kGlslFiles) {
        const fs::path path = root / "gl2" / file.name;
        const std::string text = glslSource(file);
        switch (shape) {
            case Shape::Good:
                write(path, text);
                break;
            case Shape::Empty:
                write(path, "");
                break;
            case Shape::Binary:
                // Each file gets its own noise: seeds 1 to 8 go to the GLSL files and 9 to 12 to
                // the Cg files, starting again at 1 on the next call.
                write(path, binaryNoise(4096, seed++));
                break;
            case Shape::Huge:
                // Only the first pairs grow; the fallback files keep their normal size. The Cg
                // files below all grow.
                write(path, file.fallback ? text : huge(text));
                break;
            case Shape::Folder:
                // The path exists but is a directory, so it can be found yet not read as a file.
                fs::create_directories(path);
                break;
            case Shape::FallbackOnly:
                if (file.fallback) {
                    write(path, text);
                }
                break;
        }
    }
    for (const char* name : kCgFiles) {
        const fs::path path = root / "cg" / name;
        const std::string text = cgSource(isVertexCg(name));
        switch (shape) {
            case Shape::Good:
                write(path, text);
                break;
            case Shape::Empty:
                write(path, "");
                break;
            case Shape::Binary:
                write(path, binaryNoise(4096, seed++));
                break;
            case Shape::Huge:
                write(path, huge(text));
                break;
            case Shape::Folder:
                fs::create_directories(path);
                break;
            case Shape::FallbackOnly:
                // Only the orthographic pair: the perspective one is missing.
                if (std::string(name).find("ortho") != std::string::npos) {
                    write(path, text);
                }
                break;
        }
    }
    // Made for every shape and left empty, so no tree holds a texture map.
    fs::create_directories(root / "textures");
}

}  // namespace

// The local static is built by the first call, and other threads calling meanwhile wait until it
// is ready.
const HostData& HostData::instance() {
    static HostData data;
    return data;
}

HostData::HostData() {
    const fs::path& root = folder_.path();
    struct Variant {
        const char* label;
        Shape shape;
    };
    const Variant variants[] = {
        {"good", Shape::Good},
        {"empty files", Shape::Empty},
        {"binary files", Shape::Binary},
        {"huge files", Shape::Huge},
        {"folders for files", Shape::Folder},
        {"fallback only", Shape::FallbackOnly},
    };
    for (const Variant& v : variants) {
        // The label doubles as the folder name, so the "good" label must stay in step with the
        // path stored in good_ below.
        const fs::path dir = root / v.label;
        fill(dir, v.shape);
        directories_.push_back({v.label, false, dir.string()});
    }
    // Set before the entries further down that append to it.
    good_ = (root / "good").string();
    fs::create_directories(root / "no sources");
    write(root / "a file", "not a folder\n");
    // isNull separates this entry from the next one: both have an empty path, but this one is
    // passed as a null pointer and the other as "".
    directories_.push_back({"null", true, ""});
    directories_.push_back({"empty text", false, ""});
    // "absent" must never be created, or this entry would no longer stand for a missing folder.
    directories_.push_back({"missing folder", false, (root / "absent").string()});
    directories_.push_back({"folder without sources", false, (root / "no sources").string()});
    directories_.push_back({"a file for the folder", false, (root / "a file").string()});
    directories_.push_back({"trailing separator", false, good_ + "/"});
    // A single name of 5000 characters, far beyond the 255 that common file systems accept.
    directories_.push_back({"very long path", false, good_ + "/" + std::string(5000, 'x')});
    // Resolves against the working directory of the process, so what it finds depends on where the
    // test is started.
    directories_.push_back({"relative", false, "."});
}

}  // namespace reliability
