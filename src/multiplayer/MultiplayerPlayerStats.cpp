/*
 * Keeps one player's look-back memory for a match in two fixed arrays, a table of attackers and a
 * ring of recent kills, next to the state of the current life and the killstreak counts. Hits and
 * kills are stamped with the world time as they are recorded, and the questions compare that stamp
 * with the time at which they are asked, so no periodic update is needed. Reset has to run before
 * the killstreak counts are of use, because it creates and sizes them. Until then they read 0 and
 * changes to them are dropped.
 */
#include "multiplayer/MultiplayerPlayerStats.h"

#include "characters/Character.h"
#include "multiplayer/SyncContext.h"
#include "objects/GameObject.h"
#include "progression/AchievementsManager.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"
#include "world/World.h"

namespace {

// The 4-bit game mode of the match settings in force (the running game's,
// or a test peer's).
std::int32_t MultiplayerPlayerStatsGameMode() { return SyncContext::Current().GetMatchSettings().gameMode & 0xF; }

std::int32_t MultiplayerPlayerStatsTeamOf(GameObject* object)
{
    Character* character = object != nullptr ? object->AsCharacter() : nullptr;
    return character != nullptr ? character->GetTeam() : -1;
}

} // namespace

MultiplayerPlayerStats::MultiplayerPlayerStats(GameObject* character, const PlayerProfileBase* profile)
    : m_character(character), m_challengeSnapshot(profile)
{
}

// Reads 0 while there is no character or no world, so anything stamped then carries time 0.
std::int32_t MultiplayerPlayerStats::Now() const
{
    const World* world = m_character != nullptr ? m_character->GetWorld() : nullptr;
    return world != nullptr ? world->m_time : 0;
}

void MultiplayerPlayerStats::ClearAttackers()
{
    for (Attacker& entry : m_attackers)
        entry = Attacker();
}

void MultiplayerPlayerStats::ClearRecentKills()
{
    for (RecentKill& entry : m_recentKills)
        entry = RecentKill();
    // Equal indices mean an empty ring.
    m_recentKillsStart = m_recentKillsNext = 0;
}

void MultiplayerPlayerStats::Reset()
{
    ClearRecentKills();
    ClearAttackers();
    m_revengeAvailable = true;
    m_killsThisLife = 0;
    m_zoneAwardTime = -1;
    m_militarySupport = std::make_unique<MilitarySupport>();
    const std::int32_t count = MultiplayerManager::GetKillStreaks().GetKillStreakCount();
    // The counts take the size of the table at this moment. A negative size becomes 0, since the
    // cast would turn it into a huge length.
    m_militarySupport->counts.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0);
}

// The kills of the life drop to 0 here, so a reward that depends on how many kills the dead player
// had must read them before this runs.
void MultiplayerPlayerStats::OnDeath()
{
    ClearAttackers();
    m_revengeAvailable = true;
    m_killsThisLife = 0;
    if (m_militarySupport)
        m_militarySupport->progress = 0;
    m_objectiveHitTime = -1;
}

void MultiplayerPlayerStats::RecordHit(GameObject* attacker, float damage)
{
    const std::int32_t now = Now();
    for (Attacker& entry : m_attackers) {
        if (entry.attacker != attacker)
            continue;
        // The age is measured from the attacker's last hit, not the first. Hits of 30 at 1000 and
        // 20 at 8000 add up to 50; another 10 at 17000 comes 9000 ms later and starts again at 10.
        entry.damage = now - entry.time <= kDamageWindowMs ? entry.damage + damage : damage;
        entry.time = now;
        return;
    }
    // A new attacker takes the first free entry. When other attackers hold all the entries, the
    // hit is not recorded.
    for (Attacker& entry : m_attackers) {
        if (entry.attacker == nullptr) {
            entry = {attacker, damage, now};
            return;
        }
    }
}

void MultiplayerPlayerStats::RecordKill(GameObject* victim)
{
    m_recentKills[m_recentKillsNext] = {victim, Now()};
    m_recentKillsNext = (m_recentKillsNext + 1) % kRecentKillSlots;
    // When the write index catches up with the start, the oldest kill is given up, so the ring
    // holds at most four kills in its five slots. After the fifth kill next is 0 and start moves
    // to 1, and GetRecentKill computes (0 - 1 + 5) % 5 = 4 held.
    if (m_recentKillsNext == m_recentKillsStart)
        m_recentKillsStart = (m_recentKillsStart + 1) % kRecentKillSlots;
}

const MultiplayerPlayerStats::RecentKill* MultiplayerPlayerStats::GetRecentKill(std::int32_t k) const
{
    const std::int32_t held = (m_recentKillsNext - m_recentKillsStart + kRecentKillSlots) % kRecentKillSlots;
    if (k < 1 || k > held)
        return nullptr;
    // Adding the slot count keeps the index from going negative: with next at 0, k = 1 gives slot
    // 4.
    return &m_recentKills[(m_recentKillsNext - k + kRecentKillSlots) % kRecentKillSlots];
}

