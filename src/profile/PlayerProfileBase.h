#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "webmoor/Json.h"

#include "progression/MatchHistory.h"

class MultiplayerGameSettings;
namespace Structs {
class Story;
}

// The player's multiplayer progression record: experience, rank and veteran
// rank, credits, owned store items, statistics counters (by game mode, map,
// weapon, grenade, attachment, killstreak and experience action), the ring
// of the last ten graph values, the lottery state, the multiplayer game
// settings and the match history, with its JSON form. The counters are
// sized from the game-data tables of the multiplayer manager at
// construction, so the manager must outlive the profile.
//
// A profile that is not valid answers 0 (rank 1, null pointers) and
// ignores changes; ownership, the match state, the multiplayer game
// settings, the lottery wait, the full rank progress, the match history and
// the JSON operations work regardless. Indexed readers answer 0 and adders
// do nothing outside their arrays (one log line per kind of call); counters
// saturate at the 32-bit range. Main thread.
class PlayerProfileBase
{
public:
    static constexpr std::int32_t kWeaponSlots = 25;
    static constexpr std::int32_t kGrenadeSlots = 10;
    static constexpr std::int32_t kGraphSlots = 10;
    static constexpr std::int32_t kBufferSize = 32;
    // At most this many bytes of an unparsable profile text reach the log.
    static constexpr std::size_t kLoggedTextBytes = 256;

    PlayerProfileBase();
    PlayerProfileBase(const PlayerProfileBase& source);
    PlayerProfileBase& operator=(const PlayerProfileBase& source);
    virtual ~PlayerProfileBase();

    // JSON form: the profile object, which keeps members it does not know
    // from one read to the next write.
    virtual webmoor::Json::Value& Serialize();
    virtual bool Deserialize(const webmoor::Json::Value& json, bool merge);
    virtual bool DeserializeString(const char* text, bool merge);
    virtual bool IsOnline() const = 0;
    // Called after every AddXp, valid or not.
    virtual void OnXpAdded() {}
    virtual void InvalidateProfile();
    virtual void ValidateProfile();
    virtual bool IsValid() const { return m_valid; }
    virtual bool IsReady() const { return IsValid() && m_version >= 0; }

    // The member key of object as an int32, 0 when missing.
    static void ReadJsonInt(const char* key, std::int32_t& out, const webmoor::Json::Value& object);

    // Plain readers (0 when not valid).
    std::int32_t GetCurrentXP() const;
    std::int32_t GetLifetimeXP() const;
    std::int32_t GetVeteranRank() const;
    std::int32_t GetMeleeKills() const;
    std::int32_t GetTotalDeaths() const;
    std::int32_t GetTotalKills() const;
    std::int32_t GetHeadshots() const;
    std::int32_t GetAssists() const;
    std::int32_t GetCredits() const;
    std::int32_t GetTotalCreditsEarned() const;
    // A checkpoint's total of the level's earned credits, restored with it.
    void SetTotalCreditsEarned(std::int32_t credits) { m_creditsEarned = credits; }
    std::int32_t GetTotalWins() const;
    std::int32_t GetTotalLoses() const;
    std::int32_t GetWinsPlusLoses() const;
    MultiplayerGameSettings* GetMultiplayerGameSettings() { return m_multiplayerGameSettings.get(); }
    const MultiplayerGameSettings* GetMultiplayerGameSettings() const { return m_multiplayerGameSettings.get(); }

    // Indexed readers.
    std::int32_t GetWeaponKills(std::int32_t weapon) const;
    std::int32_t GetGrenadeKills(std::int32_t grenade) const;
    std::int32_t GetAttachmentKills(std::int32_t metatype) const;
    std::int32_t GetKillStreakKills(std::int32_t killStreak) const;
    std::int32_t GetActionCount(std::int32_t action) const;
    std::int32_t GetMapWins(std::int32_t map) const;
    std::int32_t GetMapLoses(std::int32_t map) const;
    std::int32_t GetWins(std::int32_t mode) const;
    std::int32_t GetLoses(std::int32_t mode) const;
    std::int32_t GetMatchesInMode(std::int32_t mode) const;

    // Counters: n x 50 under the settings' "StatsX50" where marked in the
    // cpp; nothing when not valid.
    void AddWins(std::int32_t mode, std::int32_t n);
    void AddLoses(std::int32_t mode, std::int32_t n);
    void AddMapWins(std::int32_t map, std::int32_t n);
    void AddMapLoses(std::int32_t map, std::int32_t n);
    void AddWeaponKills(std::int32_t weapon, std::int32_t n);
    void AddGrenadeKills(std::int32_t grenade, std::int32_t n);
    void AddAttachmentKills(std::int32_t metatype, std::int32_t n);
    void AddKillStreakKills(std::int32_t killStreak, std::int32_t n);
    void AddActionCount(std::int32_t action, std::int32_t n);
    void AddMeleeKills(std::int32_t n);
    void AddDeaths(std::int32_t n);
    void AddMatchesPlayed(std::int32_t n);

    // Experience, rank and veteran rank.
    void AddXp(std::int32_t n);
    std::int32_t GetRank() const;
    bool HasReachedRank(std::int32_t rank) const;
    std::int32_t GetDisplayRank() const;
    float GetRankProgress() const;
    float GetRankProgressOrFull() const;
    bool CanAcceptVeteran() const;
    void AcceptVeteran();

