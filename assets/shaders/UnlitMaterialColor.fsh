// The material's colour alone: the vertex colour is not used.
precision mediump float;
uniform vec4 DiffuseColor;
varying lowp vec4 vColor;

void main(void)
{
    gl_FragColor = DiffuseColor;
}
