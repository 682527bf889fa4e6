// A lottery code from a match message paid into an online profile: two bytes
// of code, then the profile object as JSON text. Prizes of store items and of
// profile paths (counts, flags, credits, missing keys) stand in the table. A
// code is paid only when it names a prize and one of its items; one that
// pays nothing changes neither the owned items nor the credits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "contentkit/GameTableWriter.h"
#include "profile/PlayerProfileOnline.h"
#include "resources/AKLogger.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"
#include "support/ScriptedProfileStorage.h"
#include "webmoor/Json.h"

namespace {

gametest::ProgressionTables& Tables()
{
    static gametest::ProgressionTables tables;
    static const bool ready = [] {
        std::vector<contentkit::LotteryPrizeSource> prizes(6);
        prizes[0].storeItems = {10, 11, 12};
        prizes[1].profilePaths = {{"Count"}};
        prizes[1].amount = 2147483647;
        prizes[2].profilePaths = {{"_AKWProfile", "Flags", "open"}, {"Missing"}};
        prizes[3].profilePaths = {{"_inventory", "gold"}};
        prizes[3].amount = -5;
        prizes[4].profilePaths = {{"Missing", "Count"}, {"Flags", "gold"}};
        prizes[4].amount = 3;
        tables.SetLottery({{}}, prizes);
        return true;
    }();
    (void)ready;
    return tables;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 1 << 16)
        return 0;
    // Nothing logged: the readers log every refusal.
    static const gametest::LogFilterScope quiet(false);
    Tables();
    const auto code = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    gametest::FakeOnlineProfile online;
    PlayerProfileOnline& profile = online.profile;
    webmoor::Json::Value document;
    if (webmoor::ParseJson(text, document) == webmoor::kSuccess)
        profile.Deserialize(document, false);
    const std::int32_t credits = profile.GetCredits();
    bool owned[3];
    for (int i = 0; i < 3; ++i)
        owned[i] = profile.HasItem(static_cast<std::uint32_t>(10 + i));

    webmoor::Json::Value copy = profile.Serialize();
    const std::int32_t applied = profile.ApplyLotteryLot(copy, code);
    if (applied != -1 && applied != code >> 10)
        std::abort();
    const std::int32_t received = profile.ReceiveLotteryLot(code);
    if (received != applied)
        std::abort();
    if (applied == -1) {
        if (profile.GetCredits() != credits)
            std::abort();
        for (int i = 0; i < 3; ++i)
            if (profile.HasItem(static_cast<std::uint32_t>(10 + i)) != owned[i])
                std::abort();
    }
    std::uint16_t granted = 0;
    profile.GrantLotteryLot(code >> 10, copy, granted);
    profile.CanWinLotoLot(code >> 10);
    return 0;
}
