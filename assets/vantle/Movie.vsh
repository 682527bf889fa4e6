// Movie vertices: texture coordinates, four colour bytes (normalised) and a
// position in movie pixels, through the projection the render handler sets.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
attribute mediump vec2 TexCoord0;
uniform highp mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;

void main(void)
{
    vColor = Color;
    vTexCoord0 = TexCoord0;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
