#pragma once

#include <cstdint>

#include "objects/GameObject.h"

class Character;
class DataStream;

namespace Structs {
class Grenade;
}

// Everything a character throws or drops that then flies under physics
// (type 13): hand and launched grenades, sticky grenades, throwing knives and
// the carrier of a weapon a dying soldier drops. The physics kit moves the
// rigid body; the grenade watches its contacts (bounce sounds, coming to
// rest, sticking, a knife's hit) and counts its fuse from the last reset, so
// that a grenade held in the hand cooks. The explosion is the level data's:
// its automaton reads condition 391. Main thread only.
class Grenade : public GameObject
{
public:
    static constexpr std::int32_t kMetatypeSnappedToFloor = 1303;
    static constexpr std::int32_t kSoundBounce = 515;
    // At most this many bounce sounds per throw.
    static constexpr std::int32_t kBounceSounds = 3;
    // Contact normals whose up part exceeds this are floors to rest on
    // (slopes under about 45.6 degrees).
    static constexpr float kRestingNormalY = 0.7f;
    static constexpr float kRestingDamping = 2.0f;
    static constexpr float kFlightAngularDamping = 0.05f;
    static constexpr float kDecalRayLength = 50.0f;
    static constexpr float kNearMainCharacter = 1000.0f;
    static constexpr float kWarningRange = 500.0f;

    enum Condition : std::int32_t { kConditionFuseTime = 390, kConditionFuseOver = 391, kConditionThrown = 392 };
    enum Action : std::int32_t {
        kActionFloorDecal = 389,
        kActionRethrow = 390,
        kActionLinkedLauncher = 396,
        kActionAlertEnemies = 417
    };

    Grenade(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds grenades of type 13.
    static void RegisterKind();

    bool IsGrenade() override { return true; }
    static bool IsStickyMetatype(std::int32_t metatype);

    void Load(DataStream* stream) override;
    void Reset() override;
    void Update(std::int32_t dt) override;
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override;

    // Sends the grenade off from its position with velocity (game units per
    // second); a fuse below 1 ms keeps the record's. A null thrower is
    // refused with a log line.
    void Throw(GameObject* thrower, const vector3df& velocity, std::int32_t fuse);
    // The gravity the thrower's aiming reckons with (units per second
    // squared): the physics world's, which flies the grenade.
    static float GetGravity();
    std::int32_t GetDefaultFuse() const { return m_defaultFuse; }
    std::int32_t GetFuseTime() const { return m_fuseTime; }
    std::int32_t GetFuseElapsed() const { return m_fuseElapsed; }
    GameObject* GetThrower() const { return m_thrower; }
    bool IsSettled() const { return m_settled; }
    std::int32_t GetBounceCount() const { return m_bounceCount; }
    // A negative record fuse goes off on coming to rest.
    bool IsFuseOver() const;
    // Leaves the physics world and rides on target (a humanoid character
    // carries it at "sticky_hold", the player under its arms); stays where it
    // is for any other target. fromNetwork: the peer already decided.
    void StickTo(GameObject* target, bool fromNetwork);
    // Read by the HUD's grenade warnings.
    bool IsNearMainCharacter() const;
    bool IsWithinWarningRange() const;

    // The record's fuse, and that of the current throw (ms).
    std::int32_t m_defaultFuse = 0;
    std::int32_t m_fuseTime = 0;
    // Time run since the last reset (ms).
    std::int32_t m_fuseElapsed = 0;
    bool m_settleOnCharacterHit = false;
    bool m_settled = false;
    GameObject* m_thrower = nullptr;
    std::int32_t m_bounceCount = 0;

private:
    const Structs::Grenade* GetGrenadeRecord() const;
    bool IsMultiplayer() const;
    void StopBody();
    void SetBodyDamping(float linear, float angular);
    void HitCharacter(Character* character);
    void TestRest(const float triangle[9], GameObject* hitObject);
    void AlertEnemies();
    void PlaceFloorDecal(std::int32_t metatype);
};
