/*
 * Turns game events into unlocked trophies: a hook updates a counter or tests its arguments and,
 * when its rule holds, hands a fixed table index to UnlockTrophy, which marks the record and saves
 * the settings. The table must be loaded first, since both the fixed indices and the length of the
 * saved block depend on it. Counters that Save leaves out, such as the life kills and the win
 * streak, last no longer than the instance. Popups take a separate path: QueueNotification fills a
 * list under the mutex and Update empties it.
 */
#include "progression/AchievementsManager.h"

#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileLocal.h"
#include "progression/MultiplayerManager.h"
#include "progression/WeaponUpgradeSP.h"
#include "records/ReadResource.h"
#include "records/RecordReader.h"
#include "resources/DataStream.h"
#include "services/FrontServices.h"
#include "settings/GameSettings.h"

namespace {

AchievementsManager* s_singleton = nullptr;

// The trophy each mission's time limit unlocks, with the limit in seconds,
// and the mission flag it sets (-1 for none); mission 6 has none.
struct TimedMission
{
    std::int32_t mission;
    float limit;
    std::int32_t trophy;
    std::int32_t flag;
};

constexpr TimedMission kTimedMissions[] = {
    {0, 900.0f, 33, AchievementsManager::kFlagA}, {1, 600.0f, 34, -1}, {2, 900.0f, 35, -1},
    {3, 660.0f, 36, AchievementsManager::kFlagB}, {4, 480.0f, 37, AchievementsManager::kFlagC},
    {5, 780.0f, 38, -1}, {7, 420.0f, 39, -1}, {8, 840.0f, 40, -1}, {9, 540.0f, 41, -1}, {10, 780.0f, 42, -1},
    {11, 240.0f, 43, -1},
};

} // namespace

AchievementsManager::AchievementsManager() = default;

AchievementsManager::~AchievementsManager() = default;

AchievementsManager* AchievementsManager::singleton()
{
    if (s_singleton == nullptr)
        s_singleton = new AchievementsManager();
    return s_singleton;
}

void AchievementsManager::DestroyInstance()
{
    delete s_singleton;
    // Cleared so that the next singleton call makes a fresh instance, which has an empty table
    // until Init runs again.
    s_singleton = nullptr;
}

bool AchievementsManager::Init()
{
    m_trophies.Load(kResource, "trophy table");
    // The hooks name trophies by position up to 48, so a shorter table would leave some rules
    // without a trophy.
    if (m_trophies.GetCount() >= kMinTrophies)
        return true;
    if (m_trophies.GetCount() > 0)
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the trophy table (resource %d) holds %d trophies, fewer than %d: refused",
                      static_cast<int>(kResource), static_cast<int>(m_trophies.GetCount()),
                      static_cast<int>(kMinTrophies));
    m_trophies.Clear();
    return false;
}

bool AchievementsManager::Read(RecordReader& in)
{
    if (m_trophies.Read(in) && m_trophies.GetCount() >= kMinTrophies)
        return true;
    m_trophies.Clear();
    return false;
}

// With 49 trophies the block takes 49 * 4 + 22 = 218 bytes; in a version 100 record it holds 46
// flags and takes 206. The lower bound of 0 keeps a tiny or empty table from giving a negative
// count.
std::int32_t AchievementsManager::GetBlockSize(std::int32_t recordVersion) const
{
    std::int32_t stored = m_trophies.GetCount();
    if (recordVersion == kOldRecordVersion)
        stored = stored > kExtraTrophiesLate ? stored - kExtraTrophiesLate : 0;
    return stored * 4 + kCounterBytes;
}

// The order and widths here must match Load, and the total must match GetBlockSize, because
// nothing in the block marks where a field starts.
void AchievementsManager::Save(DataStream& out) const
{
    for (std::int32_t i = 0; i < m_trophies.GetCount(); ++i)
        out.WriteInt(m_trophies.Get(i)->unlocked);
    out.WriteInt(m_tally);
    out.WriteInt(m_singlePlayerCount);
    out.WriteInt(m_multiplayerCount);
    out.WriteInt(m_accumulated);
    for (const std::uint8_t flag : m_flags)
        out.WriteU8(flag);
}

