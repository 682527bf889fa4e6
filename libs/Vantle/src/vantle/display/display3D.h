#pragma once

namespace vantle {

class ASDisplayObjectContainer;
class Character;
struct Matrix4;
struct Rect;

// The local transform of a character in 3D: its 2D matrix with its z scale
// and z from the extras record, turned about y and then about x (degrees).
void getLocal3DMatrix(Character* character, Matrix4* out);
// The product of the local transforms from the top-most living ancestor down
// to the character: 3D ones for characters in 3D mode, plain 2D ones for the
// others.
void getWorld3DMatrix(Character* character, Matrix4* out);
// Whether the character or a living ancestor is in 3D mode.
bool isIn3D(Character* character);
// Puts the character into 3D mode, and with it every character on the parent
// chain between it and the nearest ancestor already in 3D mode, so that no
// 2D link sits between two 3D ones.
void enable3D(Character* character);
// The character's box on the stage through its parent's world 3D transform
// (the extent in x and y of its 3D box); empty when it has none.
void getProjectedBounds(Character* character, Rect* out);
// Switches the 3D descendants of container on again, so that each fills the
// chain up to its nearest 3D ancestor.
void refresh3DDescendants(ASDisplayObjectContainer* container);

} // namespace vantle
