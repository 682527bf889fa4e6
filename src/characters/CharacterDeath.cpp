// The character's death: the player's death bookkeeping and death camera,
// the campaign's kill credits, the killer's credit and the match events, the
// choice of the death animation, what the body lets go of, and the weapon a
// dead soldier drops.

#include "characters/Character.h"

#include <cmath>
#include <cstdint>

#include "hud/Hud.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/CoverZone.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "random/GameRandom.h"
#include "records/Weapon.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "progression/AchievementsManager.h"
#include "weapons/Grenade.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/Rocket.h"
#include "weapons/Weapon.h"
#include "world/GameModes.h"
#include "world/World.h"
#include "weapons/ThrownKinds.h"

namespace {

// Carries out a character's death in one pass, from bookkeeping and rewards to the body itself.
// OnDeath zeroes the health, pays and reports the kill, picks the death animation, lets go of
// turret, cover and held object, and last takes a humanoid's physics object out of the world. The
// order matters: the animation choice reads the last damage's fields, which ResetCombatState
// clears afterwards, so new code that needs them belongs before that call. A null killer is
// allowed throughout. DropWeaponOnDeath is reached only with a killer, outside matches, and throws
// the soldier's weapon as a pooled object.
constexpr std::int32_t kSourceGrenade = 1;

constexpr std::int32_t kCreditsKill = 50;
constexpr std::int32_t kCreditsHeadshot = 75;
constexpr std::int32_t kHudControlDeath = 2;

// Death kinds.
constexpr std::int32_t kDeathDefault = 1;
constexpr std::int32_t kDeathMedium = 2;
constexpr std::int32_t kDeathStrong = 3;
constexpr std::int32_t kDeathHeadshot = 4;
constexpr std::int32_t kDeathAgainstWall = 5;
constexpr std::int32_t kDeathOverLedge = 6;
constexpr std::int32_t kDeathScripted = 7;
// Both limits are compared with a strict greater-than: exactly 80 damage falls into the medium
// range, and exactly 30 keeps the default kind.
constexpr float kStrongDeathDamage = 80.0f;
constexpr float kMediumDeathDamage = 30.0f;

constexpr std::int32_t kMetatypeWeaponDrop = 2631;
constexpr std::int32_t kMetatypeDeathGrenade = 1680;
constexpr std::int32_t kPerkDeathGrenade = 25;
// The draw is compared with less-or-equal, so the remainders 0 to 49 pass, which is 50 of 100.
constexpr std::int32_t kWeaponDropChance = 49;
constexpr float kWeaponDropSpeed = 300.0f;
constexpr std::int32_t kDropFuseMs = 0;

constexpr std::int32_t kSoundPlayerDeath = 6807;
constexpr std::int32_t kSoundAllyDeath = 7255;
constexpr std::int32_t kSoundPlayerKill = 7390;
constexpr std::int32_t kSoundEnemyDeath = 7291;

// Match events of the World.
constexpr std::int32_t kEventFlagCarrierDied = 9;
constexpr std::int32_t kEventVIPDied = 13;
constexpr std::int32_t kEventVIPKill = 14;

constexpr std::uint32_t kFlagBusy = GameObject::kFlagRoomActivator;

// The character a killer stands for: a grenade's thrower, a rocket's
// shooter, else the killer itself.
GameObject* CreditedKiller(GameObject* killer)
{
    // A projectile is traced back first, so that OnDeath can compare the result directly with the
    // main character when it pays credits.
    if (GameObject* thrower = Character::GetGrenadeThrower(killer))
        return thrower;
    if (GameObject* shooter = Character::GetRocketShooter(killer))
        return shooter;
    return killer;
}

// The kill signature of the character's player record on the HUD, unless
// one of its text, picture and sound is not known yet (-1).
void ShowKillSignature(WorldSynchronizer* synchronizer, Hud* hud, Character* owner)
{
    if (!synchronizer || !hud || !owner)
        return;
    const std::int32_t text = synchronizer->GetPlayerKillSignatureText(owner);
    const std::int32_t picture = synchronizer->GetPlayerKillSignaturePicture(owner);
    const std::int32_t sound = synchronizer->GetPlayerKillSignatureSound(owner);
    if (text == -1 || picture == -1 || sound == -1)
        return;
    hud->StartKillSignature(text, synchronizer->GetPlayerKillSignatureBackground(owner), sound, picture, owner, true);
}

} // namespace