bool AchievementsManager::Load(DataStream& in, std::int32_t recordVersion, std::int32_t tailBytes)
{
    // The block carries no count of its own: it is as long as the table
    // says. Refusing a record too short for it keeps a truncated or foreign
    // record from filling the trophies with whatever follows.
    const std::int32_t size = GetBlockSize(recordVersion);
    // Measured before the first read, so a refusal leaves both the trophies and the counters as
    // they were.
    const std::int64_t left = static_cast<std::int64_t>(in.GetSize()) - in.Tell();
    if (left < static_cast<std::int64_t>(size) + (tailBytes > 0 ? tailBytes : 0)) {
        AKLogger::Log(AKLP_GENERAL, 3,
                      "ERROR: the settings' achievements block needs %d bytes for %d trophies, %lld are left: ignored",
                      static_cast<int>(size), static_cast<int>(m_trophies.GetCount()), static_cast<long long>(left));
        return false;
    }
    // Undoes GetBlockSize to get the number of flags in the record: (206 - 22) / 4 = 46.
    const std::int32_t stored = (size - kCounterBytes) / 4;
    for (std::int32_t i = 0; i < m_trophies.GetCount(); ++i) {
        Structs::Trophy* trophy = const_cast<Structs::Trophy*>(m_trophies.Get(i));
        // Trophies beyond the stored ones become locked without reading, so the stream stays in
        // step for the counters. Any nonzero flag is reduced to 1.
        trophy->unlocked = i < stored ? (in.ReadInt() != 0 ? 1 : 0) : 0;
    }
    m_tally = in.ReadInt();
    m_singlePlayerCount = in.ReadInt();
    m_multiplayerCount = in.ReadInt();
    m_accumulated = in.ReadInt();
    for (std::uint8_t& flag : m_flags)
        flag = in.ReadBool() ? 1 : 0;
    return true;
}

bool AchievementsManager::IsTrophyUnlocked(std::int32_t index) const
{
    const Structs::Trophy* trophy = m_trophies.Get(index);
    return trophy != nullptr && trophy->unlocked != 0;
}

std::int32_t AchievementsManager::GetUnlockedCount() const
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < m_trophies.GetCount(); ++i)
        count += m_trophies.Get(i)->unlocked != 0 ? 1 : 0;
    return count;
}

std::int32_t AchievementsManager::FindTrophyByExternalId(std::int32_t externalId) const
{
    for (std::int32_t i = 0; i < m_trophies.GetCount(); ++i)
        if (m_trophies.Get(i)->externalId == externalId)
            return i;
    return 0;
}

// Hooks may call this again each time their rule holds: an unlocked trophy returns early, without
// another save or log line.
void AchievementsManager::UnlockTrophy(std::int32_t index)
{
    Structs::Trophy* trophy = const_cast<Structs::Trophy*>(m_trophies.Get(index));
    if (trophy == nullptr) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: trophy %d is not in the table of %d: not unlocked",
                      static_cast<int>(index), static_cast<int>(m_trophies.GetCount()));
        return;
    }
    if (trophy->unlocked != 0)
        return;
    // Set before the save, so that the record written carries the new flag.
    trophy->unlocked = 1;
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->Save();
    AKLogger::LogGeneral("Trophy: (%i) has been unlocked", static_cast<int>(trophy->id));
}

void AchievementsManager::QueueNotification(std::int32_t externalId)
{
    const FrontServices* services = FrontServices::Get();
    if (services == nullptr || !services->HasHud())
        return;
    const std::int32_t index = FindTrophyByExternalId(externalId);
    // The search answers 0 when no trophy matches, so nothing is queued for 0.
    if (index <= 0)
        return;
    m_mutex.Lock();
    m_pending.push_back(index);
    m_mutex.Unlock();
}

