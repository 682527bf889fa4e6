// A movie fill: the texel times the vertex colour plus the additive colour,
// written for the blend mode its technique names (VANTLE_MULTIPLY,
// VANTLE_SCREEN, VANTLE_OVERLAY, else normal blending; VANTLE_PREMULTIPLY for
// drawing into an off-screen tile). VANTLE_SPLIT takes the alpha from the
// texture's alpha companion (alpha bitmaps).
//
// Movie bitmaps hold their bytes as alpha, red, green, blue: the r of an
// R8G8B8A8 texel is its alpha. A one-channel A8 texel reads (0, 0, 0, a); its
// "Diffuse Color" (1, 1, 1, 0) makes it white, and marks it as read unswizzled.
precision mediump float;
uniform sampler2D Texture;
#ifdef VANTLE_SPLIT
uniform sampler2D TextureAlpha;
#endif
uniform vec4 DiffuseColor;
uniform vec4 VantleAdditiveColor;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;

void main(void)
{
    vec4 raw = texture2D(Texture, vTexCoord0);
    vec4 c = mix(raw.gbar, raw + DiffuseColor, DiffuseColor.r);
#ifdef VANTLE_SPLIT
    c.a = texture2D(TextureAlpha, vTexCoord0).r;
#endif
    c = clamp(c * vColor + VantleAdditiveColor, 0.0, 1.0);
#if defined(VANTLE_MULTIPLY)
    // Blended as destination × source: transparent parts multiply by white.
    gl_FragColor = vec4(mix(vec3(1.0), c.rgb, c.a), 1.0);
#elif defined(VANTLE_SCREEN)
    // Blended as source × (1 − destination) + destination.
    gl_FragColor = vec4(c.rgb * c.a, 1.0);
#elif defined(VANTLE_OVERLAY)
    // Blended as 2 × source × destination: overlay where the destination is
    // below one half; transparent parts are mid grey, which keeps it.
    gl_FragColor = vec4(mix(vec3(0.5), c.rgb, c.a), 1.0);
#elif defined(VANTLE_PREMULTIPLY)
    gl_FragColor = vec4(c.rgb * c.a, c.a);
#else
    gl_FragColor = c;
#endif
}
