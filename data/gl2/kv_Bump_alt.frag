#version 110
// PlasticMT11040 "Bump", fallback: the full program's lighting and eye-space
// reflection without the parallax shift.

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
    float nh = max(dot(n, normalize(l + v)), 0.0);
    float highlight = texture2D(illumMap2D, vec2(nh, gloss)).r;
    return colour.rgb * base * max(nl, 0.0)
         + spec.rgb * specularMaterial.rgb * (specularScale * highlight * step(0.0, nl));
}

void main()
{
    vec3 v = normalize(-eyePos);
    vec3 grain = texture2D(normalMap2D, mapCoord).xyz * 2.0 - 1.0;
    vec3 nt = normalize(mix(zUnitVec, grain, 0.9));
    float side = (doubleSided < 0.0 && !gl_FrontFacing) ? -1.0 : 1.0;
    vec3 n = normalize(normalize(eyeTangent) * nt.x + normalize(eyeBitangent) * nt.y
                       + normalize(eyeNormal) * nt.z) * side;

    vec3 texel = texture2D(diffMap2D, mapCoord).rgb;
    vec3 base = matColor.rgb * texel;
    float gloss = specularMaterial.w / 128.0;
    // The ambient light already carries the host's colour wherever the colour
    // counts, and matColor is the diffuse factor times that colour: the
    // ambient term takes the map alone, or the colour would count twice.
    vec3 colour = ambientLight.rgb * texel;
    colour += shadeLight(n, v, toLight(lightDir0), lightColor0, lightSpec0, base, gloss);
    colour += shadeLight(n, v, toLight(lightDir1), lightColor1, lightSpec1, base, gloss);
    colour += shadeLight(n, v, toLight(lightDir2), lightColor2, lightSpec2, base, gloss);

    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    colour += textureCube(envMapCUBE, reflect(-v, n)).rgb * specularMaterial.rgb
            * (shininess * (0.06 + 0.5 * fresnel));
    gl_FragColor = vec4(colour, transparency);
}
