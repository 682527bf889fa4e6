// A level surface: its picture lit per vertex by the first dynamic light
// (a diffuse term from the normal and the direction to the light, both in
// the object's space) over the ambient colour, with a fixed shade by facing
// (floors brightest, walls by their side), so that the faces of a room
// differ even where no light reaches.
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
    vec3 normal = normalize(Normal);
    // A directional light gives its direction (w 0), a point light its position (w 1).
    vec3 toLight = Light0PositionOS.xyz - Vertex.xyz * Light0PositionOS.w;
    float diffuse = max(dot(normal, normalize(toLight + vec3(0.0, 0.0001, 0.0))), 0.0);
    float facing = 0.8 + 0.15 * normal.y + 0.05 * normal.x;
    vLight = vec4(min((AmbientColor.rgb + Light0DiffuseColor.rgb * diffuse) * facing, vec3(1.0)), 1.0);
    vTexCoord0 = TexCoord0;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
