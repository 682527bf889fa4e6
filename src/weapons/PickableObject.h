#pragma once

#include <cstdint>
#include <vector>

#include "weapons/TriggerZone.h"

namespace Structs {
class PickableObject;
}

// A pick-up (type 16): a trigger zone over a square column that gives its
// items (reserve ammunition of a type, or grenades of the receiver's
// selected kind) to every character that enters it while it is enabled, and
// tells the rack that owns it. Main thread only.
class PickableObject : public TriggerZone
{
public:
    static constexpr float kHalfHeight = 200.0f;
    // The event that tells the owning rack its pick-up was taken.
    static constexpr std::int32_t kEventTaken = 2;

    PickableObject(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds pick-ups of type 16.
    static void RegisterKind();

    void Load(DataStream* stream) override;
    void Init() override;
    void Reset() override;
    void CollectSpawnMetatypes(std::int32_t (*pairs)[2], std::int32_t& pairCount) override;
    void OnEnter(GameObject* object) override;

    // Gives amount of the item kind to a character or vehicle: ammo types 0
    // to 7, grenades of kinds 0, 1 and 3 (item kinds 9 to 11) only when that
    // kind is selected, nothing to a player on a turret or to another object.
    bool GiveItem(GameObject* object, std::int32_t kind, std::int32_t amount);
    // The column's corners: a square of side 2 x radius, 400 units high at
    // scale 1, turned by the yaw.
    void BuildCorners();

    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(m_amounts.size()); }

    std::vector<std::int32_t> m_amounts;
    std::int32_t m_pickupRadius = 0;
    // Set by the match when a player took it; a new match clears it.
    bool m_taken = false;

private:
    const Structs::PickableObject* GetPickupRecord() const;
    std::int32_t GetItemKind(std::int32_t index) const;
};
