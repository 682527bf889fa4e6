// Soldiers do not aim: each frame their firing control decides whether a
// shooting animation starts, in bursts and pauses from the record, and each
// shot asks here whether it hits and how much damage it does.

#include "characters/Character.h"

#include <algorithm>
#include <cmath>

#include "ai/AIAwareness.h"
#include "level/AnimatorTreeSelector.h"
#include "level/SceneObject.h"
#include "random/GameRandom.h"
#include "settings/GameSettings.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

using CharacterRecord = Structs::Character;

// Campaign enemies' hit chance by difficulty 0 to 3.
constexpr float kDifficultyFactors[4] = {0.85f, 1.0f, 1.25f, 1.75f};
// Applied when the local profile's timed boost is active, whichever character is shooting: a
// chance of 60 becomes 90.
constexpr float kBoostFactor = 1.5f;
// The tracked character taken as target lies within pi/6 of the front.
constexpr float kFrontalCosine = 0.8660254f;

// Record percentages apply as value x 0.01.
constexpr float kCharacterAiFiringPercent = 0.01f;

bool IsSprintingPlayer(Character* c)
{
    return c && c->IsPlayer() && c->IsSprinting(false);
}

} // namespace

// Returns a percentage read from the record's distance table, then multiplied by each factor that
// applies. The result is not capped, so 80 at difficulty 3 with the boost gives 80 x 1.75 x 1.5 =
// 210. Without a target, a record or table entries it is 0.
float Character::GetHitChance()
{
    if (!target)
        return 0.0f;
    const Structs::Character* record = GetCharacterRecord();
    float chance = 0.0f;
    if (record) {
        // The two arrays come from content: only the entries both hold count.
        const std::int32_t n = std::min(record->hitChanceDistances.count, record->hitChances.count);
        const std::int32_t* distances = record->hitChanceDistances.data;
        const std::int32_t* chances = record->hitChances.data;
        const float d = (target->m_position - m_position).getLength();
        if (n >= 1 && distances && chances) {
            // Distances outside the table take the nearest end's chance. With a single entry, one
            // of these two branches always matches, so the loop is left for tables of two or more.
            if (d <= static_cast<float>(distances[0])) {
                chance = static_cast<float>(chances[0]);
            } else if (d >= static_cast<float>(distances[n - 1])) {
                chance = static_cast<float>(chances[n - 1]);
            } else {
                // Stops at the first distance beyond d and blends from the entry before it, which
                // relies on ascending distances. With distances 1000 and 2000, chances 80 and 40,
                // and d = 1500, t is 0.5 and the chance 60.
                for (std::int32_t i = 1; i < n; ++i) {
                    if (static_cast<float>(distances[i]) <= d)
                        continue;
                    const float d0 = static_cast<float>(distances[i - 1]);
                    const float span = static_cast<float>(distances[i]) - d0;
                    const float t = span > 0.0f ? (d - d0) / span : 0.0f;
                    const float c0 = static_cast<float>(chances[i - 1]);
                    chance = c0 + (static_cast<float>(chances[i]) - c0) * t;
                    break;
                }
            }
        }
    }
    if (!IsInMultiplayerGame() && health > 0.0f && GetFaction() == 2) {
        const GameSettings* settings = GameSettings::GetInstance();
        // Without settings, difficulty 1 applies and its factor of 1.0 changes nothing; a value
        // outside 0 to 3 also leaves the chance as it is.
        const std::int32_t difficulty = settings ? settings->currentDifficulty : 1;
        if (difficulty >= 0 && difficulty < 4)
            chance *= kDifficultyFactors[difficulty];
    }
    if (pendingReaction == kReactionLastStand && !IsPlayer())
        chance *= static_cast<float>(Field(CharacterRecord::kLyingAccuracy)) * kCharacterAiFiringPercent;
    const GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileLocal* profile = settings ? settings->GetLocalProfile() : nullptr;
    if (profile && profile->IsTimedBoostActive())
        chance *= kBoostFactor;
    return chance;
}

// Rejects targets that cannot be hit, then rolls GetHitChance, adjusted for range, against a
// number up to 99. A chance of 30 beats rolls 0 to 29, and anything above 99 hits.
bool Character::WillShotHit()
{
    if (!target || !target->IsCharacterOrVehicle() || !IsEnemyOf(target) || !IsAwareOf(target))
        return false;
    // A crouched non-player of faction 1 with a cover zone is missed outright, before any roll and
    // without the miss sound below.
    if (target->GetFaction() == 1 && !target->IsPlayer() && target->coverZone && target->crouched)
        return false;
    float chance = GetHitChance();
    bool hit = false;
    if (!GetCurrentWeapon()) {
        hit = chance >= 100.0f || chance > static_cast<float>(GameRandom::Next() % 100);
    } else {
        // Squared lengths are compared, which spares a square root. The record's percentages apply
        // only beyond near range, while the doubling for a sprinting player applies only within
        // it.
        const float d = (target->m_position - m_position).getLengthSQ();
        if (d > kNearShotRange * kNearShotRange) {
            // Counts only when someone other than this shooter holds the target's aimedAtBy.
            if (target->aimedAtBy && target->aimedAtBy != this)
                chance *= static_cast<float>(Field(CharacterRecord::kAimedAtBonus)) * kCharacterAiFiringPercent;
            if (target->IsPlayer() && target->lastDamageSprintFlag)
                chance *= static_cast<float>(Field(CharacterRecord::kSprintTargetBonus)) * kCharacterAiFiringPercent;
        } else if (IsSprintingPlayer(target)) {
            chance *= 2.0f;
        }
        hit = chance > static_cast<float>(GameRandom::Next() % 100);
    }
    if (!hit && health > 0.0f && GetFaction() == 1 && target->IsHumanoid() && !target->IsPlayer()) {
        const vector3df at = headBone ? GetEyePosition() : m_position;
        PlaySound(kSoundAllyMiss, 0, 0, 0, 1.0f, nullptr, nullptr, &at);
    }
    return hit;
}

