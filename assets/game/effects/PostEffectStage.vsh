// Reduced-copy effects: the stage quad in pixels through the 2D projection,
// with the coordinates of the full-size scene (TexCoord0) and of the reduced
// copy the stage reads (TexCoord1).
attribute highp vec4 Vertex;
attribute mediump vec2 TexCoord0;
attribute mediump vec2 TexCoord1;
uniform mediump mat4 WorldViewProjectionMatrix;
varying mediump vec2 vTexCoord0;
varying mediump vec2 vTexCoord1;

void main(void)
{
    vTexCoord0 = TexCoord0;
    vTexCoord1 = TexCoord1;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
