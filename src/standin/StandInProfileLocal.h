#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "standin/CallLog.h"
#include "standin/StandInProfileBase.h"

// Stand-in for the profile kept on the device: the shop's counts of the
// items bought (by item, set by tests); consuming one saves the profile
// (recorded).
class StandInProfileLocal : public StandInProfileBase
{
public:
    std::int32_t GetShopItemCount(std::int32_t item) const
    {
        const auto found = shopItems.find(item);
        return found != shopItems.end() ? found->second : 0;
    }
    void ConsumeShopItem(std::int32_t item)
    {
        auto found = shopItems.find(item);
        if (found == shopItems.end() || found->second < 1)
            return;
        --found->second;
        CallLog::Record("StandInProfileLocal::Save");
    }
    std::map<std::int32_t, std::int32_t> shopItems;
};