// Takes the whole list under the mutex and shows it after unlocking, so other threads can queue
// while popups are being shown. Entries taken while there are no services are dropped.
void AchievementsManager::Update()
{
    m_mutex.Lock();
    std::vector<std::int32_t> pending;
    pending.swap(m_pending);
    m_mutex.Unlock();
    FrontServices* services = FrontServices::Get();
    for (const std::int32_t index : pending) {
        const Structs::Trophy* trophy = m_trophies.Get(index);
        if (services != nullptr && trophy != nullptr)
            services->ShowTrophy(trophy->id, trophy->name, trophy->description);
    }
}

// Without services this is false, so the hooks that test it do nothing.
bool AchievementsManager::IsRanked()
{
    const FrontServices* services = FrontServices::Get();
    return services != nullptr && services->IsRankedOnlineMode();
}

void AchievementsManager::AddLifeKill()
{
    // The ranked test comes first, so kills outside ranked play don't move the counter. The trophy
    // comes with the 20th kill since the last reset.
    if (IsRanked() && ++m_lifeKills == 20)
        UnlockTrophy(0);
}

void AchievementsManager::AddAssist()
{
    if (IsRanked() && ++m_lifeAssists > 9)
        UnlockTrophy(2);
}

void AchievementsManager::AddAccumulated(std::int32_t amount)
{
    if (!IsRanked())
        return;
    m_accumulated += amount;
    // Tested with >= because one amount can jump past the limit, as from 990 to 1010.
    if (m_accumulated >= 1000)
        UnlockTrophy(3);
}

// Single-player counts need no ranked mode. They grow by one at a time, so the exact tests can't
// skip 100, 500 or 1000. The multiplayer trophy comes at the 666th ranked count.
void AchievementsManager::AddModeCount(bool multiplayer)
{
    if (!multiplayer) {
        ++m_singlePlayerCount;
        if (m_singlePlayerCount == 1000)
            UnlockTrophy(27);
        else if (m_singlePlayerCount == 500)
            UnlockTrophy(26);
        else if (m_singlePlayerCount == 100)
            UnlockTrophy(25);
        return;
    }
    if (IsRanked() && ++m_multiplayerCount > 665)
        UnlockTrophy(5);
}

void AchievementsManager::AddStandingCount()
{
    if (IsRanked() && ++m_standingCount > 9)
        UnlockTrophy(24);
}

void AchievementsManager::AddRunCount(std::int32_t amount, bool reset)
{
    if (!IsRanked())
        return;
    // A reset ignores the amount; otherwise the trophy comes once the sum reaches 20.
    if (reset) {
        m_runCount = 0;
        return;
    }
    m_runCount += amount;
    if (m_runCount > 19)
        UnlockTrophy(19);
}

// The last tick may take the timer below 0 (50 left, 80 passed: -30), after which it stands still.
// CheckTimer therefore treats 0 and anything lower as run out.
void AchievementsManager::TickTimer(std::int32_t ms)
{
    if (m_timer > 0)
        m_timer -= ms;
}

void AchievementsManager::CheckTimer()
{
    if (IsRanked() && m_timer > 0)
        UnlockTrophy(23);
}

void AchievementsManager::CheckRatio50(std::int32_t a, std::int32_t b)
{
    // The casts keep the fraction that integer division would lose: 1 of 2 gives 50 and counts.
    // The test for 0 must come before the division.
    if (IsRanked() && b != 0 && static_cast<float>(a) / static_cast<float>(b) * 100.0f >= 50.0f)
        UnlockTrophy(1);
}

