// A cube map seen from inside, at the far plane: the direction to sample is
// the vertex's position in the object's own space.
attribute highp vec4 Vertex;
uniform mediump mat4 WorldViewProjectionMatrix;
varying mediump vec3 vDirection;

void main(void)
{
    vDirection = Vertex.xyz;
    vec4 position = WorldViewProjectionMatrix * Vertex;
    gl_Position = position.xyww;
}
