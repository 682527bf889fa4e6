/*
 * Keeps a player's counters, experience, credits, items, graph and match history, and carries them
 * to and from one JSON document. The constructor sizes the arrays from the game tables, so the
 * tables should be loaded before a profile is made. Deserialize fills the members and keeps the
 * document in m_json; Serialize writes the members over m_json, so keys it doesn't know survive.
 * Both walk the same Categories list, which keeps their item keys equal. Neither changes the valid
 * flag, and while that flag is off the counter readers give 0 and the adders change nothing.
 */
#include "profile/PlayerProfileBase.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "brum/Console.h"
#include "profile/PerkMP.h"
#include "profile/RanksMP.h"
#include "profile/WallClock.h"
#include "profile/WeaponMP.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/BoostSP.h"
#include "progression/Experience.h"
#include "progression/GrenadeMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/KillStreakMP.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "progression/WeaponUpgradeSP.h"
#include "records/Chapter.h"
#include "records/ReadResource.h"
#include "records/Story.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"

using webmoor::Json::Value;

char PlayerProfileBase::s_buffer[PlayerProfileBase::kBufferSize] = {};

namespace {

// Clamps a 64-bit result to the 32-bit range: 2147483647 + 1 stays 2147483647 instead of wrapping
// to a negative count. Callers must widen to 64 bits before they add or multiply, or the overflow
// has already happened by the time the value gets here.
std::int32_t Saturated(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

void AddSaturated(std::int32_t& counter, std::int32_t n) { counter = Saturated(std::int64_t{counter} + n); }

// One log line per kind of call: indexes come from menus, match messages
// and saved tables, so a bad one may repeat every frame.
void LogBadIndex(bool& logged, const char* what, std::int32_t index)
{
    // The flag belongs to the caller, one static per method, so a bad index in one method doesn't
    // silence the log of another. It is shared by all profiles and is never reset.
    if (logged)
        return;
    logged = true;
    AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "Error in : PlayerProfileBase::%s(%d). Invalid index", what, index);
}

// A bad index reads as 0, which a caller can't tell from a counter that is really 0; only the log
// line shows the difference.
std::int32_t ReadAt(const std::vector<std::int32_t>& values, std::int32_t index, bool& logged, const char* what)
{
    if (index >= 0 && static_cast<std::size_t>(index) < values.size())
        return values[static_cast<std::size_t>(index)];
    LogBadIndex(logged, what, index);
    return 0;
}

void AddAt(std::vector<std::int32_t>& values, std::int32_t index, std::int32_t n, bool& logged, const char* what)
{
    if (index >= 0 && static_cast<std::size_t>(index) < values.size())
        AddSaturated(values[static_cast<std::size_t>(index)], n);
    else
        LogBadIndex(logged, what, index);
}

// A date string of decimal digits; a value without leading digits leaves
// out unchanged.
void ReadDate(const Value& value, const char* fallback, std::uint32_t& out)
{
    // A value that isn't a string, including a missing one, takes the fallback text. With the
    // fallback "0" a missing date therefore becomes 0, while a string such as "abc" keeps the date
    // already in out.
    const std::string text = value.isString() ? value.asString() : std::string(fallback);
    unsigned parsed = 0;
    if (std::sscanf(text.c_str(), "%u", &parsed) == 1)
        out = parsed;
}

std::string DecimalText(std::uint32_t value)
{
    // The largest value, 4294967295, has 10 digits, so 16 bytes always hold the text and its
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}

const char* Title(const char* title) { return title != nullptr ? title : ""; }

// One category of items of the game-data tables: its name, its records'
// count, a record's key and store item; kills are the counters it carries
// (null for none).
struct Category
{
    const char* name;
    std::int32_t count;
    // Both functions capture the raw table pointer and look the record up at each call, so a
    // Category must not outlive the tables it was built from.
    std::function<const char*(std::int32_t)> key;
    std::function<std::int32_t(std::int32_t)> item;
    // Points at a vector member of the profile, so Deserialize can write through it and Serialize
    // can read from it.
    std::vector<std::int32_t>* kills;
    // False for the single-player upgrades. Serialize uses this to decide which items an offline
    // profile owns outright.
    bool multiplayer;
};

// Adapts the tables' differently named getters to one shape through a member function pointer. A
// null record gives an empty key and item -1 instead of a crash, so callers test the item for
// being negative before they treat it as a store id.
template <class Table, class Get>
void AddCategory(std::vector<Category>& out, const char* name, const Table* table, std::int32_t count, Get get,
                 std::vector<std::int32_t>* kills, bool multiplayer)
{
    // With a count of 0 the functions below are never called on the null table. The category is
    // still listed, so its name still gets an object in the saved document.
    if (table == nullptr)
        count = 0;
    out.push_back({name, count,
                   [table, get](std::int32_t i) {
                       const auto* record = (table->*get)(i);
                       return record != nullptr ? Title(record->profileTitle) : "";
                   },
                   [table, get](std::int32_t i) {
                       const auto* record = (table->*get)(i);
                       return record != nullptr ? static_cast<std::int32_t>(record->storeItemId) : -1;
                   },
                   kills, multiplayer});
}

} // namespace

// The categories in the order of the profile's item lists.
static std::vector<Category> Categories(std::vector<std::int32_t>* weapons, std::vector<std::int32_t>* grenades,
                                        std::vector<std::int32_t>* attachments,
                                        std::vector<std::int32_t>* killStreaks)
{
    std::vector<Category> out;
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    // Without the manager there are no tables at all, so the list is empty and callers' loops over
    // it do nothing.
    if (manager == nullptr)
        return out;
    const WeaponMP* w = manager->m_weapons;
    AddCategory(out, WeaponMP::GetName(), w, w ? w->GetWeaponCount() : 0, &WeaponMP::GetWeapon, weapons, true);
    const GrenadeMP* g = manager->m_grenades;
    AddCategory(out, GrenadeMP::GetName(), g, g ? g->GetGrenadeCount() : 0, &GrenadeMP::GetGrenade, grenades,
                true);
    const AttachmentsMP* a = manager->m_attachments;
    AddCategory(out, AttachmentsMP::GetName(), a, a ? a->GetMetatypeCount() : 0, &AttachmentsMP::GetMetatype,
                attachments, true);
    const KillStreakMP* k = &MultiplayerManager::GetKillStreaks();
    AddCategory(out, KillStreakMP::GetName(), k, k->GetKillStreakCount(), &KillStreakMP::GetKillStreak,
                killStreaks, true);
    const KillSignaturesMP* s = &MultiplayerManager::GetKillSignatures();
    AddCategory(out, KillSignaturesMP::GetTextsName(), s, s->GetTextCount(), &KillSignaturesMP::GetText, nullptr,
                true);
    AddCategory(out, KillSignaturesMP::GetPicturesName(), s, s->GetPictureCount(), &KillSignaturesMP::GetPicture,
                nullptr, true);
    AddCategory(out, KillSignaturesMP::GetBackgroundsName(), s, s->GetBackgroundCount(),
                &KillSignaturesMP::GetBackground, nullptr, true);
    AddCategory(out, KillSignaturesMP::GetSoundsName(), s, s->GetSoundCount(),
                &KillSignaturesMP::GetSoundDescription, nullptr, true);
    const ArmoryPresetMP* p = manager->m_armoryPresets;
    AddCategory(out, ArmoryPresetMP::GetName(), p, p ? p->GetArmoryPresetCount() : 0,
                &ArmoryPresetMP::GetArmoryPreset, nullptr, true);
    const PerkMP* perks = &MultiplayerManager::GetPerks();
    AddCategory(out, PerkMP::GetName(), perks, perks->GetPerkCount(), &PerkMP::GetPerk, nullptr, true);
    const WeaponUpgradeSP* u = manager->m_weaponUpgrades;
    AddCategory(out, WeaponUpgradeSP::GetName(), u, u ? u->GetWeaponUpgradeCount() : 0,
                &WeaponUpgradeSP::GetWeaponUpgrade, nullptr, false);
    const ArmorUpgradeSP* r = manager->m_armorUpgrades;
    AddCategory(out, ArmorUpgradeSP::GetName(), r, r ? r->GetArmorUpgradeCount() : 0,
                &ArmorUpgradeSP::GetArmorUpgrade, nullptr, false);
    return out;
}

