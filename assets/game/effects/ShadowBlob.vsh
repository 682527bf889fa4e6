// Blob shadows: floor squares in world coordinates (the node draws them with
// no world transformation), their texture coordinates and vertex colour.
attribute highp vec4 Vertex;
attribute mediump vec2 TexCoord0;
attribute lowp vec4 Color0;
uniform mediump mat4 WorldViewProjectionMatrix;
varying mediump vec2 vTexCoord0;
varying lowp vec4 vColor;

void main(void)
{
    vTexCoord0 = TexCoord0;
    vColor = Color0;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
