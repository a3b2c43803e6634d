#version 110
// PlasticMT11040 "Bump", perspective projection: moulded plastic with a fine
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

// The normal map's mip levels average the grain's normals without
// renormalising: the shorter an averaged normal, the more the normals under
// it differ. Where the grain is finer than a pixel the highlight is widened
// by that spread (Toksvig's factor), so that a small picture shows the broad
// highlight a large one shows when scaled down, not a sharp spot. The spread
// is read spreadBias levels above the level filtering picks and its variance
// scaled by spreadGain; the highlight's normal is read highlightBias levels
// up. The three were fitted on the default sphere against pictures four
// times as large, box-filtered down (BENCHMARKS.md has the figures).
const float spreadBias = 3.0;
const float spreadGain = 1.5;
const float highlightBias = 1.5;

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

vec3 diffuseLight(vec3 n, vec3 l, vec4 colour, vec3 base)
{
    return colour.rgb * base * max(dot(n, l), 0.0);
}

// One light's highlight from the table's row gloss, scaled by energy. Where
// the widening stands for grain finer than a pixel (spreadWeight towards 1),
// the sharp highlight would be sparkles clipped at white one by one: a narrow
// lobe of peak A over a headroom H < A keeps (H / A) (1 + ln(A / H)) of its
// light, and so does the widened one.
vec3 highlightOf(vec3 n, vec3 v, vec3 l, vec4 spec, float gloss, float energy,
                 float spreadWeight, vec3 headroom)
{
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float highlight = texture2D(illumMap2D, vec2(nh, gloss)).r;
    float facing = step(0.0, dot(n, l));
    vec3 peak = spec.rgb * specularMaterial.rgb * specularScale;
    vec3 over = max(peak / max(headroom, vec3(0.001)), vec3(1.0));
    vec3 kept = mix(vec3(1.0), (1.0 + log(over)) / over, spreadWeight);
    return peak * kept * (highlight * facing * energy);
}

void main()
{
    vec3 v = normalize(-eyePos);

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
    vec3 grainUp = texture2D(normalMap2D, uv, highlightBias).xyz * 2.0 - 1.0;
    vec3 ntUp = normalize(mix(zUnitVec, grainUp, grainWeight));
    vec3 nUp = normalize(t * ntUp.x + b * ntUp.y + n0 * ntUp.z) * side;

    vec3 texel = texture2D(diffMap2D, uv).rgb;
    vec3 base = matColor.rgb * texel;
    // The table's rows hold gloss 0 to 1 (exponent 1 + 127 gloss); a gloss
    // outside reads the edge row.
    float exponent = 1.0 + 127.0 * clamp(specularMaterial.w / 128.0, 0.0, 1.0);
    float len = min(length(texture2D(normalMap2D, uv, spreadBias).xyz * 2.0 - 1.0), 1.0);
    float variance = spreadGain * grainWeight * grainWeight * (1.0 - len) / max(len, 0.001);
    float widened = max(exponent / (1.0 + exponent * variance), 1.0);
    float gloss = (widened - 1.0) / 127.0;
    // The lobe's normalisation (s + 4) keeps the widened highlight's light.
    float energy = (widened + 4.0) / (exponent + 4.0);
    float spreadWeight = 1.0 - widened / exponent;

    vec3 l0 = toLight(lightDir0);
    vec3 l1 = toLight(lightDir1);
    vec3 l2 = toLight(lightDir2);

    // The ambient light already carries the host's colour wherever the colour
    // counts, and matColor is the diffuse factor times that colour: the
    // ambient term takes the map alone, or the colour would count twice.
    vec3 colour = ambientLight.rgb * texel;
    colour += diffuseLight(n, l0, lightColor0, base);
    colour += diffuseLight(n, l1, lightColor1, base);
    colour += diffuseLight(n, l2, lightColor2, base);

    // Eye space, as OpenGL's reflection-map texture generation: the view
    // ray mirrored about the normal.
    vec3 reflected = reflect(-v, n);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 environment = textureCube(envMapCUBE, reflected).rgb;
    colour += environment * specularMaterial.rgb * (shininess * (0.06 + 0.5 * fresnel));

    vec3 headroom = vec3(1.0) - colour;
    colour += highlightOf(nUp, v, l0, lightSpec0, gloss, energy, spreadWeight, headroom);
    colour += highlightOf(nUp, v, l1, lightSpec1, gloss, energy, spreadWeight, headroom);
    colour += highlightOf(nUp, v, l2, lightSpec2, gloss, energy, spreadWeight, headroom);

    gl_FragColor = vec4(colour, transparency);
}
