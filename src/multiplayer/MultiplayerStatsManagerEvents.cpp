// The match events of the statistics manager: hits, kills and the game
// modes' objectives, each turned into the rewards of its rules.

#include "multiplayer/MultiplayerStatsManager.h"

#include "characters/Character.h"
#include "hud/Hud.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "profile/MPPerk.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "profile/WeaponMP.h"
#include "progression/AchievementsManager.h"
#include "records/Weapon.h"
#include "progression/ArmoryPreset.h"
#include "progression/AttachmentsMP.h"
#include "progression/MPAttachment.h"
#include "progression/KillStreakMP.h"
#include "progression/MPKillStreak.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "weapons/TriggerZone.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

// The mode values are compared with the low four bits of the gameMode setting. Value 0 is the one
// mode treated as having no teams. In the other modes a kill within a team counts as a death and
// earns nothing.
constexpr std::int32_t kModeNoTeams = 0;
constexpr std::int32_t kModeFlag = 2;
constexpr std::int32_t kModeHill = 3;
constexpr std::int32_t kMultiplayerStatsManagerEventsModeSabotage = 5;
constexpr std::int32_t kMultiplayerStatsManagerEventsModeBomb = 6;
constexpr std::int32_t kModeVIP = 7;
constexpr std::int32_t kModeNoKillStreaks = 8;
constexpr std::int32_t kModeConquestHold = 9;
// The first perk lowers the kills a killstreak needs by the perk's own value. The second lets an
// assist advance killstreak progress as a kill does.
constexpr std::int32_t kPerkFewerKills = 23;
constexpr std::int32_t kPerkAssistProgress = 38;
constexpr std::int32_t kMultiplayerStatsManagerEventsSourceWeapon = 0;
constexpr std::int32_t kMultiplayerStatsManagerEventsSourceGrenade = 1;
constexpr std::int32_t kMultiplayerStatsManagerEventsSourceKillStreak = 2;
constexpr std::int32_t kMultiplayerStatsManagerEventsSourcePerk = 3;
// These damage types are compared with sourceIndex only where sourceKind is the weapon kind. For
// other kinds the same number is a table index or a sync id.
constexpr std::int32_t kDamageMelee = 4;
constexpr std::int32_t kDamageScript = 5;
constexpr std::int32_t kSabotageObjective = 2214;
// Five is tested with equality, so the announcement comes on the fifth kill of a life and not on
// the sixth. The streak ender tests for more than four, so a victim with five, six or more kills
// pays it.
constexpr std::int32_t kFiveKills = 5;
constexpr std::int32_t kStreakEnderAbove = 4;
constexpr std::int32_t kFiveKillsLocalText = 132408;
constexpr std::int32_t kFiveKillsLocalSound = 7624;
constexpr std::int32_t kFiveKillsEnemyText = 132407;
constexpr std::int32_t kFiveKillsEnemySound = 7615;
// The grenade launcher's weapon id and its three projectiles, each with the
// attachment that fires it.
constexpr std::int32_t kGrenadeLauncherWeapon = 18;
// In a row the projectile's metatype comes first and the attachment's second: an object of
// metatype 1566 counts for attachment 368.
constexpr std::int32_t kLauncherProjectiles[][2] = {{1566, 368}, {1570, 385}, {1568, 386}};
// The two recon planes, killstreaks 6 and 7, are active while the radar
// sweep they start (kinds 0 and 1) runs on the character: a kill then also
// counts for the plane.
constexpr std::int32_t kReconPlaneSweeps[][2] = {{0, 6}, {1, 7}};

