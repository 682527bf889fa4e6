// The texel, alpha included, times the vertex and material colours.
precision mediump float;
uniform sampler2D Texture;
uniform vec4 DiffuseColor;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;

void main(void)
{
    gl_FragColor = texture2D(Texture, vTexCoord0) * vColor * DiffuseColor;
}
