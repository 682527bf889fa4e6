#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"
#include "standin/TriggerZone.h"

// Stand-in for the grenade rack kind (type 3) as a character swapping its
// grenades uses it.
class GrenadeRack : public TriggerZone
{
public:
    using TriggerZone::TriggerZone;

    // The rack takes count grenades of oldType (leaving a pick-up with them
    // when there are any) and answers the count of newType it hands over (set
    // by tests; each exchange is recorded).
    std::int32_t ExchangeGrenades(std::int32_t oldType, std::int32_t newType, std::int32_t count)
    {
        CallLog::Record("GrenadeRack::ExchangeGrenades " + std::to_string(oldType) + " " + std::to_string(newType) +
                        " " + std::to_string(count));
        return m_handedOver;
    }
    std::int32_t m_handedOver = 0;
};