    // Credits and owned items.
    void AddCredits(std::int32_t n);
    void RemoveCredits(std::int32_t n);
    bool HasItem(std::uint32_t storeItemId) const;
    void SetItemBought(std::uint32_t storeItemId);
    void GrantFreeItems();

    // Matches, graph and match history.
    std::int32_t GetMatchesPlayed();
    std::int32_t GetGraphValueCount() const;
    std::int32_t GetGraphValue(std::int32_t i) const;
    void AddGraphValue(std::int16_t value);
    std::int32_t GetMatchSlot();
    void ResetMatchState();
    void AddMatchToHistory(const MatchResult& result, std::int32_t mapIndex, std::int32_t gameMode,
                           std::int32_t slot, std::int32_t localNetworkId);
    void GetMatchDetails(MatchHistory::ResultView& out, std::int32_t index) const;
    MatchHistory* GetMatchHistory() { return m_matchHistory.get(); }
    const MatchHistoryRecord* GetLatestMatch() const;
    const MatchHistoryRecord* GetMatch(std::int32_t index) const;

    // Dates and play time.
    void StampOnlineNow();
    std::uint32_t GetSecondsToNextLottery() const;
    std::uint32_t GetNextLotoTime() const { return m_nextLotoTime; }
    void SetNextLotoTime(std::uint32_t time) { m_nextLotoTime = time; }
    std::int32_t GetSilverLottery() const { return m_silverLottery; }
    std::int32_t GetGoldLottery() const { return m_goldLottery; }
    bool GetKillStreakFlag(std::int32_t killStreak) const;
    std::int32_t GetTimePlayingSec() const { return m_timePlayingSec; }
    std::int32_t GetMultiplayerMapCount() const { return static_cast<std::int32_t>(m_mapWins.size()); }

    // Texts for the menus: Format* write into out and return it (null when
    // not valid); *Text return the shared buffer (unchanged when not valid).
    char* FormatTimePlayed(char* out) const;
    char* FormatKillDeathRatio(char* out) const;
    char* FormatWinLossRatio(char* out) const;
    char* FormatXpToNextRank(char* out) const;
    char* FormatRegisterDate(char* out) const;
    char* FormatLastOnlineDate(char* out) const;
    const char* GetTimePlayedText() const;
    const char* GetKillDeathRatioText() const;
    const char* GetWinLossRatioText() const;
    const char* GetXpToNextRankText() const;
    const char* GetRegisterDateText() const;
    const char* GetLastOnlineDateText() const;

    static char s_buffer[kBufferSize];

    // The multiplayer hub shows the rank and experience only while set; the
    // local network's entry clears it.
    std::uint8_t m_hubData = 0;

protected:
    // The JSON library's conversions as profiles read them: integers as
    // they are (an unsigned above the int32 range turns negative), reals cut
    // toward zero, booleans 0 and 1, anything else 0; booleans false for
    // null, zero and empty strings, arrays and objects. Member is null when
    // object is not an object or lacks the member.
    static std::int32_t JsonInt(const webmoor::Json::Value& value);
    static bool JsonBool(const webmoor::Json::Value& value);
    static const webmoor::Json::Value& Member(const webmoor::Json::Value& object, const char* name);
    // The multiplayer map list (resource 6357); empty lists without it.
    static std::unique_ptr<Structs::Story> LoadMultiplayerMaps();
    // The key of map i in the profile's JSON.
    const char* GetMapKey(std::int32_t map) const;
    // n x 50 under "StatsX50".
    static std::int32_t Scaled(std::int32_t n);

    bool m_valid = false;
    std::int32_t m_version = 0;
    std::int32_t m_lifetimeXp = 0;
    std::int32_t m_currentXp = 0;
    std::int8_t m_veteranRank = 0;
    std::uint32_t m_registerDate = 0;
    std::uint32_t m_lastOnlineDate = 0;
    std::int64_t m_playTimeStamp = 0;
    std::int32_t m_timePlayingSec = 0;
    std::vector<std::int32_t> m_mapWins;
    std::vector<std::int32_t> m_mapLoses;
    std::vector<std::int32_t> m_modeWins;
    std::vector<std::int32_t> m_modeLoses;
    std::int32_t m_matchesPlayed = 0;
    std::vector<std::int32_t> m_weaponKills;
    std::vector<std::int32_t> m_grenadeKills;
    std::vector<std::int32_t> m_attachmentKills;
    std::vector<std::int32_t> m_actionCounts;
    std::vector<std::int32_t> m_killStreakKills;
    std::int32_t m_meleeKills = 0;
    std::int32_t m_deaths = 0;
    std::int16_t m_graphValues[kGraphSlots] = {};
    std::int8_t m_latestGraphValueIndex = 0;
    std::int32_t m_credits = 0;
    std::map<std::uint32_t, bool> m_ownedItems;
    std::vector<std::uint8_t> m_killStreakFlags;
    std::unique_ptr<MultiplayerGameSettings> m_multiplayerGameSettings;
    std::uint32_t m_nextLotoTime = 0;
    std::int32_t m_silverLottery = 0;
    std::int32_t m_goldLottery = 0;
    std::unique_ptr<MatchHistory> m_matchHistory;
    webmoor::Json::Value m_json;
    std::int32_t m_creditsEarned = 0;
    std::int32_t m_matchSlot = -1;
    std::unique_ptr<Structs::Story> m_mapList;
};
