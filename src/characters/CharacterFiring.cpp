// One shot of a character's current weapon: sound, sight and recoil kicks,
// the weapon's bookkeeping, launchers, the gunshot alert, and who is hit
// for how much damage.

#include "characters/Character.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ai/AIAwareness.h"
#include "characters/CharacterManager.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "random/GameRandom.h"
#include "records/Character.h"
#include "records/Weapon.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "progression/AchievementsManager.h"
#include "tymp_engine.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

// The working tables of one shot hold this many pellets; a record asking
// for more (an attachment can raise the count) fires this many.
constexpr std::int32_t kCharacterFiringMaxPellets = Character::kMaxShotPellets;
// One slot per tracked reticle target, and one to spare.
constexpr std::int32_t kMaxDamagedTargets = 6;
// The recoil never lifts the view above 20 degrees in all.
constexpr float kRecoilPitchLimit = -0.34906587f;
// A soldier whose body lags its aim by more than 5 degrees shoots blind.
constexpr float kBlindShotAngle = 0.0872664600610733f;
constexpr float kFireSoundFadeSeconds = 0.2f;
// An untroubled listener that heard a shot keeps its alert this long.
constexpr std::int32_t kListenerCalmDownMs = 1000;
// FireWeapon starts the arms' recoil sway only while pendingAction holds this value.
constexpr std::int32_t kSwitchingWeaponAction = 1;
// The pendingReaction value under which a computer's base damage is scaled by the percentage in
// its record.
constexpr std::int32_t kReactionDamageScaled = 12;
// In a match this perk on the target cancels the head zone's damage factor.
constexpr std::int32_t kPerkHeadArmour = 18;
// In a match this perk on the shooter raises damage for head hits and for hits from behind.
constexpr std::int32_t kPerkDamageBonus = 30;
constexpr std::int32_t kCharacterFiringZoneHead = 0;
constexpr std::int32_t kCharacterFiringZoneBody = 1;
// Stands for a hit without a known zone. ZoneEntry finds no entry for it, so it reads the fallback
// and takes no armour into account.
constexpr std::int32_t kZoneUnknown = -1;
constexpr std::int32_t kCharacterFiringDamageOrdinary = 0;
// Record fields that the firing reads by number.
constexpr std::int32_t kFieldDamageToPlayerPercent = 19;
// A percentage: 100 leaves the damage as it is, 50 halves it.
constexpr std::int32_t kFieldReactionDamagePercent = 46;
// The shooter's object flag that lets its shots alert listeners, and the
// listener's second-word bit that keeps it deaf.
constexpr std::uint32_t kFlagShotsAlert = 0x1000;
constexpr std::uint32_t kRuntimeDeaf = 0x1;

// Sums what all pellets of one shot do to one character, so that the damage is dealt once per
// character and not once per pellet.
struct DamagedTarget
{
    Character* character;
    float damage;
    // Set as soon as one of the player's pellets that counted hit the head; it decides the damage
    // type for the whole sum.
    bool head;
};

// Entry z of a record's 16.16 array; a zone the array does not hold reads
// fallback.
float ZoneEntry(const float* values, std::int32_t count, std::int32_t zone, float fallback)
{
    return values && zone >= 0 && zone < count ? values[zone] : fallback;
}

// A character without a record reads 0, which as a percentage takes the scaled damage down to
// zero.
std::int32_t RecordWord(const Character* character, std::int32_t field)
{
    const auto* record = static_cast<const Structs::Character*>(const_cast<Character*>(character)->GetDescriptor());
    return record ? record->Word(field) : 0;
}

// Armour of a zone in percent. A missing record or an unknown zone reads 0, so the pellet passes
// on at full strength.
float ZoneArmour(Character* character, std::int32_t zone)
{
    const auto* record = static_cast<const Structs::Character*>(character->GetDescriptor());
    return record ? ZoneEntry(record->list13, record->list13Count, zone, 0.0f) : 0.0f;
}

} // namespace

