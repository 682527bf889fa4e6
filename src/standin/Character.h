#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/CallLog.h"
#include "standin/FPArms.h"
#include "standin/SpawnPoint.h"

#include "objects/GameObject.h"

// Stand-in for the character kind (and vehicles) as world queries, pools
// and script targets use it: its weapon animation reset, damage and spawn
// (recorded), its health, whether it is humanoid, its player flag, team and
// first-person arms, its carried item, the targets of its AI, its crouch
// offsets, its keep-node mark (kept navigation node), and the time
// stamp that the character code sets to the world time while it is in use
// and to -1 when it is not, and its cover fields and path (all set by
// tests). Faction and type come from the object's record.
class CoverZone;
class Weapon;

class Character : public GameObject
{
public:
    using GameObject::GameObject;

    // Bit of m_characterFlags.
    static constexpr std::uint32_t kCharacterPlayer = 0x1;

    void ResetWeaponAnimation() { CallLog::Record(std::string("Character::ResetWeaponAnimation ") + GetName()); }
    bool IsHumanoid() const { return m_humanoid; }
    std::int32_t GetTeam() const { return m_team; }
    // Whether the damage was applied (m_damageApplied).
    bool DamageHealth(float amount, std::int32_t type, GameObject* source)
    {
        CallLog::Record("Character::DamageHealth " + std::string(GetName()) + " " + std::to_string(amount) + " type " +
                        std::to_string(type) + " from " + (source ? source->GetName() : "(null)"));
        return m_damageApplied;
    }
    // Takes the place and yaw and comes to life.
    void Spawn(const vector3df& position, float yaw)
    {
        CallLog::Record("Character::Spawn " + std::string(GetName()));
        m_position = position;
        m_rotation.Y = yaw;
    }
    // The spawning spawn point's profile when it names one.
    const char* GetAIProfile() override
    {
        if (m_spawner && !m_spawner->m_aiProfile.empty())
            return m_spawner->m_aiProfile.c_str();
        return GameObject::GetAIProfile();
    }

    float m_health = 100.0f;
    bool m_humanoid = true;
    std::uint32_t m_characterFlags = 0;
    std::int32_t m_team = -1;
    bool m_damageApplied = true;
    std::int32_t m_timeStamp = -1;
    // The first-person arms; null for characters without.
    FPArms* m_arms = nullptr;
    // Crouching lowers the eyes by both offsets.
    bool m_crouching = false;
    float m_crouchOffsets[2] = {};
    // While set, the navigation node is searched without hint and kept when
    // none is found.
    bool m_keepNode = false;
    // The carried extra item and whether it is in use.
    GameObject* m_extraItem = nullptr;
    bool m_itemInUse = false;
    SpawnPoint* m_spawner = nullptr;
    // What the character shoots at, detected, threw and is pinned down by.
    GameObject* m_shootingTarget = nullptr;
    GameObject* m_detected = nullptr;
    GameObject* m_grenade = nullptr;
    GameObject* m_pinnedBy = nullptr;
    // Cover: the in-cover mark, the slot index (-1 none), the preferred
    // cover position (0 to 5, -1 none), the side preference (0 unset) and
    // the zone the character is registered in.
    std::uint8_t m_inCover = 0;
    std::int32_t m_coverSlot = -1;
    std::int32_t m_preferredCoverPosition = -1;
    std::int32_t m_coverSide = 0;
    CoverZone* m_coverZone = nullptr;
    // The points of the current path, first to last.
    std::vector<vector3df> m_path;

    // Taking cover on a state's entry: the cover weight (cover only above
    // 0), the zone taken and its slot choice (recorded), the ally-in-cover
    // mark and the zone an ally took.
    float m_coverWeight = 0.0f;
    std::uint8_t m_allyInCover = 0;
    CoverZone* m_allyCoverZone = nullptr;
    void SetCoverZone(CoverZone* zone)
    {
        CallLog::Record("Character::SetCoverZone " + std::string(GetName()));
        m_coverZone = zone;
    }
    void ChooseCoverSlot() { CallLog::Record("Character::ChooseCoverSlot " + std::string(GetName())); }
    void SetAllyCoverZone(CoverZone* zone)
    {
        CallLog::Record("Character::SetAllyCoverZone " + std::string(GetName()));
        m_allyCoverZone = zone;
    }
    // The carried weapons in inventory order and the mounted weapon (null
    // for none), as the per-weapon animations read them.
    std::vector<Weapon*> m_inventory;
    Weapon* m_mountedWeapon = nullptr;
};
