#pragma once

class GameObject;

// Stand-in for a game object's rigid-body side until the physics objects
// exist: its owner, and the removal request of a body that left the world
// box, which records "RequestRemoval <owner name>" in the stand-in call log.
class PhysicsObject
{
public:
    explicit PhysicsObject(GameObject* owner) : m_owner(owner) {}

    GameObject* GetOwner() const { return m_owner; }
    void RequestRemoval();

private:
    GameObject* m_owner = nullptr;
};
