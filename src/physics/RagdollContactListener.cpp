/*
 * Filters the contact points between ragdoll bones and the level mesh. The user data of the two
 * bodies tells which is the level and which the bone; the winding of the touched triangle then
 * decides whether a point stays. No state is kept between calls.
 */
#include "physics/RagdollContactListener.h"

#include <btBulletDynamicsCommon.h>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"

namespace {

bool IsListening(const PhysicsBody* body)
{
    if (!body)
        return false;
    const PhysicsUserData* data = PhysicsManager::GetUserData(body);
    // A free pool ragdoll has a {kNone, null} record and stops here, even if its bodies still
    // carry the listener.
    if (data->kind != PhysicsUserData::kRagdollBone || !data->object)
        return false;
    for (PhysicsContactListener* listener : body->GetContactListeners())
        if (dynamic_cast<RagdollContactListener*>(listener))
            return true;
    return false;
}

const PhysicsEnvironmentMesh* LevelOf(const PhysicsBody* body)
{
    const PhysicsUserData* data = PhysicsManager::GetUserData(body);
    return data->kind == PhysicsUserData::kLevelCollision ? static_cast<const PhysicsEnvironmentMesh*>(data->object)
                                                          : nullptr;
}

} // namespace

bool RagdollContactListener::PassesBackFaces(const PhysicsBody* body) { return IsListening(body); }

void RagdollContactListener::DropBackFaceContacts(btPersistentManifold* manifold)
{
    const PhysicsBody* first = PhysicsBody::FromCollisionObject(manifold->getBody0());
    const PhysicsBody* second = PhysicsBody::FromCollisionObject(manifold->getBody1());
    if (!first || !second)
        return;
    // At most one of the two is true, since a body's record has one kind; levelFirst alone can
    // therefore pick the sides below.
    const bool levelFirst = LevelOf(first) && IsListening(second);
    const bool levelSecond = LevelOf(second) && IsListening(first);
    if (!levelFirst && !levelSecond)
        return;
    const PhysicsEnvironmentMesh* mesh = LevelOf(levelFirst ? first : second);
    // Runs backwards because removeContactPoint moves the last point into the freed slot, and that
    // one has been tested already.
    for (int i = manifold->getNumContacts() - 1; i >= 0; --i) {
        const btManifoldPoint& point = manifold->getContactPoint(i);
        float v[9];
        if (!mesh->GetTriangle(levelFirst ? point.m_partId0 : point.m_partId1,
                               levelFirst ? point.m_index0 : point.m_index1, v))
            continue;
        const btVector3 a(v[0], v[1], v[2]);
        const btVector3 face = (btVector3(v[3], v[4], v[5]) - a).cross(btVector3(v[6], v[7], v[8]) - a);
        // Bullet's normal points from the second body to the first: turned
        // here to point from the level towards the bone.
        const btVector3 towardsBone = levelFirst ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
        // Only the sign counts, so the face is not normalised. Vertices (0,0,0), (1,0,0), (0,1,0)
        // give face (0,0,1): a bone above has direction (0,0,1), dot 1, and stays; one below gives
        // -1 and is dropped. Exactly 0 stays.
        if (face.dot(towardsBone) < 0.0f)
            manifold->removeContactPoint(i);
    }
}
