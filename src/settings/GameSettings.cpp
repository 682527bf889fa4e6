/*
 * Changes and answers the player's options, login, campaign progress and loadout, and looks up
 * profiles and game modes. A setter stores its value in the object and, where the running game
 * must react, passes it on through FrontServices or the SoundManager; both may be absent, and the
 * value is then stored all the same. Some setters write the record at once through Save, while
 * others, such as the volumes and the login, change memory alone and reach the disk with a later
 * Save. The loadout is static and tagged with a chapter, so it counts only while that chapter is
 * played or when no game exists.
 */
#include "settings/GameSettings.h"

#include <cstdio>
#include <cstring>

#include "resources/AKLogger.h"
#include "resources/StringTable.h"
#include "services/FrontServices.h"
#include "progression/MultiplayerManager.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "sound/SoundManager.h"

GameSettings* GameSettings::s_gameSettings = nullptr;
std::int32_t GameSettings::m_mainCharacterWeaponAttachmentLevel = -1;
std::map<std::int32_t, std::vector<std::int32_t>> GameSettings::m_mainCharacterWeaponAttachmentList;
std::int32_t GameSettings::m_mainCharacterGrenadeId = -1;

namespace {

// The percentage of a 0-to-1 value, as the option sliders store it.
std::uint32_t GameSettingsPercent(float value)
{
    // The fraction is cut, not rounded: 0.756 gives 75. Nothing is clamped here, so callers keep
    // the value between 0 and 1.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value * 100.0f));
}

} // namespace

GameSettings::GameSettings() : m_localProfile(std::make_unique<PlayerProfileLocal>())
{
    // -1 marks a mission not completed yet; 0 is already a real difficulty, so the array cannot
    // start zeroed.
    for (std::int32_t& difficulty : highestDifficulty)
        difficulty = -1;
    s_gameSettings = this;
}

GameSettings::~GameSettings()
{
    // An object that is no longer the current one must not clear the pointer of the one
    // constructed after it.
    if (s_gameSettings == this)
        s_gameSettings = nullptr;
}

// Options.

void GameSettings::Toggle(bool& option)
{
    // The flip stays in memory even when the save is refused; Save then leaves the record dirty,
    // so SaveIfDirty can try again.
    option = !option;
    Save();
}

void GameSettings::ToggleInvertYAxis() { Toggle(invertYAxis); }
void GameSettings::ToggleAutoAim() { Toggle(aimAssist); }
void GameSettings::ToggleAutoAimGrenade() { Toggle(autoAimGrenade); }
void GameSettings::ToggleMuteKillSignAudio() { Toggle(muteKillSignAudio); }
void GameSettings::ToggleBlood() { Toggle(blood); }
void GameSettings::ToggleRadar() { Toggle(radar); }
void GameSettings::ToggleObjectiveArrow() { Toggle(objectiveArrow); }
void GameSettings::ToggleHitMark() { Toggle(hitMark); }
void GameSettings::ToggleHints() { Toggle(hints); }
void GameSettings::ToggleGyroscopicAiming() { Toggle(gyroscopicAiming); }

void GameSettings::ToggleLeftHandedMode()
{
    leftHanded = !leftHanded;
    // The layout mirrors: the HUD takes its current scheme again.
    if (FrontServices* services = FrontServices::Get())
        services->RepeatHudControlScheme();
    Save();
}

void GameSettings::SetControlScheme(std::int32_t scheme)
{
    FrontServices* services = FrontServices::Get();
    // The saved HUD mode follows only when the HUD accepts the scheme; the option below is stored
    // and saved either way.
    if (services != nullptr && services->SetHudControlScheme(scheme))
        services->SetSavedHudMode(scheme);
    controlScheme = static_cast<std::uint32_t>(scheme);
    Save();
}

// Neither saves nor marks the record dirty. The sound gets the exact volume but the record a whole
// percentage, so 0.756 plays as 0.756 now and as 0.75 after a reload.
void GameSettings::SetMusicVolume(float volume)
{
    musicVolume = GameSettingsPercent(volume);
    if (SoundManager* sound = SoundManager::s_instance)
        sound->SetGroupsVolumeRaw(sound->GetMusicGroupsMask(), volume, true);
}

void GameSettings::SetSoundsVolume(float volume)
{
    soundsVolume = GameSettingsPercent(volume);
    if (SoundManager* sound = SoundManager::s_instance)
        sound->SetGroupsVolumeRaw(sound->GetSoundGroupsMask(), volume, true);
}