std::int32_t MultiplayerStatsManagerEventsGameMode()
{
    // The mask drops the higher bits of the setting, so 0x16 reads as mode 6.
    return SyncContext::Current().GetMatchSettings().gameMode & 0xF;
}
bool MultiplayerStatsManagerEventsIsTeamMode() { return MultiplayerStatsManagerEventsGameMode() != kModeNoTeams; }
bool MultiplayerStatsManagerEventsIsHost() { return WorldSynchronizer::IsServer(); }
bool MultiplayerStatsManagerEventsIsLocal(GameObject* character)
{
    return character != nullptr && character->IsPlayer();
}
Character* MultiplayerStatsManagerEventsAsCharacter(GameObject* object)
{
    return object != nullptr ? object->AsCharacter() : nullptr;
}
std::int32_t MultiplayerStatsManagerEventsTeamOf(GameObject* object)
{
    const Character* character = MultiplayerStatsManagerEventsAsCharacter(object);
    // An object that is null or no character gives -1, a value outside teams 0 and 1. Callers that
    // compare two results have to allow for -1 on either side.
    return character != nullptr ? character->GetTeam() : -1;
}
bool MultiplayerStatsManagerEventsHasPerk(GameObject* object, std::int32_t perk)
{
    const Character* character = MultiplayerStatsManagerEventsAsCharacter(object);
    return character != nullptr && character->perks.HasPerk(perk);
}

const WeaponMP* MultiplayerStatsManagerEventsWeapons()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_weapons : nullptr;
}
const AttachmentsMP* MultiplayerStatsManagerEventsAttachments()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_attachments : nullptr;
}

// A kill with the multiplayer weapon of that id; an id without a record
// counts nothing.
void AddWeaponKill(PlayerProfileBase* profile, std::int32_t weaponId)
{
    const WeaponMP* weapons = MultiplayerStatsManagerEventsWeapons();
    // A missing weapon table and an unknown id both end as -1, so the one test below covers both.
    const std::int32_t index = weapons != nullptr ? weapons->GetWeaponIndex(weaponId) : -1;
    if (index != -1)
        profile->AddWeaponKills(index, 1);
}

// The null and non-character checks of a hit or a kill: false, logged.
bool CheckParticipant(const GameObject* object, const char* nullText, const char* kindText)
{
    // The texts go through a "%s" format, so a percent sign in them could not be read as a format
    // of its own.
    if (object == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "%s", nullText);
        return false;
    }
    // Vehicles pass as well, so a true result does not promise that AsCharacter gives a character.
    // Callers still test that pointer.
    if (!object->IsCharacterOrVehicle()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "%s", kindText);
        return false;
    }
    return true;
}

// The character lies inside the zone that holds the bomb. Only a trigger
// zone has an inside to test.
bool IsInBombZone(WorldSynchronizer* synchronizer, const GameObject* character)
{
    GameObject* bomb = synchronizer != nullptr ? synchronizer->GetBomb() : nullptr;
    GameObject* owner = bomb != nullptr ? bomb->m_owner : nullptr;
    // The type test has to come before the cast below, because static_cast does not check the
    // object's real type. A missing synchroniser, bomb or owner also ends here as not inside.
    if (owner == nullptr || owner->m_type != GameObject::kTypeTriggerZone)
        return false;
    return static_cast<const TriggerZone*>(owner)->IsObjectInside(character);
}

// The weapon and attachment counters of a weapon or perk kill: damage types
// 0 and 3 count the weapon in hand, and a headshot or type 0 each of its
// attachments.
void CountWeaponKill(const Character* killer, PlayerProfileBase* profile, bool headshot, std::int32_t damageType)
{
    const Weapon* weapon = killer->GetCurrentWeapon();
    if (profile == nullptr || weapon == nullptr || (damageType != 0 && damageType != 3))
        return;
    AddWeaponKill(profile, weapon->GetWeaponDescriptor().weaponId);
    // A type 3 kill without a headshot stops here with only the weapon counted. With a headshot,
    // or with type 0, the attachments follow.
    if (!headshot && damageType != 0)
        return;
    const AttachmentsMP* attachments = MultiplayerStatsManagerEventsAttachments();
    // The profile counts attachments by their position in the table, not by metatype, so the loop
    // keeps i for the counter. It does not stop at a match, since one weapon can carry several
    // attachments.
    for (std::int32_t i = 0; attachments != nullptr && i < attachments->GetMetatypeCount(); ++i) {
        const Structs::MPAttachment* attachment = attachments->GetMetatype(i);
        if (attachment != nullptr && weapon->HasAttachmentOfMetatype(attachment->metatype))
            profile->AddAttachmentKills(i, 1);
    }
}

} // namespace

