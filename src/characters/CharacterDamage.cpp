// The character's damage and health: the one entry of damage (bullets,
// explosions, melee, scripts and the network), the kill, the melee strike,
// and the per-frame regeneration with the low-health sounds.

#include "characters/Character.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "characters/FPArms.h"
#include "multiplayer/WorldSynchronizer.h"
#include "random/GameRandom.h"
#include "records/Weapon.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "progression/AchievementsManager.h"
#include "progression/MultiplayerManager.h"
#include "weapons/Grenade.h"
#include "progression/GrenadeMP.h"
#include "progression/KillStreakMP.h"
#include "profile/PerkMP.h"
#include "records/Grenade.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/Rocket.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

// Damage types.
constexpr std::int32_t kCharacterDamageDamageOrdinary = 0;
constexpr std::int32_t kDamageSplash = 1;
// Sources of a match's damage (lastDamageKind).
constexpr std::int32_t kCharacterDamageSourceWeapon = 0;
constexpr std::int32_t kCharacterDamageSourceGrenade = 1;
constexpr std::int32_t kCharacterDamageSourceKillStreak = 2;
constexpr std::int32_t kCharacterDamageSourcePerk = 3;

// Characters to which the armour and perk rules apply.
constexpr std::uint32_t kCharacterArmoured = 0x80;
// The object flag of the characters that stagger and may take a last stand
// (the same bit as the flash-blindable one).
constexpr std::uint32_t kFlagStaggers = GameObject::kFlagFlashBlindable;

constexpr std::int32_t kHealOverTimeHitDelay = 3000;
constexpr std::int32_t kStunScreenEffect = 3;
constexpr std::int32_t kFeatureStunMs = 400;
constexpr float kTurretGrenadeFactor = 0.4f;
constexpr float kDamageBoostFactor = 1.5f;
constexpr float kArmourUpgradeFactor = 0.75f;
constexpr std::int32_t kArmourUpgradeItem = 7;
constexpr std::int32_t kFastRegenUpgradeItem = 1;
constexpr std::int32_t kStrongRegenUpgradeItem = 2;
constexpr float kStrongRegenFactor = 1.5f;
// Milliseconds, indexed by difficulty 0 to 3. Difficulty() can return -1, so the value has to be
// range-checked before it is used as an index here.
constexpr std::int32_t kRegenDelayByDifficulty[4] = {3000, 4000, 5000, 6000};
constexpr std::int32_t kRegenDelayMatch = 5000;
constexpr std::int32_t kMetatypeSlowMotionBlast = 1309;
constexpr std::int32_t kKillStreakSentry = 8;
// The grenade id (the grenade record's class) whose blasts pierce armour.
constexpr std::int32_t kGrenadeClassArmourPiercing = 4;
constexpr std::int32_t kLowHealthPostEffect = 2;
constexpr std::int32_t kLowHealthHintPercent = 45;
constexpr std::int32_t kSprintRampAfterHit = 1500;
constexpr std::int32_t kChapterWithHintFlag = 8;
// Two bits of the network state byte. The test is for a non-zero AND, so either bit alone is
// enough for the bonus.
constexpr std::uint8_t kNetworkFlashedOrStunned = 0x60;

// Perks that the damage rules test.
constexpr std::int32_t kCharacterDamagePerkSlowdown = 8;
constexpr std::int32_t kPerkQuietPain = 19;
constexpr std::int32_t kPerkPercentArmour = 22;
constexpr std::int32_t kPerkFlatArmour = 24;
constexpr std::int32_t kPerkStunnedBonus = 26;

// Sounds.
constexpr std::int32_t kSoundAllyHit = 7219;
constexpr std::int32_t kSoundPlayerHit = 6809;
constexpr std::int32_t kSoundPain = 8601;
constexpr std::int32_t kSoundBelowHalf = 7012;
constexpr std::int32_t kSoundLowHealth = 903;
constexpr std::int32_t kSoundCriticalHealth = 904;
constexpr std::int32_t kLowHealthFadeMs = 1000;

// Melee.
constexpr std::int32_t kMeleeCooldownMs = 2000;
constexpr float kMeleeReach = 1.4835f;
constexpr float kMeleeShake = 1.0f;
constexpr std::int32_t kMeleeShakeKind = 0;

// Hit reactions.
constexpr std::int32_t kReactionVehicle = 1;
constexpr std::int32_t kReactionMeleeAttacker = 4;
constexpr float kCharacterDamageHalfPi = 1.5707963f;
// Radians, about 30 degrees. It is the angle handed to the left and right view tests when a
// stagger picks its side.
constexpr float kSideReach = 0.5235988f;

