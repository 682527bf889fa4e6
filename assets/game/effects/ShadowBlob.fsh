// Blob shadows: the shadow texture times the vertex colour (its alpha fades
// the blob with height and dying), rounded off towards the square's edge so
// that the blob reads as a soft disc.
precision mediump float;
uniform sampler2D DiffuseSampler;
varying mediump vec2 vTexCoord0;
varying lowp vec4 vColor;

void main(void)
{
    float edge = clamp(1.0 - length(vTexCoord0 * 2.0 - 1.0), 0.0, 1.0);
    vec4 shadow = texture2D(DiffuseSampler, vTexCoord0) * vColor;
    gl_FragColor = vec4(shadow.rgb, shadow.a * edge);
}
