#pragma once

#include <cstdint>

#include "objects/GameObject.h"

// A placed object that the spawn points of a group name (type 7): it counts
// the member points that are still working and tells the level script when
// all of them have finished with nothing left alive. Main thread only.
class SpawnGroup : public GameObject
{
public:
    static constexpr std::int32_t kTypeSpawnGroup = 7;
    // The group's alert level is above 0.
    static constexpr std::int32_t kConditionAlerted = 172;

    SpawnGroup(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds groups of type 7.
    static void RegisterKind();

    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void Update(std::int32_t dt) override;
    void Reset() override;

    bool IsFinished() const { return !m_groupActive; }

    bool m_groupActive = true;
    // Member points that have initialised and not yet finished empty.
    std::int32_t m_activePoints = 0;
    // Read by the members and the condition; raised from outside.
    std::int32_t m_groupAlertLevel = 0;
    // The AI code that alerts a group's characters raises the group's level
    // with them; a lower or equal level changes nothing, so the level is
    // never lowered here.
    void RaiseAlertLevel(std::int32_t level);
};