bool MultiplayerPlayerStats::WasRecentlyDamagedBy(const GameObject* character) const
{
    const std::int32_t now = Now();
    for (const Attacker& entry : m_attackers)
        if (entry.attacker == character && entry.damage != 0.0f && now - entry.time <= kRecentMs)
            return true;
    return false;
}

bool MultiplayerPlayerStats::HasRecentlyKilledTeammateOf(GameObject* character) const
{
    const std::int32_t now = Now();
    const std::int32_t team = MultiplayerPlayerStatsTeamOf(character);
    for (std::int32_t k = 1;; ++k) {
        const RecentKill* kill = GetRecentKill(k);
        // Kills are visited from newest to oldest, so the first one that is too old ends the
        // search. A victim blanked by Forget ends it as well.
        if (kill == nullptr || kill->victim == nullptr || now - kill->time > kRecentMs)
            return false;
        if (kill->victim != character && MultiplayerPlayerStatsTeamOf(kill->victim) == team)
            return true;
    }
}

GameObject* MultiplayerPlayerStats::GetBestAssistant(const GameObject* killer)
{
    const std::int32_t now = Now();
    GameObject* best = nullptr;
    float bestDamage = 0.0f;
    for (Attacker& entry : m_attackers) {
        // Expired entries lose their damage but keep their attacker, so a later hit by the same
        // character reuses the entry.
        if (now - entry.time > kDamageWindowMs) {
            entry.damage = 0.0f;
            entry.time = 0;
            continue;
        }
        if (entry.attacker == nullptr || entry.attacker == killer)
            continue;
        // Starting from 0 with a strict comparison leaves out entries without damage, such as
        // those cleared by Forget, and lets the earlier entry win a tie.
        if (entry.damage > bestDamage) {
            best = entry.attacker;
            bestDamage = entry.damage;
        }
    }
    const World* world = m_character != nullptr ? m_character->GetWorld() : nullptr;
    if (best != nullptr && world != nullptr && best == world->m_mainCharacter)
        AchievementsManager::singleton()->AddAssist();
    return best;
}

void MultiplayerPlayerStats::Forget(const GameObject* character)
{
    for (RecentKill& entry : m_recentKills)
        if (entry.victim == character)
            entry.victim = nullptr;
    // The entry stays taken; zero damage is enough to keep it out of WasRecentlyDamagedBy and
    // GetBestAssistant.
    for (Attacker& entry : m_attackers)
        if (entry.attacker == character)
            entry.damage = 0.0f;
}

std::int32_t MultiplayerPlayerStats::GetKillStreakProgress() const
{
    return m_militarySupport ? m_militarySupport->progress : 0;
}

void MultiplayerPlayerStats::AddKillStreakProgress(std::int32_t n)
{
    if (m_militarySupport)
        m_militarySupport->progress += n;
}

// Can hand out a writable count from a const method because the counts sit behind a pointer.
std::int32_t* MultiplayerPlayerStats::Count(std::int32_t killStreak) const
{
    if (!m_militarySupport || killStreak < 0 ||
        killStreak >= static_cast<std::int32_t>(m_militarySupport->counts.size()))
        return nullptr;
    return &m_militarySupport->counts[static_cast<std::size_t>(killStreak)];
}

std::int32_t MultiplayerPlayerStats::GetCurrentMilitarySupportCount(std::int32_t killStreak) const
{
    if (MultiplayerPlayerStatsGameMode() == kNoKillStreakMode)
        return 0;
    // Tests the table as it is now, while Count tests the size taken at Reset. An index that only
    // the present table has reads 0.
    if (killStreak < 0 || killStreak >= MultiplayerManager::GetKillStreaks().GetKillStreakCount()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in GetCurrentMilitarySupportCount, invalid index  (%d)", killStreak);
        return 0;
    }
    const std::int32_t* count = Count(killStreak);
    return count != nullptr ? *count : 0;
}

void MultiplayerPlayerStats::IncMilitarySupport(std::int32_t killStreak)
{
    if (MultiplayerPlayerStatsGameMode() == kNoKillStreakMode)
        return;
    if (std::int32_t* count = Count(killStreak))
        ++*count;
}

void MultiplayerPlayerStats::DecMilitarySupport(std::int32_t killStreak)
{
    if (MultiplayerPlayerStatsGameMode() == kNoKillStreakMode)
        return;
    if (std::int32_t* count = Count(killStreak); count != nullptr && *count > 0)
        --*count;
}

void MultiplayerPlayerStats::SetCurrentMilitarySupport(std::int32_t killStreak)
{
    std::int32_t* count = Count(killStreak);
    if (count == nullptr)
        return;
    if (*count > 0) {
        ++*count;
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 3,
                  "Error in SetCurrentMilitarySupport. military support count must be greater then 0");
}

bool MultiplayerPlayerStats::WasZoneAwardedRecently() const
{
    // The limit is 4999 ms here, one less than for hits and kills, and -1 stands for no award.
    return m_zoneAwardTime != -1 && Now() - m_zoneAwardTime <= kRecentMs - 1;
}

bool MultiplayerPlayerStats::WasObjectiveHitRecently() const
{
    return m_objectiveHitTime != -1 && Now() - m_objectiveHitTime <= kRecentMs - 1;
}