void MultiplayerStatsManager::IncHit(GameObject* attacker, GameObject* victim, float damage)
{
    // Both checks run before either result is tested, so a call with two bad participants logs
    // both errors.
    const bool victimOk = CheckParticipant(victim, "ERROR in MultiplayerStatsManager::IncHit. Victim is NULL",
                                           "ERROR in MultiplayerStatsManager::IncHit. Victim is not a character");
    const bool attackerOk =
        CheckParticipant(attacker, "ERROR in MultiplayerStatsManager::IncHit. Attacker is NULL",
                         "ERROR in MultiplayerStatsManager::IncHit. Attacker is not a character");
    if (!victimOk || !attackerOk)
        return;
    // Either record can be null when the slots are taken by others, which is why both are tested
    // before use.
    MultiplayerPlayerStats* attackerStats = GetPlayerStats(attacker);
    MultiplayerPlayerStats* victimStats = GetPlayerStats(victim);
    const Character* character = victim->AsCharacter();
    // Damage to a humanoid goes into the victim's record, with the attacker as its source. For the
    // sabotage objective the attacker's own record notes the time instead, and IncKill reads it
    // when that player is later killed.
    if (character != nullptr && character->IsHumanoid()) {
        if (victimStats != nullptr)
            victimStats->RecordHit(attacker, damage);
    } else if (victim->m_metatype == kSabotageObjective && attackerStats != nullptr) {
        attackerStats->SetObjectiveHitTime();
    }
}