void AchievementsManager::CheckAllModesPlayed(const PlayerProfileBase* profile)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    if (!IsRanked() || profile == nullptr || manager == nullptr)
        return;
    // One listed mode with neither a win nor a loss ends the check; unlisted modes are passed
    // over.
    for (std::int32_t mode = 0; mode < manager->GetGameModeCount(); ++mode)
        if (manager->m_gameModes.Get(mode)->isListed != 0 && profile->GetWins(mode) + profile->GetLoses(mode) <= 0)
            return;
    UnlockTrophy(4);
}

void AchievementsManager::CheckMultiHit(std::int32_t n)
{
    if (IsRanked() && n > 1)
        UnlockTrophy(6);
}

void AchievementsManager::CheckMultiKill(std::int32_t killerNetworkId, std::int32_t n)
{
    const FrontServices* services = FrontServices::Get();
    if (!IsRanked() || n <= 2 || services == nullptr)
        return;
    // Both counts must be at least 3: the caller's n and the number of victims the services report
    // for this killer.
    if (services->DeadBulletVictimsOf(killerNetworkId) > 2)
        UnlockTrophy(7);
}

void AchievementsManager::OnRankChanged(std::int32_t rank)
{
    if (IsRanked() && rank == 49)
        UnlockTrophy(8);
}

void AchievementsManager::OnKillAction()
{
    if (IsRanked())
        UnlockTrophy(10);
}

void AchievementsManager::CheckAllMapsWon(const PlayerProfileBase* profile, std::int32_t currentMap)
{
    if (!IsRanked() || profile == nullptr)
        return;
    // The current map passes whatever its stored wins: with wins 1, 0 and 2 and current map 1, the
    // trophy is unlocked.
    for (std::int32_t map = 0; map < profile->GetMultiplayerMapCount(); ++map)
        if (map != currentMap && profile->GetMapWins(map) <= 0)
            return;
    UnlockTrophy(11);
}

// The trophy needs five ranked wins in a row. A ranked loss restarts the streak, while an unranked
// result leaves it alone.
void AchievementsManager::OnMatchResult(bool won)
{
    if (!IsRanked())
        return;
    if (!won) {
        m_winStreak = 0;
        return;
    }
    if (++m_winStreak > 4)
        UnlockTrophy(12);
}

void AchievementsManager::CheckFirstOfMany(std::int32_t place, std::int32_t players)
{
    // Places count from 0, and at least ten players are needed.
    if (IsRanked() && place == 0 && players > 9)
        UnlockTrophy(13);
}

void AchievementsManager::CheckTopScore(std::int32_t score, std::int32_t teamScore, std::int32_t otherScore)
{
    // Ties count as the top score.
    if (IsRanked() && score >= otherScore && score >= teamScore)
        UnlockTrophy(14);
}

void AchievementsManager::CheckScoreLimit(std::int32_t score, std::int32_t limit)
{
    if (IsRanked() && score == limit)
        UnlockTrophy(15);
}

// The trophy needs the flag to be still 0. Clearing it after the test gives the next match a fresh
// start.
void AchievementsManager::CheckMatchFlagH()
{
    if (!IsRanked())
        return;
    if (m_matchFlagH == 0)
        UnlockTrophy(16);
    m_matchFlagH = 0;
}

void AchievementsManager::CheckShutout(std::int32_t scoreA, std::int32_t scoreB)
{
    // Exactly one side must have 0: 5 to 0 counts, 0 to 0 does not.
    if (IsRanked() && ((scoreA == 0) != (scoreB == 0)))
        UnlockTrophy(17);
}

void AchievementsManager::CheckMatchFlagG()
{
    if (!IsRanked())
        return;
    if (m_matchFlagG == 0)
        UnlockTrophy(18);
    m_matchFlagG = 0;
}

void AchievementsManager::OnArmsAction()
{
    if (IsRanked())
        UnlockTrophy(20);
}

void AchievementsManager::CheckGrenadeEvent(std::int32_t a, std::int32_t b)
{
    if (IsRanked() && a > 0 && b > 0)
        UnlockTrophy(21);
}

