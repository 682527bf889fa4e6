// A video frame from its luma, blue-difference and red-difference planes
// (one-channel textures), converted with the BT.601 studio-swing matrix, then
// treated as a movie fill (see Movie.fsh for the blend-mode defines).
precision mediump float;
uniform sampler2D Texture;
uniform sampler2D TextureCb;
uniform sampler2D TextureCr;
uniform vec4 VantleAdditiveColor;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;

void main(void)
{
    float y = 1.164 * (texture2D(Texture, vTexCoord0).r - 0.0625);
    float cb = texture2D(TextureCb, vTexCoord0).r - 0.5;
    float cr = texture2D(TextureCr, vTexCoord0).r - 0.5;
    vec4 c = vec4(y + 1.596 * cr, y - 0.813 * cr - 0.391 * cb, y + 2.018 * cb, 1.0);
    c = clamp(c * vColor + VantleAdditiveColor, 0.0, 1.0);
#if defined(VANTLE_MULTIPLY)
    gl_FragColor = vec4(mix(vec3(1.0), c.rgb, c.a), 1.0);
#elif defined(VANTLE_SCREEN)
    gl_FragColor = vec4(c.rgb * c.a, 1.0);
#elif defined(VANTLE_OVERLAY)
    gl_FragColor = vec4(mix(vec3(0.5), c.rgb, c.a), 1.0);
#else
    gl_FragColor = c;
#endif
}