// Runs in a fixed order: reject bad input, settle suicides and team kills as plain deaths, record
// the kill, count it in the profile by source and pay the base action, then test the bonuses, and
// count the victim's death last. The bonuses depend on that order, because they read the victim's
// record and m_deathCounted as they were before this death. One kill can pay several actions.
void MultiplayerStatsManager::IncKill(GameObject* attacker, GameObject* victim, std::uint32_t flags,
                                      std::int32_t sourceIndex, std::int32_t sourceKind, GameObject* object)
{
    const bool victimOk = CheckParticipant(victim, "ERROR in MultiplayerStatsManager: victim is NULL",
                                           "ERROR in MultiplayerStatsManager: victim is not a character");
    const bool attackerOk = CheckParticipant(attacker, "ERROR in MultiplayerStatsManager: attacker is NULL",
                                             "ERROR in MultiplayerStatsManager: attacker is not a character");
    if (!victimOk || !attackerOk)
        return;
    // Script damage leaves before anything is counted, so it adds neither a kill nor a death.
    if (sourceKind == kMultiplayerStatsManagerEventsSourceWeapon && sourceIndex == kDamageScript) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR in MultiplayerStatsManager: received script damage");
        return;
    }

    MultiplayerPlayerStats* attackerStats = GetPlayerStats(attacker);
    MultiplayerPlayerStats* victimStats = GetPlayerStats(victim);
    // Profiles exist only for the local player, so the lifetime counters below are guarded by null
    // tests. The awards are made with a null profile too.
    PlayerProfileBase* attackerProfile = GetProfileOf(attacker);
    PlayerProfileBase* victimProfile = GetProfileOf(victim);
    // Shared by the two exits that count a death. The match flag is set even if the victim has no
    // record or profile.
    const auto countDeath = [&]() {
        if (victimProfile != nullptr)
            victimProfile->AddDeaths(1);
        if (victimStats != nullptr)
            victimStats->OnDeath();
        m_deathCounted = true;
    };

    // A suicide or team kill earns the attacker nothing, yet it still sets m_deathCounted, so the
    // next real kill is no first blood.
    if (attacker == victim ||
        (MultiplayerStatsManagerEventsIsTeamMode() &&
         MultiplayerStatsManagerEventsTeamOf(attacker) == MultiplayerStatsManagerEventsTeamOf(victim))) {
        countDeath();
        return;
    }
    Character* killer = attacker->AsCharacter();
    // CheckParticipant lets vehicles through, so the character pointer is tested here. The code
    // below uses killer without further tests. Leaving here counts neither a kill nor a death.
    if (killer == nullptr || killer->GetCurrentWeapon() == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR in MultiplayerStatsManager: Attacker has no weapon");
        return;
    }
    // From here on both records are known to exist and are used without null tests.
    if (attackerStats == nullptr || victimStats == nullptr)
        return;
    // This must come before the revenge test, which takes the attacker's second entry as the kill
    // before this one.
    attackerStats->RecordKill(victim);
    // Paid on top of the base action, for a victim of team 0 inside the zone. IncBombZonePlayers
    // pays the same team for being there.
    if (MultiplayerStatsManagerEventsGameMode() == kMultiplayerStatsManagerEventsModeBomb &&
        MultiplayerStatsManagerEventsTeamOf(victim) == 0 &&
        IsInBombZone(SyncContext::Current().GetSynchronizer(), victim))
        AwardXP(attacker, attackerProfile, kActionKillInBombZone, false);
    // The local player's run of kills without dying, for its trophy.
    if (MultiplayerStatsManagerEventsIsLocal(victim))
        AchievementsManager::singleton()->AddRunCount(0, true);
    else if (MultiplayerStatsManagerEventsIsLocal(attacker))
        AchievementsManager::singleton()->AddRunCount(1, false);

    // Pays the attacker only. The assistant's reward calls AwardXP directly, with the assistant's
    // own profile.
    const auto award = [&](std::int32_t action, bool explosive) {
        AwardXP(attacker, attackerProfile, action, explosive);
    };
    // The flag bytes are independent: 0x000101 means a headshot on a victim who was also under the
    // first grenade effect.
    const bool headshot = (flags & 0xFF) != 0;
    // Each case pays one base action. A headshot changes that action only for the weapon kind. A
    // perk kill uses it for the attachment counters but still pays a plain kill.
    switch (sourceKind) {
    case kMultiplayerStatsManagerEventsSourceGrenade: {
        // A grenade launcher's projectile is a kill with the launcher and the
        // attachment that fired it, not a grenade kill.
        std::int32_t attachmentMetatype = -1;
        // The three projectile metatypes differ, so at most one row matches. Without an object the
        // value stays -1 and the kill counts as one by a grenade.
        for (const auto& projectile : kLauncherProjectiles)
            if (object != nullptr && object->m_metatype == projectile[0])
                attachmentMetatype = projectile[1];
        if (attackerProfile != nullptr && attachmentMetatype != -1) {
            AddWeaponKill(attackerProfile, kGrenadeLauncherWeapon);
            const AttachmentsMP* attachments = MultiplayerStatsManagerEventsAttachments();
            for (std::int32_t i = 0; attachments != nullptr && i < attachments->GetMetatypeCount(); ++i) {
                const Structs::MPAttachment* attachment = attachments->GetMetatype(i);
                // The table is searched to turn the metatype into the position that the profile's
                // counter takes.
                if (attachment != nullptr && attachment->metatype == attachmentMetatype) {
                    attackerProfile->AddAttachmentKills(i, 1);
                    break;
                }
            }
        } else if (attackerProfile != nullptr) {
            attackerProfile->AddGrenadeKills(sourceIndex, 1);
        }
        award(kActionKill, true);
        break;
    }
    case kMultiplayerStatsManagerEventsSourceKillStreak: {
        if (attackerProfile != nullptr)
            attackerProfile->AddKillStreakKills(sourceIndex, 1);
        // An unknown killstreak is logged, but the kill is still paid, as not explosive.
        const Structs::MPKillStreak* killStreak = MultiplayerManager::GetKillStreaks().GetKillStreak(sourceIndex);
        if (killStreak == nullptr)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "MultiplayerStatsManager::IncKill - Killstreak with index %i not found",
                          sourceIndex);
        award(kActionKill, killStreak != nullptr && killStreak->isExplosive);
        break;
    }
    case kMultiplayerStatsManagerEventsSourcePerk: {
        CountWeaponKill(killer, attackerProfile, headshot, sourceIndex);
        bool explosive = false;
        const PerkMP& perks = MultiplayerManager::GetPerks();
        // The source carries the perk's sync id, which has to be turned into a table index before
        // the perk can be read. If either lookup fails, explosive stays false and the kill is
        // still paid.
        const std::int32_t index = perks.GetPerkIndexBySyncId(sourceIndex);
        if (index == -1) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "MultiplayerStatsManager::IncKill - Perk index -1 for perk with syncId %i",
                          sourceIndex);
        } else if (const Structs::MPPerk* perk = perks.GetPerk(index)) {
            explosive = perk->isExplosive;
        } else {
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "MultiplayerStatsManager::IncKill - Perk with syncId %i and index %i not found", sourceIndex,
                          index);
        }
        award(kActionKill, explosive);
        break;
    }
    case kMultiplayerStatsManagerEventsSourceWeapon:
        CountWeaponKill(killer, attackerProfile, headshot, sourceIndex);
        // The headshot is tested first, so a melee headshot pays the headshot action and adds
        // nothing to the melee counter.
        if (headshot) {
            award(kActionHeadshot, false);
        } else if (sourceIndex == kDamageMelee) {
            if (attackerProfile != nullptr)
                attackerProfile->AddMeleeKills(1);
            award(kActionMelee, false);
        } else {
            award(kActionKill, false);
        }
        break;
    // An unknown source kind pays a plain kill and adds to no source counter.
    default:
        award(kActionKill, false);
        break;
    }
    if (attackerProfile != nullptr) {
        // These counters come on top of the source's own. With flags 0x010000 the first test gives
        // 0 and the second 1, so only grenade 6 gains a kill.
        if ((flags >> 8) & 0xFF)
            attackerProfile->AddGrenadeKills(1, 1);
        if ((flags >> 16) & 0xFF)
            attackerProfile->AddGrenadeKills(6, 1);
        for (const auto& plane : kReconPlaneSweeps)
            if (killer->radarSatelliteTimes[plane[0]] > 0)
                attackerProfile->AddKillStreakKills(plane[1], 1);
    }

    // The flag still describes the match before this kill, since countDeath runs at the end.
    // Moving countDeath above this line would end first blood for good.
    const bool firstBlood = !m_deathCounted;
    // The count must include this kill before the five-kill test further down reads it.
    IncKillCount(attacker);
    // A kill made by a killstreak counts toward kills this life but does not help to earn the next
    // killstreak.
    if (sourceKind != kMultiplayerStatsManagerEventsSourceKillStreak)
        IncKillStreakProgress(attacker);
    if (firstBlood) {
        award(kActionFirstBlood, false);
        if (MultiplayerStatsManagerEventsIsLocal(attacker))
            AchievementsManager::singleton()->OnKillAction();
    }

    // A victim who damaged himself may be the best candidate, and is then paid no assist. Without
    // the perk an assist gives experience only.
    GameObject* assistant = victimStats->GetBestAssistant(attacker);
    if (assistant != nullptr && assistant != victim) {
        if (MultiplayerStatsManagerEventsHasPerk(assistant, kPerkAssistProgress))
            IncKillStreakProgress(assistant);
        AwardXP(assistant, GetProfileOf(assistant), kActionAssist, false);
    }

    // The time read here was set by IncHit when the victim, as an attacker, hit the sabotage
    // objective.
    if (MultiplayerStatsManagerEventsGameMode() == kMultiplayerStatsManagerEventsModeSabotage &&
        victimStats->WasObjectiveHitRecently())
        award(kActionKillSaboteur, false);

    // Revenge needs the victim's latest kill to be the attacker, and the attacker must not have
    // repaid it already. If the victim killed him at 100 and his previous kill was the same victim
    // at 150, the debt is settled and nothing is paid. Had that kill been at 50, revenge would
    // still be open.
    const MultiplayerPlayerStats::RecentKill* victimsKill = victimStats->GetRecentKill(1);
    const MultiplayerPlayerStats::RecentKill* previous = attackerStats->GetRecentKill(2);
    if (victimsKill != nullptr && victimsKill->victim == attacker &&
        !(previous != nullptr && previous->victim == victim && previous->time >= victimsKill->time) &&
        attackerStats->IsRevengeAvailable()) {
        // Cleared before paying, so the reward is not given again until the record makes it
        // available once more.
        attackerStats->SetRevengeAvailable(false);
        award(kActionRevenge, false);
    }

    if (MultiplayerStatsManagerEventsIsTeamMode()) {
        if (victimStats->HasRecentlyKilledTeammateOf(attacker))
            award(kActionAvenger, false);
        bool saved = false;
        bool savedVIP = false;
        // The loop goes on after the first teammate found, because a later one may be the VIP.
        // However many were saved, one action is paid.
        for (std::int32_t slot = 0; slot < kSlots; ++slot) {
            MultiplayerPlayerStats* stats = Record(slot);
            GameObject* mate = stats != nullptr ? stats->GetCharacter() : nullptr;
            if (mate == nullptr || mate == attacker ||
                MultiplayerStatsManagerEventsTeamOf(mate) != MultiplayerStatsManagerEventsTeamOf(attacker) ||
                !stats->WasRecentlyDamagedBy(victim))
                continue;
            saved = true;
            Character* mateCharacter = mate->AsCharacter();
            savedVIP = savedVIP || (mateCharacter != nullptr && mateCharacter->IsVIP());
        }
        if (saved)
            award(MultiplayerStatsManagerEventsGameMode() == kModeVIP && savedVIP ? kActionVIPSaviour : kActionSaviour,
                  false);
    }

    const float maxHealth = killer->GetMaxHealth(false);
    // The test for a positive maximum prevents a division by zero. The limit is inclusive: 15 of
    // 100 gives 15 percent and pays, 30 of 100 does not.
    if (maxHealth > 0.0f && killer->health / maxHealth * 100.0f <= 20.0f)
        award(kActionLowHealth, false);

    // IncKillCount has already added this kill, so the value is five on the fifth kill itself.
    if (attackerStats->GetKillsThisLife() == kFiveKills) {
        Hud* hud = Gameplay::CurrentHud();
        if (MultiplayerStatsManagerEventsIsLocal(attacker)) {
            if (hud != nullptr)
                hud->StartGameEventMessage(attacker, kFiveKillsLocalText, -1);
            SyncContext::Current().PlaySound(kFiveKillsLocalSound);
        } else {
            World* world = attacker->GetWorld();
            const std::int32_t mainTeam =
                world != nullptr ? MultiplayerStatsManagerEventsTeamOf(world->m_mainCharacter) : -1;
            // A device whose main character shares the attacker's team shows and plays nothing.
            // When no team is known (-1), the enemy message is used.
            if (mainTeam == -1 || mainTeam != MultiplayerStatsManagerEventsTeamOf(attacker)) {
                if (hud != nullptr)
                    hud->StartGameEventMessage(attacker, kFiveKillsEnemyText, -1);
                SyncContext::Current().PlaySound(kFiveKillsEnemySound);
            }
        }
    }
    // Read before countDeath tells the record of the death, so it is the length of the run this
    // kill ended.
    if (victimStats->GetKillsThisLife() > kStreakEnderAbove)
        award(kActionStreakEnder, false);
    countDeath();
}

