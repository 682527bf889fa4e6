// Post effects: the screen quad in pixels through the 2D projection, with the
// coordinates of the texture it samples.
attribute highp vec4 Vertex;
attribute mediump vec2 TexCoord0;
uniform mediump mat4 WorldViewProjectionMatrix;
varying mediump vec2 vTexCoord0;

void main(void)
{
    vTexCoord0 = TexCoord0;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
