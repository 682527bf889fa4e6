// A shadow caster's depth, as the shadow map keeps it.
precision mediump float;

void main(void)
{
    gl_FragColor = vec4(gl_FragCoord.z);
}
