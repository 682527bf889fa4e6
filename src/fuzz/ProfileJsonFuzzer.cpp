// Reads arbitrary text as a saved profile: the local profile parses it
// without and with merge, writes itself, and answers every reader. Nothing
// throws, every graph value is a 16-bit value or -1 in a ring of ten, and
// the text written back parses again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "profile/PlayerProfileLocal.h"
#include "profile/WallClock.h"
#include "support/ProgressionTables.h"
#include "webmoor/Json.h"

namespace {

void Check(bool ok)
{
    // Aborts instead of using assert, so the checks also hold in builds that define NDEBUG.
    if (!ok)
        std::abort();
}

// Tables whose titles a fuzzed profile may name.
gametest::ProgressionTables* MakeTables()
{
    // Handed to a static pointer in the entry point and never freed, so one set of tables serves
    // every input.
    auto* tables = new gametest::ProgressionTables();
    std::vector<contentkit::GameModeSource> modes(3);
    std::vector<contentkit::ActionSource> actions(4);
    std::vector<contentkit::WeaponSource> weapons(3);
    std::vector<contentkit::KillStreakSource> streaks(3);
    std::vector<contentkit::ShopItemSource> upgrades(2);
    // Titles are a letter and an index, such as m0 to m2 here, short enough for mutated text to
    // hit an entry by name.
    for (std::size_t i = 0; i < modes.size(); ++i)
        modes[i].profileTitle = "m" + std::to_string(i);
    for (std::size_t i = 0; i < actions.size(); ++i)
        actions[i].profileTitle = "a" + std::to_string(i);
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        weapons[i].weaponId = static_cast<std::int32_t>(i);
        weapons[i].profileTitle = "w" + std::to_string(i);
        weapons[i].storeItemId = 700 + static_cast<std::int32_t>(i);
    }
    for (std::size_t i = 0; i < streaks.size(); ++i)
        streaks[i].profileTitle = "k" + std::to_string(i);
    for (std::size_t i = 0; i < upgrades.size(); ++i)
        upgrades[i].profileTitle = "u" + std::to_string(i);
    tables->SetGameModes(modes);
    tables->SetActions(actions);
    tables->SetWeapons(weapons);
    tables->SetKillStreaks(streaks);
    tables->SetWeaponUpgrades(upgrades);
    tables->SetRanks({{0, 0}, {0, 100}, {0, 400}}, std::vector<Structs::MPVeteran>(15, {0, 50}));
    return tables;
}

// Calls the readers with indices in and out of range, then changes the profile. Most results are
// dropped, since those calls only have to return without a crash.
void ReadAll(PlayerProfileLocal& profile)
{
    // Both ends, -1 and kGraphSlots, lie outside the ring, so the answers for bad slots are
    // checked as well.
    for (std::int32_t i = -1; i <= PlayerProfileBase::kGraphSlots; ++i) {
        const std::int32_t value = profile.GetGraphValue(i);
        Check(value >= INT16_MIN && value <= INT16_MAX);
    }
    Check(profile.GetGraphValueCount() >= 0 && profile.GetGraphValueCount() <= PlayerProfileBase::kGraphSlots);
    // Runs from -1 to 29, well past the three weapons and four actions in the tables.
    for (std::int32_t i = -1; i < 30; ++i) {
        profile.GetWeaponKills(i);
        profile.GetGrenadeKills(i);
        profile.GetAttachmentKills(i);
        profile.GetKillStreakKills(i);
        profile.GetActionCount(i);
        profile.GetMapWins(i);
        profile.GetWins(i);
        profile.GetMatchesInMode(i);
        profile.GetAttachmentKillsSP(i);
    }
    profile.GetRank();
    profile.GetDisplayRank();
    profile.GetRankProgress();
    profile.GetRankProgressOrFull();
    profile.CanAcceptVeteran();
    profile.GetMatchesPlayed();
    profile.GetTimePlayedText();
    profile.GetKillDeathRatioText();
    profile.GetWinLossRatioText();
    profile.GetXpToNextRankText();
    profile.GetMatchSlot();
    profile.GetLatestMatch();
    Check(profile.GetBestMissionCount() <= PlayerProfileLocal::kMissionCount);
    // The two changing calls come last, so the reads above see the profile as parsed, while the
    // text written afterwards includes their effects.
    profile.AddGraphValue(1);
    profile.AcceptVeteran();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static gametest::ProgressionTables* tables = MakeTables();
    (void)tables;
    // A fixed clock keeps the result for an input the same from run to run.
    WallClock::Pin(1700000000);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Each pass builds its own profile, so nothing from the plain load reaches the merging one.
    for (bool merge : {false, true}) {
        PlayerProfileLocal profile;
        profile.ValidateProfile();
        // Gives the merge something to merge into: without this plain load, the text would only
        // meet a freshly validated profile.
        if (merge)
            profile.DeserializeString("{\"Lottery\":{\"silverLottery\":3},\"ItemsBought\":{}}", false);
        // Passed as a C string, so parsing ends at the first zero byte even though text holds the
        // whole input.
        profile.DeserializeString(text.c_str(), merge);
        ReadAll(profile);
        const std::string written = webmoor::WriteJson(profile.Serialize());
        webmoor::Json::Value again;
        // A result of 0 means the text parsed. The parsed value itself is not compared with the
        // profile.
        Check(webmoor::ParseJson(written, again) == 0);
    }
    WallClock::Unpin();
    return 0;
}
