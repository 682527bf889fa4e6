// The first texture's texel moved towards the second's by LerpFactor (0: the
// first texture alone, 1: the second), times the vertex colour.
precision mediump float;
uniform sampler2D Texture0;
uniform sampler2D Texture1;
uniform float LerpFactor;
varying lowp vec4 vColor;
varying mediump vec2 vTexCoord0;

void main(void)
{
    gl_FragColor = mix(texture2D(Texture0, vTexCoord0), texture2D(Texture1, vTexCoord0), LerpFactor) * vColor;
}
