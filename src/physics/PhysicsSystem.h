#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btTypedConstraint;
class PhysicsBody;

// A set of rigid bodies and the constraints between them, added to and
// removed from a world together: a prop of the level file, a game object's
// body, a ragdoll. Counted (held through boost::intrusive_ptr); the last
// release takes the system out of its world first.
//
// Each constraint belongs to its child body, the first body it joins.
class PhysicsSystem
{
public:
    PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // Takes the body; answers it.
    PhysicsBody* AddBody(std::unique_ptr<PhysicsBody> body);
    std::int32_t GetBodyCount() const { return static_cast<std::int32_t>(m_bodies.size()); }
    // Null outside 0 to count - 1.
    PhysicsBody* GetBody(std::int32_t index) const;

    void AddConstraint(std::unique_ptr<btTypedConstraint> constraint);
    std::int32_t GetConstraintCount() const { return static_cast<std::int32_t>(m_constraints.size()); }
    btTypedConstraint* GetConstraint(std::int32_t index) const;

    // Every body (activated unless it is fixed) and every constraint; a
    // system already in a world stays where it is.
    void AddToWorld(btDiscreteDynamicsWorld* world);
    // Nothing when it is in no world.
    void RemoveFromWorld();
    // One body and its constraints leave the world; the rest stays.
    void RemoveBodyFromWorld(PhysicsBody* body);
    // A body that left alone comes back (activated), with its constraints
    // whose other body is in the world. Nothing while the system is in none.
    void AddBodyToWorld(PhysicsBody* body);
    btDiscreteDynamicsWorld* GetWorld() const { return m_world; }

    std::uint32_t GetReferenceCount() const { return m_referenceCount; }

private:
    friend void intrusive_ptr_add_ref(PhysicsSystem* system);
    friend void intrusive_ptr_release(PhysicsSystem* system);
    ~PhysicsSystem();

    std::uint32_t m_referenceCount = 0;
    btDiscreteDynamicsWorld* m_world = nullptr;
    std::vector<std::unique_ptr<PhysicsBody>> m_bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> m_constraints;
};

void intrusive_ptr_add_ref(PhysicsSystem* system);
void intrusive_ptr_release(PhysicsSystem* system);
