#version 110
// PlasticMT11040 "Bump", orthographic projection: moulded plastic with a fine
// grain from the normal map (height in its alpha drives a small parallax
// shift), highlights read from the illumination map's table, a clear-coat
// reflection of the environment cube map (in eye space), lights 0 to 2
// (positional or directional), ambient light, transparency and two-sided
// lighting.

uniform vec4 lightDir0;
uniform vec4 lightDir1;
uniform vec4 lightDir2;
uniform vec4 lightColor0;
uniform vec4 lightColor1;
uniform vec4 lightColor2;
uniform vec4 lightSpec0;
uniform vec4 lightSpec1;
uniform vec4 lightSpec2;
uniform vec4 matColor;
uniform vec4 ambientLight;
uniform float transparency;
uniform float dispOffset;
uniform float doubleSided;
uniform sampler2D diffMap2D;
uniform sampler2D illumMap2D;
uniform sampler2D normalMap2D;
uniform samplerCube envMapCUBE;
uniform vec4 specularMaterial;
uniform vec3 zUnitVec;
uniform float specularScale;
uniform float shininess;

varying vec3 eyePos;
varying vec3 eyeTangent;
varying vec3 eyeBitangent;
varying vec3 eyeNormal;
varying vec2 mapCoord;

// How much of the grain's slope survives; the rest is the unperturbed normal.
const float grainWeight = 0.9;

// Direction from the surface to the light, whose position is in eye space
// and homogeneous: w != 0 is a positional light (point or spot; a spot's cone
// is not known here, so it lights like a point light at its position),
// w = 0 a direction. A light at the eye (0, 0, 0, 1) is still well defined,
// since no visible surface lies at the eye.
vec3 toLight(vec4 light)
{
    if (light.w != 0.0) {
        return normalize(light.xyz / light.w - eyePos);
    }
    return normalize(light.xyz);
}

vec3 shadeLight(vec3 n, vec3 v, vec3 l, vec4 colour, vec4 spec, vec3 base, float gloss)
{
    float nl = dot(n, l);
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float highlight = texture2D(illumMap2D, vec2(nh, gloss)).r;
    float facing = step(0.0, nl);
    return colour.rgb * base * max(nl, 0.0)
         + spec.rgb * specularMaterial.rgb * (specularScale * highlight * facing);
}

void main()
{
    // Under an orthographic projection every view ray is parallel to +Z.
    vec3 v = vec3(0.0, 0.0, 1.0);

    vec3 t = normalize(eyeTangent);
    vec3 b = normalize(eyeBitangent);
    vec3 n0 = normalize(eyeNormal);

    float height = texture2D(normalMap2D, mapCoord).a;
    vec2 viewInMap = vec2(dot(v, t), dot(v, b));
    vec2 uv = mapCoord + viewInMap * ((height - 0.5) * dispOffset * 0.5);

    vec3 grain = texture2D(normalMap2D, uv).xyz * 2.0 - 1.0;
    vec3 nt = normalize(mix(zUnitVec, grain, grainWeight));

    float side = (doubleSided < 0.0 && !gl_FrontFacing) ? -1.0 : 1.0;
    vec3 n = normalize(t * nt.x + b * nt.y + n0 * nt.z) * side;

    vec3 texel = texture2D(diffMap2D, uv).rgb;
    vec3 base = matColor.rgb * texel;
    float gloss = specularMaterial.w / 128.0;

    // The ambient light already carries the host's colour wherever the colour
    // counts, and matColor is the diffuse factor times that colour: the
    // ambient term takes the map alone, or the colour would count twice.
    vec3 colour = ambientLight.rgb * texel;
    colour += shadeLight(n, v, toLight(lightDir0), lightColor0, lightSpec0, base, gloss);
    colour += shadeLight(n, v, toLight(lightDir1), lightColor1, lightSpec1, base, gloss);
    colour += shadeLight(n, v, toLight(lightDir2), lightColor2, lightSpec2, base, gloss);

    // Eye space, as OpenGL's reflection-map texture generation: the view
    // ray mirrored about the normal.
    vec3 reflected = reflect(-v, n);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 environment = textureCube(envMapCUBE, reflected).rgb;
    colour += environment * specularMaterial.rgb * (shininess * (0.06 + 0.5 * fresnel));

    gl_FragColor = vec4(colour, transparency);
}
