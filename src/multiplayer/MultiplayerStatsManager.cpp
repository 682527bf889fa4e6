/*
 * Prices match actions on the host and turns them into experience, credits, score, rank-ups and
 * challenge rewards. AwardXP is the centre: it adds the bonuses, queues an event, pays the local
 * profile and then looks for completed challenges, which may queue further events. Update sends
 * the queues of remote players at intervals, while the local player's events go straight to
 * ShowXPEvent. Player records, event queues and starting experience share one slot index, found
 * through the character pointer. At the end of the match the starting experience is compared with
 * the profile to find the gain and the unlocks.
 */
#include "multiplayer/MultiplayerStatsManager.h"

#include <algorithm>
#include <cstring>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "profile/MPPerk.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "progression/AchievementsManager.h"
#include "progression/ArmoryPreset.h"
#include "progression/ChallengesMP.h"
#include "progression/Experience.h"
#include "progression/KillStreakMP.h"
#include "progression/GrenadeMP.h"
#include "progression/MPAction.h"
#include "progression/MPGrenade.h"
#include "profile/MPWeapon.h"
#include "profile/WeaponMP.h"
#include "progression/MPKillStreak.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "world/World.h"

namespace {


// These numbers serve both HasPerk and GetPerkValue. In the bonus columns used below, 0 is
// experience and 1 is credits; the objectives perk has a second pair, 2 and 3, for a win.
constexpr std::int32_t kPerkAssist = 0;
constexpr std::int32_t kPerkExplosive = 1;
constexpr std::int32_t kPerkObjectives = 2;
constexpr std::int32_t kPerkPrecision = 3;


// Each kill of the victim's life above 5 adds 50, and the total for the action stops at 500.
constexpr std::int32_t kStreakEnderKills = 5;
constexpr std::int32_t kStreakEnderStep = 50;
constexpr std::int32_t kStreakEnderCap = 500;

MultiplayerMatchSettings& Match() { return SyncContext::Current().GetMatchSettings(); }
bool IsCustom() { return Match().customGame; }
// Experience and credits: a custom room of the online service pays nothing
// (its owner chose its rules); a match of the local network, custom as every
// match the menus host there is, pays as any match does, so that its
// players' experience and rank grow with their play. Its challenges and
// rank-up rewards stay those of a custom match.
bool PaysNothing() { return IsCustom() && SyncContext::Current().IsOnline(); }
bool MultiplayerStatsManagerIsHost() { return WorldSynchronizer::IsServer(); }

const Experience* Actions()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_experience : nullptr;
}
// Also the border inside an event's action number: values below it are actions, values from it
// upward are challenges. It is 0 while there is no action table.
std::int32_t ActionCount()
{
    const Experience* actions = Actions();
    return actions != nullptr ? actions->GetActionCount() : 0;
}
const RanksMP* MultiplayerStatsManagerRanks()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_ranks : nullptr;
}

Character* MultiplayerStatsManagerAsCharacter(GameObject* object)
{
    return object != nullptr ? object->AsCharacter() : nullptr;
}
bool MultiplayerStatsManagerIsLocal(GameObject* character) { return character != nullptr && character->IsPlayer(); }
bool MultiplayerStatsManagerHasPerk(GameObject* object, std::int32_t perk)
{
    const Character* character = MultiplayerStatsManagerAsCharacter(object);
    return character != nullptr && character->perks.HasPerk(perk);
}
// A perk's bonus column; a column the table lacks adds nothing.
std::int32_t PerkBonus(GameObject* object, std::int32_t perk, std::int32_t column)
{
    const Character* character = MultiplayerStatsManagerAsCharacter(object);
    return character != nullptr ? std::max(0, character->GetPerkValue(perk, column)) : 0;
}
// An event stores each amount in two bytes, so amounts are limited before they are split. A
// negative amount becomes 0.
std::int32_t Clamp16(std::int32_t value) { return std::clamp(value, 0, MultiplayerStatsManager::kMaxWireAmount); }

} // namespace

