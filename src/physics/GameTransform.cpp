/*
 * Converts rotations and positions between game matrices and Bullet transforms, transposing the
 * axes and scaling the translation on the way.
 */
#include "physics/GameTransform.h"

#include "physics/PhysicsManager.h"

namespace GameTransform {

btQuaternion RotationOf(const float m[16])
{
    // Bullet takes these values row by row, so listing m[0], m[4], m[8] first turns the game's
    // rows into columns.
    const btMatrix3x3 basis(m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
    btQuaternion rotation;
    basis.getRotation(rotation);
    return rotation.normalized();
}

btTransform FromGameMatrix(const float m[16])
{
    return btTransform(RotationOf(m), btVector3(m[12], m[13], m[14]) * PhysicsManager::kToPhysics);
}

void ToGameMatrix(const btTransform& transform, float out[16])
{
    const btMatrix3x3& basis = transform.getBasis();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            out[row * 4 + column] = basis[column][row];
        out[row * 4 + 3] = 0.0f;
    }
    for (int i = 0; i < 3; ++i)
        out[12 + i] = transform.getOrigin()[i] * PhysicsManager::kToGame;
    out[15] = 1.0f;
}

btVector3 ShortestArc(const btQuaternion& from, const btQuaternion& to)
{
    btQuaternion arc = to * from.inverse();
    // A quaternion and its negative are the same rotation; a negative w means the turn is over 180
    // degrees.
    if (arc.getW() < 0.0f)
        arc = -arc;
    return btVector3(arc.getX(), arc.getY(), arc.getZ()) * 2.0f;
}

} // namespace GameTransform