void MultiplayerStatsManager::IncKillCount(GameObject* character)
{
    if (MultiplayerPlayerStats* stats = GetPlayerStats(character))
        stats->AddKillsThisLife(1);
}

// Adds one step of progress and, on the host, grants the killstreaks reached by it. Kills, assists
// with the perk, and zone and flag actions all come through here.
void MultiplayerStatsManager::IncKillStreakProgress(GameObject* character)
{
    if (MultiplayerStatsManagerEventsGameMode() == kModeNoKillStreaks)
        return;
    MultiplayerPlayerStats* stats = GetPlayerStats(character);
    if (stats == nullptr)
        return;
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    // In this mode progress counts only while the character's team owns the zone asked for.
    // Limiting the team to 0 or 1 keeps a character without a team (-1) from ever matching the
    // owner.
    if (MultiplayerStatsManagerEventsGameMode() == kModeConquestHold) {
        const std::int32_t team = MultiplayerStatsManagerEventsTeamOf(character);
        if (synchronizer == nullptr || (team != 0 && team != 1) || synchronizer->GetZoneOwnerTeam(1) != team)
            return;
    }
    // The count advances on every device that runs this, while the grants below are left to the
    // host.
    stats->AddKillStreakProgress(1);
    if (!MultiplayerStatsManagerEventsIsHost())
        return;
    const std::int32_t progress = stats->GetKillStreakProgress();
    PlayerProfileBase* profile = GetProfileOf(character);
    MultiplayerGameSettings* loadouts = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    // Only the local player has a profile here. For the others loadout stays null, and the
    // killstreaks are not filtered by loadout.
    const ArmoryPreset* loadout = loadouts != nullptr ? loadouts->GetPreset(-1) : nullptr;
    const KillStreakMP& killStreaks = MultiplayerManager::GetKillStreaks();
    const Character* owner = MultiplayerStatsManagerEventsAsCharacter(character);
    const std::int32_t fewer = MultiplayerStatsManagerEventsHasPerk(character, kPerkFewerKills) && owner != nullptr
                                   ? owner->GetPerkValue(kPerkFewerKills, 0)
                                   : 0;
    for (std::int32_t i = 0; i < killStreaks.GetKillStreakCount(); ++i) {
        const Structs::MPKillStreak* killStreak = killStreaks.GetKillStreak(i);
        if (killStreak == nullptr || (loadout != nullptr && !loadout->HasKillStreak(i)))
            continue;
        // Equality grants a killstreak at one exact count and not again on the kills after it.
        // With 7 kills required and a perk value of 1 it comes at 6. A negative perk value is
        // taken as 0.
        if (killStreak->killsRequired - (fewer > 0 ? fewer : 0) != progress)
            continue;
        stats->IncMilitarySupport(i);
        // The host's own player is told on the HUD. Another player's grant goes out through the
        // synchroniser.
        if (MultiplayerStatsManagerEventsIsLocal(character)) {
            if (Hud* hud = Gameplay::CurrentHud())
                hud->ShowKillstreakMessage(killStreak->announcementText, killStreak->iconNumber,
                                           killStreak->announcementSound);
        } else if (synchronizer != nullptr) {
            synchronizer->SendAddKillStreak(character, i, false, false);
        }
    }
}

