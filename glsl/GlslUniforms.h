// The uniforms the GLSL programs are fed, and the build variant that decides
// whether their values are sent only when they change.
#pragma once

// With the uniform shadow (the default), each program keeps the values it was
// last sent and a begin sends only the uniforms whose values changed. Built
// with TQS_UNIFORM_SHADOW=0 (the comparison library of the tests and the
// benchmarks, never shipped), every begin sends every uniform. The two builds
// name their classes in namespaces of their own, so one program can hold both.
#ifndef TQS_UNIFORM_SHADOW
#define TQS_UNIFORM_SHADOW 1
#endif

#if TQS_UNIFORM_SHADOW
#define TQS_GLSL_VARIANT shadowed
#else
#define TQS_GLSL_VARIANT unshadowed
#endif

inline namespace TQS_GLSL_VARIANT {

constexpr bool kUniformShadow = TQS_UNIFORM_SHADOW != 0;

// The standard uniforms that every build looks up: the rows of each program's
// location table.
enum class StdUniform : int {
    EyeDir,
    LightDir0,
    LightColor0,
    LightDir1,
    LightColor1,
    MatColor,
    DiffMap2D,
    IllumMap2D,
    NormalMap2D,
    EnvMapCube,
    AmbientLight,
    LightDir2,
    LightColor2,
    LightSpec0,
    LightSpec1,
    LightSpec2,
    LightType,
    Transparency,
    DispOffset,
    DoubleSided,
    Count
};

constexpr int kStdUniformCount = static_cast<int>(StdUniform::Count);
// Perspective (0) and orthographic (1): the projection variants.
constexpr int kProjectionVariantCount = 2;
constexpr int kTextureSlotCount = 4;
// Room for a leaf class's own uniforms in each program's record.
constexpr int kExtraUniformCapacity = 4;

// The published name of a standard uniform, as the sources declare it.
const char* stdUniformName(StdUniform u);

// The sampler of each texture slot, in slot order: slot i is bound to unit i.
constexpr StdUniform kSlotSamplers[kTextureSlotCount] = {
    StdUniform::DiffMap2D, StdUniform::IllumMap2D, StdUniform::NormalMap2D, StdUniform::EnvMapCube};

// The three uniforms each of lights 0-2 is sent through.
struct LightUniforms {
    StdUniform direction;
    StdUniform diffuse;
    StdUniform specular;
};
constexpr LightUniforms kLightUniforms[3] = {
    {StdUniform::LightDir0, StdUniform::LightColor0, StdUniform::LightSpec0},
    {StdUniform::LightDir1, StdUniform::LightColor1, StdUniform::LightSpec1},
    {StdUniform::LightDir2, StdUniform::LightColor2, StdUniform::LightSpec2},
};

}  // namespace TQS_GLSL_VARIANT
