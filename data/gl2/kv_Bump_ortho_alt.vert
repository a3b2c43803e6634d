#version 110
// PlasticMT11040 "Bump", orthographic fallback for compilers that reject the full
// program: the same eye-space frame, for a fragment stage without the
// parallax shift.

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
    eyeTangent = gl_NormalMatrix * t;
    eyeBitangent = gl_NormalMatrix * (cross(gl_Normal, t) * handedness);
    eyeNormal = gl_NormalMatrix * gl_Normal;
    mapCoord = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
