#include "physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

PhysicsBody::PhysicsBody(const Desc& desc, std::shared_ptr<btCollisionShape> shape)
    : m_name(desc.name), m_filterInfo(desc.filterInfo), m_mass(desc.mass), m_shape(std::move(shape))
{
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, m_shape.get());
    info.m_startWorldTransform.setOrigin(btVector3(desc.position[0], desc.position[1], desc.position[2]));
    info.m_startWorldTransform.setRotation(
        btQuaternion(desc.rotation[0], desc.rotation[1], desc.rotation[2], desc.rotation[3]));
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    m_body = std::make_unique<btRigidBody>(info);
    m_body->setUserPointer(this);
    SetMotionType(desc.motionType);
}

PhysicsBody::~PhysicsBody() = default;

PhysicsBody* PhysicsBody::FromCollisionObject(const btCollisionObject* object)
{
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

void PhysicsBody::SetMotionType(std::int32_t motionType)
{
    m_motionType = motionType;
    int flags = m_body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (motionType == kMotionDynamic && m_mass > 0.0f) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        m_shape->calculateLocalInertia(m_mass, inertia);
        m_body->setMassProps(m_mass, inertia);
        m_body->setCollisionFlags(flags);
        m_body->forceActivationState(ACTIVE_TAG);
        SweepFastSteps();
    } else {
        // Bodies the solver does not move need no sweep.
        m_body->setCcdMotionThreshold(0.0f);
        m_body->setCcdSweptSphereRadius(0.0f);
        m_body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        m_body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        m_body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        if (motionType == kMotionKeyframed) {
            m_body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            m_body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            m_body->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        }
    }
    m_body->updateInertiaTensor();
}

void PhysicsBody::SweepFastSteps()
{
    // A fixed step moves a fast body in one jump, and one that moves about
    // its own size can pass through a thin level triangle between two steps.
    // Bullet sweeps a sphere inside the shape over any step that moves the
    // body further than the threshold: a quarter of its smallest extent (at
    // half, boxes tumbling onto the level mesh still went through it).
    btVector3 low;
    btVector3 high;
    btTransform identity;
    identity.setIdentity();
    m_shape->getAabb(identity, low, high);
    const btVector3 extent = high - low;
    const btScalar smallest = std::min(extent.x(), std::min(extent.y(), extent.z()));
    if (!(smallest > 0.0f) || !std::isfinite(smallest)) {
        m_body->setCcdMotionThreshold(0.0f);
        m_body->setCcdSweptSphereRadius(0.0f);
        return;
    }
    m_body->setCcdMotionThreshold(smallest * 0.25f);
    m_body->setCcdSweptSphereRadius(smallest * 0.5f);
}

bool PhysicsBody::IsInWorld() const { return m_body->getBroadphaseHandle() != nullptr; }

void PhysicsBody::ApplyPointImpulse(const float impulse[3], const float point[3])
{
    if (!(m_mass > 0.0f))
        return;
    m_body->activate(true);
    const btVector3 at(point[0], point[1], point[2]);
    m_body->applyImpulse(btVector3(impulse[0], impulse[1], impulse[2]), at - m_body->getCenterOfMassPosition());
}

void PhysicsBody::AddContactListener(PhysicsContactListener* listener)
{
    if (listener && std::find(m_contactListeners.begin(), m_contactListeners.end(), listener) == m_contactListeners.end())
        m_contactListeners.push_back(listener);
}

void PhysicsBody::RemoveContactListener(PhysicsContactListener* listener)
{
    m_contactListeners.erase(std::remove(m_contactListeners.begin(), m_contactListeners.end(), listener),
                             m_contactListeners.end());
}