// Runs one shot in a fixed order: kicks and sound, then launchers, which return early, then the
// alert, the pellets, the damage and the rays. Pellets only gather damage in a table; nobody is
// hurt until all of them are resolved. The weapon may be null, in which case the shot falls back
// to one pellet, neutral factors and a plain muzzle flash.
void Character::FireWeapon(std::int32_t soundId, bool loopSound)
{
    Weapon* weapon = GetCurrentWeapon();
    const Structs::Weapon* record = weapon ? &weapon->GetWeaponDescriptor() : nullptr;
    const bool player = IsPlayer();
    const bool match = IsInMultiplayerGame();

    hasFired = 1;

    // The first-person view's kick, once per firing phase.
    if (player && weapon && fpArms && !fpArms->swayFiring && pendingAction == kSwitchingWeaponAction) {
        float a1 = static_cast<float>(record->cameraKickA1);
        float a2 = static_cast<float>(record->cameraKickA2);
        float b1 = static_cast<float>(record->cameraKickB1);
        float b2 = static_cast<float>(record->cameraKickB2);
        // Down the sights the kicks shrink or grow by the record's percentages: a kick of 8 with a
        // scale of 50 becomes 4.
        if (IsAimingDownSights()) {
            const float scaleA = static_cast<float>(record->cameraKickScaleA) * 0.01f;
            const float scaleB = static_cast<float>(record->cameraKickScaleB) * 0.01f;
            a1 *= scaleA;
            a2 *= scaleA;
            b1 *= scaleB;
            b2 *= scaleB;
        }
        fpArms->StartRecoilSway(a1, a2, b1, b2, record->cameraKickDuration / 2, record->cameraKickMode);
    }

    if (soundId != -1) {
        // Single shots take turns on the emitters, so a new shot does not cut off the one before
        // it. The player has three, so shots 0, 1, 2, 3 use emitters 0, 1, 2, 0; others have two.
        tymp::EmitterHandle& emitter = sounds[fireSoundIndex % (player ? 3 : 2)];
        tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
        SoundManager* soundManager = SoundManager::s_instance;
        const float at[3] = {m_position.X, m_position.Y, m_position.Z};
        // The player's own shot passes no position; everyone else's passes the place where the
        // shooter stands.
        const float* position = player ? nullptr : at;
        const bool playing = engine && emitter.IsValid() && engine->IsPlaying(emitter);
        // A loop that is already playing is left alone. Anything else fades out what the emitter
        // still holds and starts anew.
        if (!loopSound || !playing) {
            if (engine && emitter.IsValid())
                engine->Stop(emitter, kFireSoundFadeSeconds);
            if (soundManager)
                soundManager->PlaySoundEx(soundId, position, loopSound, 1.0f, 1.0f, -1, false, &emitter, -1, -1.0f,
                                          -1.0f, nullptr, -1, nullptr);
        }
        // The index stays put for a loop, so the next call finds the same emitter and can see that
        // it is still playing.
        if (loopSound)
            fireLoopSoundActive = 1;
        else
            ++fireSoundIndex;
    }

    if (player && m_world) {
        // The mission's statistics count the shots too, for its
        // debriefing's accuracy.
        if (weapon && !weapon->IsLauncher() && !weapon->IsLauncherAlt()) {
            // Launcher shots are left out here, and they return before the hit count further down,
            // so they do not touch the accuracy at all.
            ++m_world->m_shotsFired;
            ++m_world->m_missionStats.m_shots;
        }
        if (weapon) {
            weapon->ComputeShotCone(recoilKickYaw, recoilKickPitch);
            // Upward kicks are negative. With -0.33 gathered and a new kick of -0.03 the sum of
            // -0.36 passes the limit, so it is held at about -0.349 and this shot's kick is
            // dropped whole, not cut to the remainder. RecoverRecoil brings the sum back towards
            // zero.
            recoilPitchAccum += recoilKickPitch;
            if (recoilPitchAccum < kRecoilPitchLimit) {
                recoilPitchAccum = kRecoilPitchLimit;
                recoilKickPitch = 0.0f;
            }
            // An id the mask has no bit for marks nothing.
            if (record->weaponId >= 0 && record->weaponId < 32)
                m_world->m_usedWeaponsMask |= 1u << record->weaponId;
        }
    }

    if (weapon && weapon->IsLauncher()) {
        // A launcher leaves the damage to the object it spawns: the return below skips the alert,
        // the pellets and the rays. OnShot has to be called here because the common call further
        // down is not reached.
        weapon->OnShot();
        SpawnOwnedObject(weapon->GetProjectileMetatype());
        if (player)
            weapon->StartScopeTransition(false);
        return;
    }
    if (weapon && weapon->IsLauncherAlt()) {
        weapon->OnShot();
        LaunchGrenade(weapon->GetProjectileMetatype());
        return;
    }

    // A soldier turned away from its aim does not hit what it aims at.
    Character* savedTarget = nullptr;
    // Only a computer's humanoid on its own feet is tested; one attached to a parent or mounted on
    // a turret keeps its target whatever its body's angle.
    if (!player && !m_attachParent && IsHumanoid() && !mountedOnTurret &&
        std::fabs(Application::GetAngleDelta(m_rotation.Y, bodyYaw)) > kBlindShotAngle) {
        // The target is only put aside for this shot and comes back at the end of the method, so a
        // new return in between would lose it.
        savedTarget = target;
        target = nullptr;
    }

    // A shooter without a weapon counts as not silenced.
    if ((!weapon || !weapon->IsSilenced()) && threatWeight > 0 && (m_flags & kFlagShotsAlert))
        AlertListenersToShot();

    Hud* hud = Gameplay::s_instance ? Gameplay::s_instance->m_hud : nullptr;
    std::int32_t pellets = 1;
    if (player) {
        // The reticle's targets are brought up to date once, before the pellets are resolved
        // against them.
        if (hud)
            hud->UpdateReticleTargets();
        // A count of 0 or less still fires one pellet, and the upper bound keeps k inside the
        // shot's per-pellet tables. Computers keep the single pellet set above.
        pellets = std::clamp(record ? record->pelletCount : 1, 1, kCharacterFiringMaxPellets);
    }
    float baseDamage = GetShotDamage();
    if (!player && pendingReaction == kReactionDamageScaled)
        baseDamage *= static_cast<float>(RecordWord(this, kFieldReactionDamagePercent)) * 0.01f;
    // The share of its strength a pellet needs to fly on to the next target. The cap of 1 matters:
    // an unarmoured target leaves pierce at 1 and so does not stop a pellet.
    const float penetration =
        record ? std::clamp(static_cast<float>(record->penetrationThreshold) * 0.01f, 0.0f, 1.0f) : 1.0f;

    ShotRecord shot;
    shot.pellets = pellets;
    DamagedTarget damaged[kMaxDamagedTargets] = {};
    std::int32_t damagedCount = 0;
    // One flag for the whole shot, not one per pellet: after the first hit later pellets no longer
    // hide the hit marker, and the mission counts at most one hit a shot.
    bool anyReticleHit = false;

    for (std::int32_t k = 0; k < pellets; ++k) {
        // What the pellet hits, and in which zone (0 head, 1 body, 2 legs,
        // -1 not known for a computer's shot).
        Hud::ShotHit hits[Hud::kReticleHitCount] = {};
        std::int32_t hitCount = 0;
        bool humanoidHit = false;
        bool pelletHasList = false;
        if (player) {
            // The HUD decides the player's pellets on screen; without one
            // the pellet stays on the screen's origin and hits nothing.
            if (hud)
                hitCount = hud->ResolveShot(hits, &shot.points[k]);
            if (hitCount > 0)
                anyReticleHit = true;
            if (!anyReticleHit && hud)
                hud->HideHitMarker();
            AchievementsManager::singleton()->CheckMultiHit(hitCount);
            if (hitCount > 0) {
                for (std::int32_t i = 0; i < hitCount; ++i)
                    if (Character* c = hits[i].object ? hits[i].object->AsCharacter() : nullptr; c && c->IsHumanoid())
                        c->reticleHitZone = hits[i].kind;
                pelletHasList = true;
            }
            shot.lastTarget = nullptr;
        } else if (WillShotHit()) {
            anyReticleHit = true;
            if (target && target->IsCharacterOrVehicle()) {
                Character* c = target;
                hits[0] = {c, kZoneUnknown};
                hitCount = 1;
                // The player as target is left out, so a hit on the player is recorded below as
                // kPelletHitOther and leaves no last target.
                humanoidHit = c->IsHumanoid() && !c->IsPlayer();
                c->reticleHitZone = kZoneUnknown;
                pelletHasList = true;
            }
        }

        if (pelletHasList) {
            // What is left of this pellet's strength, starting in full for each pellet and falling
            // with the armour it goes through.
            float pierce = 1.0f;
            for (std::int32_t i = 0; i < hitCount; ++i) {
                Character* c = hits[i].object ? hits[i].object->AsCharacter() : nullptr;
                // An object that is not a character takes no damage from this loop and does not
                // stop the pellet.
                if (!c)
                    continue;
                const std::int32_t zone = hits[i].kind;
                float damage = baseDamage;
                if (player) {
                    if (zone == kZoneUnknown) {
                        damage = (weapon ? weapon->GetDistanceFactor(c) : 1.0f) * baseDamage * pierce;
                    } else {
                        c->damagedZone = zone;
                        const float factor =
                            record ? ZoneEntry(record->hitZoneDamageFactors, record->hitZoneDamageFactorCount, zone,
                                               1.0f)
                                   : 1.0f;
                        // The zone scales the damage: 40 with a head factor of 2.5 gives 100. The
                        // target's head perk below sets it back to 40.
                        damage = baseDamage * factor;
                        if (match && zone == kCharacterFiringZoneHead && c->perks.HasPerk(kPerkHeadArmour))
                            damage = baseDamage;
                        if (match && perks.HasPerk(kPerkDamageBonus)) {
                            vector3df toTarget = c->m_position - m_position;
                            toTarget.normalize();
                            // A positive product means that the target faces away from the
                            // shooter, so the bonus goes to head hits and to hits from behind. A
                            // perk value of 20 multiplies the damage by 1.2.
                            if (zone == kCharacterFiringZoneHead || c->GetForwardVector().dotProduct(toTarget) > 0.0f)
                                damage *= 1.0f + 0.01f * static_cast<float>(GetPerkValue(kPerkDamageBonus, 0));
                        }
                        if (weapon) {
                            damage *= weapon->GetDistanceFactor(c);
                            if (zone == kCharacterFiringZoneBody && c->IsHumanoid())
                                damage *= weapon->GetRearHitFactor(c);
                        }
                        damage *= pierce;
                    }
                    shot.headHit = zone == kCharacterFiringZoneHead;
                    if (c->IsHumanoid())
                        humanoidHit = true;
                }

                float chance = 100.0f;
                // A computer's hit counts by how aware it is of the target: awareness 2 gives 100
                // percent, 1 gives 50 and 0 gives none. In other cases the chance stays at 100.
                if (!player && awarenessManager && c->IsHumanoid())
                    chance = 100.0f - 50.0f * static_cast<float>(2 - GetAwarenessOf(c));
                // Outside a match the shooter's record can soften hits on a player with
                // lowHealthHint set, but never below 1 point: 30 at 50 percent becomes 15, and 1
                // stays 1.
                if (!match && c->IsPlayer() && c->lowHealthHint)
                    damage = std::max(
                        damage * static_cast<float>(RecordWord(this, kFieldDamageToPlayerPercent)) * 0.01f, 1.0f);

                if (static_cast<float>(GameRandom::Next() % 100) < chance) {
                    DamagedTarget* slot = nullptr;
                    for (std::int32_t j = 0; j < damagedCount; ++j)
                        if (damaged[j].character == c)
                            slot = &damaged[j];
                    if (slot) {
                        // Several pellets on one character add up: three of 10 deal 30 in a single
                        // blow.
                        slot->damage += damage;
                        if (player && shot.headHit)
                            slot->head = true;
                    } else if (damagedCount < kMaxDamagedTargets) {
                        // Lowered only after this character's own damage was worked out, so armour
                        // weakens what the pellet does further on. Armour of 30 leaves 0.7 of the
                        // strength.
                        if (player)
                            pierce *= 1.0f - 0.01f * ZoneArmour(c, zone);
                        damaged[damagedCount++] = {c, damage, shot.headHit};
                    }
                }
                shot.lastTarget = c;
                // With a threshold of 0.6 a pellet at 0.7 flies on; a second armour of 30 brings
                // it to 0.49 and it stops there.
                if (penetration > pierce)
                    break;
            }
        }

        // A hit on a humanoid keeps lastTarget for the rays; any other outcome clears it below.
        if (humanoidHit) {
            if (shot.headHit)
                shot.hitKinds[k] = kPelletHitHead;
            else if (anyReticleHit)
                shot.hitKinds[k] = kPelletHitBody;
            continue;
        }
        shot.lastTarget = nullptr;
        if (anyReticleHit)
            shot.hitKinds[k] = kPelletHitOther;
    }

    if (player && anyReticleHit && m_world) {
        ++m_world->m_shotsHit;
        ++m_world->m_missionStats.m_hits;
        const std::int32_t weaponId = record ? record->weaponId : -1;
        // A hit with a different weapon than the last one ends the streak.
        if (m_world->m_lastHitWeaponId != weaponId)
            m_world->m_hitStreak = 0;
        m_world->m_lastHitWeaponId = weaponId;
    }

    if (weapon)
        weapon->OnShot();
    else
        ShowMuzzleFlash();

    for (std::int32_t i = 0; i < damagedCount; ++i) {
        Character* c = damaged[i].character;
        if (player && hud && (c->characterFlags & kCharacterBleeds))
            hud->ShowHitMarker();
        // The player who is hit sees where the shot came from, even if DamageHealth then reports
        // nothing.
        if (c->IsPlayer() && !c->inCutscene && hud) {
            const float angle = hud->GetDirectionAngle(m_position);
            hud->StartAimTimer();
            if (c->fpArms)
                c->fpArms->StartDirectionalCameraShake(0, 1.0f, angle);
        }
        // A head hit becomes a headshot only if the weapon's record allows it; otherwise the
        // summed damage is dealt as ordinary.
        const std::int32_t type =
            damaged[i].head && record && record->headshotKills != 0 ? kDamageHeadshot : kCharacterFiringDamageOrdinary;
        // The test is on the shooter, not on the target. For such a shooter the hit marker and the
        // shake still run, but no damage is dealt from here.
        if (IsLivingHumanPlayer())
            continue;
        // What follows, from dropping the target to the kill reactions, runs only if DamageHealth
        // returns true.
        if (!c->DamageHealth(this, damaged[i].damage, type, true))
            continue;
        SetShootTarget(nullptr);
        lostTarget = nullptr;
        if (player && fpArms && weapon && !weapon->IsSpecialClass())
            fpArms->OnKill(c, false);
        if (type == kDamageHeadshot)
            AchievementsManager::singleton()->AddModeCount(match);
    }

    FireShotRays(shot, weapon);

    if (savedTarget)
        target = savedTarget;
}

