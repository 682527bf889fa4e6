/*
 * Links a game object to the bodies of its physics system: builds them from a file or a box,
 * places them in the world and records what the first body touches. The constructor gives the
 * bodies one shared user-data record that leads back to the object, and contact handling and pair
 * filtering use it to find the other side. SetPosition and SetTransform mark the object as being
 * added and then go through PutInWorld, which carries out a removal asked for meanwhile.
 * ContactPointCallback fills m_contact, and TakeContact copies it out and marks it as read.
 */
#include "physics/PhysicsObject.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "level/SceneEntity.h"
#include "physics/GameTransform.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "resources/AKLogger.h"
#include "level/SceneObject.h"

namespace {

// The record needs no null check: GetUserData answers a shared kNone record for a body without
// one.
PhysicsObject* ObjectOf(const PhysicsBody* body)
{
    const PhysicsUserData* data = PhysicsManager::GetUserData(body);
    return data->kind == PhysicsUserData::kGameObject ? static_cast<PhysicsObject*>(data->object) : nullptr;
}

} // namespace

PhysicsObject::PhysicsObject(std::int32_t resourceIndex, SceneEntity* owner, PhysicsManager* manager,
                             std::int32_t filterInfo)
    : m_owner(owner), m_manager(manager)
{
    if (resourceIndex != -1) {
        m_system = manager->LoadPhysicsFile(resourceIndex, false);
    } else {
        zanith::core::aabbox3df box;
        if (owner && owner->GetEntityModel())
            box = owner->GetEntityModel()->GetBoundingBox();
        else if (owner)
            owner->GetBoundingBox(box, true);
        const float bounds[6] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z,
                                 box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
        m_system = manager->CreateBoxSystem(bounds, false);
    }
    const char* name = owner && owner->GetEntityName() ? owner->GetEntityName() : "(no owner)";
    if (!m_system || m_system->GetBodyCount() == 0) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: Game object %s gets no physics body\n", name);
        // A system without bodies is dropped too, so m_body stays null and later moves and queries
        // do nothing.
        m_system = nullptr;
        return;
    }
    m_body = m_system->GetBody(0);
    m_userData = std::make_unique<PhysicsUserData>(PhysicsUserData{PhysicsUserData::kGameObject, this});
    for (std::int32_t i = 0; i < m_system->GetBodyCount(); ++i) {
        PhysicsBody* body = m_system->GetBody(i);
        body->SetUserData(m_userData.get());
        if (filterInfo == -1)
            body->SetFilterInfo(body->GetMass() > 0.0f ? 2u : 3u);
        else
            body->SetFilterInfo(static_cast<std::uint32_t>(filterInfo));
        // Written as a negated test, so a NaN mass is treated as massless.
        if (!(body->GetMass() > 0.0f))
            body->SetMotionType(PhysicsBody::kMotionKeyframed);
    }
}

PhysicsObject::~PhysicsObject()
{
    if (!m_system)
        return;
    // Comes first because it also takes this object off the body's listeners; a file's body
    // outlives the object and would otherwise go on calling it.
    RemoveFromWorld();
    // A file's system stays with the manager: its bodies must not point at
    // the record that goes with this object.
    for (std::int32_t i = 0; i < m_system->GetBodyCount(); ++i)
        m_system->GetBody(i)->SetUserData(nullptr);
}

std::unique_ptr<PhysicsObject> PhysicsObject::Create(std::int32_t resourceIndex, SceneEntity* owner,
                                                     PhysicsManager* manager, std::int32_t filterInfo)
{
    auto object = std::make_unique<PhysicsObject>(resourceIndex, owner, manager, filterInfo);
    if (!object->HasBody())
        return nullptr;
    return object;
}

void PhysicsObject::SetPosition(const float position[3])
{
    if (!m_body)
        return;
    btRigidBody* rigid = m_body->GetRigidBody();
    btTransform transform = rigid->getWorldTransform();
    // Only the origin changes and the rotation stays: a game coordinate of 250 becomes 2.5 metres.
    transform.setOrigin(btVector3(position[0], position[1], position[2]) * PhysicsManager::kToPhysics);
    // Must be set before PutInWorld: the border check made during the add may call RequestRemoval,
    // which defers the removal only in this state.
    m_worldState = kAdding;
    rigid->setCenterOfMassTransform(transform);
    PutInWorld();
}

void PhysicsObject::SetTransform(const float matrix[16])
{
    if (!m_body)
        return;
    m_worldState = kAdding;
    m_body->GetRigidBody()->setCenterOfMassTransform(GameTransform::FromGameMatrix(matrix));
    PutInWorld();
}

void PhysicsObject::PutInWorld()
{
    if (!m_body->IsInWorld()) {
        // The manager checks the new bodies against the world box, which
        // may ask for their removal at once (state 2).
        m_manager->AddToWorld(m_system.get());
        // Registered only on a fresh add, so moving a body that is already in the world does not
        // register the listener twice.
        m_body->AddContactListener(this);
    } else {
        // Nothing is added in this case, so the box stored in the broadphase is refreshed by hand;
        // until the next update, queries would look for the body at its old place.
        m_manager->GetWorld()->updateSingleAabb(m_body->GetRigidBody());
    }
    if (m_worldState == kRemovalRequested)
        RemoveFromWorld();
    else
        m_worldState = kInWorld;
}

