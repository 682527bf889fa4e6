// The level scripts' actions on a character: the automaton's states and the
// scripts run numbered actions; the character answers the ids that concern
// characters (AI orders, cover, weapons and hand actions, health, reactions
// and deaths, cut-scenes, turrets, a few match hooks) and hands every other
// id, with its argument, to the game object's own actions.
//
// Script arguments are level data: every argument used as an index or a type
// is checked against its table, and an action whose argument does not fit is
// ignored with one level-2 line.

#include "characters/Character.h"

#include <cmath>

#include "ai/AIManager.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "level/SceneObject.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/CoverZone.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "progression/AchievementsManager.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "weapons/SpawnPoint.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

using CharacterRecord = Structs::Character;

// Radians per thousandth of a degree.
constexpr float kMilliDegree = 1.7453292e-05f;
// atan2 measures its angle from +x, so FacePoint takes a quarter turn off it to get a yaw that is
// 0 along +z.
constexpr float kCharacterActionsHalfPi = 1.5707964f;
// Written to the world's m_timerA when action 45 throws grenade type 1; the other types leave that
// timer alone.
constexpr std::int32_t kSecondGrenadeTimerMs = 2000;
constexpr std::int32_t kCoverSearchCooldownMs = 5000;
// Bit 12 of the first flag word: the character takes reactions.
constexpr std::uint32_t kFlagReactions = 0x1000;
// The counterpart of kFlagReactions in characterFlags. Actions 14, 15 and 87 change the two bits
// together, so a new action that touches one should touch the other.
constexpr std::uint32_t kCharacterReactions = 0x80;
// The cover zone kinds with their own peek and side rules.
constexpr std::int32_t kCoverKindLine = 3;
// The fall state's ledge bits and the state of a jump off a ledge.
constexpr std::uint32_t kFallLedgeBits = 0x60;
// Shares no bit with kFallLedgeBits, so once it is stored as the whole stance the ledge test in
// action 123 fails.
constexpr std::uint32_t kCharacterActionsFallJump = 0x80;
// Action 52's argument counts hand actions from this code.
constexpr std::int32_t kPendingActionOffset = 5;

// The event that starts the stealth-kill object for the character.
constexpr std::int32_t kStealthKillStart = 1;

const char* const kAddMPActionNoSynchronizer = "ERROR in SA_Script.AddMPAction : worldsynchronizer is NULL";
const char* const kAddMPActionNotCharacter = "ERROR in SA_Script.AddMPAction : last attacker is not a character";
const char* const kAddMPActionNoAttacker = "ERROR in SA_Script.AddMPAction : last attacker is NULL";

// A script argument outside its table: the action does nothing.
void RefuseArgument(std::int32_t action, const char* what, std::int32_t argument)
{
    // Logs only. The caller must still return by itself, before the argument reaches a table.
    AKLogger::Log(AKLP_GENERAL, 2, "script action %d ignored: %s %d out of range\n", action, what, argument);
}

// The type tag is checked before the static_cast, so a null pointer or an object of another kind
// gives null and callers need a single test.
CoverZone* AsCoverZone(GameObject* object)
{
    return object && object->m_type == GameObject::kTypeCoverZone ? static_cast<CoverZone*>(object) : nullptr;
}

} // namespace

// Compares before clearing, so a script event that ends one action cannot cancel a different one
// that has since become pending. Action 75 is the unconditional form.
void Character::EndPendingAction(std::int32_t code)
{
    if (pendingAction == code)
        pendingAction = 0;
}

