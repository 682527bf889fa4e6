/*
 * Loads two resource tables, lotteries and prizes, and serves their records by index. Init
 * compares the tables with each other, while the lookups log a bad index and return null for it.
 * Callers reach the shared instance through Get.
 */
#include "progression/LotteryMP.h"

#include "progression/MultiplayerManager.h"

LotteryMP::LotteryMP()
{
    m_lotteries.Load(kLotteryResource, "lottery table");
    m_prizes.Load(kPrizeResource, "lottery prize table");
}

LotteryMP::LotteryMP(RecordReader& in)
{
    // The prizes follow the lotteries in the same reader, so they are read only if the first table
    // succeeded.
    if (m_lotteries.Read(in))
        m_prizes.Read(in);
}

void LotteryMP::Init() const
{
    for (std::int32_t i = 0; i < m_prizes.GetCount(); ++i) {
        const std::int32_t chances = m_prizes.Get(i)->chances.count;
        // A mismatch is only logged and the prize is kept: with 4 lotteries and 3 chances,
        // GetChance(3) gives 0.
        if (chances != m_lotteries.GetCount())
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "lottery prize %d has %d chances for %d lotteries", static_cast<int>(i),
                          static_cast<int>(chances), static_cast<int>(m_lotteries.GetCount()));
    }
}

const Structs::MPLottery* LotteryMP::GetLottery(std::int32_t lotteryIndex) const
{
    return m_lotteries.Checked(lotteryIndex, AKLP_MULTIPLAYER, 3,
                               "Error in : LotteryMP::GetLottery((int lotteryIndex = %d). Invalid lotteryIndex");
}

const Structs::MPLotteryItem* LotteryMP::GetLotteryLot(std::int32_t lotteryLotIndex) const
{
    return m_prizes.Checked(lotteryLotIndex, AKLP_MULTIPLAYER, 3,
                            "Error in : LotteryMP::GetLotteryLot((int lotteryLotIndex = %d). Invalid lotteryLotIndex");
}

const LotteryMP* LotteryMP::Get()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_lottery : nullptr;
}
