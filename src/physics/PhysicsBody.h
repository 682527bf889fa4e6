#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btRigidBody;
class PhysicsContactListener;
class PhysicsSystem;
struct PhysicsUserData;

// One rigid body of the game: a Bullet rigid body with the game's side of it
// (its name, its 32-bit collision filter info, its mass and motion type, and
// the user data record it belongs to). Positions are physics metres. The
// body's collision object points back here (FromCollisionObject), which is
// how filters and queries find the game's side. Owned by its PhysicsSystem.
class PhysicsBody
{
public:
    // Motion types, numbered as the game's data numbers them.
    static constexpr std::int32_t kMotionDynamic = 1;
    static constexpr std::int32_t kMotionKeyframed = 4;
    static constexpr std::int32_t kMotionFixed = 5;

    struct Desc
    {
        std::string name;
        float mass = 0.0f;
        std::uint32_t filterInfo = 0;
        std::int32_t motionType = kMotionFixed;
        float position[3] = {0.0f, 0.0f, 0.0f};
        // x, y, z, w; normalised.
        float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float friction = 0.5f;
        float restitution = 0.0f;
    };

    // The shape is shared with whoever else holds it.
    PhysicsBody(const Desc& desc, std::shared_ptr<btCollisionShape> shape);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    static PhysicsBody* FromCollisionObject(const btCollisionObject* object);

    const std::string& GetName() const { return m_name; }
    std::uint32_t GetFilterInfo() const { return m_filterInfo; }
    void SetFilterInfo(std::uint32_t info) { m_filterInfo = info; }
    // The mass the body was made with (0 for bodies that never move by force).
    float GetMass() const { return m_mass; }
    std::int32_t GetMotionType() const { return m_motionType; }
    // Fixed and keyframed bodies take no forces; a dynamic one needs a mass above 0.
    void SetMotionType(std::int32_t motionType);

    // Null until the body is given to a game record.
    PhysicsUserData* GetUserData() const { return m_userData; }
    void SetUserData(PhysicsUserData* userData) { m_userData = userData; }

    PhysicsSystem* GetSystem() const { return m_system; }
    void SetSystem(PhysicsSystem* system) { m_system = system; }

    btRigidBody* GetRigidBody() const { return m_body.get(); }
    // Wakes the body and pushes it by impulse (physics units) at the world
    // point (metres); a body without mass does not move.
    void ApplyPointImpulse(const float impulse[3], const float point[3]);
    btCollisionShape* GetShape() const { return m_shape.get(); }
    bool IsInWorld() const;

    // The border's mark: set once the body has been reported outside the
    // world box, cleared when it is back inside or leaves the world.
    bool IsOutsideBorder() const { return m_outsideBorder; }
    void SetOutsideBorder(bool outside) { m_outsideBorder = outside; }

    // Listeners told of the body's contacts after each fixed step; a
    // listener is added once however often it is given.
    void AddContactListener(PhysicsContactListener* listener);
    void RemoveContactListener(PhysicsContactListener* listener);
    const std::vector<PhysicsContactListener*>& GetContactListeners() const { return m_contactListeners; }

private:
    // Continuous collision for a dynamic body: the steps that move it
    // further than a quarter of its smallest extent are swept.
    void SweepFastSteps();
    std::string m_name;
    std::uint32_t m_filterInfo = 0;
    float m_mass = 0.0f;
    std::int32_t m_motionType = kMotionFixed;
    PhysicsUserData* m_userData = nullptr;
    PhysicsSystem* m_system = nullptr;
    bool m_outsideBorder = false;
    std::vector<PhysicsContactListener*> m_contactListeners;
    std::shared_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btRigidBody> m_body;
};