void MultiplayerStatsManager::IncKillFlagCarrier(GameObject* character)
{
    // The same event pays a different action in each of the two carrier modes. In other modes it
    // is logged and pays nothing.
    const std::int32_t mode = MultiplayerStatsManagerEventsGameMode();
    if (mode == kModeFlag)
        AddXP(character, kActionKillFlagCarrier, false);
    else if (mode == kModeHill)
        AddXP(character, kActionKillHillCarrier, false);
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Wrong gameplay mode. Inc Kill Flag Carrier can be used in Capture the "
                                           "Flag or King of the Hill only");
}

void MultiplayerStatsManager::IncCaptureConquestZone(GameObject* character)
{
    AddXP(character, kActionCaptureZone, false);
    // A captured zone advances the killstreak like a kill, under the mode rules of
    // IncKillStreakProgress.
    IncKillStreakProgress(character);
}

void MultiplayerStatsManager::IncSabotageCompleted(GameObject* character)
{
    // Forgets the earlier hits on the objective, so kills after its completion are not paid for
    // them as kills of a saboteur.
    ResetObjectiveHitTimes();
    AddXP(character, kActionSabotage, false);
}

void MultiplayerStatsManager::IncCaptureFlag(GameObject* character)
{
    const std::int32_t mode = MultiplayerStatsManagerEventsGameMode();
    if (mode == kModeFlag)
        AddXP(character, kActionCaptureFlag, false);
    else if (mode == kModeHill)
        AddXP(character, kActionCaptureHill, false);
    // Progress does not depend on which action was paid, so it is also tried in a mode that pays
    // no experience here.
    IncKillStreakProgress(character);
}

