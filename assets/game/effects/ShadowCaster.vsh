// A shadow caster: its positions in the light's clip space.
attribute highp vec4 Vertex;
uniform highp mat4 WorldViewProjectionMatrix;

void main(void)
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