// ---- Construction, copying

PlayerProfileBase::PlayerProfileBase()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    // Weapon and grenade kills have a fixed number of slots, unlike the arrays below, which follow
    // their tables. A table may thus be longer than its kill array, which is why the JSON code
    // tests the index against the vector's size.
    m_weaponKills.assign(kWeaponSlots, 0);
    m_grenadeKills.assign(kGrenadeSlots, 0);
    // A missing manager gives arrays of length 0. Every later index is then outside, so reads give
    // 0 and adds are dropped with a log line.
    const std::int32_t modes = manager != nullptr ? manager->GetGameModeCount() : 0;
    m_modeWins.assign(static_cast<std::size_t>(modes), 0);
    m_modeLoses.assign(static_cast<std::size_t>(modes), 0);
    const std::int32_t actions =
        manager != nullptr && manager->m_experience != nullptr ? manager->m_experience->GetActionCount() : 0;
    m_actionCounts.assign(static_cast<std::size_t>(actions), 0);
    const std::int32_t killStreaks = MultiplayerManager::GetKillStreaks().GetKillStreakCount();
    m_killStreakKills.assign(static_cast<std::size_t>(killStreaks), 0);
    const std::int32_t metatypes =
        manager != nullptr && manager->m_attachments != nullptr ? manager->m_attachments->GetMetatypeCount() : 0;
    m_attachmentKills.assign(static_cast<std::size_t>(metatypes), 0);
    // -1 marks a graph slot that was never written. GetGraphValueCount depends on this mark to
    // tell a full ring from a part-filled one.
    for (std::int16_t& value : m_graphValues)
        value = -1;
    m_killStreakFlags.assign(static_cast<std::size_t>(killStreaks), 0);
    m_multiplayerGameSettings = std::make_unique<MultiplayerGameSettings>();
    m_matchHistory = std::make_unique<MatchHistory>();
    m_mapList = LoadMultiplayerMaps();
    // The count comes from a resource, so a negative one is raised to 0 before it is cast to an
    // unsigned size, where it would become huge.
    const std::int32_t maps = m_mapList->multiplayerMapCount > 0 ? m_mapList->multiplayerMapCount : 0;
    m_mapWins.assign(static_cast<std::size_t>(maps), 0);
    m_mapLoses.assign(static_cast<std::size_t>(maps), 0);
    const std::int64_t now = WallClock::Now();
    m_registerDate = static_cast<std::uint32_t>(now);
    m_lastOnlineDate = static_cast<std::uint32_t>(now);
    // Play time is counted from this stamp; Serialize adds the seconds since it to the total and
    // moves it forward.
    m_playTimeStamp = now;
}

// The default constructor runs first because operator= copies into arrays that already have their
// size and writes through the settings and history pointers, which must not be null.
PlayerProfileBase::PlayerProfileBase(const PlayerProfileBase& source) : PlayerProfileBase() { *this = source; }

PlayerProfileBase::~PlayerProfileBase()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 1, "PlayerProfileBase::~PlayerProfileBase");
}

std::unique_ptr<Structs::Story> PlayerProfileBase::LoadMultiplayerMaps()
{
    auto story = std::make_unique<Structs::Story>();
    // A failed read may have filled part of the story, so a fresh empty one replaces it. The
    // result is never null, and the constructor and GetMapKey rely on that.
    if (!ReadResource(Structs::Story::kResourceId, "multiplayer maps",
                      [&story](RecordReader& in) { story->Read(in); }))
        story = std::make_unique<Structs::Story>();
    return story;
}

PlayerProfileBase& PlayerProfileBase::operator=(const PlayerProfileBase& source)
{
    if (&source == this)
        return *this;
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "InvalidateProfile before operatore= ... don't panic");
    // The target is made invalid before the source is looked at, so assigning from an invalid
    // profile leaves this one invalid with its old values still in the members.
    InvalidateProfile();
    if (!source.IsValid())
        return *this;
    m_valid = source.m_valid;
    m_lifetimeXp = source.m_lifetimeXp;
    m_currentXp = source.m_currentXp;
    m_veteranRank = source.m_veteranRank;
    m_lastOnlineDate = source.m_lastOnlineDate;
    m_playTimeStamp = source.m_playTimeStamp;
    m_registerDate = source.m_registerDate;
    m_timePlayingSec = source.m_timePlayingSec;
    // The arrays were sized from the same tables; copy what both hold.
    auto copy = [](std::vector<std::int32_t>& to, const std::vector<std::int32_t>& from) {
        for (std::size_t i = 0; i < to.size() && i < from.size(); ++i)
            to[i] = from[i];
    };
    copy(m_modeWins, source.m_modeWins);
    copy(m_modeLoses, source.m_modeLoses);
    copy(m_mapWins, source.m_mapWins);
    copy(m_mapLoses, source.m_mapLoses);
    std::memcpy(m_graphValues, source.m_graphValues, sizeof m_graphValues);
    m_matchesPlayed = source.m_matchesPlayed;
    m_latestGraphValueIndex = source.m_latestGraphValueIndex;
    copy(m_weaponKills, source.m_weaponKills);
    copy(m_grenadeKills, source.m_grenadeKills);
    copy(m_attachmentKills, source.m_attachmentKills);
    m_meleeKills = source.m_meleeKills;
    m_deaths = source.m_deaths;
    copy(m_actionCounts, source.m_actionCounts);
    copy(m_killStreakKills, source.m_killStreakKills);
    m_credits = source.m_credits;
    // Ownership is merged, not replaced: an item either profile owns is owned afterwards. If this
    // one owns item 5 and the source owns item 7, the result owns both. Members that aren't named
    // in this function, such as m_creditsEarned and m_matchSlot, keep this profile's own values.
    for (const auto& item : source.m_ownedItems)
        m_ownedItems[item.first] = m_ownedItems[item.first] || item.second;
    *m_multiplayerGameSettings = *source.m_multiplayerGameSettings;
    *m_matchHistory = *source.m_matchHistory;
    return *this;
}

