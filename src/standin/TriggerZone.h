#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "standin/CallLog.h"
#include "zanith/core/aabbox3d.h"

// Stand-in for the trigger-zone kind as movement uses it: the containment
// test over a box that tests set.
class TriggerZone : public GameObject
{
public:
    using GameObject::GameObject;

    // Rebuilds the zone's floor quad around its position and yaw (recorded);
    // the game modes re-arm the bomb this way.
    void RebuildZone() { CallLog::Record(std::string("TriggerZone::RebuildZone ") + GetName()); }

    bool IsInside(const vector3df& point) const { return zone.isPointInside(point); }

    // The inside value the zone keeps for an object it tracks; false for
    // an object it does not track (the tracked list is set by tests).
    bool IsInside(const GameObject* object) const
    {
        for (const auto& [tracked, inside] : m_tracked)
            if (tracked == object)
                return inside;
        return false;
    }
    std::vector<std::pair<const GameObject*, bool>> m_tracked;

    zanith::core::aabbox3df zone{0, 0, 0, 0, 0, 0};
    // The number of objects inside (set by tests).
    std::int32_t GetObjectCount() const { return m_objectCount; }
    std::int32_t m_objectCount = 0;

    // Kills the tracked characters that are inside and not inactive by the
    // mode (0 all, 1 living enemies, 2 living allies), the zone as killer
    // (damage kind 2), the call recorded first; scales the box about its
    // centre.
    void KillInside(std::int32_t mode)
    {
        CallLog::Record("TriggerZone::KillInside " + std::string(GetName()) + " " + std::to_string(mode));
        for (const auto& [tracked, inside] : m_tracked) {
            auto* object = const_cast<GameObject*>(tracked);
            Character* character = inside && object && !object->IsInactive() ? object->AsCharacter() : nullptr;
            if (!character || (mode == 1 && !object->IsLivingEnemyCharacter()) ||
                (mode == 2 && !object->IsLivingAllyCharacter()))
                continue;
            character->Kill(this, false);
        }
    }
    void ScaleBox(float factor)
    {
        const vector3df centre = zone.getCenter();
        const vector3df half = (zone.MaxEdge - zone.MinEdge) * 0.5f * factor;
        // A negative factor turns the box inside out; keep min below max.
        const vector3df a = centre - half;
        const vector3df b = centre + half;
        zone = zanith::core::aabbox3df(std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z), std::max(a.X, b.X),
                                       std::max(a.Y, b.Y), std::max(a.Z, b.Z));
    }
};
