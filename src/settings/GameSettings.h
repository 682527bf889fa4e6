#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/MultiplayerMatchSettings.h"
#include "settings/SaveFailure.h"
#include "progression/MultiplayerManager.h"

class DataStream;
class PlayerProfileBase;
class PlayerProfileLocal;
class PlayerProfileOnline;

// The player's options, campaign progress, name and login, the multiplayer
// match settings and a few debug switches: one object for the whole run
// (s_gameSettings). Its persistent part is the settings record "SaveGame.bin",
// saved whole after every change of a stored value. Main thread only.
class GameSettings
{
public:
    static constexpr std::int32_t kMissionCount = 32;
    static constexpr std::int32_t kDifficultyCount = 4;
    // The control schemes the HUD's layouts offer (0 to 2).
    static constexpr std::int32_t kControlSchemeCount = 3;
    static constexpr std::int32_t kBestResultCount = kDifficultyCount * kMissionCount;
    static constexpr std::int32_t kLanguageNotChosen = 10;
    static constexpr std::size_t kMaxPlayerName = 16;
    // The localised default player name.
    static constexpr std::int32_t kDefaultNameString = 262481;
    static constexpr std::int32_t kRecordVersion = 102;
    static constexpr std::int32_t kOldRecordVersion = 100;
    static constexpr std::int32_t kRecordCapacity = 8192;

    GameSettings();
    virtual ~GameSettings();
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    static GameSettings* s_gameSettings;
    static GameSettings* GetInstance() { return s_gameSettings; }

    // Storage.
    static const char* GetSaveFileName();
    // Reads "SaveGame.bin", or starts a fresh record and saves it.
    void Load();
    // What the last Load lost to a save it could not read, for the player to
    // be told once: nothing; what was saved after the backup it read
    // instead (the backup's state then saved at once); or the whole record,
    // started fresh, the backup unreadable too, or none read in the save's
    // place (there was none, or the save's own record was refused).
    enum class LoadLoss
    {
        kNone,
        kSinceBackup,
        kEverything,
        kEverythingWithoutBackup,
    };
    // The loss and where the damaged file is kept (the save's own place
    // when it could not be moved aside); the next call answers kNone.
    LoadLoss TakeLoadLoss(std::string& keptAs);
    // Writes the record and hands it to the save-game manager. False (one log
    // line, and the failure noted in the save failures) when the manager
    // refuses it; the record then stays dirty and the next Save or
    // SaveIfDirty writes it.
    bool Save(bool flag = false);
    // The saves (this record, the campaign's checkpoint) not written yet.
    SaveFailure& GetSaveFailures() { return m_saveFailures; }
    bool SaveIfDirty() { return m_dirty ? Save() : true; }
    bool IsDirty() const { return m_dirty; }
    void WriteRecord(DataStream& stream);
    bool ReadRecord(DataStream& stream);
    // A cipher blob of length bytes under the record's seeds.
    void WriteCipherBlob(DataStream& stream, const void* data, std::int32_t length);
    // 0 with the data in buffer (capacity bytes, zeroed by the caller) and the
    // stream past the blob; P + 1 with the stream where it was when the data
    // does not fit; -1 with the stream where it was when the blob's lengths
    // are damaged (L above P, P not a multiple of 8 or beyond the stream).
    std::int32_t ReadCipherBlob(DataStream& stream, char* buffer, std::int32_t capacity);
    // The same under a given seed pair (the store's default catalogue has
    // one of its own).
    static void WriteCipherBlobWithSeeds(DataStream& stream, const void* data, std::int32_t length,
                                         std::uint32_t seedA, std::uint32_t seedB);
    static std::int32_t ReadCipherBlobWithSeeds(DataStream& stream, char* buffer, std::int32_t capacity,
                                                std::uint32_t seedA, std::uint32_t seedB);
    void MakeCipherSeeds();
    // The 16-byte cipher key of the current seeds, and of a given pair.
    void MakeCipherKey(std::uint8_t key[16]) const;
    static void MakeCipherKey(std::uint8_t key[16], std::uint32_t seedA, std::uint32_t seedB);