void Character::OnDeath(GameObject* killer, float damage, std::int32_t type, bool scripted)
{
    const bool player = IsPlayer();
    const bool match = IsInMultiplayerGame();
    const bool humanoid = IsHumanoid();
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    const bool server = synchronizer && WorldSynchronizer::IsServer();
    const std::int32_t mode = World::GetGameMode();
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* profile = settings ? settings->GetProfile() : nullptr;
    Hud* hud = Gameplay::CurrentHud();
    // Null for a missing killer and also for a projectile, so the branches below that need a
    // living or driven killer test this pointer and not the raw one.
    Character* killerCharacter = killer && killer->IsCharacterOrVehicle() ? killer->AsCharacter() : nullptr;

    // 1. The player's death is counted.
    if (player) {
        AchievementsManager::singleton()->SetMissionFlagD();
        if (hud)
            hud->HideControl(kHudControlDeath);
        if (m_world)
            ++m_world->m_missionStats.m_totalDeaths;
        if (PlayerProfileLocal* local = settings ? settings->GetLocalProfile() : nullptr)
            local->ShortenTimedBoost();
        // A missing weapon or record counts like field46 being zero: the weapon animation is reset
        // in these cases and left alone otherwise.
        if (IsAimingDownSights()) {
            const Weapon* weapon = GetCurrentWeapon();
            const Structs::Weapon* record = weapon ? weapon->GetBaseDescriptor() : nullptr;
            if (!record || record->field46 == 0)
                ResetWeaponAnimation();
        }
        if (!match && m_world && IsInChapterWithHintFlag())
            m_world->m_missionStats.m_outsideChapter8 = 0;
        if (match && hud && perks.HasPerk(kPerkTimedHealth) && perkHealthTime > 0)
            hud->ShowPerkPrivilege(false);
    }

    // 2, 3.
    health = 0.0f;
    // Replaces the place of the last hit by the place where the character stands now; section 11
    // carries this value over the reset.
    lastDamagePosition = m_position;

    // 4. The campaign pays for the player's kills of enemies.
    GameObject* main = m_world ? m_world->m_mainCharacter : nullptr;
    // A non-null main implies a non-null m_world, which is why the world is used below without
    // another test. The main character's own death pays nothing.
    if (!synchronizer && killer && !scripted && (humanoid || m_type == kTypeVehicle) && main && main != this) {
        Character* mainCharacter = main->AsCharacter();
        const bool enemy = mainCharacter && mainCharacter->IsEnemyOf(this);
        if (enemy && CreditedKiller(killer) == main && profile) {
            std::int32_t credits = type == kDamageHeadshot ? kCreditsHeadshot : kCreditsKill;
            // The scaled sum is cut to a whole number: a headshot's 75 credits at a scale of 1.5
            // give 112.5, paid as 112.
            if (!m_world->IsMultiplayer())
                credits = static_cast<std::int32_t>(static_cast<float>(credits) * m_world->m_creditScale);
            profile->AddCredits(credits);
        }
    }

    // 5. The server tells the World of a flag carrier's death.
    if (server && m_world && GetCarriedFlag())
        m_world->HandleMultiplayerEvent(this, kEventFlagCarrierDied, killer);

    // 6. What the others hear.
    if (!player && humanoid && m_world) {
        GameObject* ally = main ? m_world->GetNearestAlly(main) : nullptr;
        Character* allyCharacter = ally ? ally->AsCharacter() : nullptr;
        // The sounds come from the ally nearest to the main character, at its eyes if it has a
        // head bone and otherwise at its position. Without such an ally a null place is passed,
        // and the fallback to this character's position is not used.
        const vector3df at = allyCharacter && allyCharacter->headBone ? allyCharacter->GetEyePosition()
                             : ally                                    ? ally->m_position
                                                                       : m_position;
        const vector3df* where = ally ? &at : nullptr;
        if (IsLivingAllyCharacter() || GetRecordSide(this) == 1) {
            PlaySound(kSoundAllyDeath, 0, 0, 0, 1.0f, nullptr, nullptr, where);
        } else {
            // The kill sound is played in addition to the enemy's death sound, and only when the
            // killer object is the main character itself.
            if (killer && killer == main)
                PlaySound(kSoundPlayerKill, 0, 0, 0, 1.0f, nullptr, nullptr, where);
            PlaySound(kSoundEnemyDeath, 0, 0, 0, 1.0f, nullptr, nullptr, where);
        }
        if (match && killer && killer->IsPlayer())
            ShowKillSignature(synchronizer, hud, this);
    }

    // 7. The player's own death shows who killed it, and stops its sprint
    // and its blinding.
    if (player) {
        // The reverse of the case above: there a player killer sees the victim's signature, here
        // the dead player sees its killer's. A suicide shows none.
        if (match && killerCharacter && killerCharacter != this)
            ShowKillSignature(synchronizer, hud, killerCharacter);
        SetSprinting(false);
        sprintRecovery = 0;
        sprintRequested = 0;
        sprintHeld = 0;
        // The post effect is stopped only while one of the two timers runs, and both are zeroed
        // together so that neither outlives the effect.
        if (flashTime > 0 || stunTime > 0) {
            if (Gameplay* gameplay = Gameplay::s_instance)
                gameplay->StopPostEffect();
            flashTime = 0;
            stunTime = 0;
        }
    }

    // 8. The killer's side is credited.
    if (killer)
        CreditKill(killer, this, type == kDamageHeadshot, type, 0);

    // 10. The death animation.
    if (humanoid) {
        // The default goes in first, so a humanoid has a kind even when no branch below applies,
        // for example 20 damage to the body in the open.
        RaiseDeathKind(kDeathDefault);
        // The order of the chain is the priority: wall, scripted, headshot, then damage. The
        // mission's headshot count therefore rises only for a headshot that was not taken by the
        // wall case.
        if (FaceWallForDeath(killer)) {
            RaiseDeathKind(kDeathAgainstWall);
        } else if (type == kDamageScriptedDeath) {
            RaiseDeathKind(kDeathScripted);
        } else if (type == kDamageHeadshot) {
            RaiseDeathKind(kDeathHeadshot);
            if (killer && killer->IsPlayer() && m_world)
                m_world->m_missionStats.AddHeadshot();
        } else if (damage > kStrongDeathDamage) {
            // The knife shares the grenade's damage kind, so the killer's last thrown metatype
            // tells a blast from a blade.
            const bool grenadeDeath = lastDamageKind == kSourceGrenade && killerCharacter &&
                                      killerCharacter->lastGrenadeMetatype != weapons::kMetatypeThrowingKnife;
            // Above 80 damage the killer decides. A humanoid's kill is medium in the campaign; in
            // a match it is strong for a real grenade, medium for anything that is not of the
            // grenade kind, and stays at the default for the knife.
            if (killerCharacter && killerCharacter->IsHumanoid()) {
                if (!match)
                    RaiseDeathKind(kDeathMedium);
                else if (lastDamageKind != kSourceGrenade)
                    RaiseDeathKind(kDeathMedium);
                else if (grenadeDeath)
                    RaiseDeathKind(kDeathStrong);
            } else if (!match) {
                // A missing killer passes this test too, so 100 damage without a killer gives the
                // strong death in the campaign.
                if (!(killer && killer->m_metatype == weapons::kMetatypeThrowingKnife))
                    RaiseDeathKind(kDeathStrong);
            } else if (grenadeDeath) {
                RaiseDeathKind(kDeathStrong);
            }
        } else if (damage > kMediumDeathDamage) {
            RaiseDeathKind(kDeathMedium);
        }
        vector3df ledge;
        // The ledge is tested after the chain and for non-players only. A headshot must also draw
        // 51 to 99, and FindLedgeFall comes last, so it is called only when the cheaper conditions
        // hold.
        if (!crouched && (type != kDamageHeadshot || GameRandom::Next() % 100 > 50) && !player && FindLedgeFall(ledge))
            RaiseDeathKind(kDeathOverLedge);
    }

    // 11. What the body let go of.
    if (mountedOnTurret) {
        pendingAction = 0;
        // A player stays mounted while the world reports the main character's item in use; anyone
        // else leaves the turret at once.
        if (!player || !(m_world && m_world->IsMainCharacterItemInUse())) {
            ExitTurret(homeTurret, true, false);
            LeaveMountedWeapon(0);
        }
    }
    if (coverZone) {
        // The zone has to be told before the pointer is cleared, because the pointer is the way to
        // reach it.
        coverZone->RemoveOccupant(this);
        coverZone = nullptr;
        lineFollowing = 0;
    }
    // The reset clears the last damage's records, but a dead player's
    // network state says where it fell until its next life: the place
    // survives the reset, or every peer's copy of the dead player would be
    // drawn toward the level's origin.
    const vector3df fell = lastDamagePosition;
    ResetCombatState();
    lastDamagePosition = fell;

    // 12. The player's death in slow motion, and who killed it.
    if (player) {
        slowMotionTime = kHitSlowMotionMs;
        crouched = 0;
        if (m_world)
            m_world->SetTargetTimeScale(kHitSlowMotionScale);
        PlaySound(kSoundPlayerDeath, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
        if (killer && killer != this) {
            // A projectile is replaced by its owner if that is a character or vehicle. With
            // neither, the killer fields are left untouched.
            GameObject* seen = killer->IsCharacterOrVehicle()                              ? killer
                               : killer->m_owner && killer->m_owner->IsCharacterOrVehicle() ? killer->m_owner
                                                                                            : nullptr;
            if (seen) {
                killerKnown = 1;
                // The parameter hides the field of the same name, hence the explicit this. The
                // position is stored separately, as it was at the moment of death.
                this->killer = seen;
                killerPosition = seen->m_position;
            }
        }
    }

    // 13. A dead soldier may throw its weapon away.
    if (!match && !player && killer && GameRandom::Next() % 100 <= kWeaponDropChance)
        DropWeaponOnDeath(killer);

    // 14.
    StopSlide();
    if (match) {
        if (perks.HasPerk(kPerkDeathGrenade))
            DropLiveGrenade(kMetatypeDeathGrenade);
        if (server && m_world) {
            // A VIP's own death goes before a VIP's kill, so when one VIP kills another only the
            // first event is sent.
            if (mode == gamemodes::kModeVIP) {
                if (IsVIP())
                    m_world->HandleMultiplayerEvent(this, kEventVIPDied, killer);
                else if (humanoid && killerCharacter && killerCharacter->IsVIP())
                    m_world->HandleMultiplayerEvent(this, kEventVIPKill, killer);
            }
        }
    }

    // 15. The held object, the busy mark and the body.
    if (heldObject && heldObject->m_metatype == weapons::kMetatypeThrowingKnife)
        heldObject->Deactivate(0);
    else
        DropHeldObjectAndEndAction();
    // The mark is cleared only if the object did not start with it; one set in the initial flags
    // survives the death.
    if (!(m_initialFlags & kFlagBusy))
        m_flags &= ~kFlagBusy;
    if (humanoid && m_physicsObject)
        m_physicsObject->RemoveFromWorld();
    // Undoes the registration made by TagPlayer while the tag's time is still running.
    if (synchronizer && humanoid && tagTimer >= 1)
        synchronizer->RemoveTaggedPlayer(this);
}

// Needs a non-null killer, which the caller checks. Without a current weapon, a world or a free
// drop object nothing happens and the weapon stays where it is.
void Character::DropWeaponOnDeath(GameObject* killer)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon || !m_world)
        return;
    // The cast gives null both for an empty pool and for an object that is not a Grenade, so one
    // test covers both.
    auto* drop = dynamic_cast<Grenade*>(m_world->GetFreeObjectOfMetatype(kMetatypeWeaponDrop));
    if (!drop)
        return;
    drop->SetPosition(weapon->m_position);
    drop->Reset();
    drop->UpdateRoom(0);
    weapon->AttachToObject(drop, nullptr);
    vector3df away = m_position - killer->m_position;
    away.Y = 0.0f;
    // A killer straight above or below leaves a zero vector, which cannot be normalized; the
    // weapon then goes straight up.
    if (away.getLengthSQ() > 0.0f)
        away.normalize();
    // The vertical part of away is zero, so the upward speed is always 300. With the body 4 along
    // X and 3 along Z from the killer, the direction is (0.8, 0, 0.6) and the throw (240, 300,
    // 180).
    drop->Throw(this, vector3df(away.X * kWeaponDropSpeed, away.Y * kWeaponDropSpeed + kWeaponDropSpeed,
                                away.Z * kWeaponDropSpeed),
                kDropFuseMs);
    // The owner and the flag go together: DetachAll looks for owned objects only when the flag is
    // set.
    drop->m_owner = this;
    m_runtimeFlags |= kRuntimeIsOwner;
}
