#version 110
// PlasticMT11040 "Bump", orthographic projection (same vertex stage).
// Per vertex: gl_Vertex, gl_Normal, gl_MultiTexCoord0 (map coordinates) and
// gl_MultiTexCoord1 (tangent along increasing s in xyz, handedness in w).
// The frame goes out in eye space, where the lights are given and where the
// environment is looked up.

varying vec3 eyePos;
varying vec3 eyeTangent;
varying vec3 eyeBitangent;
varying vec3 eyeNormal;
varying vec2 mapCoord;

void main()
{
    vec4 p = gl_ModelViewMatrix * gl_Vertex;
    eyePos = p.xyz / p.w;

    vec3 t = gl_MultiTexCoord1.xyz;
    float handedness = gl_MultiTexCoord1.w < 0.0 ? -1.0 : 1.0;
    vec3 b = cross(gl_Normal, t) * handedness;

    eyeTangent = gl_NormalMatrix * t;
    eyeBitangent = gl_NormalMatrix * b;
    eyeNormal = gl_NormalMatrix * gl_Normal;

    mapCoord = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