PlayerProfileBase* SettingsProfile()
{
    GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->GetProfile() : nullptr;
}

// The single-player shop's items (the timed boost, the extra armour) live
// in the local profile.
PlayerProfileLocal* SettingsLocalProfile()
{
    GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->GetLocalProfile() : nullptr;
}

// Gives -1 while no settings exist. The callers test for 0 to 3 before they index a table with the
// result.
std::int32_t Difficulty()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->currentDifficulty : -1;
}

// The upgrade number is first turned into an item id by the multiplayer manager, and that id is
// looked up in the profile. Without a profile nothing counts as owned.
bool ProfileOwnsUpgrade(std::int32_t upgrade)
{
    const PlayerProfileBase* profile = SettingsProfile();
    return profile && profile->HasItem(MultiplayerManager::GetArmorUpgradeItem(upgrade));
}

// Accepts null and objects of every kind. Vehicles pass too, so rules meant for people also test
// IsHumanoid() on the result.
Character* AsCharacterAttacker(GameObject* object)
{
    return object && object->IsCharacterOrVehicle() ? object->AsCharacter() : nullptr;
}

Weapon* CurrentWeaponOf(GameObject* object)
{
    Character* character = AsCharacterAttacker(object);
    return character ? character->GetCurrentWeapon() : nullptr;
}

bool IsGrenadeObject(GameObject* object)
{
    return object && object->m_type == GameObject::kTypeGrenade;
}

// The run's grenade table, null without one.
const GrenadeMP* CharacterDamageGrenades()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_grenades : nullptr;
}

// The table index of a grenade object's kind, from the multiplayer id of its
// record; -1 for none.
std::int32_t GrenadeIndexOf(const GameObject* grenade)
{
    // The pointer is dereferenced at once, so the caller must already have checked it with
    // IsGrenadeObject(). A record of another class, or no grenade table, ends in -1.
    const auto* record = dynamic_cast<const Structs::Grenade*>(grenade->m_record);
    const GrenadeMP* grenades = CharacterDamageGrenades();
    return record != nullptr && grenades != nullptr ? grenades->GetGrenadeIndex(record->multiplayerGrenadeId) : -1;
}

} // namespace

// Takes null or an object of another type and answers null, which lets DamageHealth call it on
// whatever attacked without testing first. A null result can also mean a grenade that has no
// thrower.
GameObject* Character::GetGrenadeThrower(GameObject* object)
{
    auto* grenade = object && object->m_type == kTypeGrenade ? dynamic_cast<Grenade*>(object) : nullptr;
    return grenade ? grenade->m_thrower : nullptr;
}

GameObject* Character::GetRocketShooter(GameObject* object)
{
    auto* rocket = object && object->m_type == Rocket::kTypeRocket ? dynamic_cast<Rocket*>(object) : nullptr;
    return rocket ? rocket->m_shooter : nullptr;
}

// The chapter is compared only after the lookup has succeeded, so a world outside the campaign
// answers false.
bool Character::IsInChapterWithHintFlag() const
{
    const Gameplay* gameplay = Gameplay::s_instance;
    std::int32_t chapter = -1;
    std::int32_t map = -1;
    return gameplay && gameplay->FindWorldInCampaign(gameplay->m_currentWorldId, chapter, map) &&
           chapter == kChapterWithHintFlag;
}

