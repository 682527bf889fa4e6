#pragma once

#include <string>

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

    zanith::core::aabbox3df zone{0, 0, 0, 0, 0, 0};
    // The number of objects inside (set by tests).
    std::int32_t GetObjectCount() const { return m_objectCount; }
    std::int32_t m_objectCount = 0;
};