void PlayerProfileBase::InvalidateProfile()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "InvalidateProfile");
    m_valid = false;
}

void PlayerProfileBase::ValidateProfile()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "ValidateProfile");
    m_valid = true;
}

// ---- Readers

std::int32_t PlayerProfileBase::GetCurrentXP() const { return IsValid() ? m_currentXp : 0; }
std::int32_t PlayerProfileBase::GetLifetimeXP() const { return IsValid() ? m_lifetimeXp : 0; }
std::int32_t PlayerProfileBase::GetVeteranRank() const { return IsValid() ? m_veteranRank : 0; }
std::int32_t PlayerProfileBase::GetMeleeKills() const { return IsValid() ? m_meleeKills : 0; }
std::int32_t PlayerProfileBase::GetTotalDeaths() const { return IsValid() ? m_deaths : 0; }
// Kills are the sum of action counters 0, 1 and 3. Counter 1 is also what GetHeadshots returns, so
// headshots are part of the total, while counter 2, the assists, is left out: counts of 10, 4, 6
// and 1 give 15.
std::int32_t PlayerProfileBase::GetTotalKills() const
{
    return Saturated(std::int64_t{GetActionCount(0)} + GetActionCount(1) + GetActionCount(3));
}
std::int32_t PlayerProfileBase::GetHeadshots() const { return GetActionCount(1); }
std::int32_t PlayerProfileBase::GetAssists() const { return GetActionCount(2); }
std::int32_t PlayerProfileBase::GetCredits() const { return IsValid() ? m_credits : 0; }
std::int32_t PlayerProfileBase::GetTotalCreditsEarned() const { return IsValid() ? m_creditsEarned : 0; }

std::int32_t PlayerProfileBase::GetTotalWins() const
{
    if (!IsValid())
        return 0;
    // The sum is kept in 64 bits and clamped once at the end, so modes that are each near the
    // 32-bit limit can't wrap it.
    std::int64_t sum = 0;
    for (std::int32_t wins : m_modeWins)
        sum += wins;
    return Saturated(sum);
}

std::int32_t PlayerProfileBase::GetTotalLoses() const
{
    if (!IsValid())
        return 0;
    std::int64_t sum = 0;
    for (std::int32_t loses : m_modeLoses)
        sum += loses;
    return Saturated(sum);
}

std::int32_t PlayerProfileBase::GetWinsPlusLoses() const
{
    return Saturated(std::int64_t{GetTotalLoses()} + GetTotalWins());
}

