// The vertex colour times the material's colour.
precision mediump float;
uniform vec4 DiffuseColor;
varying lowp vec4 vColor;

void main(void)
{
    gl_FragColor = vColor * DiffuseColor;
}