// A player's damage comes from the weapon itself, while other characters take theirs from the
// record, armed or not. The player returns early, so the doubling against a close sprinting player
// is for the others only.
float Character::GetShotDamage()
{
    Weapon* weapon = GetCurrentWeapon();
    if (IsPlayer())
        return weapon ? weapon->GetDamage() : static_cast<float>(Field(CharacterRecord::kUnarmedDamage));
    float damage = static_cast<float>(Field(weapon ? CharacterRecord::kWeaponDamage : CharacterRecord::kUnarmedDamage));
    if (target && IsSprintingPlayer(target) &&
        (target->m_position - m_position).getLengthSQ() < kNearShotRange * kNearShotRange)
        damage *= 2.0f;
    return damage;
}

// A chain of gates run every frame: any return just leaves the decision to a later call. The burst
// and pause timers are only loaded here, and the logic relies on them having dropped below zero
// between calls.
void Character::UpdateAiFiring(std::int32_t /*dt*/)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon || suppressFire)
        return;
    const bool lying = pendingReaction == kReactionLastStand;
    // With fpArms set, the shoot animation does not hold back the decision; only the time check
    // below does.
    if (!fpArms) {
        if (weapon->IsPlayingShootAnimation()) {
            const SceneObject* model = weapon->m_sceneObject;
            if (!model || model->IsAnimationAtEnd(g_slotMixed))
                weapon->PlayIdleAnimation();
            // While the shoot animation plays, only a character firing without a target goes on.
            if (target || !fireWithoutTarget)
                return;
        } else if (!movedThisFrame && !lying) {
            return;
        }
    }
    const std::int32_t now = m_world ? m_world->m_time : 0;
    // Spaces decisions by at least one shoot animation, counted from the last fire chance roll.
    if (now - lastFireDecisionTime < weapon->GetShootAnimationLength())
        return;

    if (!target && health > 0.0f && GetFaction() == 1 && GetTrackedCount() >= 1)
        ChooseTarget(targetSearchSector);

    // A character that should run skips bursts, pauses and the fire chance roll altogether.
    if (!ShouldRun()) {
        if (fireWithoutTarget && lying && burstTimer < 0) {
            if (pauseTimer < 0) {
                burstTimer = kLyingBurstMs;
                pauseTimer = 0;
                pauseActive = 0;
            } else if (!pauseActive) {
                pauseTimer = kLyingPauseMs;
                pauseActive = 1;
            }
            return;
        }
        // A spent burst first starts a pause, and once that has run below zero a new burst is
        // loaded. Setting pauseTimer to 0 rather than below zero is what sends the next spent
        // burst to the pause branch. Both branches return, so no shot starts in the call that
        // loads a timer.
        if (!fireWithoutTarget && burstTimer < 0) {
            if (pauseTimer < 0) {
                burstTimer = GameRandom::Range(Field(CharacterRecord::kBurstMin), Field(CharacterRecord::kBurstMax));
                pauseTimer = 0;
                pauseActive = 0;
            } else if (!pauseActive) {
                pauseTimer = GameRandom::Range(Field(CharacterRecord::kPauseMin), Field(CharacterRecord::kPauseMax));
                pauseActive = 1;
            }
            return;
        }
        if (!fireWithoutTarget && !engaging) {
            // Stamped before the roll, so a refusal also costs the full wait before the next try.
            // A fire chance of 30 lets rolls 0 to 29 through.
            lastFireDecisionTime = now;
            if (GameRandom::Next() % 100 >= Field(CharacterRecord::kFireChance))
                return;
        }
    }

    // Refilling happens in the same pass, so an empty clip does not by itself end the call.
    if (weapon->GetClipAmmo() <= 0)
        RefillClip(0);

    if (!target) {
        Character* front = nullptr;
        float best = kFrontalCosine;
        const vector3df forward = GetForwardVector();
        // Keeps the tracked character closest to straight ahead, since a larger dot product means
        // a smaller angle: 10 degrees (0.985) beats 20 degrees (0.940). Without an awareness
        // manager nobody is found and no shot starts.
        for (std::int32_t i = 0; awarenessManager && i < AIAwareness::k_records; ++i) {
            const AIAwareness::Record& record = awarenessManager->GetRecord(i);
            if (!record.character)
                continue;
            vector3df direction = record.character->m_position - m_position;
            // A character at this very position has no direction to normalize; its dot product
            // stays 0 and cannot win.
            if (direction.getLengthSQ() > 0.0f)
                direction.normalize();
            const float dot = direction.dotProduct(forward);
            if (dot > best) {
                best = dot;
                front = record.character;
            }
        }
        if (!front)
            return;
        SetShootTarget(front);
    }

    // The shot takes the weapon model's slot, which ends its idle loop.
    if (target && IsAwareOf(target))
        weapon->PlayShootAnimation();
}