// Goes through the manager's listeners and tells each living, hearing humanoid that is not on the
// shooter's side about the shot. Players and the shooter are passed over.
void Character::AlertListenersToShot()
{
    CharacterManager* manager = m_world ? m_world->m_characterManager : nullptr;
    if (!manager)
        return;
    const std::int32_t side = GetRecordSide(this);
    const vector3df origin = IsHumanoid() ? GetEyePosition() : m_position;
    Character* const* listeners = manager->GetListeners();
    for (std::int32_t i = 0; i < CharacterManager::kMaxListeners; ++i) {
        Character* listener = listeners[i];
        if (!listener || listener == this || listener->IsPlayer())
            continue;
        // Sharing the shooter's side excuses a listener only if it is not a living enemy
        // character.
        if (!listener->IsLivingEnemyCharacter() && GetRecordSide(listener) == side)
            continue;
        if ((listener->m_runtimeFlags & kRuntimeDeaf) || !listener->IsHumanoid() || listener->health <= 0.0f)
            continue;
        const float distanceSq = m_position.getDistanceFromSQ(listener->m_position);
        if (!listener->heardNoise) {
            listener->HearNoise(origin, distanceSq, 0);
        } else {
            if (listener->awarenessManager)
                listener->awarenessManager->SetAlertTimer(kListenerCalmDownMs);
            if (listener->alertLevel <= 1) {
                // Cleared first, so that HearNoise runs with the flag as it stands for a first
                // noise.
                listener->heardNoise = 0;
                listener->HearNoise(m_position, distanceSq, 0);
            }
        }
        // An object the listener has already detected is not replaced by the shooter.
        if (!listener->detectedObject)
            listener->detectedObject = this;
    }
}