MultiplayerStatsManager::MultiplayerStatsManager() = default;
MultiplayerStatsManager::~MultiplayerStatsManager() = default;

// Drops every player record, so players have to be registered again, either by PlayerConnected or
// on first use through GetPlayerStats.
void MultiplayerStatsManager::Reset()
{
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
        m_players[slot].reset();
        m_xpEvents[slot].count = 0;
        m_startXP[slot] = 0;
    }
    const PlayerProfileBase* profile = SyncContext::Current().GetProfile();
    // Taken before the match is played, so that IsVeteranNewlyAvailable can tell an offer gained
    // during it from one that was already open.
    m_veteranAtStart = profile != nullptr && profile->CanAcceptVeteran();
    m_deathCounted = false;
}

// Gives the character the first free slot. GetPlayerStats calls this only after finding no record
// for the character.
void MultiplayerStatsManager::PlayerConnected(GameObject* character)
{
    if (character == nullptr)
        return;
    PlayerProfileBase* profile = GetProfileOf(character);
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
        if (!m_players[slot]) {
            m_players[slot] = std::make_unique<MultiplayerPlayerStats>(character, profile);
            m_players[slot]->Reset();
            break;
        }
    }
    // Looked up again instead of kept from the loop: when no slot was free, the search finds
    // nothing and the player is refused with a log line.
    const std::int32_t slot = GetSlot(character);
    if (slot == -1) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR in MultiplayerStatsManager::PlayerConnected invalid PlayerId");
        return;
    }
    // The baseline for GetXPEarned and RankChange. A remote player has no profile on this device
    // and starts at 0.
    m_startXP[slot] = profile != nullptr ? profile->GetCurrentXP() : 0;
    m_xpEvents[slot].count = 0;
}

void MultiplayerStatsManager::PlayerDisconnected(GameObject* character)
{
    // The other players' records may still point to the leaving character as a victim, and
    // HasRecentlyKilledTeammateOf would ask that object for its team. They are cleaned before the
    // character's own slot is released.
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
        if (m_players[slot])
            m_players[slot]->Forget(character);
    }
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
        if (m_players[slot] && m_players[slot]->GetCharacter() == character) {
            m_players[slot].reset();
            m_xpEvents[slot].count = 0;
        }
    }
}

std::int32_t MultiplayerStatsManager::GetSlot(const GameObject* character) const
{
    if (character == nullptr)
        return -1;
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
        if (m_players[slot] && m_players[slot]->GetCharacter() == character)
            return slot;
    }
    return -1;
}

// Creates the record on demand, so a character that was never announced still gets one. The result
// is null for a null character or when all slots are taken.
MultiplayerPlayerStats* MultiplayerStatsManager::GetPlayerStats(GameObject* character)
{
    std::int32_t slot = GetSlot(character);
    if (slot == -1 && character != nullptr) {
        PlayerConnected(character);
        slot = GetSlot(character);
    }
    return slot != -1 ? Record(slot) : nullptr;
}

// Only the local player's profile can be reached on this device, so code that gets null here is
// dealing with a remote player.
PlayerProfileBase* MultiplayerStatsManager::GetProfileOf(GameObject* character) const
{
    return MultiplayerStatsManagerIsLocal(character) ? SyncContext::Current().GetProfile() : nullptr;
}

