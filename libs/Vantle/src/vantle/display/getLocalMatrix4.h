#pragma once

namespace vantle {

class Character;
struct Matrix4;

// The local transform of a character in 3D: its 2D matrix, then, when a 3D
// placement is set in its extras, moved to its z, turned about x and then y
// (degrees) and stretched along z by its z scale.
void getLocalMatrix4(Character* character, Matrix4* out);

} // namespace vantle
