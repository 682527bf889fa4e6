// The cube map's texel in the interpolated direction, times the material colour.
precision mediump float;
uniform samplerCube CubeTexture;
uniform vec4 DiffuseColor;
varying mediump vec3 vDirection;

void main(void)
{
    gl_FragColor = textureCube(CubeTexture, vDirection) * DiffuseColor;
}
