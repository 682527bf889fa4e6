// Unlit textured: the vertex colour and the first texture coordinates through
// the world, view and projection matrices.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
attribute mediump vec2 TexCoord0;
uniform mediump mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;

void main(void)
{
    vColor = Color;
    vTexCoord0 = TexCoord0;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
