// Unlit textured at the far plane: depth 1 wherever the vertex lies, so that
// everything drawn nearer stays in front (sky boxes and backdrops).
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
    vec4 position = WorldViewProjectionMatrix * Vertex;
    gl_Position = position.xyww;
}