    // Options.
    void ToggleInvertYAxis();
    void ToggleAutoAim();
    void ToggleAutoAimGrenade();
    void ToggleMuteKillSignAudio();
    void ToggleBlood();
    void ToggleRadar();
    void ToggleLeftHandedMode();
    void ToggleObjectiveArrow();
    void ToggleHitMark();
    void ToggleHints();
    void ToggleGyroscopicAiming();
    void SetControlScheme(std::int32_t scheme);
    void SetMusicVolume(float volume);
    void SetSoundsVolume(float volume);
    void SetControlsSensitivity(float value);
    void SetGyroSensitivity(float value);
    void SetControlOpacity(float value);
    void SetPlayerName(const char* name);
    const char* GetPlayerName() const;
    void SyncLanguage();
    bool IsBloodEnabled() const { return blood; }
    // Dismemberment allowed.
    bool IsGoreEnabled() const { return gore; }

    // Login.
    void SetLoginType(const char* text);
    void SetUserName(const char* text);
    void SetPassword(const char* text) { m_password = text != nullptr ? text : ""; }
    const char* GetPassword() const { return m_password.c_str(); }
    const char* GetLoginType() const { return m_loginType.c_str(); }
    const char* GetUserName() const { return m_userName.c_str(); }
    const char* GetCredential() const { return m_credential.c_str(); }
    void SetRememberLogin(bool on) { rememberLogin = on; }
    bool GetRememberLogin() const { return rememberLogin; }

    // Debug switches.
    void SetGodMode(bool on);
    void SetBotMode(bool on) { botMode = on; }
    void SetNoGpSwitch(bool on);
    void SetDebugInfo(bool on);
    bool IsNoGpSwitchOn() const;

    // Campaign progress.
    void SetCampaignPosition(std::int32_t chapter, std::int32_t map);
    void SetCampaignCompleted();
    bool IsDifficultyUnlocked(std::int32_t difficulty) const;
    // Raises the mission's highest difficulty to the current one (0 to 3).
    void RecordDifficultyCompleted(std::int32_t mission);
    std::int32_t GetUnlockedMissionCount(std::int32_t difficulty) const;
    // False (nothing stored) for a mission or difficulty outside the table.
    bool RecordBestResult(std::int32_t mission, std::int32_t value);
    std::int32_t GetBestResult(std::int32_t mission) const { return GetBestResult(mission, currentDifficulty); }
    std::int32_t GetBestResult(std::int32_t mission, std::int32_t difficulty) const;

    // The campaign loadout, valid for one chapter.
    static void SetMainCharacterWeaponAttachments(std::int32_t weaponId, const std::vector<std::int32_t>& list);
    static const std::vector<std::int32_t>* GetMainCharacterWeaponAttachments(std::int32_t weaponId);
    static bool HasMainCharacterWeaponAttachments();
    static void ClearMainCharacterWeaponAttachments();
    static void SetMainCharacterGrenadeId(std::int32_t id) { m_mainCharacterGrenadeId = id; }
    static std::int32_t GetMainCharacterGrenadeId() { return m_mainCharacterGrenadeId; }
    static std::int32_t m_mainCharacterWeaponAttachmentLevel;
    static std::map<std::int32_t, std::vector<std::int32_t>> m_mainCharacterWeaponAttachmentList;
    static std::int32_t m_mainCharacterGrenadeId;

    // Profiles and game modes.
    PlayerProfileLocal* GetLocalProfile() const { return m_localProfile.get(); }
    // The logged-in player's online profile: the current profile of the
    // application's multiplayer profile manager; null before a login and
    // without an application.
    static PlayerProfileOnline* GetOnlineProfile();
    // The online profile in online mode, else the local one.
    PlayerProfileBase* GetProfile() const;
    const char* GetGameModeKey(std::int32_t mode) const;
    const char* GetGameModeName(std::int32_t mode) const;
    const char* GetGameModeDescription(std::int32_t mode) const;
    std::int32_t FindGameModeByKey(const char* key) const;
    // The game-mode table's record of the match's mode, null when absent.
    const Structs::MPGameMode* GetCurrentGameMode() const;