void MultiplayerStatsManager::Update(std::int32_t dtMs)
{
    if (!MultiplayerStatsManagerIsHost())
        return;
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    for (std::int32_t id = 0; id < kSlots; ++id) {
        // The timers are indexed by network id, but the queues by slot; the two numbers may differ
        // for the same player. The timer keeps running while the queue is empty, so the first
        // event after a quiet spell leaves at the next update instead of waiting a full interval.
        m_xpSendTimers[id] += dtMs;
        GameObject* player = synchronizer != nullptr ? synchronizer->GetNetworkObject(id) : nullptr;
        const std::int32_t slot = GetSlot(player);
        // Without a synchronizer the player is null and the slot -1, so the send below is reached
        // only with both present. The local player is passed over because QueueXPEvent has already
        // shown those events.
        if (slot == -1 || MultiplayerStatsManagerIsLocal(player) || m_xpEvents[slot].count == 0 ||
            m_xpSendTimers[id] <= kSendIntervalMs)
            continue;
        m_xpSendTimers[id] = 0;
        synchronizer->SendSyncPlayerXp(player);
        // Sent or not (the player may have left), the events are handed over.
        ClearXPEvents(player);
    }
}

// ---- Experience.

void MultiplayerStatsManager::AddXP(GameObject* character, std::int32_t action, bool explosive)
{
    if (MultiplayerStatsManagerIsHost())
        AwardXP(character, GetProfileOf(character), action, explosive);
}

// The order matters: the price is complete before the event is queued, and the event is queued
// before the profile is paid, so a rank-up caused by the payment follows its action in the queue.
// Does nothing on a device that is not the host or for an action without a record.
void MultiplayerStatsManager::AwardXP(GameObject* character, PlayerProfileBase* profile, std::int32_t action,
                                      bool explosive)
{
    if (!MultiplayerStatsManagerIsHost() || character == nullptr)
        return;
    const Experience* actions = Actions();
    const Structs::MPAction* record = actions != nullptr ? actions->GetExperience(action) : nullptr;
    if (record == nullptr)
        return;
    std::int32_t xp = record->xp;
    std::int32_t credits = record->credits;

    // Needs the kill to be recorded already, since the victim is taken from the newest kill, and
    // needs the victim's OnDeath not to have run yet, since that sets the kills of the life to 0.
    // A victim who has left has no slot, and the plain price stays.
    if (action == kActionStreakEnder) {
        MultiplayerPlayerStats* stats = GetPlayerStats(character);
        const MultiplayerPlayerStats::RecentKill* kill = stats != nullptr ? stats->GetRecentKill(1) : nullptr;
        const std::int32_t victimSlot = kill != nullptr ? GetSlot(kill->victim) : -1;
        if (victimSlot != -1) {
            const std::int32_t bonus =
                std::max(0, kStreakEnderStep * (Record(victimSlot)->GetKillsThisLife() - kStreakEnderKills));
            // With a price of 100, a victim on 8 kills gives 100 + 50 * 3 = 250. On 20 kills the
            // bonus is 750 and the result is held at 500.
            xp = std::min(xp + bonus, kStreakEnderCap);
            credits = std::min(credits + bonus, kStreakEnderCap);
        }
    }

    // Perk bonuses come after the streak ender cap, so a bonus can still lift a capped price above
    // it.
    if (action == kActionAssist && MultiplayerStatsManagerHasPerk(character, kPerkAssist)) {
        xp += PerkBonus(character, kPerkAssist, 0);
        credits += PerkBonus(character, kPerkAssist, 1);
    }
    if ((action == kActionHeadshot || action == kActionMelee) &&
        MultiplayerStatsManagerHasPerk(character, kPerkPrecision)) {
        xp += PerkBonus(character, kPerkPrecision, 0);
        credits += PerkBonus(character, kPerkPrecision, 1);
    }
    if (MultiplayerStatsManagerHasPerk(character, kPerkObjectives)) {
        if (action == kActionCaptureFlag || action == kActionBombZone || action == kActionCaptureZone) {
            xp += PerkBonus(character, kPerkObjectives, 0);
            credits += PerkBonus(character, kPerkObjectives, 1);
        } else if (action == kActionWin) {
            xp += PerkBonus(character, kPerkObjectives, 2);
            credits += PerkBonus(character, kPerkObjectives, 3);
        }
    }
    // Independent of the action, so an explosive headshot can earn both the precision and the
    // explosive bonus.
    if (explosive && MultiplayerStatsManagerHasPerk(character, kPerkExplosive)) {
        xp += PerkBonus(character, kPerkExplosive, 0);
        credits += PerkBonus(character, kPerkExplosive, 1);
    }

    // Comes after all bonuses so that none survives. The event is still queued and the action
    // still counted, only with amounts of 0.
    if (PaysNothing())
        xp = credits = 0;

    AddXPEvent(character, action, xp, credits);

    if (MultiplayerStatsManagerIsLocal(character) && profile != nullptr) {
        const std::int32_t rank = profile->GetRank();
        profile->AddXp(xp);
        profile->AddCredits(credits);
        // Compared with the rank before the payment. An award that crosses several ranks is
        // reported once, with the final rank.
        if (profile->GetRank() > rank)
            OnRankUp(character, profile);
        profile->AddActionCount(action, 1);
    }
    // The score grows by the full amount for local and remote players alike, without the limit
    // that applies to an event.
    if (WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer())
        synchronizer->AddPlayerScore(character, xp);
    UpdateChallenges(character, profile);
}

