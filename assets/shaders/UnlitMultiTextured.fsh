// The two texels multiplied, times the vertex and material colours.
precision mediump float;
uniform sampler2D Texture0;
uniform sampler2D Texture1;
uniform vec4 DiffuseColor;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;
varying mediump vec2 vTexCoord1;

void main(void)
{
    gl_FragColor = texture2D(Texture0, vTexCoord0) * texture2D(Texture1, vTexCoord1) * vColor * DiffuseColor;
}
