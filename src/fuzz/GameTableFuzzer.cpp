// Reads arbitrary bytes as a game-data table resource: the first byte
// chooses the table (the experience, error, rank and veteran, boost, armour
// and weapon upgrade tables, the game modes, the events, the armory
// presets and the lottery), the rest is the resource. The table is made and completed, and
// every accessor is asked below, at and around its bounds. No read may leave the input; a refused
// resource leaves an empty table.
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "profile/RanksMP.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/BoostSP.h"
#include "progression/ErrorkMP.h"
#include "progression/Experience.h"
#include "progression/LotteryMP.h"
#include "progression/GameTable.h"
#include "progression/MPGameMode.h"
#include "progression/MultiplayerEvent.h"
#include "progression/WeaponUpgradeSP.h"
#include "records/RecordReader.h"

namespace {

// The indexes asked of a table of count records.
std::vector<std::int32_t> Probes(std::int32_t count) { return {-1, 0, count - 1, count, count + 1}; }

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

template <class Table, class Get> void Ask(RecordReader& in, std::int32_t (Table::*count)() const, Get get)
{
    Table table(in);
    table.Init();
    const std::int32_t n = (table.*count)();
    Check(n >= 0 && (!in.IsBad() || n == 0));
    for (const std::int32_t i : Probes(n))
        Check(((table.*get)(i) != nullptr) == (i >= 0 && i < n));
}

template <class Record> void AskRecords(RecordReader& in)
{
    GameTable<Record> table;
    Check(table.Read(in) == !in.IsBad());
    const std::int32_t n = table.GetCount();
    Check(n >= 0 && (!in.IsBad() || n == 0));
    for (const std::int32_t i : Probes(n))
        Check((table.Get(i) != nullptr) == (i >= 0 && i < n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    switch (data[0] % 10) {
    case 0:
        Ask(in, &Experience::GetActionCount, &Experience::GetExperience);
        break;
    case 1:
        Ask(in, &ErrorkMP::GetErrorCount, &ErrorkMP::GetError);
        break;
    case 2:
        Ask(in, &BoostSP::GetBoostCount, &BoostSP::GetBoost);
        break;
    case 3:
        Ask(in, &ArmorUpgradeSP::GetArmorUpgradeCount, &ArmorUpgradeSP::GetArmorUpgrade);
        break;
    case 4:
        Ask(in, &WeaponUpgradeSP::GetWeaponUpgradeCount, &WeaponUpgradeSP::GetWeaponUpgrade);
        break;
    case 5:
        AskRecords<Structs::MPGameMode>(in);
        break;
    case 6:
        AskRecords<Structs::MultiplayerEvent>(in);
        break;
    case 8:
        Ask(in, &ArmoryPresetMP::GetArmoryPresetCount, &ArmoryPresetMP::GetArmoryPreset);
        break;
    case 9: {
        // The lotteries, then the prizes, from the same bytes; every prize's
        // chance asked for every lottery and around them.
        const LotteryMP table(in);
        table.Init();
        const std::int32_t lotteries = table.GetLotteryCount();
        const std::int32_t prizes = table.GetLotteryLotCount();
        for (const std::int32_t i : Probes(lotteries))
            Check((table.GetLottery(i) != nullptr) == (i >= 0 && i < lotteries));
        for (const std::int32_t i : Probes(prizes)) {
            const Structs::MPLotteryItem* prize = table.GetLotteryLot(i);
            Check((prize != nullptr) == (i >= 0 && i < prizes));
            for (std::int32_t k = -1; prize && k <= lotteries; ++k)
                Check(prize->GetChance(k) == 0 || (k >= 0 && k < prize->chances.count));
            for (std::int32_t p = 0; prize && p < prize->profilePathCount; ++p)
                Check(prize->profilePaths[p].count >= 0);
        }
        break;
    }
    default: {
        // The ranks, then the veteran ranks, from the same bytes.
        std::vector<Structs::MPRank> ranks;
        std::vector<Structs::MPVeteran> veterans;
        RanksMP::ReadRanks(in, ranks);
        RanksMP::ReadVeterans(in, veterans);
        const RanksMP table(std::move(ranks), std::move(veterans));
        const std::int32_t n = table.GetRankCount();
        const std::int32_t v = table.GetVeteranCount();
        for (const std::int32_t i : Probes(n)) {
            Check(table.GetRankForXp(i * 1000) >= 1);
            table.GetXpForRank(i);
            table.GetRankTitle(i);
        }
        for (const std::int32_t i : Probes(v)) {
            table.GetVeteranTitle(i);
            table.GetVeteranXP(i);
        }
        break;
    }
    }
    return 0;
}