void MultiplayerStatsManager::AddXPEvent(GameObject* character, std::int32_t action, std::int32_t xp,
                                         std::int32_t credits)
{
    QueueXPEvent(character, action, xp, credits, 0);
}

// The rank travels in the extra byte, and the amounts are 0 because a rank-up itself pays nothing.
void MultiplayerStatsManager::AddRankUpEvent(GameObject* character, std::int32_t rank)
{
    QueueXPEvent(character, kRankUpAction, 0, 0, rank);
}

void MultiplayerStatsManager::AddChallengeEvent(GameObject* character, std::int32_t challenge, std::int32_t level,
                                                std::int32_t xp, std::int32_t credits)
{
    // The action byte holds the action count plus the challenge; past 254
    // it would read as a rank-up or an ordinary action on the receiver.
    const std::int32_t action = ActionCount() + challenge;
    if (challenge < 0 || action >= kRankUpAction) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "MultiplayerStatsManager::AddChallengeEvent - challenge %d does not fit an event, not queued",
                      challenge);
        return;
    }
    // With 20 actions in the table, challenge 3 travels as 23, and ShowXPEvent subtracts the
    // action count to get 3 back. The level goes in the extra byte.
    QueueXPEvent(character, action, xp, credits, level);
}

// Stores the event for sending when this is the host, and shows it at once when the character is
// the local player. Both may happen in the same call.
void MultiplayerStatsManager::QueueXPEvent(GameObject* character, std::int32_t action, std::int32_t xp,
                                           std::int32_t credits, std::int32_t extra)
{
    const std::int32_t wireXp = Clamp16(xp);
    const std::int32_t wireCredits = Clamp16(credits);
    const std::int32_t slot = GetSlot(character);
    if (MultiplayerStatsManagerIsHost() && slot != -1) {
        Queue& queue = m_xpEvents[slot];
        // Always inside the buffer, because the count goes back to 0 as soon as it reaches
        // kQueueEntries.
        std::uint8_t* entry = queue.entries + queue.count * kEntryBytes;
        entry[0] = static_cast<std::uint8_t>(action);
        entry[1] = static_cast<std::uint8_t>(extra);
        // Amounts are stored low byte first: 300 becomes 44 and 1, as 1 * 256 + 44 = 300.
        entry[2] = static_cast<std::uint8_t>(wireXp & 0xFF);
        entry[3] = static_cast<std::uint8_t>(wireXp >> 8);
        entry[4] = static_cast<std::uint8_t>(wireCredits & 0xFF);
        entry[5] = static_cast<std::uint8_t>(wireCredits >> 8);
        // The valid mark that IsAcceptedXPEvent demands; an entry with another value here is
        // rejected.
        entry[6] = 1;
        entry[7] = 0;
        // A full queue is sent right away without waiting for the timer in Update. The count is
        // cleared only after the send, because GetXPEvents reports it.
        if (++queue.count >= kQueueEntries) {
            if (WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer())
                synchronizer->SendSyncPlayerXp(character);
            // Whether or not it could be sent, a full queue starts again.
            queue.count = 0;
        }
    }
    // The masks and the limited amounts make the local display see the same values that a receiver
    // reads from the bytes.
    if (MultiplayerStatsManagerIsLocal(character))
        ShowXPEvent(action & 0xFF, extra & 0xFF, wireXp, wireCredits, 1);
}