void Character::ExecuteScriptAction(std::int32_t action, std::int32_t argument)
{
    World* world = m_world;
    // Null when there is no world, no main character, or one that is not a Character. Actions 2
    // and 3 then pass a null killer to OnDeath, and action 152 clears the detected object.
    Character* main = world ? dynamic_cast<Character*>(world->m_mainCharacter) : nullptr;
    // Read once, before the switch: it is the link on entry and does not follow a SetLinkedObject
    // call made inside a case. Code that needs the current link must ask again, as action 32 does.
    GameObject* linked = GetLinkedObject();
    const bool player = IsPlayer();

    switch (action) {
    case 0: return;
    case 2: {
        // The world's count rises in every kind of game, while the achievement tally below is kept
        // out of multiplayer.
        if (world)
            ++world->m_stealthKillCount;
        if (!Gameplay::IsMultiplayerGame(world))
            AchievementsManager::singleton()->AddTally();
        OnDeath(main, 1.0f, kDamageHeadshot, false);
        return;
    }
    case 3: OnDeath(main, 1.0f, 0, true); return;
    case 4:
        target = nullptr;
        lostTarget = nullptr;
        targetSearchSector = 0;
        return;
    case 5: fireReadyFlag = weaponReadyFlag = 0; return;
    case 6: heardNoise = 0; return;
    case 7: detectedObject = nullptr; return;
    case 8: ChooseTarget(argument); return;
    case 9: threatWeight = argument; return;
    // Second half of a pair: action 22 stores the linked character in scriptTarget and this one
    // makes it the shoot target. A null scriptTarget passes null on.
    case 11: SetShootTarget(scriptTarget ? scriptTarget->AsCharacter() : nullptr); return;
    case 13: ClearReaction(); return;
    case 14:
        // Both bits are saved before they are cleared. Run action 15 before another 14: a second
        // 14 would save the cleared bits, and 15 would then leave reactions off.
        savedObjectFlag = (m_flags & kFlagReactions) ? 1 : 0;
        savedCharacterFlag = (characterFlags & kCharacterReactions) ? 1 : 0;
        m_flags &= ~kFlagReactions;
        characterFlags &= ~kCharacterReactions;
        return;
    case 15:
        // Restores the saved state instead of simply switching reactions on, so a character that
        // took none before action 14 still takes none.
        m_flags = savedObjectFlag ? (m_flags | kFlagReactions) : (m_flags & ~kFlagReactions);
        characterFlags =
            savedCharacterFlag ? (characterFlags | kCharacterReactions) : (characterFlags & ~kCharacterReactions);
        return;
    case 16: ChooseCoverZone(); return;
    case 17:
        if (coverZone)
            coverZone->ShuffleOccupant(this);
        return;
    case 18: ChooseCoverSideFromZone(); return;
    case 19: SetLinkedObject(coverZone); return;
    case 20:
        if (coverZone)
            coverZone->RemoveOccupant(this);
        // The character leaves its present zone first. The link moves only if the alternate zone
        // exists and both claims on it succeed, tested in that order; otherwise the link stays as
        // it was.
        if (alternateCoverZone && TryTakeCoverZone(alternateCoverZone) && alternateCoverZone->TryOccupy(this))
            SetLinkedObject(alternateCoverZone);
        return;
    case 21:
        aiMode = 0;
        SetLinkedObject(detectedObject);
        return;
    case 22:
        if (linked && linked->AsCharacter())
            scriptTarget = linked;
        else
            AKLogger::LogGeneral("WARNING: Calling SetWantedShootTarget without a targetting a character");
        return;
    case 23: Crouch(false); return;
    case 24: StandUp(); return;
    case 25:
        // The player is left out here and in action 26, so scripts can put away and draw weapons
        // only for other characters.
        if (!player && GetCurrentWeapon())
            HolsterWeapon();
        return;
    case 26:
        if (player || GetCurrentWeapon())
            return;
        if (argument >= weaponCount) {
            RefuseArgument(action, "weapon slot", argument);
            return;
        }
        SelectWeapon(argument);
        return;
    case 27:
        DropWeaponPickup();
        if (!player)
            if (Weapon* weapon = GetCurrentWeapon())
                weapon->SetVisible(false);
        return;
    case 28:
        // The type tag guards the cast, since an owner need not be a spawn point. The spawn point
        // is told before the removal order is stamped with the world's time.
        if (m_owner && m_owner->m_type == kTypeSpawnPoint)
            static_cast<SpawnPoint*>(m_owner)->OnObjectGone(this);
        removalOrder = world ? world->m_time : 0;
        return;
    case 29: {
        const std::int32_t slots = coverZone ? coverZone->m_slotCount : 0;
        // -1 is accepted as no slot. A zone with 4 slots accepts -1 to 3; without a zone the count
        // is 0, so only -1 passes.
        if (argument < -1 || argument >= slots) {
            RefuseArgument(action, "cover slot", argument);
            return;
        }
        previousCoverSlot = coverSlot;
        coverSlot = argument;
        return;
    }
    case 30: ChooseCoverPeekMode(); return;
    case 31:
        if (coverZone)
            ChooseCoverExit();
        return;
    case 32:
        if (CoverZone* zone = coverZone) {
            // The zone is remembered as the previous one only if it contains the character, so a
            // zone that was chosen but never reached is not recorded.
            if (zone->ContainsObject(this))
                previousCoverZone = zone;
            zone->RemoveOccupant(this);
            // The link is cleared only while it still points at this zone; a link to some other
            // object survives leaving cover.
            if (GetLinkedObject() == zone)
                SetLinkedObject(nullptr);
            coverFlag = 0;
            coverZone = nullptr;
            lineFollowing = 0;
        }
        enemiesNear = 0;
        return;
    case 33: EndFall(); return;
    case 34:
        if (requestedCoverZone && requestedCoverZone->ContainsObject(this))
            requestedCoverZone = nullptr;
        return;
    case 35: incomingGrenade = nullptr; return;
    case 36: alternateCoverZone = AsCoverZone(linked); return;
    case 37:
        // Forgets the alternate zone once the link has moved on to something that is not cover.
        // With no link at all the alternate is kept.
        if (linked && !AsCoverZone(linked))
            alternateCoverZone = nullptr;
        return;
    case 38: pauseActive = 1; return;
    case 39: pauseTimer = pauseActive = 0; return;
    case 40:
        aiTimerCActive = 1;
        aiTimerC = GameRandom::Range(Field(CharacterRecord::kScriptTimerMin), Field(CharacterRecord::kScriptTimerMax));
        return;
    case 42:
        burstTimer = GameRandom::Range(Field(CharacterRecord::kBurstMin), Field(CharacterRecord::kBurstMax));
        return;
    case 43: StartReload(); return;
    case 44:
        // The player's arms play the switch to the slot given.
        if (player && (argument < 0 || argument >= weaponCount)) {
            RefuseArgument(action, "weapon slot", argument);
            return;
        }
        StartWeaponSwitch(argument);
        return;
    case 45:
        if (argument < 0 || argument >= kGrenadeTypes) {
            RefuseArgument(action, "grenade type", argument);
            return;
        }
        selectedGrenadeType = argument;
        // The timer is set before the throw starts, and only for type 1.
        if (argument == 1 && world)
            world->m_timerA = kSecondGrenadeTimerMs;
        StartGrenadeThrow(nullptr, -1);
        return;
    case 46: StartMelee(); return;
    case 47: StartStealthKill(); return;
    case 48:
        if (world && world->m_stealthKillObject) {
            // With first-person arms the arms get the link to the stealth-kill object, otherwise
            // the character itself does. StartStealthKill links the arms in the same way.
            GameObject* holder = fpArms ? static_cast<GameObject*>(fpArms) : this;
            holder->SetLinkedObject(world->m_stealthKillObject);
        }
        return;
    case 49:
        if (world && world->m_stealthKillObject)
            world->m_stealthKillObject->Trigger(this, kStealthKillStart, nullptr);
        return;
    case 51: StartWeaponCycle(true); return;
    case 52: {
        if (HasPendingAction())
            return;
        // The hand action codes run from 5 (seating) to 24.
        if (argument < 0 || argument > kActionExitTurret - kPendingActionOffset) {
            RefuseArgument(action, "hand action", argument);
            return;
        }
        pendingAction = argument + kPendingActionOffset;
        return;
    }
    case 53:
        // Only humanoids need a weapon in hand to fire; other characters fire without one.
        if (GetCurrentWeapon() || !IsHumanoid())
            FireWeapon(-1, false);
        return;
    case 54: ApplyMeleeHit(); return;
    case 55: RefillClip(argument); return;
    case 56: {
        // The chosen target counts only while the grab action is pending. In any other case -1
        // goes to CycleWeapon, and the range check lets it through.
        const std::int32_t index = pendingAction == kActionGrabWeapon ? weaponSwitchTarget : -1;
        if (index < -1 || index >= weaponCount) {
            RefuseArgument(action, "weapon index", index);
            return;
        }
        CycleWeapon(index);
        return;
    }
    case 57: TakeWeaponFromRack(); return;
    case 58: SwapGrenadeType(); return;
    case 59: SelectQueuedWeapon(); return;
    case 60: MountTurretWeapon(argument); return;
    case 61: LeaveMountedWeapon(argument); return;
    case 62: DropHeldObjectAndEndAction(); return;
    case 63: StartSlide(); return;
    case 64: EndPendingAction(2); return;
    case 65: EndSpecialActions(); return;
    case 66: EndPendingAction(4); return;
    case 67: FinishWeaponPickup(); return;
    case 68:
        EndPendingAction(kActionPickUpWeapon);
        // Cleared even when another action is pending and EndPendingAction did nothing, so an old
        // request cannot outlive its pickup. Actions 69 and 70 follow the same pattern.
        requestedWeaponIndex = -1;
        return;
    case 69:
        EndPendingAction(kActionPickup);
        queuedGrenadeType = -1;
        return;
    case 70:
        EndPendingAction(21);
        requestedWeaponIndex = -1;
        return;
    case 71: EndGrenadeAction(); return;
    case 72: EndPendingAction(kActionExitTurret); return;
    case 73:
        SnapToMountedTurret();
        // Only the player gets the exit prompt, and not while he is the world's main character
        // with an item in use.
        if (player && !(world && world->m_mainCharacter == this && m_itemInUse))
            if (Hud* hud = Gameplay::CurrentHud())
                hud->ShowControlByName("ExitTurret", 1);
        return;
    case 74:
        groundedFlag = 1;
        crouched = 1;
        StopSlide();
        SetSprinting(false);
        sprintRecovery = 0;
        sprintHeld = 0;
        sprinting = 0;
        return;
    case 75: pendingAction = 0; return;
    case 76: SetAlertLevel(argument, true); return;
    case 77:
        // A character that already has an awareness manager is left as it is, so running this
        // action again is harmless to its assignment.
        if (!awarenessManager && world && world->m_aiManager) {
            world->m_aiManager->AssignAwareness(this);
            world->m_aiManager->AssignController(this, false);
        }
        return;
    // Actions whose service the AI manager, the object framework and the
    // achievements do not offer yet: they are the character's ids all the
    // same, and do nothing.
    case 78:
    case 119:
    case 127:
    case 128: return;
    case 79: coverExitDisabled = argument > 0 ? 1 : 0; return;
    case 80:
        characterFlags = argument != 0 ? (characterFlags | kCharacterOwnSteering) : (characterFlags & ~kCharacterOwnSteering);
        return;
    case 82:
        if (linked) {
            RefreshMoveOrder();
            // The argument is in thousandths of a degree: 90000 gives about 1.5708, a quarter turn
            // in radians.
            m_turnSpeed = argument * kMilliDegree;
            m_turnTarget = linked;
        }
        return;
    case 83:
        m_turnSpeed = argument * kMilliDegree;
        // A nonzero rate turns gradually towards the detected object. Zero turns at once instead,
        // to the detected object or failing that to the noise; with neither, the yaw stays.
        if (argument != 0)
            m_turnTarget = detectedObject;
        else if (detectedObject)
            FacePoint(detectedObject->m_position);
        else if (heardNoise)
            FacePoint(noisePosition);
        return;
    case 84: lineFollowingAlt = 1; return;
    case 85: FollowCoverLine(); return;
    case 86: lineFollowing = 0; return;
    case 87:
        // Leaves last stand. Both reaction bits are switched on outright, not restored from what
        // action 14 saved, and weapon slot 0 is selected.
        lastStandTimer = 0;
        m_flags |= kFlagReactions;
        characterFlags |= kCharacterReactions;
        pendingReaction = 0;
        SelectWeapon(0);
        return;
    case 88: EnterLastStand(); return;
    case 89: lastStandChance = argument; return;
    case 91:
        if (target)
            FacePoint(target->m_position);
        return;
    case 92:
        if (linked)
            MoveToObject(linked);
        return;
    case 98: health = GetMaxHealth(false); return;
    case 101: {
        Character* victim = linked ? linked->AsCharacter() : nullptr;
        if (!victim)
            return;
        // Argument 0 means the character's own shot damage, not a hit of zero.
        const float damage = argument != 0 ? static_cast<float>(argument) : GetShotDamage();
        // When DamageHealth returns true, the current target and the lost one are both dropped, so
        // the character does not go on after this victim.
        if (victim->DamageHealth(this, damage, 0, false)) {
            ClearTarget();
            lostTarget = nullptr;
        }
        return;
    }
    case 103: {
        const float value = static_cast<float>(argument);
        // From health 80, argument 30 deals 50 damage, while argument 100 is stored directly. The
        // two drone types take the direct store in both directions, so for them DamageHealth does
        // not run.
        if (value < health && m_metatype != kMetatypeGroundDrone && m_metatype != kMetatypeHoverDrone) {
            // The difference is dealt as damage, so that death and the
            // reactions follow as for any other hit.
            DamageHealth(nullptr, health - value, kDamageScriptedTarget, false);
            return;
        }
        health = value;
        return;
    }
    case 104: {
        const float raised = health + static_cast<float>(argument);
        // Only the upper end is limited: with a base maximum of 100, health 90 and argument 30 end
        // at 100, not 120.
        health = raised > static_cast<float>(maxHealthBase) ? static_cast<float>(maxHealthBase) : raised;
        return;
    }
    case 105: fireWithoutTarget = argument != 0 ? 1 : 0; return;
    case 106:
        // The flag follows the argument even with no weapon in hand; the weapon only adds the
        // matching animation, which action 105 leaves out.
        fireWithoutTarget = argument != 0 ? 1 : 0;
        if (Weapon* weapon = GetCurrentWeapon()) {
            if (argument != 0)
                weapon->PlayShootAnimation();
            else
                weapon->PlayIdleAnimation();
        }
        return;
    case 107: suppressFire = 1; return;
    case 108: suppressFire = 0; return;
    case 109: fireReadyFlag = 0; return;
    case 111: InvestigateTarget(); return;
    case 112: moveOrderState = -1; return;
    case 113: coverFlag = 0; return;
    case 114: SetWeaponHand(argument); return;
    case 115: damageReactionChance = argument < 0 ? Field(CharacterRecord::kDamageReactionChance) : argument; return;
    // A negative argument brings back the chance from the character's record, which lets a script
    // undo an earlier override.
    case 116: LinkHomeTurret(); return;
    case 117:
        healOverTimeRate = argument;
        healOverTimeDelay = 0;
        return;
    case 118: healOverTimeRate = healOverTimeDelay = 0; return;
    case 120: coverSearchCooldown = kCoverSearchCooldownMs; return;
    // The object's velocity is in units per second already (the game
    // object's update derives it from the frame's displacement).
    case 121: StartAirborne(GameObject::m_velocity); return;
    // The achievements manager takes the script event on its creation.
    case 122: AchievementsManager::singleton(); return;
    case 123: {
        // Vertical speed is dropped. A velocity of (3, -2, 4) leaves a horizontal speed of 5,
        // which a ledge jump then applies along the character's forward direction.
        vector3df horizontal(GameObject::m_velocity.X, 0.0f, GameObject::m_velocity.Z);
        if (m_stance & kFallLedgeBits) {
            // The same speed, along the jump's yaw.
            const float length = horizontal.getLength();
            vector3df along = GetForwardVector();
            along.Y = 0.0f;
            // Guards the division inside normalize. A forward vector with no horizontal part stays
            // zero, and so does the resulting velocity.
            if (along.getLength() > 0.0f)
                along.normalize();
            horizontal = along * length;
        }
        StartAirborne(horizontal);
        // Stored last, because the ledge test above needs the old stance. It replaces the whole
        // value, so the ledge bits are gone afterwards.
        m_stance = kCharacterActionsFallJump;
        return;
    }
    case 124:
        slideTime = 0;
        groundedFlag = 0;
        fallDistance = 0.0f;
        sliding = 1;
        return;
    case 125:
        crouched = 1;
        groundedFlag = 1;
        sliding = 0;
        fallDistance = 0.0f;
        return;
    case 129: aimEnabled = argument != 0 ? 1 : 0; return;
    case 130: scriptAimFlag = 1; return;
    case 131:
        target = nullptr;
        characterFlags |= kCharacterTargetLock;
        return;
    case 132: SetInCutsceneByScript(argument != 0); return;
    case 152:
        detectedObject = main;
        SetLinkedObject(main);
        return;
    case 155:
        if (!homeTurret)
            return;
        EnterTurret(homeTurret);
        MountTurretWeapon(0);
        return;
    case 156:
        // The turret is left before homeTurret can be cleared below. Argument 1 also forgets it,
        // after which action 155 does nothing until a home turret is set again.
        if (homeTurret)
            ExitTurret(homeTurret, false, false);
        LeaveMountedWeapon(0);
        EndPendingAction(kActionExitTurret);
        if (argument == 1)
            homeTurret = nullptr;
        return;
    case 160: SetAiMode(argument); return;
    // The argument is a raw mask over the whole flag word and may change several bits at once. For
    // example, 128 switches on kCharacterReactions, and action 172 with 128 switches it off.
    case 171: characterFlags |= static_cast<std::uint32_t>(argument); return;
    case 172: characterFlags &= ~static_cast<std::uint32_t>(argument); return;
    case 175:
        if (linked)
            FacePoint(linked->m_position);
        return;
    case 176:
        if (coverZone)
            m_rotation.Y = coverZone->m_rotation.Y;
        return;
    case 177: seatedOnMount = argument == 1 && coverZone ? 1 : 0; return;
    // The sense is inverted: argument 0 enables melee and any other value disables it.
    case 267: meleeEnabled = argument == 0 ? 1 : 0; return;
    case 299:
        if (Weapon* weapon = GetCurrentWeapon())
            weapon->SetVisible(argument != 0);
        return;
    case 301: ShowLeftHandProp(argument != 0); return;
    case 302: ShowRightHandProp(argument != 0); return;
    case 324:
        if (target)
            target->Kill(this, true);
        return;
    case 378:
        moveTargetKind = 3;
        moveTargetObject = nullptr;
        return;
    case 397: Reset(); return;
    case 398: RefreshSceneNode(); return;
    case 403: AddMultiplayerEvent(argument); return;
    case 411:
        if (linked)
            linked->SetUser(this);
        return;
    case 416:
    case 430: {
        const std::int32_t sound =
            Field(action == 416 ? CharacterRecord::kScriptSound1 : CharacterRecord::kScriptSound2);
        // A negative value in the record means the character has no sound here.
        if (sound >= 0)
            PlaySound(sound, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
        return;
    }
    case 418:
        AKLogger::LogGeneral("change barks mask used for %i", argument);
        if (SoundManager::s_instance)
            SoundManager::s_instance->SetBarksMask(static_cast<std::uint32_t>(argument));
        return;
    // The argument is a percentage: 150 gives a factor of 1.5.
    case 466: speedFactor = argument * 0.01f; return;
    case 469:
        if (coverZone)
            coverFlag = 1;
        return;
    case 470:
    case 471:
        if (linked)
            StartMoveTo(linked, argument, action == 470);
        return;
    case 475:
        // The roles are reversed compared with 470 and 471: here the linked object moves to this
        // character.
        if (linked)
            linked->StartMoveTo(this, argument, true);
        return;
    default: break;
    }
    // Only the default case gets here. The cases above all return, even when they refuse their
    // argument, so the base class does not see an id that was handled or refused.
    GameObject::ExecuteScriptAction(action, argument);
}

// ---- The actions' larger steps.

void Character::ChooseCoverSideFromZone()
{
    CoverZone* zone = coverZone;
    // With more than one occupant the side already chosen is kept.
    if (!zone || zone->m_occupiedCount > 1)
        return;
    // The result is discarded, but the draw still advances the generator. Removing it would change
    // the numbers every later draw gets.
    if (awarenessManager)
        GameRandom::Next();
    const bool low = crouched != 0;
    const bool left = zone->IsSideOpenAtStart(low);
    const bool right = zone->IsSideOpen(low);
    // Line cover draws no random number: a single open side is taken, and none gives 2. With both
    // open, 0 and 1 swap on each call, so the character alternates, while a side of 2 stays 2.
    if (GetCoverKind(zone) == kCoverKindLine) {
        if (left && !right)
            coverLeanSide = 0;
        else if (right && !left)
            coverLeanSide = 1;
        else if (!left && !right)
            coverLeanSide = 2;
        else if (coverLeanSide == 0 || coverLeanSide == 1)
            coverLeanSide = 1 - coverLeanSide;
        return;
    }
    // A side that is closed costs no draw. With both sides open the odds are about 1/3 for the
    // left, 2/9 for the right (2/3 of 1/3) and 4/9 for neither.
    if (left && GameRandom::Next() % 3 == 0)
        coverLeanSide = 0;
    else if (right && GameRandom::Next() % 3 == 0)
        coverLeanSide = 1;
    else
        coverLeanSide = 2;
}

// Without a zone the mode is 0, and three zone kinds have a fixed mode. The rest draw from 0 to
// 99: 0 to 19 gives mode 0, 20 to 39 gives mode 1 and 40 upwards gives mode 2, so 20, 20 and 60
// percent.
void Character::ChooseCoverPeekMode()
{
    if (!coverZone) {
        coverPeekMode = 0;
        return;
    }
    const std::int32_t kind = GetCoverKind(coverZone);
    if (kind == kCoverKindLine) {
        coverPeekMode = 1;
    } else if (kind == 1 || kind == 2) {
        coverPeekMode = 0;
    } else {
        const std::int32_t draw = GameRandom::Next() % 100;
        coverPeekMode = draw < 20 ? 0 : draw > 39 ? 2 : 1;
    }
}

void Character::EndFall()
{
    m_stance = 0;
    // Move orders resume only for characters this machine controls; the player and characters
    // driven over the network get none from here.
    if (!IsPlayer() && !m_networkState && !IsNetworkDriven(this))
        StartMoveOrder();
    if (m_metatype == kMetatypeHoverDrone) {
        m_flags |= kFlagKeepOnGround;
        SnapToGround(true);
    }
}

void Character::StartStealthKill()
{
    World* world = m_world;
    GameObject* object = world ? world->m_stealthKillObject : nullptr;
    Character* victim = meleeTarget ? meleeTarget->AsCharacter() : nullptr;
    // Both the object and a victim are required before anything changes, so a failed start leaves
    // neither character marked as being in a stealth kill.
    if (!object || !victim)
        return;
    stealthKillActive = 1;
    victim->stealthKillActive = 1;
    if (fpArms)
        fpArms->SetLinkedObject(object);
    victim->SetLinkedObject(object);
    // The object takes the victim's place and rotation first, because the killer's position is
    // read from the object's skeleton further down.
    object->SetPosition(victim->m_position);
    object->SetRotation(victim->m_rotation);
    object->Reset();
    object->SetRoom(victim->GetRoom());
    // Written directly, without DamageHealth, so that function's reactions and death handling do
    // not run at this point.
    victim->health = 0.0f;
    // The player takes the place the object's animation gives the killer.
    object->PrepareRender();
    if (object->m_sceneObject)
        if (zanith::scene::ISceneNode* node = object->m_sceneObject->FindNode("Bip01")) {
            // The node chain is refreshed before the absolute position is read, so that it
            // reflects the object's new place and pose. If the node is missing, the killer stays
            // where he is.
            SceneObject::RefreshNodeChain(node);
            SetPosition(node->getAbsolutePosition());
            // Must follow SetPosition, since FacePoint measures the direction from the character's
            // current position.
            FacePoint(object->m_position);
        }
}

void Character::FollowCoverLine()
{
    CoverZone* zone = coverZone;
    if (!zone)
        return;
    lineFollowing = 1;
    if (coverExitCode != 4 && m_sceneObject)
        m_sceneObject->SetIncludeMotionRotation(true);
    const std::int32_t slot = zone->FindSlot(this);
    // A character that holds no slot gets slot 0 as the start of the line. The line runs from
    // there to the zone's own position.
    linePointA = zone->GetSlotPosition(slot < 0 ? 0 : slot);
    linePointB = zone->m_position;
    FacePoint(zone->m_position);
    RefreshSceneNode();
}

void Character::FacePoint(const vector3df& point)
{
    const vector3df d = point - m_position;
    // Height is ignored. A point straight above, below or on the character has no direction, and
    // without this return atan2(0, 0) would swing the yaw to minus a quarter turn.
    if (d.X == 0.0f && d.Z == 0.0f)
        return;
    // Yaw 0 faces +z.
    m_rotation.Y = std::atan2(d.Z, d.X) - kCharacterActionsHalfPi;
    // The body yaw is set together with the rotation, so the whole character turns at once.
    bodyYaw = m_rotation.Y;
}

void Character::InvestigateTarget()
{
    // In order of preference: the live target, the lost one, then the detected object. A heard
    // noise serves only when all three are null.
    GameObject* goal = target ? static_cast<GameObject*>(target) : lostTarget ? lostTarget : detectedObject;
    if (!goal && !heardNoise)
        return;
    // An ally's recorded mode applies while the move order below is being given; the SetAiMode(0)
    // at the end then replaces it. A recorded value of 1 is skipped.
    if (goal && goal->IsLivingAllyCharacter() && goal->m_recordValue31 != 1)
        SetAiMode(goal->m_recordValue31);
    // Stored directly: the link's own rules do not run for an order.
    m_linkedObject = goal;
    MoveToCoverPosition(goal ? goal->m_position : noisePosition, goal);
    SetAiMode(0);
}

void Character::SetInCutsceneByScript(bool on)
{
    SetInCutscene(on);
    if (on) {
        if (IsPlayer() && fpArms)
            fpArms->FollowOwner();
        return;
    }
    // Reached only when the cut-scene ends. A hand action left pending would keep action 52 from
    // starting a new one, and non-player characters with a link have their move order renewed.
    pendingAction = 0;
    if (IsPlayer() == false && GetLinkedObject())
        RefreshMoveOrder();
}

void Character::AddMultiplayerEvent(std::int32_t event)
{
    // Outside multiplayer the event is dropped without a log line, so the same level scripts can
    // run in both kinds of game.
    if (!Gameplay::IsMultiplayerGame(m_world))
        return;
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "%s", kAddMPActionNoSynchronizer);
        return;
    }
    if (!lastAttacker) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "%s", kAddMPActionNoAttacker);
        return;
    }
    // Tested after the null check because it calls through the pointer; the attacker may be an
    // object that is not a character, and such events are logged and dropped.
    if (!lastAttacker->AsCharacter()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "%s", kAddMPActionNotCharacter);
        return;
    }
    // A synchronizer without a statistics manager drops the event silently. The event is credited
    // to the last attacker, not to the character running the script.
    if (synchronizer->m_stats)
        synchronizer->m_stats->AddMPAction(lastAttacker, event);
}
