// Two textures, each with its own texture coordinates.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
attribute mediump vec2 TexCoord0;
attribute mediump vec2 TexCoord1;
uniform mediump mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;
varying mediump vec2 vTexCoord1;

void main(void)
{
    vColor = Color;
    vTexCoord0 = TexCoord0;
    vTexCoord1 = TexCoord1;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
