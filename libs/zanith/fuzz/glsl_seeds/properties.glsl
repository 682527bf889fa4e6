ZANITH_UNIFORM_PROPERTIES(diffuseMap, (texcoord = TexCoord0, semantic = Texture, id = 2))
ZANITH_UNIFORM_PROPERTIES(TexCoord0_scale, (semantic = TexCoordScale))ZANITH_UNIFORM_PROPERTIES(TexCoord0_offset, (id = 1, instancing = 1))
uniform sampler2D diffuseMap;
uniform vec2 TexCoord0_scale;
uniform vec2 TexCoord0_offset;
void main() { gl_FragColor = texture2D(diffuseMap, vec2(0.0)); }
