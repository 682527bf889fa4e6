// Samples the texture to be committed so that the driver must make it
// resident; the pass's blending (zero times this, one times what is there)
// leaves the screen as it was. The cube sampler's name in the engine is
// "textureCube"; the marker keeps it apart from the built-in function.
precision mediump float;
uniform sampler2D texture2d;
uniform samplerCube textureCube_zanithprops;

void main(void)
{
    gl_FragColor = texture2D(texture2d, vec2(0.5)) + textureCube(textureCube_zanithprops, vec3(0.0, 0.0, 1.0));
}
