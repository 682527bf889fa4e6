// A full profile (25 weapons, 10 grenades, 60 attachments, 9 killstreaks, 5
// matches) written and read back as every settings save does, beside
// JsonCpp's own parse and compact write of the same document: the difference is
// what the profile's walk over its tables costs on top of the text.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/WallClock.h"
#include "support/ProgressionTables.h"
#include "webmoor/Json.h"

namespace {

// Times a profile's write and read against JsonCpp handling the same document as bare text. The
// constructor pins the clock, fills the progression tables, creates the profile, loads a match
// history, adds kills and graph values, and last takes the text snapshot, so the snapshot holds
// all of it. Both cases share one instance: the profile case rewrites and reloads that object,
// while the JsonCpp case only reads the snapshot.
struct FullProfile
{
    FullProfile()
    {
        WallClock::Pin(1700000000);
        std::vector<contentkit::GameModeSource> modes(10);
        for (std::size_t i = 0; i < modes.size(); ++i)
            modes[i].profileTitle = "mode" + std::to_string(i);
        tables.SetGameModes(modes);
        std::vector<contentkit::ActionSource> actions(30);
        for (std::size_t i = 0; i < actions.size(); ++i)
            actions[i].profileTitle = "action" + std::to_string(i);
        tables.SetActions(actions);
        std::vector<contentkit::WeaponSource> weapons(25);
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            // The id equals the table index, so the kill loop below can address the weapons as 0
            // to 24.
            weapons[i].weaponId = static_cast<std::int32_t>(i);
            weapons[i].profileTitle = "weapon" + std::to_string(i);
            weapons[i].storeItemId = 700 + static_cast<std::int32_t>(i);
        }
        tables.SetWeapons(weapons);
        std::vector<contentkit::GrenadeSource> grenades(10);
        for (std::size_t i = 0; i < grenades.size(); ++i)
            grenades[i].profileTitle = "grenade" + std::to_string(i);
        tables.SetGrenades(grenades);
        std::vector<contentkit::AttachmentSource> attachments(60);
        for (std::size_t i = 0; i < attachments.size(); ++i) {
            attachments[i].metatype = 3 + static_cast<std::int32_t>(i);
            attachments[i].profileTitle = "attachment" + std::to_string(i);
        }
        tables.SetAttachments(attachments);
        std::vector<contentkit::KillStreakSource> streaks(9);
        for (std::size_t i = 0; i < streaks.size(); ++i)
            streaks[i].profileTitle = "streak" + std::to_string(i);
        tables.SetKillStreaks(streaks);
        profile = std::make_unique<PlayerProfileLocal>();
        // Builds a JSON array by hand, with a comma before every entry but the first. Entry 2 gets
        // date 1600000002 and a Team1Score of 14.
        std::string history = "[";
        for (int i = 0; i < 5; ++i)
            history += std::string(i ? "," : "") + "{\"Header\":{\"Date\":" + std::to_string(1600000000 + i) +
                       ",\"Team1Score\":" + std::to_string(i * 7) + "},\"Details\":[{\"Name\":\"p\",\"Score\":3}]}";
        profile->DeserializeString(("{\"MatchHistory\":" + history + "]}").c_str(), false);
        profile->ValidateProfile();
        // The literal 25 repeats the size of the weapon table above and must change with it. Kills
        // run from 0 for weapon 0 to 72 for weapon 24.
        for (std::int32_t i = 0; i < 25; ++i)
            profile->AddWeaponKills(i, i * 3);
        for (std::int32_t i = 0; i < 10; ++i)
            profile->AddGraphValue(static_cast<std::int16_t>(i));
        text = webmoor::WriteJson(profile->Serialize());
    }
    gametest::ProgressionTables tables;
    std::unique_ptr<PlayerProfileLocal> profile;
    std::string text;
};

// Built on the first call and kept until exit, so repeated runs of a case do not pay for the setup
// again.
FullProfile& TheProfile()
{
    static FullProfile full;
    return full;
}

void ProfileRoundTrip(benchmark::State& state)
{
    // Fetched outside the loop, which keeps a first-time build out of the measurement.
    FullProfile& full = TheProfile();
    for (auto _ : state) {
        const std::string written = webmoor::WriteJson(full.profile->Serialize());
        // The profile reads back its own output, so each iteration starts from the state the
        // previous one loaded.
        benchmark::DoNotOptimize(full.profile->DeserializeString(written.c_str(), false));
    }
}

void JsonCppRoundTrip(benchmark::State& state)
{
    const FullProfile& full = TheProfile();
    Json::FastWriter writer;
    for (auto _ : state) {
        // Value and reader are new each time, so no parsed tree is carried over; the writer can be
        // reused because write starts from an empty document.
        Json::Value value;
        Json::Reader reader;
        benchmark::DoNotOptimize(reader.parse(full.text, value, true));
        benchmark::DoNotOptimize(writer.write(value));
    }
}

const bool registered = [] {
    // JsonCpp's parse and write are the text's part of the round trip, without the profile's walk over its tables: a
    // self-check.
    benchsupport::RegisterCheck("Profile/Serialize_DeserializeString_full_profile", ProfileRoundTrip,
                                "Profile/jsoncpp_parse_fastwriter", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Profile/jsoncpp_parse_fastwriter", JsonCppRoundTrip, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