// May be called for a body already out of the world: then only the state and the ignored object
// are reset.
void PhysicsObject::RemoveFromWorld()
{
    if (m_body && m_body->IsInWorld()) {
        m_body->RemoveContactListener(this);
        m_system->RemoveFromWorld();
    }
    m_worldState = kOutOfWorld;
    m_ignoredObject = nullptr;
}

void PhysicsObject::RequestRemoval()
{
    // Removing at once would take the system out while AddToWorld is still working on it, and
    // PutInWorld would then add the listener to a body outside the world. Instead state 1 becomes
    // 2, and PutInWorld ends at 0.
    if (m_worldState == kAdding || m_worldState == kRemovalRequested)
        m_worldState = kRemovalRequested;
    else
        RemoveFromWorld();
}

void PhysicsObject::MoveKeyframed(const float matrix[16], float dtSeconds)
{
    if (!m_body)
        return;
    // Written so that a NaN time takes the shortest step.
    const float dt = dtSeconds > PhysicsManager::kFixedStep ? std::min(dtSeconds, PhysicsManager::kMaxFrameTime)
                                                            : PhysicsManager::kFixedStep;
    btRigidBody* rigid = m_body->GetRigidBody();
    const btTransform target = GameTransform::FromGameMatrix(matrix);
    // The remaining way divided by the time: a gap of 0.5 m with dt 0.05 gives 10 m/s. The pose
    // itself is not changed here.
    const btVector3 linear = (target.getOrigin() - rigid->getWorldTransform().getOrigin()) / dt;
    const btVector3 angular =
        GameTransform::ShortestArc(rigid->getWorldTransform().getRotation(), target.getRotation()) / dt;
    // Forced, because Bullet's plain activate passes over static and kinematic objects.
    rigid->activate(true);
    rigid->setLinearVelocity(linear);
    rigid->setAngularVelocity(angular);
}

bool PhysicsObject::IsInWorld() const { return m_body && m_body->IsInWorld(); }

bool PhysicsObject::IsDynamic() const { return m_body && m_body->GetMass() > 0.0f; }

bool PhysicsObject::IsKeyframed() const
{
    return m_body && m_body->GetMotionType() == PhysicsBody::kMotionKeyframed;
}

void PhysicsObject::SetIgnoredObject(PhysicsObject* ignored)
{
    m_ignoredObject = ignored;
    if (ignored)
        DropBroadphasePairs();
}

void PhysicsObject::DropBroadphasePairs()
{
    // Outside the world the body has no broadphase proxy whose pairs could be removed.
    if (!m_body || !m_body->IsInWorld())
        return;
    btDiscreteDynamicsWorld* world = m_manager->GetWorld();
    world->getBroadphase()->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(
        m_body->GetRigidBody()->getBroadphaseHandle(), world->getDispatcher());
}

// The link is stored on one side only, so both directions are tested. A body without a game object
// ends the test before a link is read.
bool PhysicsObject::IsPairIgnored(const PhysicsBody* a, const PhysicsBody* b)
{
    const PhysicsObject* first = ObjectOf(a);
    const PhysicsObject* second = ObjectOf(b);
    return first && second && (first->m_ignoredObject == second || second->m_ignoredObject == first);
}

// Only the kind and the fourth value are reset; object and triangle keep their old contents, so
// callers must look at the kind before using the object.
void PhysicsObject::TakeContact(Contact& out)
{
    out = m_contact;
    m_contact.kind = kContactNone;
    m_contact.point[3] = -1.0f;
}

void PhysicsObject::ContactPointCallback(const PhysicsContactPoint& point)
{
    const bool otherIsB = point.bodyB != m_body;
    const PhysicsBody* other = otherIsB ? point.bodyB : point.bodyA;
    const PhysicsUserData* data = PhysicsManager::GetUserData(other);
    if (m_ignoredObject && data->kind == PhysicsUserData::kGameObject && data->object == m_ignoredObject)
        return;
    for (int i = 0; i < 3; ++i)
        m_contact.point[i] = point.position[i] * PhysicsManager::kToGame;
    m_contact.point[3] = 1.0f;
    if (data->kind == PhysicsUserData::kGameObject && data->object) {
        // The kind changes only when the other object has an owner. A later level contact leaves
        // kind and object as they are and replaces the point.
        if (SceneEntity* owner = static_cast<PhysicsObject*>(data->object)->GetOwner()) {
            m_contact.object = owner;
            m_contact.kind = kContactObject;
        }
    }
    if (data->kind == PhysicsUserData::kLevelCollision && data->object) {
        const auto* mesh = static_cast<const PhysicsEnvironmentMesh*>(data->object);
        // Each side of the contact has its own part and triangle indices; the level's are those on
        // the other body's side.
        const std::int32_t part = otherIsB ? point.partB : point.partA;
        const std::int32_t triangle = otherIsB ? point.triangleB : point.triangleA;
        float vertices[9];
        // Copied only on success, so a failed lookup keeps the previous triangle.
        if (mesh->GetTriangle(part, triangle, vertices))
            std::copy(vertices, vertices + 9, m_contact.triangle);
    }
}
