// The texel times the light that reaches the vertex.
precision mediump float;
uniform sampler2D Texture;
varying lowp vec4 vLight;
varying mediump vec2 vTexCoord0;

void main(void)
{
    gl_FragColor = texture2D(Texture, vTexCoord0) * vLight;
}
