// The fragment state of NV_register_combiners(2) and NV_texture_shader as the
// legacy-GL layer records it: a plain struct with the extensions' initial
// values, which translateFragmentProgram (FragmentProgram.h) turns into one
// ARB fragment program. Every field holds the GL enum the application passed,
// so the layer stores calls without converting them.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>

namespace legacygl {

constexpr int kMaxGeneralCombiners = 8;
constexpr int kTextureShaderUnits = 4;

using Color = std::array<float, 4>;

// One input variable of a combiner: the register it reads, the range mapping
// and the component usage (GL_RGB, GL_ALPHA or GL_BLUE).
struct CombinerInput {
    GLenum input = GL_ZERO;
    GLenum mapping = GL_UNSIGNED_IDENTITY_NV;
    GLenum componentUsage = GL_RGB;
};

// The RGB or the alpha portion of one general combiner stage.
struct CombinerPortion {
    std::array<CombinerInput, 4> variables;  // A, B, C, D
    GLenum abOutput = GL_DISCARD_NV;
    GLenum cdOutput = GL_DISCARD_NV;
    GLenum sumOutput = GL_SPARE0_NV;
    GLenum scale = GL_NONE;  // GL_NONE, GL_SCALE_BY_TWO/FOUR/ONE_HALF_NV
    GLenum bias = GL_NONE;   // GL_NONE, GL_BIAS_BY_NEGATIVE_ONE_HALF_NV
    bool abDotProduct = false;
    bool cdDotProduct = false;
    bool muxSum = false;
};

// Initial inputs of a portion: A = primary colour, B = ZERO inverted (one),
// C = D = ZERO; the alpha portion reads alpha.
inline CombinerPortion initialPortion(GLenum usage) {
    CombinerPortion portion;
    portion.variables[0] = {GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, usage};
    portion.variables[1] = {GL_ZERO, GL_UNSIGNED_INVERT_NV, usage};
    portion.variables[2] = {GL_ZERO, GL_UNSIGNED_IDENTITY_NV, usage};
    portion.variables[3] = {GL_ZERO, GL_UNSIGNED_IDENTITY_NV, usage};
    return portion;
}

struct GeneralCombiner {
    CombinerPortion rgb = initialPortion(GL_RGB);
    CombinerPortion alpha = initialPortion(GL_ALPHA);
    // Read instead of the global constants while GL_PER_STAGE_CONSTANTS_NV
    // is enabled (NV_register_combiners2).
    Color constant0{0.0f, 0.0f, 0.0f, 0.0f};
    Color constant1{0.0f, 0.0f, 0.0f, 0.0f};
};

// The final combiner's variables A-G; its initial set-up is OpenGL's fog
// applied to the colour sum.
struct FinalCombiner {
    std::array<CombinerInput, 7> variables{{
        {GL_FOG, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA},                           // A
        {GL_SPARE0_PLUS_SECONDARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB},  // B
        {GL_FOG, GL_UNSIGNED_IDENTITY_NV, GL_RGB},                             // C
        {GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB},                            // D
        {GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB},                            // E
        {GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB},                            // F
        {GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA},                     // G
    }};
};

struct RegisterCombinerState {
    bool enabled = false;            // GL_REGISTER_COMBINERS_NV
    bool perStageConstants = false;  // GL_PER_STAGE_CONSTANTS_NV
    int numGeneralCombiners = 1;     // GL_NUM_GENERAL_COMBINERS_NV, 1..8
    bool colorSumClamp = true;       // GL_COLOR_SUM_CLAMP_NV
    Color constantColor0{0.0f, 0.0f, 0.0f, 0.0f};
    Color constantColor1{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<GeneralCombiner, kMaxGeneralCombiners> stages;
    FinalCombiner finalCombiner;
};

// One texture unit's texture-shader state (glTexEnv with GL_TEXTURE_SHADER_NV).
struct TextureShaderUnit {
    GLenum operation = GL_NONE;  // GL_SHADER_OPERATION_NV
    GLenum previousTextureInput = GL_TEXTURE0;
    GLenum rgbaUnsignedDotProductMapping = GL_UNSIGNED_IDENTITY_NV;
    std::array<GLenum, 4> cullModes{GL_GEQUAL, GL_GEQUAL, GL_GEQUAL, GL_GEQUAL};
    // Column-major as glTexEnvfv gives it: (a1, a2, a3, a4) with
    // ds' = a1*ds + a3*dt, dt' = a2*ds + a4*dt.
    std::array<float, 4> offsetTextureMatrix{1.0f, 0.0f, 0.0f, 1.0f};
    float offsetTextureScale = 1.0f;
    float offsetTextureBias = 0.0f;
    std::array<float, 3> constEye{0.0f, 0.0f, -1.0f};  // GL_CONST_EYE_NV
    // The conventional target enabled on the unit (GL_NONE, GL_TEXTURE_1D,
    // GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D),
    // highest precedence first as glEnable gives it. It is what TEXTUREi
    // reads while texture shaders are disabled.
    GLenum enabledTarget = GL_NONE;
    // The internal format of the texture the operation samples, as the
    // application named it (GL_RGBA8, GL_SIGNED_RGBA_NV, GL_HILO16_NV,
    // GL_DSDT8_MAG8_NV ...): it decides the stage's result type, which the
    // dot products and the stages that read this one depend on. The
    // translator reads NV's formats as ARB formats the program samples the
    // same way: signed ones as snorm, HILO as (hi, lo) in red and green, DSDT
    // as (ds, dt, mag, intensity) in red, green, blue, alpha. The layer
    // stores the signed ones so and refuses HILO and DSDT images.
    GLenum textureFormat = GL_RGBA8;
    // Whether that texture is complete; the stage's consistency also
    // depends on the other stages (shaderStageConsistent in
    // FragmentProgram.h).
    bool textureConsistent = true;
};

struct TextureShaderState {
    bool enabled = false;  // GL_TEXTURE_SHADER_NV
    std::array<TextureShaderUnit, kTextureShaderUnits> units;
};

// Fog feeds the FOG register: RGB the fog colour, alpha the fog factor
// (one while fog is disabled).
struct FogState {
    bool enabled = false;
    GLenum mode = GL_EXP;  // GL_LINEAR, GL_EXP, GL_EXP2
};

struct FragmentState {
    RegisterCombinerState combiners;
    TextureShaderState textureShader;
    FogState fog;
};

}  // namespace legacygl
