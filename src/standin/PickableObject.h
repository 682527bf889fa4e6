#pragma once

#include "weapons/TriggerZone.h"

// Stand-in for the pick-up kind (type 16) as a new match sees it: whether
// it is marked taken (set by tests and by the match start).
class PickableObject : public TriggerZone
{
public:
    using TriggerZone::TriggerZone;

    bool m_taken = false;
};
