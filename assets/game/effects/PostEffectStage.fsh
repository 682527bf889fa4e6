// Reduced-copy effects, one section per stage chosen by its define: the scene
// (texture0) reduced to half size, that reduced to a quarter (texture1), and
// the compositions that mix the full-size scene with the quarter-size copy
// (texture1; the captured scene itself when the profile makes no reduced
// copies).
precision mediump float;
uniform sampler2D texture0;
uniform sampler2D texture1;
varying mediump vec2 vTexCoord0;
varying mediump vec2 vTexCoord1;

#ifdef REDUCE_SCENE
uniform vec2 texelSize;
#endif
#ifdef REDUCE_HALF
uniform vec2 decimatedTexelSize;
#endif
#ifdef INFRA
uniform float random;
uniform float infraLinesFactor;
#endif
#ifdef NUKE
uniform float effectFactor;
#endif
#ifdef SELECTIVE_BLUR
uniform sampler2D LensDirtSampler;
#endif

float Luminance(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

// Four texels around uv, half a texel of the source apart.
vec4 Reduced(sampler2D source, vec2 uv, vec2 texel)
{
    vec2 d = texel * 0.5;
    return (texture2D(source, uv + d) + texture2D(source, uv - d) + texture2D(source, uv + vec2(d.x, -d.y)) +
            texture2D(source, uv + vec2(-d.x, d.y))) * 0.25;
}

void main(void)
{
#if defined(REDUCE_SCENE)
    gl_FragColor = Reduced(texture0, vTexCoord0, texelSize);
#elif defined(REDUCE_HALF)
    // The half-size copy's texels are twice the scene's.
    gl_FragColor = Reduced(texture1, vTexCoord1, decimatedTexelSize * 0.5);
#elif defined(INFRA)
    // Heat from the scene's light and its blurred surroundings, as a ramp
    // from cold blue through red to hot yellow-white.
    float heat = clamp(mix(Luminance(texture2D(texture0, vTexCoord0).rgb),
                           Luminance(texture2D(texture1, vTexCoord1).rgb), 0.35), 0.0, 1.0);
#ifdef INVERTED
    heat = 1.0 - heat;
#endif
    vec3 ramp = heat < 0.5 ? mix(vec3(0.05, 0.05, 0.3), vec3(0.9, 0.1, 0.05), heat * 2.0)
                           : mix(vec3(0.9, 0.1, 0.05), vec3(1.0, 1.0, 0.7), heat * 2.0 - 1.0);
    // Scan lines that drift with random; infraLinesFactor 1 doubles them on
    // a second screen.
    float lines = 0.92 + 0.08 * sin((vTexCoord0.y * (240.0 + 240.0 * infraLinesFactor) + random) * 6.2831853);
    gl_FragColor = vec4(ramp * lines, 1.0);
#elif defined(NUKE)
    vec3 scene = texture2D(texture0, vTexCoord0).rgb;
    vec3 burnt = mix(scene, texture2D(texture1, vTexCoord1).rgb * 1.5 + vec3(0.2, 0.15, 0.1), effectFactor);
    gl_FragColor = vec4(mix(burnt, vec3(1.0), effectFactor * effectFactor), 1.0);
#elif defined(SELECTIVE_BLUR)
    vec3 scene = texture2D(texture0, vTexCoord0).rgb;
    vec3 blurred = texture2D(texture1, vTexCoord1).rgb;
    float edge = clamp(length(vTexCoord0 - 0.5) * 2.0, 0.0, 1.0);
    vec3 dirt = texture2D(LensDirtSampler, vTexCoord0).rgb * Luminance(blurred) * 0.25;
    gl_FragColor = vec4(mix(scene, blurred, edge * edge) + dirt, 1.0);
#endif
}
