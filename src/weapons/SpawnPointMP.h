#pragma once

#include <cstdint>

#include "objects/GameObject.h"

class DataStream;

// A place where players appear in a multiplayer match (type 15). It serves
// the game modes of its record's mask and one team (-1 any); the World
// chooses among the points it collects at load. Main thread only.
class SpawnPointMP : public GameObject
{
public:
    static constexpr std::int32_t kTypeSpawnPointMP = 15;
    static constexpr std::int32_t kModeCount = 10;
    // A point is taken while no active character stands this close.
    static constexpr float kFreeRadius = 200.0f;

    SpawnPointMP(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds points of type 15.
    static void RegisterKind();

    // Loads, then joins the World's list of multiplayer spawn points.
    void Load(DataStream* stream) override;

    bool IsUsedInMode(std::int32_t mode) const;
    bool IsFree();
    std::uint32_t GetModeMask() const;
    std::int32_t GetTeam() const;
};
