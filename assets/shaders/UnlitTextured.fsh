// The texel's colour times the vertex and material colours; the alpha is the
// colours' alone, so a texture's alpha channel does not cut it out.
precision mediump float;
uniform sampler2D Texture;
uniform vec4 DiffuseColor;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;

void main(void)
{
    vec4 tint = vColor * DiffuseColor;
    gl_FragColor = vec4(texture2D(Texture, vTexCoord0).rgb * tint.rgb, tint.a);
}