void GameSettings::SetControlsSensitivity(float value)
{
    controlsSensitivity = GameSettingsPercent(value);
    // Unlike the volumes, the HUD gets the stored percentage back as a fraction, so it works at
    // once with the value a reload would give: 0.756 becomes 75, then 0.75.
    if (FrontServices* services = FrontServices::Get())
        services->SetHudControlsSensitivity(static_cast<float>(controlsSensitivity) * 0.01f);
}

void GameSettings::SetGyroSensitivity(float value)
{
    gyroSensitivity = GameSettingsPercent(value);
    Save();
}

void GameSettings::SetControlOpacity(float value)
{
    // Maps 0 to 1 onto 10 to 100, so the stored opacity does not fall below 10: 0 gives 10, 0.5
    // gives 55 and 1 gives 100. The HUD gets the unmapped value.
    controlOpacity = static_cast<std::uint32_t>(static_cast<std::int32_t>(10.0f + value * 90.0f));
    if (FrontServices* services = FrontServices::Get())
        services->SetHudControlOpacity(value);
}

// A null or empty name is replaced by the localised default, or stays empty without a string
// table. Does not save.
void GameSettings::SetPlayerName(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        StringTable* strings = StringTable::GetInstance();
        name = strings != nullptr ? strings->GetString(kDefaultNameString) : "";
    }
    // The precision limits the copy to 16 bytes, which leaves room for the terminator. The name is
    // passed as an argument, so a percent sign in it is copied as it is.
    std::snprintf(playerName, sizeof playerName, "%.*s", static_cast<int>(kMaxPlayerName), name);
}

// Online, the login's user name stands in for the stored player name. The pointer leads into this
// object, so copy the text if it must outlive a change of name.
const char* GameSettings::GetPlayerName() const
{
    const FrontServices* services = FrontServices::Get();
    if (services != nullptr && services->IsOnlineMode())
        return m_userName.c_str();
    return playerName;
}

void GameSettings::SyncLanguage()
{
    const StringTable* strings = StringTable::GetInstance();
    if (strings == nullptr)
        return;
    const auto current = static_cast<std::uint32_t>(strings->GetLanguage());
    // Saves only on a real change, and never replaces a stored language with the "not chosen"
    // value.
    if (current != language && current != static_cast<std::uint32_t>(kLanguageNotChosen)) {
        language = current;
        Save();
    }
}

// Login.

void GameSettings::SetLoginType(const char* text)
{
    m_loginType = text != nullptr ? text : "";
    // Both login setters rebuild the credential from the two parts, so they can be called in
    // either order. With type "a" set first it is "a:", and after user "b" it is "a:b".
    m_credential = m_loginType + ":" + m_userName;
}

void GameSettings::SetUserName(const char* text)
{
    m_userName = text != nullptr ? text : "";
    m_credential = m_loginType + ":" + m_userName;
}

// Debug switches.

void GameSettings::SetGodMode(bool on)
{
    // Taken before the switch is overwritten, since only a change from off to on refreshes the
    // arms; the refresh itself runs once the new value is in place.
    const bool refresh = on && !godMode;
    godMode = on;
    FrontServices* services = FrontServices::Get();
    if (refresh && services != nullptr)
        services->RefreshArms();
}

void GameSettings::SetNoGpSwitch(bool on)
{
    const bool refresh = on && !noGpSwitch;
    noGpSwitch = on;
    FrontServices* services = FrontServices::Get();
    if (refresh && services != nullptr)
        services->RefreshArms();
}

void GameSettings::SetDebugInfo(bool on)
{
    if (FrontServices* services = FrontServices::Get())
        services->SetDebugOverlay(on);
}

bool GameSettings::IsNoGpSwitchOn() const
{
    const FrontServices* services = FrontServices::Get();
    // A multiplayer game hides the switch without clearing it, so it counts again afterwards.
    if (services != nullptr && services->IsMultiplayerGame())
        return false;
    return noGpSwitch;
}

// Campaign progress.

void GameSettings::SetCampaignPosition(std::int32_t chapter, std::int32_t map)
{
    // Chapter -1 keeps the old position and ignores the map, but still saves. The record does not
    // hold the position: ReadRecord takes it from the checkpoint file's header.
    if (chapter != -1) {
        continueChapter = chapter;
        continueMap = map;
    }
    Save();
}

