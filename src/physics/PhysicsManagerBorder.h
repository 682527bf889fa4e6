#pragma once

class PhysicsBody;
class PhysicsManager;

// The world box of the physics world (the level's bounds in physics metres)
// and what happens to a body that leaves it: the body's bounding box is
// compared with the box when it is added and after every fixed step, and a
// body whose box is no longer wholly inside is reported once ("WARNING:
// Entity %s exited broadphase border") and handed to
// PhysicsManager::OnEntityLeftBorder. It is reported again only after it was
// back inside or out of the world. Main thread.
class PhysicsManagerBorder
{
public:
    PhysicsManagerBorder(PhysicsManager* manager, const float minimum[3], const float maximum[3]);

    // One body (nothing for a body in no world).
    void Check(PhysicsBody* body);
    // Every body of the manager's world that can move.
    void CheckMoving();

    void OnEntityExited(PhysicsBody* body);

private:
    bool IsInside(const PhysicsBody& body) const;

    PhysicsManager* m_manager;
    float m_minimum[3];
    float m_maximum[3];
};