// Returns true only when this hit led to OnDeath; a refused, absorbed or survived hit gives false.
// The numbered steps depend on their order: the source is settled first, then refusals, then
// marking, reductions, the health change and its consequences. Attackers are remembered and stuns
// started in step 6, before step 8 drops hits without positive damage.
bool Character::DamageHealth(GameObject* attacker, float damage, std::int32_t type, bool directional)
{
    if (!m_damageApplied)
        return false;

    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    const bool match = IsInMultiplayerGame();
    const bool player = IsPlayer();
    const bool dispatching = synchronizer && synchronizer->m_processingMessages;
    bool painSound = true;
    // Begins as the object that struck. Only the match branch replaces it, with whoever threw,
    // fired or launched that object.
    GameObject* source = attacker;
    std::int32_t sourceKind = kCharacterDamageSourceWeapon;
    std::int32_t sourceId = type;

    // 1. Hits replayed from the network that should not cry out.
    if (synchronizer && dispatching && IsHumanoid()) {
        // Reads the kind and type left on the character before this call, as step 3 has not run
        // yet. The flag silences just the pain cry in step 13; the general hit sound still plays.
        if ((lastDamageKind == kCharacterDamageSourcePerk && lastDamageType == kPerkQuietPain) ||
            (lastDamageKind == kCharacterDamageSourceKillStreak && (lastDamageType == 2 || lastDamageType == 3)) ||
            (lastDamageKind == kCharacterDamageSourceGrenade && lastDamageType == 3))
            painSound = false;
    }

    if (!synchronizer) {
        // 2. Single player.
        if (type == kDamageSplash && !match)
            type = kCharacterDamageDamageOrdinary;
        // The boost is applied before armour and armour points, so they work on the raised figure:
        // 20 becomes 30 here, and the armour upgrade then brings it to 22.5.
        if (attacker && attacker->IsPlayer())
            if (const PlayerProfileLocal* profile = SettingsLocalProfile(); profile && profile->IsTimedBoostActive())
                damage *= kDamageBoostFactor;
    } else if (damage > 0.0f) {
        // 3. A match: who really dealt the hit.
        bool selfHit = false;
        // The chain below goes from the most specific source to the least, and its first match
        // wins. selfHit marks the cases in which a character may be hurt by its own doing; it has
        // no effect when the source is somebody else.
        Character* character = AsCharacterAttacker(attacker);
        if (!attacker) {
            sourceKind = kCharacterDamageSourceWeapon;
            sourceId = type;
        } else if (IsGrenadeObject(attacker)) {
            sourceKind = kCharacterDamageSourceGrenade;
            // May be -1 when the record or the table is lacking. The hit still goes on with that
            // id, and step 10 logs that no grenade was found for it.
            sourceId = GrenadeIndexOf(attacker);
            source = GetGrenadeThrower(attacker);
            selfHit = true;
        } else if (dispatching && lastDamageKind == kCharacterDamageSourceGrenade) {
            // In a replayed hit the attacker need not be the grenade object itself, so the
            // recorded kind is what lets a thrower's own blast through.
            selfHit = true;
        } else if (attacker->m_type == Rocket::kTypeRocket) {
            source = GetRocketShooter(attacker);
            selfHit = true;
        } else if (character && dispatching && character->GetCurrentWeapon() &&
                   character->GetCurrentWeapon()->IsLauncher()) {
            selfHit = true;
        } else if (character && character->IsHumanoid()) {
            // A person's direct hit on itself is normally not allowed through; the exception is a
            // replayed perk hit.
            selfHit = dispatching && lastDamageKind == kCharacterDamageSourcePerk;
        } else {
            // Neither a grenade, a rocket nor a humanoid: the metatype is looked up among the
            // killstreaks, and a negative index means it is none of them. selfHit stays false
            // here, so a launcher that is not its own enemy takes no damage from its own
            // killstreak.
            const std::int32_t streak =
                MultiplayerManager::GetKillStreaks().GetKillStreakByMetatype(attacker->m_metatype);
            if (streak >= 0) {
                sourceKind = kCharacterDamageSourceKillStreak;
                sourceId = streak;
                source = attacker->m_launcher;
            } else if (attacker->m_launcher) {
                // Without a killstreak, a launched object may be a perk's device. A sync id of 5
                // gives kind perk, id 5 and a permitted self hit; when no perk or no sync id is
                // found, the hit counts as weapon damage with id 0 and self hits stay barred.
                const std::int32_t device = FindDevicePerk(attacker->m_metatype);
                const Structs::MPPerk* perk = device >= 0 ? MultiplayerManager::GetPerks().GetPerk(device) : nullptr;
                const std::int32_t syncId = perk != nullptr ? perk->syncId : -1;
                sourceKind = syncId >= 0 ? kCharacterDamageSourcePerk : kCharacterDamageSourceWeapon;
                sourceId = syncId >= 0 ? syncId : 0;
                selfHit = syncId >= 0;
                source = attacker->m_launcher;
            }
        }
        // Friendly fire is ignored; one's own blast is not.
        if (source && source->IsCharacterOrVehicle() && !IsEnemyOf(source) && !(source == this && selfHit))
            return false;
        Character* sourceCharacter = AsCharacterAttacker(source);
        // The perk value is a percentage taken off, and only against humanoid sources: with a
        // value of 20, a hit of 50 becomes 40.
        if (regenBoost && sourceCharacter && sourceCharacter->IsHumanoid())
            damage -= static_cast<float>(GetPerkValue(kPerkRegenBoost, 2)) * 0.01f * damage;
        // The synchronizer can refuse the hit, and nothing on the victim has been changed by this
        // call up to here. It receives the damage before the armour and perk rules of step 10.
        if (!synchronizer->ProcessHit(this, source, damage, sourceId, sourceKind))
            return false;
        if (WorldSynchronizer::IsServer()) {
            // The meaning of the type depends on the kind: a damage type for weapons, a table
            // index for grenades, a killstreak index, or a perk's sync id. Step 10 reads the pair,
            // so both must be written before it and must belong together.
            lastDamageType = sourceId;
            lastDamageKind = sourceKind;
        }
    }

    // 4.
    if (health <= 0.0f)
        return false;
    // From here the attacker of a match hit is the responsible character, no longer its grenade or
    // rocket. Without a synchronizer the source was never replaced, so the later tests for
    // grenades and rockets still see the object itself.
    attacker = source;
    Character* attackerCharacter = AsCharacterAttacker(attacker);
    Weapon* attackerWeapon = CurrentWeaponOf(attacker);

    // 5. The player cannot be hurt in a cutscene, nor by its own grenade
    // while it rides something.
    if (!match && player && type != kDamageScriptedTarget &&
        (inCutscene || (IsGrenadeObject(attacker) && GetGrenadeThrower(attacker) == this && m_attachParent))) {
        // The hit does no damage but still counts as one for this frame, and it still holds back a
        // running heal over time.
        hitThisFrame = 1;
        if (healOverTimeRate > 0)
            healOverTimeDelay = kHealOverTimeHitDelay;
        return false;
    }

    // 6. Who attacked.
    if (attacker) {
        // Only direct shots stun, but single-player splash has been turned into ordinary damage in
        // step 2 and so passes as well. The weapon's value is used as the duration.
        if (player && (type == kCharacterDamageDamageOrdinary || type == kDamageHeadshot) && attackerWeapon &&
            attackerWeapon->GetValueB() > 0)
            StartStun(attacker, attackerWeapon->GetValueB(), kStunScreenEffect);
        if (!match) {
            // In single player everyone but the player remembers its attackers; the player does so
            // only with the armoured flag.
            if (!player || (characterFlags & kCharacterArmoured))
                AddRecentAttacker(attacker);
            if (!player && attackerCharacter && attackerCharacter->IsHumanoid() &&
                attackerCharacter->threatWeight > 0) {
                // A non-player hit by a humanoid with a positive threat weight learns of it at
                // once and goes to alert level 3. ApplyMeleeHit depends on this when it saves the
                // level beforehand.
                detectedObject = attacker;
                SetAlertLevel(3, false);
            }
        } else if (sourceKind == kCharacterDamageSourceKillStreak && sourceId == kKillStreakSentry) {
            // The sentry that fired: the attacker's object of the sentry
            // killstreak's kinds.
            const KillStreakMP& streaks = MultiplayerManager::GetKillStreaks();
            // By now the attacker is the sentry's owner, so the sentry has to be searched for by
            // its launcher. The first one found is remembered; if none is found, neither it nor
            // the owner is added.
            const Structs::MPKillStreak* streak = streaks.GetKillStreak(kKillStreakSentry);
            std::int32_t count = 0;
            GameObject** third = m_world ? m_world->GetFaction3Characters(&count) : nullptr;
            for (std::int32_t i = 0; streak && third && i < count; ++i)
                if (third[i] && streaks.GetKillStreakByMetatype(third[i]->m_metatype) == kKillStreakSentry &&
                    third[i]->m_launcher == attacker) {
                    AddRecentAttacker(third[i]);
                    break;
                }
        } else {
            if (player && (type == kCharacterDamageDamageOrdinary || type == kDamageHeadshot) && attackerWeapon &&
                attackerWeapon->HasFeatureA())
                StartStun(attacker, kFeatureStunMs, kStunScreenEffect);
            AddRecentAttacker(attacker);
        }
    }

    // 7.
    if (player && IsGrenadeObject(attacker) && mountedOnTurret)
        damage *= kTurretGrenadeFactor;
    // 8.
    if (!(damage > 0.0f))
        return false;

    // 9. The hit is marked.
    if (attacker) {
        hitThisFrame = 1;
        if (healOverTimeRate > 0)
            healOverTimeDelay = kHealOverTimeHitDelay;
        // Both fields are overwritten by each marked hit. For a character the damage source is the
        // weapon in hand, null if it has none; for other attackers it is the object itself.
        lastAttacker = attacker;
        lastDamageSource = attackerCharacter ? static_cast<GameObject*>(attackerWeapon) : attacker;
        if (!player && IsHumanoid() && IsLivingAllyCharacter()) {
            // The cry comes from the head where there is a head bone, otherwise from the
            // character's origin.
            const vector3df at = headBone ? GetEyePosition() : m_position;
            PlaySound(kSoundAllyHit, 0, 0, 0, 1.0f, nullptr, nullptr, &at);
        }
        if (player && match) {
            if (attackerCharacter && attackerCharacter->perks.HasPerk(kCharacterDamagePerkSlowdown) &&
                lastDamageKind == kCharacterDamageSourceWeapon)
                StartSlowdown(attackerCharacter->GetPerkValue(kCharacterDamagePerkSlowdown, 0));
        } else if (player && attacker->m_metatype == kMetatypeSlowMotionBlast) {
            // Outside a match, one metatype of attacker slows the world down. The time is set even
            // without a world; only the time scale needs one.
            slowMotionTime = kHitSlowMotionMs;
            if (m_world)
                m_world->SetTargetTimeScale(kHitSlowMotionScale);
        }
    }

    // 10. Armour and perks.
    if (characterFlags & kCharacterArmoured) {
        if (!match) {
            // Scripted damage is not softened by the upgrade. For other types 100 becomes 75,
            // before the armour points of step 11 are charged.
            if (player && type != kDamageScriptedTarget && ProfileOwnsUpgrade(kArmourUpgradeItem))
                damage *= kArmourUpgradeFactor;
        } else if (WorldSynchronizer::IsServer()) {
            // In a match the server alone applies these rules. The two switches say which perks
            // may act: a weapon with feature B turns the flat one off, while melee and one grenade
            // id turn the percentage on.
            bool flat = true;
            bool percent = false;
            if (lastDamageKind == kCharacterDamageSourceWeapon) {
                if (lastDamageType == kCharacterDamageDamageOrdinary || lastDamageType == kDamageHeadshot) {
                    if (attackerWeapon && attackerWeapon->HasFeatureB())
                        flat = false;
                } else if (lastDamageType == kDamageMelee) {
                    percent = true;
                }
            } else if (lastDamageKind == kCharacterDamageSourceGrenade) {
                const GrenadeMP* grenades = CharacterDamageGrenades();
                const Structs::MPGrenade* grenade =
                    grenades != nullptr ? grenades->GetGrenade(lastDamageType) : nullptr;
                if (!grenade)
                    AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::DamageHealth - GrenadeMP not found for type %i",
                                  lastDamageType);
                else if (grenade->grenadeId == kGrenadeClassArmourPiercing)
                    percent = true;
            }
            // Flat comes off first and the percentage is taken from what remains. For a melee hit
            // of 50 with a flat value of 10 and a percentage of 25, 50 becomes 40 and then 30.
            if (flat && perks.HasPerk(kPerkFlatArmour))
                damage -= static_cast<float>(GetPerkValue(kPerkFlatArmour, 0));
            if (flat && percent && perks.HasPerk(kPerkPercentArmour))
                damage -= damage * 0.01f * static_cast<float>(GetPerkValue(kPerkPercentArmour, 0));
            // This is the victim's state, while the perk belongs to the attacker. The bonus comes
            // after the reductions, so it grows the reduced figure: 40 with a value of 25 becomes
            // 50.
            const std::uint8_t* state = GetNetworkState();
            if (!state)
                AKLogger::Log(AKLP_MULTIPLAYER, 3,
                              "Character::DamageHealth - Sync state character human doesn't exist for a character");
            else if ((state[kStateByteWeapon] & kNetworkFlashedOrStunned) && attackerCharacter &&
                     attackerCharacter->perks.HasPerk(kPerkStunnedBonus))
                damage += damage * 0.01f * static_cast<float>(attackerCharacter->GetPerkValue(kPerkStunnedBonus, 0));
        }
    }

    // 11. The player's armour points take what they can.
    if (!match && player)
        if (PlayerProfileLocal* profile = SettingsLocalProfile()) {
            // With 30 points, a hit of 50 uses them all and leaves 20 for health, while a hit of
            // 20.7 costs 20 points, the fraction being dropped, and leaves nothing. An absorbed
            // hit does not return: sounds, the regeneration delay and reactions still follow with
            // zero damage.
            const std::int32_t points = profile->GetExtraArmorHP();
            if (points > 0) {
                if (damage <= static_cast<float>(points)) {
                    profile->DamageExtraArmor(static_cast<std::int32_t>(damage));
                    damage = 0.0f;
                } else {
                    damage -= static_cast<float>(points);
                    profile->DamageExtraArmor(points);
                }
            }
        }

    // 12.
    const float maximum = GetMaxHealth(false);
    // Kept so that step 13 can tell the hit that crosses the half-health mark from those below it.
    // With a maximum of 100, going from 55 to 45 counts and going from 45 to 35 does not.
    const float before = health;
    health -= damage;

    // 13. What the player hears and what it counts.
    if (player) {
        PlaySound(kSoundPlayerHit, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
        AchievementsManager* achievements = AchievementsManager::singleton();
        // Being hurt, and falling below half health, spoil the mission's
        // unhurt trophies.
        achievements->SetMissionFlagE(false);
        const bool fromScenery = attacker && (attacker->m_type == kTypeTriggerZone ||
                                              attacker->m_type == kTypeWeaponRack ||
                                              attacker->m_type == kTypeWeaponRackAlt || attacker->m_type == kTypePickableObject);
        // The cry is left out for replayed hits silenced in step 1, and outside a match for
        // scripted damage dealt by the object types above.
        if (painSound && !(!match && type == kDamageScriptedTarget && fromScenery))
            PlaySound(kSoundPain, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
        if (health < maximum * 0.5f && before >= maximum * 0.5f) {
            achievements->SetMissionFlagF(false);
            if (GameObject* ally = m_world ? m_world->GetNearestAlly(this) : nullptr)
                ally->PlaySound(kSoundBelowHalf, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
        }
    }

    // 14. A soldier may fall into its last stand rather than die.
    if (!player && IsHumanoid() && !IsLivingHumanPlayer() && health <= 0.0f &&
        (attackerCharacter || lastStandChance < 0 || lastStandChance > 99)) {
        // A negative chance means the last stand is certain, above 99 it is certain unless there
        // is already a last stand reaction, and in between it is a roll: 30 succeeds for 30 of the
        // 100 remainders. The roll also needs an attacking character and the stagger flag. Death
        // is still decided in step 21, from the health found after this.
        if (lastStandChance < 0)
            EnterLastStand();
        else if (lastStandChance > 99) {
            if (!HasLastStandReaction())
                EnterLastStand();
        } else if ((m_flags & kFlagStaggers) && GameRandom::Next() % 100 < lastStandChance) {
            EnterLastStand();
        }
    }

    // 15. The victim and its allies learn who attacked.
    GameObject* owner = nullptr;
    // The thrower or shooter is blamed when there is one. Otherwise a living enemy humanoid puts
    // the blame on the world's main character, even if there was no attacker at all.
    if (AsCharacterAttacker(GetGrenadeThrower(attacker)))
        owner = GetGrenadeThrower(attacker);
    else if (AsCharacterAttacker(GetRocketShooter(attacker)))
        owner = GetRocketShooter(attacker);
    else if (IsHumanoid() && IsLivingEnemyCharacter() && m_world)
        owner = m_world->m_mainCharacter;
    if (IsHumanoid() && owner)
        AlertAlliesOfAttack(owner, type);

    // 16. Regeneration waits.
    if (!match) {
        // Each hit that gets this far starts the wait anew. Difficulty 2 gives 5000 ms, or 2500
        // with the upgrade; an unknown difficulty gives no wait.
        const std::int32_t difficulty = Difficulty();
        std::int32_t delay = difficulty >= 0 && difficulty <= 3 ? kRegenDelayByDifficulty[difficulty] : 0;
        if (player && ProfileOwnsUpgrade(kFastRegenUpgradeItem))
            delay /= 2;
        healthRegenDelay = static_cast<float>(delay);
    } else {
        healthRegenDelay = static_cast<float>(kRegenDelayMatch);
    }

    // 17.
    if (!player) {
        SetHitDirection(attacker);
    } else {
        // The low-health effect starts only when no other post effect is running, so it does not
        // replace one.
        if (Gameplay* gameplay = Gameplay::s_instance)
            if (gameplay->postEffect < 0 && health < maximum * 0.5f)
                gameplay->StartPostEffect(kLowHealthPostEffect);
        // Must come before the death test in step 21: at exactly 1 the player survives whatever
        // got past step 5 in a cutscene.
        if (inCutscene && health < 1.0f)
            health = 1.0f;
    }

    // 18.
    ChooseHitReaction(attacker, damage, directional);

    // 19. The player's low-health hint, and a hit breaks its sprint.
    if (player && !match) {
        // The range test guards the table of waiting times. The hint needs health under 45 percent
        // and enough time since the last hint; resetting the timer keeps a burst of hits from
        // repeating it.
        const std::int32_t difficulty = Difficulty();
        if (difficulty >= 0 && difficulty <= 3 && health < maximum * kLowHealthHintPercent / 100.0f &&
            lowHealthHintTime > kLowHealthHintTimes[difficulty]) {
            lowHealthHintTime = 0;
            lowHealthHint = 1;
            if (m_world && IsInChapterWithHintFlag())
                m_world->m_missionStats.m_outsideChapter8 = 0;
        }
        sprintTime = 0;
        sprintMarker = 1;
        sprintRampMs = kSprintRampAfterHit;
    }

    // 20.
    if (attacker)
        attacker->ReportHit(this, damage);

    // 21.
    if (static_cast<std::int32_t>(health) <= 0) {
        // The test above drops the fraction, so any health below 1 is fatal: 0.4 dies, 1.0 lives.
        // OnDeath receives the damage left after armour.
        OnDeath(attacker, damage, type, false);
        return true;
    }
    return false;
}

// Tries the reactions from the most particular to the most general. Vehicles have a single one,
// and without an attacker, on a turret or in a cutscene there is none. The damage is the figure
// after armour and perks.
void Character::ChooseHitReaction(GameObject* attacker, float damage, bool directional)
{
    if (m_type == kTypeVehicle) {
        RaiseReaction(kReactionVehicle);
        return;
    }
    if (!attacker || mountedOnTurret || inCutscene)
        return;
    Character* attackerCharacter = AsCharacterAttacker(attacker);
    // Placed before the return for players, so they get this reaction too. A non-player may go on
    // and raise a second one below.
    if (attackerCharacter && attackerCharacter->pendingAction == kActionMelee)
        RaiseReaction(kReactionMeleeAttacker);
    if (IsPlayer())
        return;
    if (pendingAction == kActionExitTurret)
        LeaveMountedWeapon(0);
    bool alwaysStagger = false;
    if (Weapon* weapon = CurrentWeaponOf(attacker))
        if (const Structs::Weapon* record = weapon->GetBaseDescriptor())
            alwaysStagger = record->field29 != 0;
    // A stagger normally needs a positive reaction chance and a successful flinch roll. A weapon
    // whose record sets field29 skips both, but not the stagger flag.
    if ((m_flags & kFlagStaggers) && (damageReactionChance > 0 || alwaysStagger) &&
        (alwaysStagger || GameRandom::Next() % 100 < damageFlinchChance)) {
        // Spent by the stagger, so the next one by chance has to wait until the value is raised
        // elsewhere.
        damageFlinchChance = 0;
        // Direction is tried first, then the hit zone. From the right, zone 2 gives 8 and other
        // zones 9; from the left, 10 or 11. If no direction fits, zone 2 picks 8 or 10 evenly,
        // zone -1 gives 5, and the rest get 6 half of the time and 9 or 11 a quarter each.
        std::int32_t reaction;
        if (!directional)
            reaction = 5;
        else if (IsStanding() && IsInFieldOfViewBehind(attacker, kCharacterDamageHalfPi))
            reaction = 7;
        else if (IsInFieldOfViewRight(attacker, kSideReach))
            reaction = reticleHitZone == 2 ? 8 : 9;
        else if (IsInFieldOfViewLeft(attacker, kSideReach))
            reaction = reticleHitZone == 2 ? 10 : 11;
        else if (reticleHitZone == 2)
            reaction = GameRandom::Next() % 2 == 0 ? 8 : 10;
        else if (reticleHitZone == -1)
            reaction = 5;
        else if (GameRandom::Next() % 2 == 0)
            reaction = 6;
        else
            reaction = GameRandom::Next() % 2 == 0 ? 9 : 11;
        RaiseReaction(reaction);
        return;
    }
    // A grenade object needs only a positive chance, other attackers must win the roll. The
    // strength follows the damage, with both limits exclusive: 40 gives 3, 35 gives 2 and 10 gives
    // 1.
    if ((IsGrenadeObject(attacker) && damageReactionChance > 0) || GameRandom::Next() % 100 < damageReactionChance)
        RaiseReaction(damage > 35.0f ? 3 : damage > 10.0f ? 2 : 1);
}

// Deals the current health as damage through DamageHealth, so its refusals and rules apply here
// too, and one whose health is already zero does not die twice. The result is dropped, so the
// caller is not told whether the character died.
void Character::Kill(GameObject* killer, bool ordinary)
{
    DamageHealth(killer, health, ordinary ? kCharacterDamageDamageOrdinary : 2, false);
}

void Character::ApplyMeleeHit()
{
    if (!meleeTarget)
        return;
    // Set before the target is checked, so a strike that misses costs the same cooldown as one
    // that lands.
    meleeCooldown = kMeleeCooldownMs;
    Character* target = AsCharacterAttacker(meleeTarget);
    // The test here is of the view alone; no distance is checked in this method.
    if (!target || !IsInFieldOfView(target, kMeleeReach))
        return;
    if (target->IsPlayer()) {
        if (target->fpArms)
            target->fpArms->StartCameraShake(kMeleeShakeKind, kMeleeShake);
        // A struck player loses its aim, except on a turret.
        if (target->IsAimingDownSights() && !target->mountedOnTurret)
            target->ResetWeaponAnimation();
    } else if (target->IsHumanoid()) {
        if (const GameSettings* settings = GameSettings::GetInstance(); settings && settings->IsGoreEnabled())
            target->SpawnBloodSpray(true);
    }
    // Has to be read before the damage, because DamageHealth can raise the victim to level 3. A
    // target at level 0 would otherwise look alerted by the very blow that killed it, and the
    // tally below would be missed.
    const std::int32_t alertBefore = target->alertLevel;
    const Structs::Character* record = GetCharacterRecord();
    // Without a record the damage is zero, which DamageHealth turns away, so no kill is counted.
    const float damage = record ? static_cast<float>(record->Word(Structs::Character::kUnarmedDamage)) : 0.0f;
    const bool killed = target->DamageHealth(this, damage, kDamageMelee, false);
    // The statistics words of melee kills: the player's, and all of them.
    if (killed && IsPlayer() && m_world) {
        // Counted only when the player struck the fatal blow. The achievement tally further asks
        // for single player and a victim below full alert before the strike.
        m_world->m_missionStats.AddStat4();
        if (!IsInMultiplayerGame() && alertBefore < 3)
            AchievementsManager::singleton()->AddTally();
    }
    if (killed && m_world)
        m_world->m_missionStats.AddStat7();
}

// Called with the elapsed milliseconds. It first ends a timed bonus, then counts down the delay
// set by DamageHealth and heals, and last picks the heartbeat from the new health. The early
// returns stop all three, so a pause also holds the player's delay and sounds.
void Character::UpdateHealthRegeneration(std::int32_t dt)
{
    if (health <= 0.0f)
        return;
    const bool player = IsPlayer();
    if (player && m_world && m_world->m_pauseHealthRegeneration)
        return;
    const bool match = IsInMultiplayerGame();
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();

    // 1. The timed health bonus ends.
    if (match && perkHealthTime > 0 && synchronizer && synchronizer->IsMatchRunning()) {
        // The bonus time runs only while the match does. When it ends, health above the normal
        // maximum is cut down to it; lower health stays as it is.
        perkHealthTime -= dt;
        if (perkHealthTime <= 0) {
            health = std::min(health, GetMaxHealth(false));
        }
    }

    // 2. After the delay health comes back.
    if (regenBoost)
        healthRegenDelay -= static_cast<float>(dt) * static_cast<float>(100 + GetPerkValue(kPerkRegenBoost, 1)) * 0.01f;
    else
        healthRegenDelay -= static_cast<float>(dt);
    // With the perk the wait runs faster by its percentage: a value of 25 turns 5000 ms into 4000.
    // Once over, the delay rests at zero, so healing continues each frame until another hit sets
    // it again.
    if (healthRegenDelay <= 0.0f) {
        healthRegenDelay = 0.0f;
        const float maximum = GetMaxHealth(false);
        // In a match the server heals every kind of character; outside it only the player heals,
        // and only while regeneration is enabled.
        const bool regenerates =
            match ? WorldSynchronizer::IsServer() && health > 0.0f && health < maximum : player && healthRegenEnabled;
        // Also protects health above the normal maximum, as during the timed bonus: without this
        // test the min() below would cut it off.
        if (regenerates && health < maximum) {
            // The rate is per second and dt is in milliseconds: 50 ms at a rate of 10 gives 0.5,
            // or 0.75 with the single-player upgrade.
            float gain = static_cast<float>(dt) * 0.001f * GetHealthRegenRate();
            if (!match && ProfileOwnsUpgrade(kStrongRegenUpgradeItem))
                gain *= kStrongRegenFactor;
            health = std::min(health + gain, maximum);
        }
    }

    // 3. The player's heartbeat.
    if (!player)
        return;
    const float maximum = GetMaxHealth(false);
    const float percent = maximum > 0.0f ? health * 100.0f / maximum : 0.0f;
    // 0 is quiet, 1 is low and 2 is critical. Both limits belong to the low state: 33 percent
    // gives 0, 32 and 20 give 1, and 19 gives 2.
    const std::int32_t state = health <= 0.0f || percent > 32.0f ? 0 : percent < 20.0f ? 2 : 1;
    if (state == lowHealthState)
        return;
    // Remembered so that the sounds change only when the state does; otherwise they would be
    // started again on each frame.
    lowHealthState = state;
    if (state == 1) {
        // The other state's sound fades over a second while the new one starts, which covers
        // changes in both directions, by healing as well as by damage.
        StopSound(kSoundCriticalHealth, kLowHealthFadeMs);
        PlaySound(kSoundLowHealth, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
    } else if (state == 2) {
        StopSound(kSoundLowHealth, kLowHealthFadeMs);
        PlaySound(kSoundCriticalHealth, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
    } else {
        StopSound(kSoundLowHealth, kLowHealthFadeMs);
        StopSound(kSoundCriticalHealth, kLowHealthFadeMs);
    }
}