// Each expansion gets its own static flag, so every reader logs its first bad index once, under
// its own name. The index is not checked, and nothing is logged, while the profile is invalid.
#define PROFILE_READER(Name, Member)                                                                             \
    std::int32_t PlayerProfileBase::Name(std::int32_t index) const                                               \
    {                                                                                                            \
        static bool logged = false;                                                                              \
        return IsValid() ? ReadAt(Member, index, logged, #Name) : 0;                                             \
    }
PROFILE_READER(GetWeaponKills, m_weaponKills)
PROFILE_READER(GetGrenadeKills, m_grenadeKills)
PROFILE_READER(GetAttachmentKills, m_attachmentKills)
PROFILE_READER(GetKillStreakKills, m_killStreakKills)
PROFILE_READER(GetActionCount, m_actionCounts)
PROFILE_READER(GetMapWins, m_mapWins)
PROFILE_READER(GetMapLoses, m_mapLoses)
PROFILE_READER(GetWins, m_modeWins)
PROFILE_READER(GetLoses, m_modeLoses)
#undef PROFILE_READER

std::int32_t PlayerProfileBase::GetMatchesInMode(std::int32_t mode) const
{
    // Each half is clamped already, but two large halves could still overflow 32 bits, hence the
    // 64-bit addition.
    return Saturated(std::int64_t{GetLoses(mode)} + GetWins(mode));
}

// ---- Counters

std::int32_t PlayerProfileBase::Scaled(std::int32_t n)
{
    // Multiplies by 50 while the m_statsX50 setting is on, so 3 kills count as 150. Without
    // settings the amount passes unchanged. Callers scale an amount once, before adding it.
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr && settings->m_statsX50 ? Saturated(std::int64_t{n} * 50) : n;
}

// The last macro argument chooses whether the amount goes through Scaled. Map wins and losses pass
// false, so with m_statsX50 on they grow by the plain amount while the wins and losses per mode
// grow 50 times as fast.
#define PROFILE_ADDER(Name, Member, scale)                                                                       \
    void PlayerProfileBase::Name(std::int32_t index, std::int32_t n)                                             \
    {                                                                                                            \
        static bool logged = false;                                                                              \
        if (IsValid())                                                                                           \
            AddAt(Member, index, scale ? Scaled(n) : n, logged, #Name);                                          \
    }
PROFILE_ADDER(AddWins, m_modeWins, true)
PROFILE_ADDER(AddLoses, m_modeLoses, true)
PROFILE_ADDER(AddMapWins, m_mapWins, false)
PROFILE_ADDER(AddMapLoses, m_mapLoses, false)
PROFILE_ADDER(AddWeaponKills, m_weaponKills, true)
PROFILE_ADDER(AddGrenadeKills, m_grenadeKills, true)
PROFILE_ADDER(AddAttachmentKills, m_attachmentKills, true)
PROFILE_ADDER(AddKillStreakKills, m_killStreakKills, true)
PROFILE_ADDER(AddActionCount, m_actionCounts, true)
#undef PROFILE_ADDER

void PlayerProfileBase::AddMeleeKills(std::int32_t n)
{
    if (IsValid())
        AddSaturated(m_meleeKills, Scaled(n));
}

void PlayerProfileBase::AddDeaths(std::int32_t n)
{
    if (IsValid())
        AddSaturated(m_deaths, Scaled(n));
}

void PlayerProfileBase::AddMatchesPlayed(std::int32_t n)
{
    if (IsValid())
        AddSaturated(m_matchesPlayed, Scaled(n));
}

// ---- Experience and rank

void PlayerProfileBase::AddXp(std::int32_t n)
{
    // Both totals get the same scaled amount. They part only in AcceptVeteran, which sets
    // m_currentXp back to 0 and leaves m_lifetimeXp alone.
    n = Scaled(n);
    if (IsValid()) {
        AddSaturated(m_lifetimeXp, n);
        AddSaturated(m_currentXp, n);
    }
    // The hook runs after the totals are updated, so it sees the new values. It also runs for an
    // invalid profile, whose totals did not change.
    OnXpAdded();
}

static const RanksMP* Ranks()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_ranks : nullptr;
}

// Ranks count from 1: with an invalid profile or no rank table the player is shown at the first
// rank instead of at 0.
std::int32_t PlayerProfileBase::GetRank() const
{
    const RanksMP* ranks = Ranks();
    if (!IsValid() || ranks == nullptr)
        return 1;
    return ranks->GetRankForXp(GetCurrentXP());
}

// An offline profile has reached every rank, so rank locks apply to online profiles only.
bool PlayerProfileBase::HasReachedRank(std::int32_t rank) const { return !IsOnline() || GetRank() >= rank; }

// Veteran ranks continue the numbering after the last normal rank. With a table of 50 ranks,
// veteran 3 shows as 53, whatever rank the current experience gives.
std::int32_t PlayerProfileBase::GetDisplayRank() const
{
    const std::int32_t veteran = GetVeteranRank();
    const RanksMP* ranks = Ranks();
    if (veteran != 0 && ranks != nullptr)
        return ranks->GetRankCount() + veteran;
    return GetRank();
}

// With rank 4 at 1000 and rank 5 at 1500, 1200 experience gives 200 / 500 = 0.4. The rank must be
// below the last one, since the threshold of rank + 1 is read; both callers check this first.
static float RankFraction(const RanksMP& ranks, std::int32_t xp, std::int32_t rank)
{
    const std::int32_t low = ranks.GetXpForRank(rank);
    const std::int32_t span = Saturated(std::int64_t{ranks.GetXpForRank(rank + 1)} - low);
    // Two ranks with the same threshold would divide by zero, so they count as no progress.
    if (span == 0)
        return 0.0f;
    return static_cast<float>(Saturated(std::int64_t{xp} - low)) / static_cast<float>(span);
}

float PlayerProfileBase::GetRankProgress() const
{
    const RanksMP* ranks = Ranks();
    if (!IsValid() || ranks == nullptr)
        return 0.0f;
    const std::int32_t xp = GetCurrentXP();
    const std::int32_t rank = ranks->GetRankForXp(xp);
    if (rank >= ranks->GetRankCount())
        return 0.0f;
    return RankFraction(*ranks, xp, rank);
}

// Differs from GetRankProgress at the ends: the last rank and a missing table give 1.0 instead of
// 0.0. An invalid profile isn't turned away here; its experience reads as 0, and the fraction is
// worked out from that.
float PlayerProfileBase::GetRankProgressOrFull() const
{
    const RanksMP* ranks = Ranks();
    if (ranks == nullptr)
        return 1.0f;
    const std::int32_t xp = GetCurrentXP();
    const std::int32_t rank = ranks->GetRankForXp(xp);
    if (rank >= ranks->GetRankCount())
        return 1.0f;
    return RankFraction(*ranks, xp, rank);
}

bool PlayerProfileBase::CanAcceptVeteran() const
{
    const std::int32_t veteran = GetVeteranRank();
    // Veteran 14 may still accept once more; at 15 the answer is no, however much experience there
    // is.
    if (veteran > 14)
        return false;
    const RanksMP* ranks = Ranks();
    // The experience needed is looked up by the veteran rank already held, so rank 0 asks for
    // entry 0 of the table. Without a rank table the need is 0.
    return GetCurrentXP() >= (ranks != nullptr ? ranks->GetVeteranXP(veteran) : 0);
}

// Doesn't check the experience itself, so callers ask CanAcceptVeteran first.
void PlayerProfileBase::AcceptVeteran()
{
    if (!IsValid())
        return;
    std::int32_t next = static_cast<std::int8_t>(static_cast<std::uint8_t>(m_veteranRank) + 1);
    const RanksMP* ranks = Ranks();
    const std::int32_t count = ranks != nullptr ? ranks->GetVeteranCount() : 0;
    // The new rank is held to the number of veteran ranks in the table. With 10 of them, a player
    // at 10 stays at 10 but still loses the current experience below. Without a table the limit is
    // 0.
    if (next > count)
        next = count;
    m_veteranRank = static_cast<std::int8_t>(next);
    m_currentXp = 0;
}

// ---- Credits and items

void PlayerProfileBase::AddCredits(std::int32_t n)
{
    brum::Println("AddCredits: balance %d, adding %d", m_credits, n);
    if (!IsValid())
        return;
    n = Scaled(n);
    AddSaturated(m_credits, n);
    brum::Println("AddCredits: new balance %d", m_credits);
    // Counts what was earned since ResetMatchState. Spending doesn't lower it, and it takes the
    // same scaled amount as the balance.
    AddSaturated(m_creditsEarned, n);
}

void PlayerProfileBase::RemoveCredits(std::int32_t n)
{
    brum::Println("RemoveCredits: balance %d, removing %d", m_credits, n);
    if (!IsValid())
        return;
    // A negative amount is ignored, as it would otherwise raise the balance. The amount is not
    // scaled, so m_statsX50 multiplies income but not prices.
    if (n >= 0)
        AddSaturated(m_credits, -n);
    brum::Println("RemoveCredits: new balance %d", m_credits);
    // The balance never stays below 0: removing 250 from 100 leaves 0. The log line above runs
    // before this and shows -150.
    if (m_credits < 0)
        m_credits = 0;
}

static std::int32_t CashPrice(std::uint32_t storeItemId)
{
    // Without a store the price is -1, not 0, because a price of 0 means free and would make every
    // item owned.
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    return store != nullptr ? store->GetDiscountedPrice(static_cast<std::int32_t>(storeItemId), 0) : -1;
}

// An item counts as owned if it was bought or if its price is 0 right now. The second part isn't
// stored here, so it ends when the price changes, unless GrantFreeItems or a saved document has
// recorded the item as bought.
bool PlayerProfileBase::HasItem(std::uint32_t storeItemId) const
{
    const auto found = m_ownedItems.find(storeItemId);
    if (found != m_ownedItems.end() && found->second)
        return true;
    return CashPrice(storeItemId) == 0;
}

void PlayerProfileBase::SetItemBought(std::uint32_t storeItemId)
{
    // The characters read their upgrades' ownership whenever they need a
    // limit, so an upgrade bought in play applies at once.
    m_ownedItems[storeItemId] = true;
}

// Records every item that is free at this moment as bought, so it stays owned if it gets a price
// later. No kill counters are needed for this, so the category list is built with null ones.
void PlayerProfileBase::GrantFreeItems()
{
    for (const Category& category : Categories(nullptr, nullptr, nullptr, nullptr))
        for (std::int32_t i = 0; i < category.count; ++i) {
            const std::int32_t item = category.item(i);
            // A missing record gives item -1, which must be dropped before the cast, where it
            // would become 4294967295.
            if (item >= 0 && CashPrice(static_cast<std::uint32_t>(item)) == 0)
                SetItemBought(static_cast<std::uint32_t>(item));
        }
    // The shop's boosts carry no category of their own in the profile.
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const BoostSP* boosts = manager != nullptr ? manager->m_boosts : nullptr;
    for (std::int32_t i = 0; boosts != nullptr && i < boosts->GetBoostCount(); ++i) {
        const auto* boost = boosts->GetBoost(i);
        if (boost != nullptr && CashPrice(static_cast<std::uint32_t>(boost->storeItemId)) == 0)
            SetItemBought(static_cast<std::uint32_t>(boost->storeItemId));
    }
}

// ---- Matches, graph, history

std::int32_t PlayerProfileBase::GetMatchesPlayed()
{
    if (!IsValid())
        return 0;
    // A match with a result is also a match played, so the counter is raised to wins plus losses
    // when it lags behind: 7 played with 5 wins and 4 losses becomes 9. The raised value is
    // stored, which is why this reader isn't const.
    const std::int32_t both = GetWinsPlusLoses();
    if (m_matchesPlayed < both)
        m_matchesPlayed = both;
    return m_matchesPlayed;
}

void PlayerProfileBase::AddGraphValue(std::int16_t value)
{
    if (!IsValid())
        return;
    // Despite its name, the index is the slot to be written next. Once the ring is full, that is
    // also the slot with the oldest value.
    m_graphValues[m_latestGraphValueIndex] = value;
    m_latestGraphValueIndex = static_cast<std::int8_t>((m_latestGraphValueIndex + 1) % kGraphSlots);
}

std::int32_t PlayerProfileBase::GetGraphValueCount() const
{
    if (!IsValid())
        return 0;
    // Slots are filled from 0 upwards, so the last one is still -1 until the ring has been filled
    // once. Before that, the next write position equals the number of values written.
    return m_graphValues[kGraphSlots - 1] != -1 ? kGraphSlots : m_latestGraphValueIndex;
}

std::int32_t PlayerProfileBase::GetGraphValue(std::int32_t i) const
{
    static bool logged = false;
    if (!IsValid())
        return 0;
    if (i < 0 || i >= kGraphSlots) {
        LogBadIndex(logged, "GetGraphValue", i);
        return 0;
    }
    // Until the ring is full, the oldest value is in slot 0, so the index is used as it stands.
    // Slots not yet written give -1.
    if (GetGraphValueCount() <= kGraphSlots - 1)
        return m_graphValues[i];
    // In a full ring the oldest value is at the next write position. If that is 3, index 0 reads
    // slot 3 and index 1 reads slot 4, wrapping at the end, so callers get the values from oldest
    // to newest.
    return m_graphValues[(i + m_latestGraphValueIndex) % kGraphSlots];
}

std::int32_t PlayerProfileBase::GetMatchSlot()
{
    if (!IsValid())
        return 0;
    // The slot is chosen once and then kept, so repeated calls during a match name the same
    // history record even after it has been written and is no longer the oldest. ResetMatchState
    // sets -1 so that the next match chooses afresh.
    if (m_matchSlot < 0)
        m_matchSlot = m_matchHistory->GetOldestIndex();
    return m_matchSlot;
}

// Must run between matches: it frees the history slot that GetMatchSlot holds and restarts the
// count of credits earned.
void PlayerProfileBase::ResetMatchState()
{
    m_matchSlot = -1;
    m_creditsEarned = 0;
}

void PlayerProfileBase::AddMatchToHistory(const MatchResult& result, std::int32_t mapIndex, std::int32_t gameMode,
                                          std::int32_t slot, std::int32_t localNetworkId)
{
    m_matchHistory->AddMatch(result, mapIndex, gameMode, slot, localNetworkId);
}

void PlayerProfileBase::GetMatchDetails(MatchHistory::ResultView& out, std::int32_t index) const
{
    m_matchHistory->FillMatchResult(index, out);
}

const MatchHistoryRecord* PlayerProfileBase::GetLatestMatch() const
{
    return IsValid() ? m_matchHistory->GetRecord(m_matchHistory->GetNewestIndex()) : nullptr;
}

const MatchHistoryRecord* PlayerProfileBase::GetMatch(std::int32_t index) const
{
    return IsValid() ? m_matchHistory->GetRecord(index) : nullptr;
}

// An index outside the flags gives false without a log line, and the flag is read even while the
// profile is invalid.
bool PlayerProfileBase::GetKillStreakFlag(std::int32_t killStreak) const
{
    return killStreak >= 0 && static_cast<std::size_t>(killStreak) < m_killStreakFlags.size() &&
           m_killStreakFlags[static_cast<std::size_t>(killStreak)] != 0;
}

// ---- Dates

void PlayerProfileBase::StampOnlineNow()
{
    if (!IsValid())
        return;
    const std::int64_t now = WallClock::Now();
    m_lastOnlineDate = static_cast<std::uint32_t>(now);
    // Moves the start of the play time to now without adding the seconds since the last stamp to
    // the total.
    m_playTimeStamp = now;
}

std::uint32_t PlayerProfileBase::GetSecondsToNextLottery() const
{
    const auto now = static_cast<std::uint32_t>(WallClock::Now());
    // The comparison comes before the subtraction because both numbers are unsigned: a time
    // already past would otherwise wrap to a huge wait instead of 0.
    return now > m_nextLotoTime ? 0 : m_nextLotoTime - now;
}

// ---- Texts

char* PlayerProfileBase::FormatTimePlayed(char* out) const
{
    if (!IsValid())
        return nullptr;
    const std::int32_t t = m_timePlayingSec;
    // 3725 seconds give 01:02:05. Hours don't roll over into days, so 100 hours print as
    // 100:00:00. As in the other Format methods, out must have room for kBufferSize bytes.
    std::snprintf(out, kBufferSize, "%02d:%02d:%02d", t / 3600, t % 3600 / 60, t % 60);
    return out;
}

static void FormatRatio(char* out, std::int32_t numerator, std::int32_t denominator)
{
    if (denominator == 0) {
        std::snprintf(out, PlayerProfileBase::kBufferSize, "-");
        return;
    }
    // Half a hundredth is added before formatting: 5 kills to 3 deaths go in as about 1.672, not
    // 1.667.
    const float ratio = static_cast<float>(numerator) / static_cast<float>(denominator) + 0.005f;
    std::snprintf(out, PlayerProfileBase::kBufferSize, "%s", formatTAmount<float>(ratio, 2, false, false));
}

char* PlayerProfileBase::FormatKillDeathRatio(char* out) const
{
    if (!IsValid())
        return nullptr;
    FormatRatio(out, GetTotalKills(), GetTotalDeaths());
    return out;
}

char* PlayerProfileBase::FormatWinLossRatio(char* out) const
{
    if (!IsValid())
        return nullptr;
    FormatRatio(out, GetTotalWins(), GetTotalLoses());
    return out;
}

char* PlayerProfileBase::FormatXpToNextRank(char* out) const
{
    if (!IsValid())
        return nullptr;
    const RanksMP* ranks = Ranks();
    // Stays 0 at the last rank and without a rank table, as there is no next threshold to read.
    // With the next rank at 1500 and 1200 experience the text shows 300.
    std::int32_t needed = 0;
    if (ranks != nullptr) {
        const std::int32_t xp = GetCurrentXP();
        const std::int32_t rank = ranks->GetRankForXp(xp);
        if (rank < ranks->GetRankCount())
            needed = Saturated(std::int64_t{ranks->GetXpForRank(rank + 1)} - xp);
    }
    std::snprintf(out, kBufferSize, "%s", formatTAmount<int>(needed, false, false, 0));
    return out;
}

char* PlayerProfileBase::FormatRegisterDate(char* out) const
{
    if (!IsValid())
        return nullptr;
    std::snprintf(out, kBufferSize, "%s", StringTable::FormatDate(m_registerDate, false));
    return out;
}

char* PlayerProfileBase::FormatLastOnlineDate(char* out) const
{
    if (!IsValid())
        return nullptr;
    std::snprintf(out, kBufferSize, "%s", StringTable::FormatDate(m_lastOnlineDate, true));
    return out;
}

// These six share the one static s_buffer, so a text is good only until the next of these calls on
// any profile; copy it before asking for a second one. The comma operator drops the result of the
// Format method, so the pointer returned is never null.
const char* PlayerProfileBase::GetTimePlayedText() const { return FormatTimePlayed(s_buffer), s_buffer; }
const char* PlayerProfileBase::GetKillDeathRatioText() const { return FormatKillDeathRatio(s_buffer), s_buffer; }
const char* PlayerProfileBase::GetWinLossRatioText() const { return FormatWinLossRatio(s_buffer), s_buffer; }
const char* PlayerProfileBase::GetXpToNextRankText() const { return FormatXpToNextRank(s_buffer), s_buffer; }
const char* PlayerProfileBase::GetRegisterDateText() const { return FormatRegisterDate(s_buffer), s_buffer; }
const char* PlayerProfileBase::GetLastOnlineDateText() const { return FormatLastOnlineDate(s_buffer), s_buffer; }

// ---- JSON

std::int32_t PlayerProfileBase::JsonInt(const Value& value)
{
    switch (value.type()) {
    case webmoor::Json::intValue:
        return static_cast<std::int32_t>(value.asLargestInt());
    case webmoor::Json::uintValue:
        // Keeps the low 32 bits instead of clamping. 3000000000 comes out as -1294967296, and
        // casting that back to unsigned gives 3000000000 again, which Deserialize relies on for
        // NextLotoTime.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.asLargestUInt()));
    case webmoor::Json::realValue: {
        const double real = value.asDouble();
        // Casting a double outside the range of int32 is undefined, so such values give 0. The
        // test is written as a negated "inside" so that NaN, which fails every comparison, is
        // caught too. The lower bound is one below the minimum because -2147483648.5 still
        // truncates into range.
        if (!(real > -2147483649.0 && real < 2147483648.0))
            return 0;
        return static_cast<std::int32_t>(real);
    }
    case webmoor::Json::booleanValue:
        return value.asBool() ? 1 : 0;
    default:
        return 0;
    }
}

// Follows truthiness, not text: any string that isn't empty is true, even "false", and an array or
// object is true when it has elements.
bool PlayerProfileBase::JsonBool(const Value& value)
{
    switch (value.type()) {
    case webmoor::Json::nullValue:
        return false;
    case webmoor::Json::intValue:
    case webmoor::Json::uintValue:
        return value.asLargestInt() != 0;
    case webmoor::Json::realValue:
        return value.asDouble() != 0.0;
    case webmoor::Json::booleanValue:
        return value.asBool();
    case webmoor::Json::stringValue:
        return !value.asString().empty();
    default:
        return value.size() != 0;
    }
}

// Never fails: a missing name or a value that isn't an object gives a shared null value, so calls
// can be nested without checks between them. The reference points into the object given, so that
// object must outlive it and must not be changed meanwhile.
const Value& PlayerProfileBase::Member(const Value& object, const char* name)
{
    static const Value null;
    if (!object.isObject() || name == nullptr)
        return null;
    const Value* found = object.find(name, name + std::strlen(name));
    return found != nullptr ? *found : null;
}


void PlayerProfileBase::ReadJsonInt(const char* key, std::int32_t& out, const Value& object)
{
    // A missing key sets out to 0 rather than leaving it alone, so a document that lacks a counter
    // resets it.
    out = JsonInt(Member(object, key));
}

// Maps are keyed by the name of their first world, not by their index, so saved wins stay with
// their map when the list is reordered. The result is never null, as it is used directly as a JSON
// key.
const char* PlayerProfileBase::GetMapKey(std::int32_t map) const
{
    const Structs::Chapter* chapter = m_mapList->GetMultiplayerMap(map);
    const FileManager* files = FileManager::s_mgr;
    const char* name = chapter != nullptr && files != nullptr ? files->GetName(chapter->GetWorldId(0)) : nullptr;
    return name != nullptr ? name : "";
}

static const char* GameModeKey(std::int32_t mode)
{
    // The settings' key wins over the mode table's title whenever settings exist. Serialize and
    // Deserialize must see the same source, or saved wins are looked for under other keys.
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings != nullptr)
        return settings->GetGameModeKey(mode);
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Structs::MPGameMode* record = manager != nullptr ? manager->GetGameMode(mode) : nullptr;
    return record != nullptr && record->profileTitle != nullptr ? record->profileTitle : "Unknown";
}

