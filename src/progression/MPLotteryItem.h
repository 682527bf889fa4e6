#pragma once

#include <cstdint>

#include "records/Record.h"
#include "records/RecordArrays.h"

namespace Structs {

// A prize of the multiplayer lottery: the killstreak it grants for the
// current match (-1 none), the store items it grants, its chance in percent
// in each lottery (entry k for the lottery at index k), the key paths into
// the profile's JSON where an amount is added instead of items, that amount,
// and the message shown when a match crate grants it (-1 none).
class MPLotteryItem : public Record
{
public:
    // One key path: the keys from the profile's top object down.
    class ProfilePath : public Record
    {
    public:
        static constexpr std::int32_t kMinBytes = 4;

        ~ProfilePath() override;
        bool Read(RecordReader& in) override;

        char** keys = nullptr;
        std::int32_t count = 0;
    };

    // Three words and three counts.
    static constexpr std::int32_t kMinBytes = 6 * 4;

    ~MPLotteryItem() override;
    bool Read(RecordReader& in) override;

    // The chance in the lottery at that index; 0 where the list has no entry
    // (such a prize is never drawn there).
    std::int32_t GetChance(std::int32_t lotteryIndex) const { return chances.At(lotteryIndex, 0); }

    std::int32_t killStreak = -1;
    WordArray storeItems = {nullptr, 0};
    WordArray chances = {nullptr, 0};
    ProfilePath* profilePaths = nullptr;
    std::int32_t profilePathCount = 0;
    std::int32_t amount = 0;
    std::int32_t message = -1;
};

} // namespace Structs
