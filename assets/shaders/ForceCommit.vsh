// One point at the centre of the screen, in clip space; no matrix is applied.
attribute highp vec4 Vertex;

void main(void)
{
    gl_PointSize = 1.0;
    gl_Position = vec4(Vertex.xyz, 1.0);
}