// Checks an event before anything is looked up with it. The rank-up number is tested first,
// because it would otherwise be taken for a challenge.
bool MultiplayerStatsManager::IsAcceptedXPEvent(std::int32_t action, std::int32_t valid)
{
    if (valid != 1)
        return false;
    if (action == kRankUpAction)
        return true;
    const std::int32_t count = ActionCount();
    // An action number from 0 up to the count implies that the table exists, so it is used without
    // a null check.
    if (action < count)
        return Actions()->GetExperience(action) != nullptr;
    const ChallengesMP* challenges = ChallengesMP::Get();
    return challenges != nullptr && action - count < challenges->GetChallengeCount();
}

// Returns whether the event was accepted, not whether it was displayed: without a HUD an accepted
// event still gives true.
bool MultiplayerStatsManager::ShowXPEvent(std::int32_t action, std::int32_t extra, std::int32_t xp,
                                          std::int32_t /*credits*/, std::int32_t valid)
{
    if (!IsAcceptedXPEvent(action, valid))
        return false;
    if (action == kRankUpAction) {
        ShowRankUp(extra);
        return true;
    }
    Hud* hud = Gameplay::CurrentHud();
    const std::int32_t count = ActionCount();
    if (action >= count) {
        if (hud != nullptr)
            hud->ShowChallengeCompleted(xp, action - count, extra, valid);
        return true;
    }
    const Structs::MPAction* record = Actions()->GetExperience(action);
    // A text of -1 marks an action without a message. It skips the display and the log, but may
    // still be counted below.
    if (record->text != -1) {
        if (hud != nullptr)
            hud->ShowXpMessage(record->text, xp, action, valid);
        StringTable* strings = StringTable::GetInstance();
        const char* text = strings != nullptr ? strings->GetString(record->text) : "";
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "%s : +%d xp", text != nullptr ? text : "", xp);
    }
    // The host and online devices count actions where they are paid.
    SyncContext& context = SyncContext::Current();
    if (!MultiplayerStatsManagerIsHost() && !context.IsOnline() && context.GetSynchronizer() != nullptr) {
        if (PlayerProfileBase* profile = context.GetProfile())
            profile->AddActionCount(action, 1);
    }
    return true;
}

// Runs on the device of the player who ranked up. Custom games show no rank-ups.
void MultiplayerStatsManager::ShowRankUp(std::int32_t rank)
{
    if (IsCustom())
        return;
    if (Hud* hud = Gameplay::CurrentHud()) {
        const RanksMP* ranks = MultiplayerStatsManagerRanks();
        hud->ShowRankMessage(ranks != nullptr ? ranks->GetRankTitle(rank) : 0, rank);
    }
    SyncContext& context = SyncContext::Current();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    if (synchronizer != nullptr && MultiplayerStatsManagerIsHost() && synchronizer->m_world != nullptr)
        synchronizer->SendUpdatePlayerRank(synchronizer->GetNetworkId(synchronizer->m_world->m_mainCharacter), rank);
    // Ranks 10, 20, 30 and 40 set the flag, while 45 and 50 clear it. Each rank-up overwrites it,
    // so it speaks for the latest one only.
    m_isReward = rank != 50 && rank % 10 == 0;
    AchievementsManager::singleton()->OnRankChanged(rank);
}

