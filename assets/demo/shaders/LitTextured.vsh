// A textured mesh lit by the first dynamic light: a diffuse term per vertex
// from the normal and the direction to the light, both in the object's space.
attribute highp vec4 Vertex;
attribute mediump vec3 Normal;
attribute mediump vec2 TexCoord0;
uniform mediump mat4 WorldViewProjectionMatrix;
uniform highp vec4 Light0PositionOS;
uniform lowp vec4 Light0DiffuseColor;
uniform lowp vec4 AmbientColor;
varying lowp vec4 vLight;
varying mediump vec2 vTexCoord0;

void main(void)
{
    // A directional light gives its direction (w 0), a point light its position (w 1).
    vec3 toLight = Light0PositionOS.xyz - Vertex.xyz * Light0PositionOS.w;
    float diffuse = max(dot(normalize(Normal), normalize(toLight)), 0.0);
    vLight = vec4(AmbientColor.rgb + Light0DiffuseColor.rgb * diffuse, 1.0);
    vTexCoord0 = TexCoord0;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
