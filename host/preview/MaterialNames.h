// What the plug-in's PlasticMT11040 "Bump" material asks of a data
// directory: source files, uniform and parameter names, texture files in the
// order it tries them. The data check walks these lists.
#pragma once

#include <string>
#include <vector>

namespace preview {

struct GlslProgramFiles {
    const char* role;  // "perspective", "orthographic", and their fallbacks
    const char* vertex;
    const char* fragment;
    bool fallback;  // the simpler pair the plug-in builds when the first fails
};

inline const std::vector<GlslProgramFiles>& glslPrograms() {
    static const std::vector<GlslProgramFiles> list = {
        {"perspective", "kv_Bump.vert", "kv_Bump.frag", false},
        {"orthographic", "kv_Bump_ortho.vert", "kv_Bump_ortho.frag", false},
        {"perspective fallback", "kv_Bump_alt.vert", "kv_Bump_alt.frag", true},
        {"orthographic fallback", "kv_Bump_ortho_alt.vert", "kv_Bump_ortho_alt.frag", true},
    };
    return list;
}

// The twenty standard uniforms, then the four of the textured environment
// shader.
inline const std::vector<const char*>& glslUniforms() {
    static const std::vector<const char*> list = {
        "eyeDir",           "lightDir0", "lightColor0",   "lightDir1",   "lightColor1",
        "matColor",         "diffMap2D", "illumMap2D",    "normalMap2D", "envMapCUBE",
        "ambientLight",     "lightDir2", "lightColor2",   "lightSpec0",  "lightSpec1",
        "lightSpec2",       "lightType", "transparency",  "dispOffset",  "doubleSided",
        "specularMaterial", "zUnitVec",  "specularScale", "shininess"};
    return list;
}

// The material's uniforms each shipped program pair leaves out (its driver
// finds them unused): an edited program that leaves these out too
// is as shipped, and --check names them only with --verbose. A test
// compiles the shipped sources and compares.
inline const std::vector<const char*>& glslUniformsShippedWithout(const GlslProgramFiles& pair) {
    static const std::vector<const char*> mainPair = {"eyeDir", "lightType"};
    static const std::vector<const char*> fallbackPair = {"eyeDir", "lightType", "dispOffset"};
    return pair.fallback ? fallbackPair : mainPair;
}

struct GlslTexture {
    const char* sampler;
    const char* folder;  // below textures/
    std::vector<const char*> files;
    bool cube;
};

inline const std::vector<GlslTexture>& glslTextures() {
    static const std::vector<GlslTexture> list = {
        {"diffMap2D", "PlasticMT11040", {"diffusemap.dds", "diffusemap.bmp"}, false},
        {"illumMap2D",
         "bumpShaders",
         {"specilluminationmap_ogl.dds", "specilluminationmap.dds", "specilluminationmap.bmp"},
         false},
        {"normalMap2D", "PlasticMT11040", {"normalmap.dds", "normalmap.bmp"}, false},
        {"envMapCUBE", "PlasticMT11040", {"cubemap.dds"}, true},
    };
    return list;
}

struct CgProgramFile {
    const char* file;
    std::vector<const char*> parameters;
};

inline const std::vector<CgProgramFile>& cgPrograms() {
    static const std::vector<const char*> vertex = {
        "WorldViewProj", "World",     "WorldIT",     "doubleSided", "EyeDir",     "LightDir1",
        "LightDir2",     "LightDir3", "LightColor3", "LightSpec2",  "LightSpec3", "LightType"};
    static const std::vector<const char*> fragment = {
        "NormalMap",  "IlluminationMap", "Transparency",  "LightColor1", "LightColor2",
        "LightSpec1", "DiffuseMaterial", "SpecularScale", "AmbientLight"};
    static const std::vector<CgProgramFile> list = {
        {"kv_Bumpv.cg", vertex},
        {"kv_Bumpp.cg", fragment},
        {"kv_ortho_Bumpv.cg", vertex},
        {"kv_ortho_Bumpp.cg", fragment},
    };
    return list;
}

struct CgTexture {
    const char* file;  // below textures/
    bool cube;
    bool required;  // false: asked for by the base class, result not used
};

// Texture files of the Cg material, in the order it asks for them.
inline const std::vector<CgTexture>& cgTextures() {
    static const std::vector<CgTexture> list = {
        {"DiffuseMap.dds", false, false},
        {"NormalMap.dds", false, false},
        {"CubeMap.dds", true, false},
        {"PlasticMT11040/NormalMap.dds", false, true},
        {"bumpShaders/SpecIlluminationMap.dds", false, true},
    };
    return list;
}

}  // namespace preview