// Must be called after the experience has been added, because the rank announced is the one read
// from the profile here.
void MultiplayerStatsManager::OnRankUp(GameObject* character, PlayerProfileBase* profile)
{
    if (IsCustom() || !MultiplayerStatsManagerIsHost() || profile == nullptr)
        return;
    const std::int32_t rank = profile->GetRank();
    if (WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer())
        synchronizer->SendUpdatePlayerRank(synchronizer->GetNetworkId(character), rank);
    AddRankUpEvent(character, rank);
    AchievementsManager::singleton()->OnRankChanged(rank);
}

// Pays the challenge levels the profile has met since the record's snapshot. Custom games are left
// out, even those that pay experience.
void MultiplayerStatsManager::UpdateChallenges(GameObject* character, PlayerProfileBase* profile)
{
    if (IsCustom() || !MultiplayerStatsManagerIsHost())
        return;
    const std::int32_t slot = GetSlot(character);
    if (slot == -1 || profile == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR in MultiplayerStatsManager::UpdateChallenges invalid PlayerId");
        return;
    }
    const ChallengesMP* challenges = ChallengesMP::Get();
    if (challenges == nullptr)
        return;
    ChallengeSnapshot& snapshot = Record(slot)->GetChallengeSnapshot();
    // The list is a copy of its own, so paying the profile and rebuilding the snapshot do not
    // disturb the loop.
    const std::vector<ChallengeSnapshot::UnlockedLevel> levels = snapshot.GetUnlockedChallenges(profile);
    for (const ChallengeSnapshot::UnlockedLevel& level : levels) {
        const std::int32_t xp = challenges->GetXp(level.first, level.second);
        const std::int32_t credits = challenges->GetCredits(level.first, level.second);
        AddChallengeEvent(character, level.first, level.second, xp, credits);
        // Read again for every level, because an earlier reward in this loop may already have
        // raised the rank.
        const std::int32_t rank = profile->GetRank();
        profile->AddXp(xp);
        profile->AddCredits(credits);
        if (profile->GetRank() > rank)
            OnRankUp(character, profile);
    }
    // Renews the snapshot once all levels are paid; otherwise the same levels would be found again
    // at the next award.
    if (!levels.empty())
        snapshot.Rebuild(profile);
}

// The pointer leads into the manager's own buffer and is not null for a known player even when the
// count is 0. Only the first count entries are current; bytes after them may be left over from
// earlier events.
const std::uint8_t* MultiplayerStatsManager::GetXPEvents(const GameObject* character, std::int32_t* count) const
{
    const std::int32_t slot = GetSlot(character);
    if (count != nullptr)
        *count = slot != -1 ? m_xpEvents[slot].count : 0;
    return slot != -1 ? m_xpEvents[slot].entries : nullptr;
}

// Only the count is reset. The old bytes stay until new events overwrite them from the start.
void MultiplayerStatsManager::ClearXPEvents(const GameObject* character)
{
    const std::int32_t slot = GetSlot(character);
    if (slot != -1)
        m_xpEvents[slot].count = 0;
}

// ---- End of match.

std::int32_t MultiplayerStatsManager::GetXPEarned(GameObject* character)
{
    // The gain is the profile's present total minus the total at connection: 1550 now and 1200
    // then give 350. Challenge rewards are part of it, since they go into the same profile. Remote
    // players read 0 for want of a profile.
    if (PaysNothing())
        return 0;
    const std::int32_t slot = GetSlot(character);
    if (slot == -1) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR in MultiplayerStatsManager::GetXPEarned invalid PlayerId");
        return 0;
    }
    const PlayerProfileBase* profile = GetProfileOf(character);
    return profile != nullptr ? profile->GetCurrentXP() - m_startXP[slot] : 0;
}

