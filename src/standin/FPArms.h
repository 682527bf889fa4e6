#pragma once

#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

// Stand-in for the first-person arms as placement and mounting use them:
// their view pitch (radians), and following a seat or letting the owner's
// view follow them (recorded).
class FPArms : public GameObject
{
public:
    FPArms(Structs::GameObjectBasic* record, GameObject* owner, World* world)
        : GameObject(kTypeFPArms, record, owner, world)
    {
    }

    void FollowSeat() { CallLog::Record("FPArms::FollowSeat"); }
    void LetOwnerViewFollow() { CallLog::Record("FPArms::LetOwnerViewFollow"); }

    float m_viewPitch = 0.0f;
    // What level scripts read of the arms (set by tests): their two angles
    // (radians) and their pending count.
    float m_angles[2] = {};
    std::int32_t m_pendingCount = 0;
    // Whether the arms follow the character's pitch (set by tests).
    bool FollowsPitch() const { return m_followsPitch; }
    bool m_followsPitch = false;

    // A view shake of the kind (recorded).
    void StartShake(std::int32_t kind, float intensity)
    {
        CallLog::Record("FPArms::StartShake " + std::to_string(kind) + " " + std::to_string(intensity));
    }
};