void MultiplayerStatsManager::IncReturnFlag(GameObject* character)
{
    AddXP(character, kActionReturnFlag, false);
    IncKillStreakProgress(character);
}

void MultiplayerStatsManager::IncEnterConquestZone(GameObject* character)
{
    MultiplayerPlayerStats* stats = GetPlayerStats(character);
    if (stats == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR in MultiplayerStatsManager::IncEnterConquestZone invalid PlayerId");
        return;
    }
    // Returning here leaves the stored time as it is, so stepping in and out does not prolong the
    // wait for the next award.
    if (stats->WasZoneAwardedRecently())
        return;
    AddXP(character, kActionEnterZone, false);
    stats->SetZoneAwardTime();
}

void MultiplayerStatsManager::IncLeaveConquestZone(GameObject* character)
{
    // Leaving pays nothing and does not clear the award time, so a quick return to the zone is
    // still unpaid.
    if (GetPlayerStats(character) == nullptr)
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR in MultiplayerStatsManager::IncEnterConquestZone invalid PlayerId");
}

void MultiplayerStatsManager::IncStartDefuseBomb(GameObject* character)
{
    MultiplayerPlayerStats* stats = GetPlayerStats(character);
    if (stats == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR in MultiplayerStatsManager::IncStartDefuseBomb invalid PlayerId");
        return;
    }
    // Tests the same award time that IncEnterConquestZone sets and DefuseBombCanceled clears.
    if (!stats->WasZoneAwardedRecently())
        AddXP(character, kActionStartDefuse, false);
}

