#pragma once

#include <cstdint>
#include <vector>

#include "resources/AKLogger.h"

namespace Structs {
// A lottery of the multiplayer data and one of its entries: a killstreak
// index and amount, and the item its display shows (-1 none).
struct MPLottery
{
    std::int32_t price = 0;
    // The store item whose price a spin of this lottery costs (-1 none).
    std::int32_t storeItem = -1;
};
struct MPLotteryLot
{
    std::int32_t killStreak = -1;
    std::int32_t amount = 0;
    std::int32_t displayItem = -1;
};
} // namespace Structs

// Stand-in for the lottery table (set by tests).
class LotteryMP
{
public:
    static const Structs::MPLottery* GetLottery(std::int32_t index)
    {
        if (index < 0 || index >= static_cast<std::int32_t>(s_lotteries.size())) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Error in : LotteryMP::GetLottery((int lotteryIndex = %d). Invalid lotteryIndex", index);
            return nullptr;
        }
        return &s_lotteries[static_cast<std::size_t>(index)];
    }
    static const Structs::MPLotteryLot* GetLotteryLot(std::int32_t index)
    {
        if (index < 0 || index >= static_cast<std::int32_t>(s_lots.size())) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Error in : LotteryMP::GetLotteryLot((int lotteryLotIndex = %d). Invalid lotteryLotIndex",
                          index);
            return nullptr;
        }
        return &s_lots[static_cast<std::size_t>(index)];
    }
    static inline std::vector<Structs::MPLottery> s_lotteries;
    static inline std::vector<Structs::MPLotteryLot> s_lots;
};