// Gives the local player's rank at connection and now, and returns true only when they differ.
// Outside online matches, in custom games or when a needed object is absent it returns false, and
// the callers then report no unlocks.
bool MultiplayerStatsManager::RankChange(std::int32_t& start, std::int32_t& current) const
{
    SyncContext& context = SyncContext::Current();
    if (!context.IsOnline() || IsCustom())
        return false;
    const PlayerProfileBase* profile = context.GetProfile();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    World* world = synchronizer != nullptr ? synchronizer->m_world : nullptr;
    const std::int32_t slot = world != nullptr ? GetSlot(world->m_mainCharacter) : -1;
    const RanksMP* ranks = MultiplayerStatsManagerRanks();
    if (profile == nullptr || slot == -1 || ranks == nullptr)
        return false;
    current = profile->GetRank();
    // Only the starting experience was kept, so the rank of that moment is worked out again from
    // the rank table.
    start = ranks->GetRankForXp(m_startXP[slot]);
    return start != current;
}

// Bit i of the result stands for grenade i in the table.
std::uint32_t MultiplayerStatsManager::GetNewGrenadeMask() const
{
    std::int32_t start = 0;
    std::int32_t current = 0;
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    if (!RankChange(start, current) || manager == nullptr || manager->m_grenades == nullptr)
        return 0;
    // Not null here, because RankChange returns true only when there is a profile.
    const PlayerProfileBase* profile = SyncContext::Current().GetProfile();
    std::uint32_t mask = 0;
    for (std::int32_t i = 0; i < manager->m_grenades->GetGrenadeCount() && i < 32; ++i) {
        const Structs::MPGrenade* grenade = manager->m_grenades->GetGrenade(i);
        if (grenade != nullptr && profile->HasReachedRank(grenade->unlockRank))
            mask |= 1u << i;
    }
    return mask;
}

std::uint32_t MultiplayerStatsManager::GetNewPerkMask() const
{
    std::int32_t start = 0;
    std::int32_t current = 0;
    if (!RankChange(start, current))
        return 0;
    const PerkMP& perks = MultiplayerManager::GetPerks();
    std::uint32_t mask = 0;
    // Stops at 32 because the mask has 32 bits and a larger shift would be undefined.
    for (std::int32_t i = 0; i < perks.GetPerkCount() && i < 32; ++i) {
        const Structs::MPPerk* perk = perks.GetPerk(i);
        // The two tests differ only when the perk's rank was crossed. Going from 4 to 7, a perk of
        // rank 6 gives false and true and is marked, while one of rank 4 gives true twice and is
        // not.
        if (perk != nullptr && (start >= perk->unlockRank) != (current >= perk->unlockRank))
            mask |= 1u << i;
    }
    return mask;
}

// Works like GetNewPerkMask, with bit i for weapon i, but the weapon table is optional and its
// absence gives an empty mask.
std::uint32_t MultiplayerStatsManager::GetNewWeaponMask() const
{
    std::int32_t start = 0;
    std::int32_t current = 0;
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    if (!RankChange(start, current) || manager == nullptr || manager->m_weapons == nullptr)
        return 0;
    std::uint32_t mask = 0;
    for (std::int32_t i = 0; i < manager->m_weapons->GetWeaponCount() && i < 32; ++i) {
        const Structs::MPWeapon* weapon = manager->m_weapons->GetWeapon(i);
        // The present rank counts as reached: going from 4 to 7 marks a weapon of rank 7, but not
        // one of rank 8.
        if (weapon != nullptr && (start >= weapon->unlockRank) != (current >= weapon->unlockRank))
            mask |= 1u << i;
    }
    return mask;
}

// True only for an offer that opened after Reset; one that was already open then is not new.
bool MultiplayerStatsManager::IsVeteranNewlyAvailable() const
{
    if (m_veteranAtStart)
        return false;
    const PlayerProfileBase* profile = SyncContext::Current().GetProfile();
    return profile != nullptr && profile->CanAcceptVeteran();
}
