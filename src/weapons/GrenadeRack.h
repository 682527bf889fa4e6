#pragma once

#include <cstdint>

#include "objects/GameObject.h"

class DataStream;

namespace Structs {
class GrenadeRackZone;
}

// A placed object that hands out grenades of one type (type 3): it can put
// out a pick-up of its record's metatype, and a character that swaps its
// grenade type here leaves its old grenades in a new holder at the rack.
// Main thread only.
class GrenadeRack : public GameObject
{
public:
    static constexpr std::int32_t kTypeGrenadeRack = 3;
    // The holders a character's old grenades are left in (grenade type not
    // 0, and type 0).
    static constexpr std::int32_t kMetatypeHolder = 1279;
    static constexpr std::int32_t kMetatypeHolderFrag = 1283;
    static constexpr std::int32_t kActionSpawn = 410;
    static constexpr std::int32_t kConditionSelectedType = 307;

    GrenadeRack(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds racks of type 3.
    static void RegisterKind();

    void Load(DataStream* stream) override;
    void Reset() override;
    void Deactivate(std::int32_t mode) override;
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override;

    // Leaves oldCount grenades of oldType in a holder at the rack (none for a
    // count below 1, or without a free holder) and answers how many the rack
    // gives; the rack's own count stays.
    std::int32_t ExchangeGrenades(std::int32_t oldType, std::int32_t newType, std::int32_t oldCount);

    // Grenades the rack gives.
    std::int32_t m_grenadeCount = 0;

private:
    const Structs::GrenadeRackZone* GetRackRecord() const;
    // A free pooled object of the metatype, else the oldest active one that
    // was activated at least once (deactivated first); null for none.
    GameObject* TakePooled(std::int32_t metatype);
};
