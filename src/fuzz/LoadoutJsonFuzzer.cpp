// Reads arbitrary text as the JSON a saved or downloaded profile holds: as
// the multiplayer game settings (read, validated without a profile, written
// back), as one loadout validated against a profile, and as the match
// history (read, every slot made a scoreboard, written back). Nothing
// throws, the current loadout stays a slot, and every scoreboard holds only
// its own entries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "progression/ArmoryPreset.h"
#include "progression/MatchHistory.h"
#include "progression/MultiplayerGameSettings.h"
#include "profile/PlayerProfileLocal.h"
#include "support/ProgressionTables.h"
#include "webmoor/Json.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Tables whose titles a fuzzed profile may name: weapons, attachments,
// grenades, perks, killstreaks, kill signatures and three loadout slots.
gametest::ProgressionTables* MakeTables()
{
    auto* tables = new gametest::ProgressionTables();
    std::vector<contentkit::WeaponSource> weapons(4);
    std::vector<contentkit::AttachmentSource> attachments(7);
    std::vector<contentkit::GrenadeSource> grenades(2);
    std::vector<contentkit::KillStreakSource> streaks(5);
    std::vector<contentkit::KillSignatureSource> signatures(3);
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        weapons[i].weaponId = static_cast<std::int32_t>(i * 3);
        weapons[i].isPrimary = i < 2 ? 1 : 0;
        weapons[i].profileTitle = "w" + std::to_string(i);
    }
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        attachments[i].metatype = 3 + static_cast<std::int32_t>(i);
        attachments[i].profileTitle = "a" + std::to_string(i % 5);
    }
    for (std::size_t i = 0; i < grenades.size(); ++i)
        grenades[i].profileTitle = "g" + std::to_string(i);
    for (std::size_t i = 0; i < streaks.size(); ++i)
        streaks[i].profileTitle = "k" + std::to_string(i);
    for (std::size_t i = 0; i < signatures.size(); ++i)
        signatures[i].profileTitle = "s" + std::to_string(i);
    tables->SetWeapons(weapons);
    tables->SetAttachments(attachments);
    tables->SetGrenades(grenades);
    tables->SetKillStreaks(streaks);
    tables->SetKillSignatures(signatures, signatures, signatures, signatures);
    std::vector<contentkit::PerkSource> perks = gametest::Perks(6);
    for (std::size_t i = 0; i < perks.size(); ++i)
        perks[i].category = static_cast<std::int32_t>(i % 2);
    tables->SetPerks(perks, {}, {0, 0});
    tables->SetArmoryPresets({{"p0", 0}, {"p1", 0}, {"p2", 0}});
    return tables;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 14)
        return 0;
    static gametest::ProgressionTables* tables = MakeTables();
    tables->Install();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const webmoor::Json::Value value = webmoor::ParseJson(text);

    MultiplayerGameSettings settings;
    settings.Deserialize(value);
    Check(settings.GetCurrentPreset() >= 0 && settings.GetCurrentPreset() < settings.GetPresetCount());
    settings.Validate(nullptr);
    Check(settings.GetPreset(-1) != nullptr);
    webmoor::Json::Value written = value;
    settings.Serialize(written);
    Check(written["Presets"]["Presets"].size() >= 3u);

    // The local profile has reached every rank.
    PlayerProfileLocal profile;
    profile.SetItemBought(0);
    ArmoryPreset preset;
    preset.Deserialize(value);
    preset.Validate(&profile);
    for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot)
        Check(preset.GetPrimaryAttachment(slot) >= -1 && preset.GetPrimaryAttachment(slot) < 7);
    webmoor::Json::Value loadout = value;
    preset.Serialize(loadout);

    MatchHistory history;
    history.FromJson(value.isObject() ? webmoor::GetJsonMember(value, "MatchHistory") : value);
    for (std::int32_t slot = 0; slot < MatchHistory::kSlots; ++slot) {
        MatchHistory::ResultView view;
        history.FillMatchResult(slot, view);
        Check(view.result.playerCount <= MatchResult::kEntries);
        Check(view.result.localRank < MatchResult::kEntries);
    }
    webmoor::Json::Value array = value;
    history.ToJson(array);
    Check(array.size() >= static_cast<webmoor::Json::ArrayIndex>(MatchHistory::kSlots));
    return 0;
}