void GameSettings::SetCampaignCompleted()
{
    campaignCompleted = true;
    Save();
}

bool GameSettings::IsDifficultyUnlocked(std::int32_t difficulty) const
{
    // Difficulties 0 to 2 are open from the start, 3 needs the finished campaign or unlockAll, and
    // anything above 3 is refused.
    if (difficulty < 3)
        return true;
    return difficulty == 3 && (campaignCompleted || unlockAll);
}

void GameSettings::RecordDifficultyCompleted(std::int32_t mission)
{
    // currentDifficulty is -1 until one is set, and must not be recorded. This only raises the
    // value in memory; the caller has to save.
    if (mission < 0 || mission >= kMissionCount || currentDifficulty < 0 || currentDifficulty >= kDifficultyCount)
        return;
    if (highestDifficulty[mission] < currentDifficulty)
        highestDifficulty[mission] = currentDifficulty;
}

std::int32_t GameSettings::GetUnlockedMissionCount(std::int32_t difficulty) const
{
    // Searches from the last mission down, so the furthest completed mission decides and gaps
    // before it do not matter: with index 4 as the furthest and a longer campaign, the answer is
    // 5.
    for (std::int32_t i = kMissionCount - 1; i >= 0; --i) {
        // The second test matters for a negative difficulty, which an uncompleted mission's -1
        // would otherwise satisfy.
        if (highestDifficulty[i] < difficulty || highestDifficulty[i] < 0)
            continue;
        const FrontServices* services = FrontServices::Get();
        const std::int32_t missions = services != nullptr ? services->CampaignMissionCount() : -1;
        if (missions >= 0 && missions <= i)
            return missions - 1;
        return i + 1;
    }
    return 0;
}

namespace {

// The best-result slot of a mission at a difficulty, -1 outside the table.
std::int32_t BestResultIndex(std::int32_t mission, std::int32_t difficulty)
{
    const FrontServices* services = FrontServices::Get();
    const std::int32_t campaign = services != nullptr ? services->CampaignMissionCount() : -1;
    const std::int32_t missions = campaign >= 0 ? campaign : GameSettings::kMissionCount;
    if (difficulty < 0 || difficulty >= GameSettings::kDifficultyCount || mission < 0 || mission >= missions ||
        mission >= GameSettings::kMissionCount)
        return -1;
    // Each difficulty takes a row as wide as the campaign, not always 32. With 20 missions,
    // mission 3 at difficulty 2 is slot 43; without a campaign count it is slot 67. A result is
    // found again only under the same mission count. The 64-bit product cannot overflow before the
    // range check.
    const std::int64_t index = static_cast<std::int64_t>(difficulty) * missions + mission;
    return index < GameSettings::kBestResultCount ? static_cast<std::int32_t>(index) : -1;
}

} // namespace

bool GameSettings::RecordBestResult(std::int32_t mission, std::int32_t value)
{
    const std::int32_t index = BestResultIndex(mission, currentDifficulty);
    if (index < 0) {
        AKLogger::Log(AKLP_GENERAL, 2, "GameSettings::RecordBestResult - no slot for mission %i at difficulty %i",
                      mission, currentDifficulty);
        return false;
    }
    std::int32_t& stored = bestResult[index];
    // Lower is better and 0 means no result yet: 80 replaces 90, while 95 does not.
    if (stored == 0 || stored > value)
        stored = value;
    Save();
    return true;
}

std::int32_t GameSettings::GetBestResult(std::int32_t mission, std::int32_t difficulty) const
{
    const std::int32_t index = BestResultIndex(mission, difficulty);
    // -1 means there is no such slot; 0 means the slot has no result yet.
    return index < 0 ? -1 : bestResult[index];
}

// The campaign loadout.

namespace {

// The campaign chapter of the level being played, -1 without one.
std::int32_t CurrentChapter()
{
    const FrontServices* services = FrontServices::Get();
    return services != nullptr ? services->CurrentCampaignChapter() : -1;
}

// Whether a game is made (the campaign loadout belongs to its chapter).
bool PlaysGame()
{
    const FrontServices* services = FrontServices::Get();
    return services != nullptr && services->HasGame();
}

} // namespace