    bool IsAimAssistEnabled() const { return aimAssist; }

    // Fields (the record's and the run's).
    bool godMode = false;
    // Set by the launch word "bot"; the run's only, never saved.
    bool botMode = false;
    // Test runs only: the connection-wait state starts the transport on the
    // loopback address when it is set.
    bool loopbackConnection = false;
    bool noGpSwitch = false;
    bool hudVisible = true;
    bool unlockAll = false;
    bool showFps = false;
    bool autoAimGrenade = true;
    // The grenade button throws at once, without the aim marker.
    bool quickGrenadeThrow = false;
    bool blood = true;
    bool gore = true;
    bool muteKillSignAudio = false;
    bool radar = true;
    // Off on a fresh install: with it on, the player's own moves are ignored
    // (the player walks itself to the objective) and every enemy falls 800 ms
    // after it appears, so a new player could not play at all. A stored
    // setting keeps its byte.
    bool aimAssist = false;
    bool objectiveArrow = true;
    bool hitMark = true;
    bool invertYAxis = false;
    bool advancedOption12 = true;
    bool leftHanded = false;
    bool campaignCompleted = false;
    std::uint32_t language = kLanguageNotChosen;
    std::int32_t continueChapter = 0;
    std::int32_t continueMap = -1;
    std::int32_t highestDifficulty[kMissionCount];
    std::uint32_t controlScheme = 0;
    std::int32_t currentDifficulty = -1;
    // The difficulty the menus chose for the next mission (0 Easy to 3
    // Extreme: the older menus' difficulty screen, or Normal until one is
    // chosen); copied into currentDifficulty when a mission is started. The
    // run's only, never saved.
    std::int32_t selectedDifficulty = 1;
    std::uint32_t gyroSensitivity = 50;
    std::uint32_t controlsSensitivity = 50;
    std::uint32_t controlOpacity = 100;
    bool hints = true;
    bool gyroscopicAiming = false;
    bool alphaDebug = false;
    bool allLevels = false;
    bool statsTimes50 = false;
    bool ratePrompt = true;
    bool advancedOption25 = false;
    bool advancedOption13 = true;
    std::uint32_t soundsVolume = 100;
    std::uint32_t musicVolume = 80;
    std::int32_t bestResult[kBestResultCount] = {};
    char playerName[kMaxPlayerName + 1] = {};
    std::int32_t synchroniserValue = -1;
    std::int32_t carriedValueA = -1;
    MultiplayerMatchSettings matchSettings;
    // The older match settings screen's game mode and character choices
    // (the run's only, not in the record).
    std::int32_t preferredGameMode = 0;
    std::int32_t selectedCharacter = 0;
    char seedText[19] = {};
    std::uint32_t cipherSeedA = 0;
    std::uint32_t cipherSeedB = 0;
    bool rememberLogin = true;
    bool loadProfileFromRecord = true;
    std::uint32_t carriedValueB = 0;
    std::int32_t nextWorldId = 0;
    // Debug switch "StatsX50": the profiles' statistics and credits count
    // fifty times.
    bool m_statsX50 = false;

private:
    void Toggle(bool& option);
    void ReadMatchSettings(DataStream& stream);
    // False when the blob's lengths are damaged (the record ends there).
    bool ReadProfileBlob(DataStream& stream);
    bool ReadPasswordBlob(DataStream& stream);
    // The reset of a record that cannot be read and of a fresh start.
    void StartFresh(std::uint32_t newLanguage);
    // What the record's reader may take from a record before it refuses
    // it, kept before the read and put back after a refusal.
    struct Unread;

    std::unique_ptr<PlayerProfileLocal> m_localProfile;
    std::string m_password;
    std::string m_loginType;
    std::string m_userName;
    std::string m_credential;
    bool m_dirty = false;
    SaveFailure m_saveFailures;
    LoadLoss m_loadLoss = LoadLoss::kNone;
    std::string m_damagedKeptAs;
};
