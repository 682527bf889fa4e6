// Unlit colour: the vertex colour (white where the mesh has none) through the
// world, view and projection matrices.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
uniform mediump mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;

void main(void)
{
    vColor = Color;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
