#pragma once

#include <LinearMath/btTransform.h>

// Conversions between the game's matrices and Bullet's transforms. Game
// matrices keep each axis's image in a row (elements 0-2, 4-6, 8-10) and the
// translation in elements 12-14, in game units; Bullet keeps the images in
// columns and works in metres (game units x 0.01).
namespace GameTransform {

btQuaternion RotationOf(const float matrix[16]);
// Rotation and translation (x 0.01) of a game matrix.
btTransform FromGameMatrix(const float matrix[16]);
// The game matrix of a transform (translation x 100).
void ToGameMatrix(const btTransform& transform, float out[16]);
// Twice the vector part of the shortest rotation from `from` to `to`: the
// angular velocity that turns one into the other in a second.
btVector3 ShortestArc(const btQuaternion& from, const btQuaternion& to);

} // namespace GameTransform
