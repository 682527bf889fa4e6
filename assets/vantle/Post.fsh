// The passes over off-screen tiles, which hold premultiplied colour. Without
// a define the colour is divided by its alpha again (composite and copy-back
// passes); VANTLE_BLUR averages seven texels along x (VANTLE_BLUR_V: y), VantleBlurSize
// apart (the blur scale over the tile's width or height), VANTLE_COLOR applies the colour matrix
// and its offsets, VANTLE_DISPLACEMENT moves each texel by the map's chosen
// components, VANTLE_ALPHAMASK multiplies by the mask texture's alpha at the
// position the uv-matrix maps to. VANTLE_MOVIE_BYTES writes the demultiplied
// colour in the byte order of movie bitmaps (alpha, red, green, blue), so that
// a bitmap target reads like any other movie bitmap.
precision mediump float;
uniform sampler2D Texture;
uniform vec4 VantleAdditiveColor;
#ifdef VANTLE_BLUR
uniform float VantleBlurSize;
#endif
#ifdef VANTLE_COLOR
uniform mat4 VantleColorMatrix;
uniform vec4 VantleColorOffset;
#endif
#if defined(VANTLE_DISPLACEMENT) || defined(VANTLE_ALPHAMASK)
uniform sampler2D VantleTextureMap;
#endif
#ifdef VANTLE_DISPLACEMENT
uniform ivec2 VantleComponent;
uniform vec2 VantleScale;
uniform vec2 VantleMapPoint;
uniform vec2 VantleMapScale;
#endif
#ifdef VANTLE_ALPHAMASK
uniform mat4 VantleUvMatrix;
#endif
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;

#ifdef VANTLE_DISPLACEMENT
float channel(vec4 texel, int index)
{
    // Components are numbered as the filter record keeps them: 0 red,
    // 1 green, 2 blue, 3 alpha. The map is a movie bitmap, whose bytes are
    // alpha, red, green, blue.
    if (index == 0)
        return texel.g;
    if (index == 1)
        return texel.b;
    if (index == 2)
        return texel.a;
    if (index == 3)
        return texel.r;
    return 0.5;
}
#endif

void main(void)
{
#if defined(VANTLE_BLUR)
#ifdef VANTLE_BLUR_V
    vec2 VantleBlurStep = vec2(0.0, VantleBlurSize);
#else
    vec2 VantleBlurStep = vec2(VantleBlurSize, 0.0);
#endif
    vec4 c = texture2D(Texture, vTexCoord0) * 0.2;
    c += (texture2D(Texture, vTexCoord0 + VantleBlurStep) + texture2D(Texture, vTexCoord0 - VantleBlurStep)) * 0.16;
    c += (texture2D(Texture, vTexCoord0 + 2.0 * VantleBlurStep) + texture2D(Texture, vTexCoord0 - 2.0 * VantleBlurStep)) * 0.12;
    c += (texture2D(Texture, vTexCoord0 + 3.0 * VantleBlurStep) + texture2D(Texture, vTexCoord0 - 3.0 * VantleBlurStep)) * 0.12;
    gl_FragColor = c;
#elif defined(VANTLE_COLOR)
    vec4 p = texture2D(Texture, vTexCoord0);
    vec4 straight = p.a > 0.0 ? vec4(p.rgb / p.a, p.a) : vec4(0.0);
    vec4 c = clamp(VantleColorMatrix * straight + VantleColorOffset, 0.0, 1.0);
    gl_FragColor = vec4(c.rgb * c.a, c.a);
#elif defined(VANTLE_DISPLACEMENT)
    vec2 mapAt = (vTexCoord0 - VantleMapPoint) * VantleMapScale;
    vec4 map = texture2D(VantleTextureMap, mapAt);
    vec2 offset = vec2(channel(map, VantleComponent.x) - 0.5, channel(map, VantleComponent.y) - 0.5) * VantleScale;
    gl_FragColor = texture2D(Texture, vTexCoord0 + offset);
#elif defined(VANTLE_ALPHAMASK)
    vec4 raw = texture2D(Texture, vTexCoord0);
    vec4 c = clamp(raw.gbar * vColor + VantleAdditiveColor, 0.0, 1.0);
    vec2 maskAt = (VantleUvMatrix * vec4(vTexCoord0, 0.0, 1.0)).xy;
    // The mask is a movie bitmap: its alpha is the texel's first byte.
    gl_FragColor = vec4(c.rgb, c.a * texture2D(VantleTextureMap, maskAt).r);
#else
    // Demultiply: back to straight colour for the target below.
    vec4 p = texture2D(Texture, vTexCoord0) * vColor;
    vec4 straight = p.a > 0.0 ? vec4(p.rgb / p.a, p.a) : vec4(0.0);
#ifdef VANTLE_MOVIE_BYTES
    gl_FragColor = straight.argb;
#else
    gl_FragColor = straight;
#endif
#endif
}
