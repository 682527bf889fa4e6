#pragma once

#include <cstdint>

#include "progression/GameTable.h"
#include "progression/MPLottery.h"
#include "progression/MPLotteryItem.h"

class RecordReader;

// The multiplayer lottery's data: the lotteries (tickets of the store; the
// one at index 3 is a match's crate) and the prizes with their chance in
// each lottery. The multiplayer manager makes the one table of the run
// (MultiplayerManager::s_instance); a missing or damaged resource leaves its
// table empty, with one log line. Read-only after Init; main thread.
class LotteryMP
{
public:
    static constexpr std::int32_t kLotteryResource = 6344;
    static constexpr std::int32_t kPrizeResource = 6343;

    // Loads the lotteries, then the prizes.
    LotteryMP();
    // Both tables from one reader: the lotteries' resource, then the prizes'.
    explicit LotteryMP(RecordReader& in);

    // Logs each prize whose chance list does not hold one entry per lottery:
    // its users read a missing entry as 0.
    void Init() const;

    std::int32_t GetLotteryCount() const { return m_lotteries.GetCount(); }
    std::int32_t GetLotteryLotCount() const { return m_prizes.GetCount(); }
    // Null, logged, outside 0 to the count - 1.
    const Structs::MPLottery* GetLottery(std::int32_t lotteryIndex) const;
    const Structs::MPLotteryItem* GetLotteryLot(std::int32_t lotteryLotIndex) const;

    // The run's table (the multiplayer manager's), null before it is made.
    static const LotteryMP* Get();

private:
    GameTable<Structs::MPLottery> m_lotteries;
    GameTable<Structs::MPLotteryItem> m_prizes;
};