void AchievementsManager::CheckMatchTime(std::int32_t limitMinutes, std::int32_t elapsedMs)
{
    // Whole seconds are compared: with a limit of 10 minutes, 480000 ms leaves 600 - 480 = 120 and
    // counts, while 479999 ms leaves 121 and does not.
    if (IsRanked() && limitMinutes * 60 - elapsedMs / 1000 <= 120)
        UnlockTrophy(22);
}

void AchievementsManager::CheckRatio90(std::int32_t a, std::int32_t b)
{
    // Here the first argument is the divisor, unlike in CheckRatio50, and the limit itself is not
    // enough: 19 of 20 gives 95 and counts, 9 of 10 does not.
    if (a != 0 && static_cast<float>(b) / static_cast<float>(a) * 100.0f > 90.0f)
        UnlockTrophy(28);
}

void AchievementsManager::CheckCount2(std::int32_t n)
{
    if (n >= 2)
        UnlockTrophy(31);
}

void AchievementsManager::CheckAllWeaponsUsed(const PlayerProfileLocal* profile)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const WeaponUpgradeSP* upgrades = manager != nullptr ? manager->m_weaponUpgrades : nullptr;
    if (profile == nullptr || upgrades == nullptr)
        return;
    // A single upgrade without kills ends the check.
    for (std::int32_t i = 0; i < upgrades->GetWeaponUpgradeCount(); ++i)
        if (profile->GetAttachmentKillsSP(i) == 0)
            return;
    UnlockTrophy(32);
}

void AchievementsManager::OnMissionCompleted(std::int32_t mission, float seconds, std::int32_t difficulty)
{
    for (const TimedMission& timed : kTimedMissions) {
        // The time must be below the limit: mission 0 in 899.5 seconds unlocks trophy 33, in
        // exactly 900 it does not.
        if (timed.mission != mission || !(seconds < timed.limit))
            continue;
        UnlockTrophy(timed.trophy);
        if (timed.flag >= 0)
            m_flags[timed.flag] = 1;
    }
    if (mission == 0 && difficulty == 3)
        UnlockTrophy(45);
    if (m_flags[kFlagD] == 0 && difficulty == 3)
        UnlockTrophy(48);
    // Flags E and F count against the player: their trophies need them to be 0. Mission 6 can't
    // earn either.
    if (m_flags[kFlagE] == 0 && mission != 6)
        UnlockTrophy(29);
    if (m_flags[kFlagF] == 0 && mission != 6)
        UnlockTrophy(30);
    // Tested after the loop, so the mission that sets the last of the three flags unlocks this
    // trophy in the same call.
    if (m_flags[kFlagA] != 0 && m_flags[kFlagB] != 0 && m_flags[kFlagC] != 0)
        UnlockTrophy(44);
}

void AchievementsManager::CheckCampaignDifficulty()
{
    const FrontServices* services = FrontServices::Get();
    const GameSettings* settings = GameSettings::GetInstance();
    std::int32_t missions = services != nullptr ? services->CampaignMissionCount() : -1;
    if (missions < 0 || settings == nullptr)
        return;
    // Keeps the loop within the missions the settings hold a difficulty for.
    if (missions > GameSettings::kMissionCount)
        missions = GameSettings::kMissionCount;
    std::int32_t aboveOne = 0;
    std::int32_t hardest = 0;
    for (std::int32_t i = 0; i < missions; ++i) {
        // Difficulty 3 adds to both counts, so a campaign done wholly at 3 earns both trophies,
        // while 3, 3 and 2 over three missions earns only 46.
        aboveOne += settings->highestDifficulty[i] > 1 ? 1 : 0;
        hardest += settings->highestDifficulty[i] == 3 ? 1 : 0;
    }
    if (hardest == missions)
        UnlockTrophy(47);
    if (aboveOne == missions)
        UnlockTrophy(46);
}