// Not a plain read: it moves the play time and the online date forward, and for an offline profile
// it also marks items as bought. It returns a reference to m_json itself, so the next Serialize or
// Deserialize changes what the caller holds.
Value& PlayerProfileBase::Serialize()
{
    const bool online = IsOnline();
    // A document that is already there is written over, not replaced, so that members this code
    // doesn't know are saved again.
    if (!m_json.isObject())
        m_json = Value(webmoor::Json::objectValue);
    m_json["Version"] = 0;
    m_json["NextLotoTime"] = DecimalText(m_nextLotoTime);
    m_json["CurrentXP"] = m_currentXp;
    m_json["LifetimeXP"] = m_lifetimeXp;
    m_json["VetaranRank"] = static_cast<std::int32_t>(m_veteranRank);
    const std::int64_t now = WallClock::Now();
    // With a stamp of 1000, a clock of 1060 and 300 seconds so far, the total becomes 360. The
    // stamp moves to 1060 below, so a second call at the same moment adds 0 and nothing is counted
    // twice.
    m_timePlayingSec = Saturated(std::int64_t{m_timePlayingSec} + (now - m_playTimeStamp));
    m_lastOnlineDate = static_cast<std::uint32_t>(now);
    m_playTimeStamp = now;
    m_json["TotalTimePlayingSec"] = m_timePlayingSec;
    m_json["TotalMatchPlayed"] = m_matchesPlayed;
    m_json["KillsMelee"] = m_meleeKills;
    m_json["TotalDeaths"] = m_deaths;
    m_json["RegisterDate"] = DecimalText(m_registerDate);
    m_json["LastOnlineDate"] = DecimalText(m_lastOnlineDate);

    auto writeCounts = [this](const char* name, const std::vector<std::int32_t>& values, bool maps) {
        // Starts from the saved object, so wins under keys that are no longer in the tables are
        // kept next to the current ones.
        Value object = Member(m_json, name);
        if (!object.isObject())
            object = Value(webmoor::Json::objectValue);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto index = static_cast<std::int32_t>(i);
            object[maps ? GetMapKey(index) : GameModeKey(index)] = values[i];
        }
        m_json[name] = object;
    };
    writeCounts("TotalWins", m_modeWins, false);
    writeCounts("TotalLoses", m_modeLoses, false);
    writeCounts("MapWins", m_mapWins, true);
    writeCounts("MapLoses", m_mapLoses, true);

    Value itemsBought = Member(m_json, "ItemsBought");
    Value kills = Member(m_json, "Kills");
    Value killStreaks = Member(m_json, "KillStreaks");
    for (Value* object : {&itemsBought, &kills, &killStreaks})
        if (!object->isObject())
            *object = Value(webmoor::Json::objectValue);

    Value lottery = Member(m_json, "Lottery");
    if (!lottery.isObject())
        lottery = Value(webmoor::Json::objectValue);
    // The next lottery time is written here too, so that a profile read
    // back from its own document keeps its daily limit.
    lottery["NextLotoTime"] = m_nextLotoTime;
    lottery["silverLottery"] = m_silverLottery;
    lottery["goldLottery"] = m_goldLottery;
    m_json["Lottery"] = lottery;

    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Experience* experience = manager != nullptr ? manager->m_experience : nullptr;
    Value actions = Member(m_json, Experience::GetName());
    if (!actions.isObject())
        actions = Value(webmoor::Json::objectValue);
    // Counters are written under their record's title, so without the experience table there are
    // no keys, and the object already saved goes back unchanged.
    for (std::size_t i = 0; experience != nullptr && i < m_actionCounts.size(); ++i) {
        const auto* record = experience->GetExperience(static_cast<std::int32_t>(i));
        actions[Title(record != nullptr ? record->profileTitle : nullptr)] = m_actionCounts[i];
    }
    m_json[Experience::GetName()] = actions;

    for (const Category& category :
         Categories(&m_weaponKills, &m_grenadeKills, &m_attachmentKills, &m_killStreakKills)) {
        Value bought = Member(itemsBought, category.name);
        if (!bought.isObject())
            bought = Value(webmoor::Json::objectValue);
        Value killCounts = Member(kills, category.name);
        if (category.kills != nullptr && !killCounts.isObject())
            killCounts = Value(webmoor::Json::objectValue);
        // Kill streaks are the one category with a flag besides ownership and kills; the flags go
        // into an object of their own, outside the category objects.
        const bool isKillStreaks = std::strcmp(category.name, KillStreakMP::GetName()) == 0;
        for (std::int32_t i = 0; i < category.count; ++i) {
            const auto item = static_cast<std::uint32_t>(category.item(i));
            // An offline profile owns every multiplayer item. This must come before HasItem below
            // so that the document shows it.
            if (!online && category.multiplayer)
                SetItemBought(item);
            const char* key = category.key(i);
            // HasItem also counts items that are free now, so they are saved as true. Deserialize
            // turns each true into a bought item, which makes the ownership last beyond the free
            // period.
            bought[key] = HasItem(item);
            // The table may have more items than the counter array has slots; those items get no
            // kill entry.
            if (category.kills != nullptr && static_cast<std::size_t>(i) < category.kills->size())
                killCounts[key] = (*category.kills)[static_cast<std::size_t>(i)];
            if (isKillStreaks)
                killStreaks[key] = GetKillStreakFlag(i);
        }
        itemsBought[category.name] = bought;
        if (category.kills != nullptr)
            kills[category.name] = killCounts;
    }
    m_json["KillStreaks"] = killStreaks;
    m_json["ItemsBought"] = itemsBought;
    m_json["Kills"] = kills;

    Value graph = Member(m_json, "GraphValues");
    if (!graph.isObject())
        graph = Value(webmoor::Json::objectValue);
    Value values(webmoor::Json::arrayValue);
    // The slots are saved in storage order, not from oldest to newest, so the array is only
    // meaningful together with LatestGraphValueIndex.
    for (std::int16_t value : m_graphValues)
        values.append(static_cast<std::int32_t>(value));
    graph["Values"] = values;
    graph["LatestGraphValueIndex"] = static_cast<std::int32_t>(m_latestGraphValueIndex);
    m_json["GraphValues"] = graph;

    Value settings = Member(m_json, "MultiplayerGameSettings");
    // The settings and the history are handed the object already saved rather than an empty one,
    // as with the members above.
    m_multiplayerGameSettings->Serialize(settings);
    m_json["MultiplayerGameSettings"] = settings;
    Value history = Member(m_json, "MatchHistory");
    m_matchHistory->ToJson(history);
    m_json["MatchHistory"] = history;
    return m_json;
}

