// Positions already in clip space: no matrix is applied.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
attribute mediump vec2 TexCoord0;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;

void main(void)
{
    vColor = Color;
    vTexCoord0 = TexCoord0;
    gl_Position = vec4(Vertex.xyz, 1.0);
}