void MultiplayerStatsManager::DefuseBombCanceled(GameObject* character)
{
    MultiplayerPlayerStats* stats = GetPlayerStats(character);
    if (stats == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR in MultiplayerStatsManager::DefuseBombCanceled invalid PlayerId");
        return;
    }
    // With the time cleared, an earlier zone award no longer holds back the next one.
    stats->ClearZoneAwardTime();
}

void MultiplayerStatsManager::IncBombZonePlayers()
{
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    // Nothing is paid without a synchroniser or while the match time is zero or less.
    if (synchronizer == nullptr || synchronizer->GetMatchTime() <= 0)
        return;
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
        // Reads existing records only. GetPlayerStats would make missing ones.
        MultiplayerPlayerStats* stats = Record(slot);
        GameObject* character = stats != nullptr ? stats->GetCharacter() : nullptr;
        // Pays every team 0 character inside the zone on each call, with no wait of its own, so
        // the caller's rate sets how much is earned.
        if (character != nullptr && MultiplayerStatsManagerEventsTeamOf(character) == 0 &&
            IsInBombZone(synchronizer, character))
            AddXP(character, kActionBombZone, false);
    }
}

void MultiplayerStatsManager::ResetObjectiveHitTimes()
{
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
        // Empty slots give null and are skipped.
        if (MultiplayerPlayerStats* stats = Record(slot))
            stats->ClearObjectiveHitTime();
    }
}