void GameSettings::SetMainCharacterWeaponAttachments(std::int32_t weaponId, const std::vector<std::int32_t>& list)
{
    // With a game, the first weapon set in a new chapter drops the previous chapter's lists.
    // Without one, the tag and the other lists stay, which lets ReadRecord set the tag first and
    // then add the stored weapons one by one.
    if (PlaysGame()) {
        const std::int32_t chapter = CurrentChapter();
        if (chapter != m_mainCharacterWeaponAttachmentLevel)
            m_mainCharacterWeaponAttachmentList.clear();
        m_mainCharacterWeaponAttachmentLevel = chapter;
    }
    m_mainCharacterWeaponAttachmentList[weaponId] = list;
}

const std::vector<std::int32_t>* GameSettings::GetMainCharacterWeaponAttachments(std::int32_t weaponId)
{
    // Lists of another chapter are hidden here, not erased; the next set in the new chapter clears
    // them. The returned pointer is valid only while the weapon's entry stays in the map.
    if (PlaysGame() && CurrentChapter() != m_mainCharacterWeaponAttachmentLevel)
        return nullptr;
    auto found = m_mainCharacterWeaponAttachmentList.find(weaponId);
    return found != m_mainCharacterWeaponAttachmentList.end() ? &found->second : nullptr;
}

bool GameSettings::HasMainCharacterWeaponAttachments()
{
    return !m_mainCharacterWeaponAttachmentList.empty() &&
           (!PlaysGame() || CurrentChapter() == m_mainCharacterWeaponAttachmentLevel);
}

void GameSettings::ClearMainCharacterWeaponAttachments()
{
    // The grenade id is kept separately and is not reset here.
    m_mainCharacterWeaponAttachmentLevel = -1;
    m_mainCharacterWeaponAttachmentList.clear();
}

// Profiles and game modes.

PlayerProfileOnline* GameSettings::GetOnlineProfile()
{
    const FrontServices* services = FrontServices::Get();
    return services != nullptr ? services->CurrentOnlineProfile() : nullptr;
}

PlayerProfileBase* GameSettings::GetProfile() const
{
    const FrontServices* services = FrontServices::Get();
    // Online mode does not fall back to the local profile, so the result is null before a login.
    // The local profile remains owned by this object.
    if (services != nullptr && services->IsOnlineMode())
        return GetOnlineProfile();
    return m_localProfile.get();
}

namespace {

// The multiplayer manager's record of a game mode; null without the manager
// or the record (logged by the manager).
const Structs::MPGameMode* GameModeRecord(std::int32_t mode)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->GetGameMode(mode) : nullptr;
}

// The localised text of a game mode's string id, fallback without the mode
// or a string table.
const char* GameModeText(std::int32_t mode, std::int32_t Structs::MPGameMode::*id, const char* fallback)
{
    const Structs::MPGameMode* record = GameModeRecord(mode);
    StringTable* strings = StringTable::GetInstance();
    if (record == nullptr || strings == nullptr)
        return fallback;
    // The member pointer picks which string id of the record to look up, so the name and the
    // description share this one path.
    return strings->GetString(record->*id);
}

} // namespace

const char* GameSettings::GetGameModeKey(std::int32_t mode) const
{
    const Structs::MPGameMode* record = GameModeRecord(mode);
    // The key is the record's own title, not localised text, so it stays the same in any language
    // and FindGameModeByKey can turn it back into a mode.
    return record != nullptr && record->profileTitle != nullptr ? record->profileTitle : "Unknown";
}

const char* GameSettings::GetGameModeName(std::int32_t mode) const
{
    return GameModeText(mode, &Structs::MPGameMode::name, "ModeName");
}

const char* GameSettings::GetGameModeDescription(std::int32_t mode) const
{
    return GameModeText(mode, &Structs::MPGameMode::description, "ModeDescription");
}

const Structs::MPGameMode* GameSettings::GetCurrentGameMode() const { return GameModeRecord(matchSettings.gameMode); }

std::int32_t GameSettings::FindGameModeByKey(const char* key) const
{
    if (key == nullptr)
        return 0;
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const std::int32_t count = manager != nullptr ? manager->GetGameModeCount() : 0;
    for (std::int32_t mode = 0; mode < count; ++mode) {
        const char* title = manager->GetGameMode(mode)->profileTitle;
        if (title != nullptr && std::strcmp(title, key) == 0)
            return mode;
    }
    // An unknown key gives 0, the same answer as a match on the first mode, so callers cannot tell
    // the two apart.
    return 0;
}
