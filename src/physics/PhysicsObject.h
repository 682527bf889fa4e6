#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

#include "physics/PhysicsContactListener.h"
#include "physics/PhysicsSystem.h"
#include "physics/PhysicsUserData.h"

class SceneEntity;
class PhysicsBody;
class PhysicsManager;

// The rigid-body side of one game object: a physics system made from a
// physics file or from a box around the object, put in the manager's world
// when the object is placed and taken out when it is deactivated or leaves
// the world box. It listens to its first body's contacts and keeps the last
// one for the game object (grenades read it). Every operation acts on the
// system's first body; an object whose system would have none is refused
// (Create answers null). Positions are game units; main thread only.
class PhysicsObject : public PhysicsContactListener
{
public:
    // World states.
    static constexpr std::int32_t kOutOfWorld = 0;
    static constexpr std::int32_t kAdding = 1;
    static constexpr std::int32_t kRemovalRequested = 2;
    static constexpr std::int32_t kInWorld = 3;
    // Contact kinds.
    static constexpr std::int32_t kContactNone = -1;
    static constexpr std::int32_t kContactObject = 3;

    // What TakeContact hands over.
    struct Contact
    {
        // Position, then 1.0 after a contact and -1.0 when none is pending.
        float point[4] = {0.0f, 0.0f, 0.0f, -1.0f};
        // The level triangle of the last level contact.
        float triangle[9] = {};
        std::int32_t kind = kContactNone;
        SceneEntity* object = nullptr;
    };

    // resourceIndex -1: a box around the owner (its scene object's box, else
    // its own box at its position); else the physics file of that resource.
    // filterInfo -1 puts bodies with mass on layer 2 and the others on 3.
    // Massless bodies become keyframed. Check HasBody, or use Create.
    PhysicsObject(std::int32_t resourceIndex, SceneEntity* owner, PhysicsManager* manager, std::int32_t filterInfo);
    ~PhysicsObject() override;
    PhysicsObject(const PhysicsObject&) = delete;
    PhysicsObject& operator=(const PhysicsObject&) = delete;

    // Null, with a log line, when neither the file nor the box gives a body.
    static std::unique_ptr<PhysicsObject> Create(std::int32_t resourceIndex, SceneEntity* owner,
                                                 PhysicsManager* manager, std::int32_t filterInfo);

    bool HasBody() const { return m_body != nullptr; }
    PhysicsBody* GetBody() const { return m_body; }
    PhysicsSystem* GetSystem() const { return m_system.get(); }
    SceneEntity* GetOwner() const { return m_owner; }
    std::int32_t GetWorldState() const { return m_worldState; }

    // Moves the body and puts it in the world.
    void SetPosition(const float position[3]);
    // Rotation from the matrix, translation from elements 12-14; puts the
    // body in the world.
    void SetTransform(const float matrix[16]);
    void RemoveFromWorld();
    // A body that left the world box: removed at once, or once the addition
    // under way is done.
    void RequestRemoval();
    // Gives the keyframed body the velocities that bring it to the matrix's
    // pose in dt seconds (clamped to [1/60, 0.1]).
    void MoveKeyframed(const float matrix[16], float dtSeconds);

    bool IsInWorld() const;
    bool IsDynamic() const;
    bool IsKeyframed() const;

    // The bodies of ignored pass through this object's bodies without a
    // contact; null for none. Cleared when the body leaves the world.
    void SetIgnoredObject(PhysicsObject* ignored);
    PhysicsObject* GetIgnoredObject() const { return m_ignoredObject; }
    // Hands over the last contact; the next call answers kind -1 and a
    // fourth value of -1.0 until a new contact comes.
    void TakeContact(Contact& out);
    // The contact state bits the physics step keeps for the body; 0 until
    // it sets them.
    std::uint32_t GetContactFlags() const { return m_contactFlags; }
    void SetContactFlags(std::uint32_t flags) { m_contactFlags = flags; }

    // True when one of the bodies belongs to an object that ignores the
    // other's object.
    static bool IsPairIgnored(const PhysicsBody* a, const PhysicsBody* b);

    void ContactPointCallback(const PhysicsContactPoint& point) override;

private:
    void PutInWorld();
    // Pairs of the body already found by the broadphase are dropped, so that
    // a new ignored object takes effect at once.
    void DropBroadphasePairs();

    SceneEntity* m_owner;
    PhysicsManager* m_manager;
    boost::intrusive_ptr<PhysicsSystem> m_system;
    PhysicsBody* m_body = nullptr;
    std::unique_ptr<PhysicsUserData> m_userData;
    Contact m_contact;
    PhysicsObject* m_ignoredObject = nullptr;
    std::int32_t m_worldState = kOutOfWorld;
    std::uint32_t m_contactFlags = 0;
};
