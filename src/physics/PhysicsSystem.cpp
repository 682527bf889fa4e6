/*
 * Keeps a group of bodies and constraints and moves them in and out of one Bullet world. The world
 * holds plain pointers while the system owns the objects, so whatever is destroyed here has to
 * leave the world first. m_world says where the system as a whole is; a single body may still be
 * out of it, after RemoveBodyFromWorld and until AddBodyToWorld.
 */
#include "physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include "physics/PhysicsBody.h"

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem()
{
    RemoveFromWorld();
    // Constraints refer to the bodies: they go first.
    m_constraints.clear();
    m_bodies.clear();
}

PhysicsBody* PhysicsSystem::AddBody(std::unique_ptr<PhysicsBody> body)
{
    // This back pointer is what RemoveBodyFromWorld and AddBodyToWorld compare to turn away
    // another system's body.
    body->SetSystem(this);
    // Only stored here, even when the system is in a world; AddBodyToWorld puts it in.
    m_bodies.push_back(std::move(body));
    return m_bodies.back().get();
}

PhysicsBody* PhysicsSystem::GetBody(std::int32_t index) const
{
    return index >= 0 && index < GetBodyCount() ? m_bodies[static_cast<std::size_t>(index)].get() : nullptr;
}

void PhysicsSystem::AddConstraint(std::unique_ptr<btTypedConstraint> constraint)
{
    if (m_world)
        m_world->addConstraint(constraint.get(), false);
    m_constraints.push_back(std::move(constraint));
}

btTypedConstraint* PhysicsSystem::GetConstraint(std::int32_t index) const
{
    return index >= 0 && index < GetConstraintCount() ? m_constraints[static_cast<std::size_t>(index)].get()
                                                      : nullptr;
}

void PhysicsSystem::AddToWorld(btDiscreteDynamicsWorld* world)
{
    if (m_world || !world)
        return;
    m_world = world;
    // Bodies enter before the constraints that join them; RemoveFromWorld goes the other way
    // round.
    for (const auto& body : m_bodies) {
        btRigidBody* rigid = body->GetRigidBody();
        world->addRigidBody(rigid);
        if (!rigid->isStaticObject())
            rigid->activate(true);
    }
    // Whether joined bodies collide is the collision filter's to say.
    for (const auto& constraint : m_constraints)
        world->addConstraint(constraint.get(), false);
}

void PhysicsSystem::RemoveFromWorld()
{
    if (!m_world)
        return;
    for (const auto& constraint : m_constraints)
        m_world->removeConstraint(constraint.get());
    for (const auto& body : m_bodies) {
        m_world->removeRigidBody(body->GetRigidBody());
        body->SetOutsideBorder(false);
    }
    m_world = nullptr;
}

void PhysicsSystem::RemoveBodyFromWorld(PhysicsBody* body)
{
    if (!m_world || !body || body->GetSystem() != this)
        return;
    btRigidBody* rigid = body->GetRigidBody();
    // The constraints leave the world but stay in m_constraints, where AddBodyToWorld finds them
    // again.
    for (const auto& constraint : m_constraints)
        if (&constraint->getRigidBodyA() == rigid || &constraint->getRigidBodyB() == rigid)
            m_world->removeConstraint(constraint.get());
    m_world->removeRigidBody(rigid);
    body->SetOutsideBorder(false);
}

void intrusive_ptr_add_ref(PhysicsSystem* system) { ++system->m_referenceCount; }

void intrusive_ptr_release(PhysicsSystem* system)
{
    // The count is a plain integer, so handles to one system must not be copied or dropped on
    // several threads at once.
    if (--system->m_referenceCount == 0)
        delete system;
}

void PhysicsSystem::AddBodyToWorld(PhysicsBody* body)
{
    if (!m_world || !body || body->GetSystem() != this || body->IsInWorld())
        return;
    btRigidBody* rigid = body->GetRigidBody();
    m_world->addRigidBody(rigid);
    if (!rigid->isStaticObject())
        rigid->activate(true);
    for (const auto& constraint : m_constraints) {
        btRigidBody& a = constraint->getRigidBodyA();
        btRigidBody& b = constraint->getRigidBodyB();
        // Bullet gives a body its broadphase handle on entering a world and clears it on leaving,
        // so two handles mean both ends are in. In a chain A-B-C with B and C out, returning B
        // restores A-B only; B-C follows when C returns.
        if ((&a == rigid || &b == rigid) && a.getBroadphaseHandle() && b.getBroadphaseHandle())
            m_world->addConstraint(constraint.get(), false);
    }
}
