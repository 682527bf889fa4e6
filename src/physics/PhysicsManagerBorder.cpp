/*
 * Tests the axis-aligned boxes of bodies against fixed world limits and hands those not wholly
 * inside to the manager. CheckMoving gathers the bodies that can move and passes them to Check.
 * Check compares the result with a flag kept on the body, so only a change from inside to outside
 * goes on to OnEntityExited.
 */
#include "physics/PhysicsManagerBorder.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsManager.h"
#include "resources/AKLogger.h"

PhysicsManagerBorder::PhysicsManagerBorder(PhysicsManager* manager, const float minimum[3], const float maximum[3])
    : m_manager(manager)
{
    for (int i = 0; i < 3; ++i) {
        m_minimum[i] = minimum[i];
        m_maximum[i] = maximum[i];
    }
}

bool PhysicsManagerBorder::IsInside(const PhysicsBody& body) const
{
    btVector3 low;
    btVector3 high;
    const btRigidBody* rigid = body.GetRigidBody();
    // The box is taken at the shape's present rotation, so a long body can cross a limit while its
    // centre is still inside.
    rigid->getCollisionShape()->getAabb(rigid->getWorldTransform(), low, high);
    for (int i = 0; i < 3; ++i)
        // Written so that a NaN box counts as outside.
        if (!(low[i] >= m_minimum[i] && high[i] <= m_maximum[i]))
            return false;
    return true;
}

void PhysicsManagerBorder::Check(PhysicsBody* body)
{
    if (!body || !body->IsInWorld())
        return;
    if (IsInside(*body)) {
        body->SetOutsideBorder(false);
        return;
    }
    if (body->IsOutsideBorder())
        return;
    // Set before the report, so that a Check of this body made during the report stops at the
    // flag.
    body->SetOutsideBorder(true);
    OnEntityExited(body);
}

void PhysicsManagerBorder::CheckMoving()
{
    btDiscreteDynamicsWorld* world = m_manager->GetWorld();
    // Reports may take bodies out of the world: collect first.
    std::vector<PhysicsBody*> moving;
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (!objects[i]->isStaticObject())
            if (PhysicsBody* body = PhysicsBody::FromCollisionObject(objects[i]))
                moving.push_back(body);
    for (PhysicsBody* body : moving)
        Check(body);
}

void PhysicsManagerBorder::OnEntityExited(PhysicsBody* body)
{
    AKLogger::LogGeneral("WARNING: Entity %s exited broadphase border\n", body->GetName().c_str());
    m_manager->OnEntityLeftBorder(body);
}