// Without merge the document's values replace the members. With merge, lottery values take the
// larger side, kill streak flags and items are joined, and play time gains the seconds since the
// last stamp. The plain counters, such as experience and kills, come from the document in both
// modes. m_credits is not read here.
bool PlayerProfileBase::Deserialize(const Value& json, bool merge)
{
    // The profile may come bare or inside an "_AKWProfile" object; both are accepted.
    const Value& wrapped = Member(json, "_AKWProfile");
    // Copied first: json may be this profile's own document.
    const Value p = wrapped.isNull() ? json : wrapped;
    m_version = JsonInt(Member(p, "Version"));
    ReadJsonInt("CurrentXP", m_currentXp, p);
    ReadJsonInt("LifetimeXP", m_lifetimeXp, p);
    m_veteranRank = static_cast<std::int8_t>(JsonInt(Member(p, "VetaranRank")));
    const std::int64_t now = WallClock::Now();
    // On a merge the time since the last stamp isn't in the document yet. With a stamp of 1000, a
    // clock of 1060 and 300 seconds saved, the total becomes 360. A plain load adds nothing.
    const std::int64_t span = merge ? now - m_playTimeStamp : 0;
    m_timePlayingSec = Saturated(JsonInt(Member(p, "TotalTimePlayingSec")) + span);
    ReadJsonInt("TotalMatchPlayed", m_matchesPlayed, p);
    ReadJsonInt("KillsMelee", m_meleeKills, p);
    ReadJsonInt("TotalDeaths", m_deaths, p);
    ReadDate(Member(p, "RegisterDate"), "0", m_registerDate);
    ReadDate(Member(p, "LastOnlineDate"), "0", m_lastOnlineDate);
    m_playTimeStamp = now;

    const Value& lottery = Member(p, "Lottery");
    // Only the number inside Lottery is read back; the decimal text that Serialize writes at the
    // top level is not used here.
    const auto nextLoto = static_cast<std::uint32_t>(JsonInt(Member(lottery, "NextLotoTime")));
    const std::int32_t silver = JsonInt(Member(lottery, "silverLottery"));
    const std::int32_t gold = JsonInt(Member(lottery, "goldLottery"));
    if (!merge) {
        m_nextLotoTime = nextLoto;
        m_silverLottery = silver;
        m_goldLottery = gold;
    } else {
        // The later time wins, so merging an older document can't bring the next lottery forward:
        // 500 here against 400 in the document stays 500.
        if (m_nextLotoTime < nextLoto)
            m_nextLotoTime = nextLoto;
        // The lottery values are compared as unsigned, so -1 ranks above every positive value: it
        // is kept against 5, and it replaces 5 when it comes from the document.
        if (static_cast<std::uint32_t>(m_silverLottery) < static_cast<std::uint32_t>(silver))
            m_silverLottery = silver;
        if (static_cast<std::uint32_t>(m_goldLottery) < static_cast<std::uint32_t>(gold))
            m_goldLottery = gold;
    }

    // Wins and losses share one index without a check of the second array, because the constructor
    // gives both the same length. The map loop below relies on the same rule.
    for (std::size_t i = 0; i < m_modeWins.size(); ++i) {
        const char* key = GameModeKey(static_cast<std::int32_t>(i));
        ReadJsonInt(key, m_modeWins[i], Member(p, "TotalWins"));
        ReadJsonInt(key, m_modeLoses[i], Member(p, "TotalLoses"));
    }
    for (std::size_t i = 0; i < m_mapWins.size(); ++i) {
        const char* key = GetMapKey(static_cast<std::int32_t>(i));
        ReadJsonInt(key, m_mapWins[i], Member(p, "MapWins"));
        ReadJsonInt(key, m_mapLoses[i], Member(p, "MapLoses"));
    }

    const Value& itemsBought = Member(p, "ItemsBought");
    const Value& kills = Member(p, "Kills");
    const Value& killStreaks = Member(p, "KillStreaks");
    // The merge compares with m_json, the last document read or written, not with the members.
    // m_json must therefore keep its old content until the end of this function.
    const Value presentBought = Member(m_json, "ItemsBought");
    const Value presentKillStreaks = Member(m_json, "KillStreaks");

    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Experience* experience = manager != nullptr ? manager->m_experience : nullptr;
    for (std::size_t i = 0; experience != nullptr && i < m_actionCounts.size(); ++i) {
        const auto* record = experience->GetExperience(static_cast<std::int32_t>(i));
        ReadJsonInt(Title(record != nullptr ? record->profileTitle : nullptr), m_actionCounts[i],
                    Member(p, Experience::GetName()));
    }

    for (const Category& category :
         Categories(&m_weaponKills, &m_grenadeKills, &m_attachmentKills, &m_killStreakKills)) {
        const bool isKillStreaks = std::strcmp(category.name, KillStreakMP::GetName()) == 0;
        for (std::int32_t i = 0; i < category.count; ++i) {
            const char* key = category.key(i);
            const auto index = static_cast<std::size_t>(i);
            // Writes straight into the profile's own array through the category's pointer; table
            // items beyond the array's slots are skipped.
            if (category.kills != nullptr && index < category.kills->size())
                ReadJsonInt(key, (*category.kills)[index], Member(kills, category.name));
            if (isKillStreaks && index < m_killStreakFlags.size()) {
                bool flag = JsonBool(Member(killStreaks, key));
                if (merge)
                    flag = flag || JsonBool(Member(presentKillStreaks, key));
                m_killStreakFlags[index] = flag ? 1 : 0;
            }
            // A category or key missing from the document reads as null, which JsonBool turns into
            // not owned.
            bool owned = JsonBool(Member(Member(itemsBought, category.name), key));
            if (merge)
                owned = owned || JsonBool(Member(Member(presentBought, category.name), key));
            // Ownership is only ever added here. An item the document marks as not bought stays in
            // m_ownedItems if it was there before, even without merge. A record without a store
            // item gives -1 and is skipped.
            if (owned && category.item(i) >= 0)
                SetItemBought(static_cast<std::uint32_t>(category.item(i)));
        }
    }

    const Value& graph = Member(p, "GraphValues");
    // A document without an index starts the ring at slot 0.
    m_latestGraphValueIndex = 0;
    const Value& index = Member(graph, "LatestGraphValueIndex");
    if (!index.isNull()) {
        // The ring position stays inside the ring whatever the document says.
        const std::int32_t read = static_cast<std::int8_t>(JsonInt(index));
        // AddGraphValue uses this index without a check, so a value outside the ring must not get
        // through; it becomes 0.
        m_latestGraphValueIndex = static_cast<std::int8_t>(read >= 0 && read < kGraphSlots ? read : 0);
    }
    const Value& values = Member(graph, "Values");
    for (std::int32_t i = 0; i < kGraphSlots; ++i) {
        const bool present = values.isArray() && static_cast<std::uint32_t>(i) < values.size();
        // Slots the document doesn't fill become -1, the mark for never written, so a short array
        // reads as a ring that isn't full yet.
        m_graphValues[i] = static_cast<std::int16_t>(present ? JsonInt(values[static_cast<Value::ArrayIndex>(i)]) : -1);
    }

    m_multiplayerGameSettings->Deserialize(Member(p, "MultiplayerGameSettings"));
    m_matchHistory->FromJson(Member(p, "MatchHistory"));
    // Done last, as the merge above still needed the old document. From here on Serialize writes
    // into this copy, wrapper removed, and so carries on the members that weren't read.
    m_json = p;
    return true;
}

// Null or unreadable text returns false before any member is touched, so the profile keeps what it
// had.
bool PlayerProfileBase::DeserializeString(const char* text, bool merge)
{
    Value parsed;
    if (text == nullptr || webmoor::ParseJson(text, parsed) != 0) {
        // A profile text may be of any size: the log takes its head and length.
        const std::size_t length = text != nullptr ? std::strlen(text) : 0;
        // The console reads braces as colour markup: "{{" keeps one.
        std::string head;
        // The limit counts bytes of the source text, so the logged head can be up to twice as long
        // when it is full of braces.
        for (std::size_t i = 0; i < length && i < kLoggedTextBytes; ++i) {
            head += text[i];
            if (text[i] == '{')
                head += '{';
        }
        AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "Unable to parse profile string : %s", head.c_str());
        AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "PlayerProfileBase::DeserializeString - %u bytes",
                      static_cast<unsigned>(length));
        return false;
    }
    return Deserialize(parsed, merge);
}
