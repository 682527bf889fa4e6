// The condition values a level object answers its state machine: the
// vocabulary of the level scripts, asked by id.

#include <cmath>
#include <cstdint>

#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectState.h"
#include "physics/PhysicsManager.h"
#include "records/GameObjectBasic.h"
#include "records/StructsGameObjectState.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "characters/FPArms.h"
#include "characters/CharacterManager.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "profile/PerkMP.h"
#include "progression/MultiplayerManager.h"
#include "weapons/Rocket.h"
#include "level/SceneObject.h"
#include "sound/SoundManager.h"
#include "weapons/SpawnGroup.h"
#include "records/Weapon.h"
#include "weapons/TriggerZone.h"
#include "weapons/Weapon.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"

namespace {

// The record type of character weapon states.
constexpr std::int32_t kStateCharacterWeapon = 23;
// Entry actions of interpolated moves: their state ends with the move.
constexpr std::int32_t kActionMoveA = 470;
constexpr std::int32_t kActionMoveB = 471;
// Conquest zones take the team that captured them.
constexpr std::int32_t kMetatypeConquestZone = 925;
constexpr std::int32_t kMetatypeConquestZoneAlt = 2549;
// Ids above this bound answer 0 before the switch is reached, so a new condition with a higher id
// also needs this raised.
constexpr std::int32_t kHighestCondition = 440;

// Accepts null and gives null for anything that is not a character, which lets the conditions pass
// owners, users and linked objects without testing them first.
Character* CharacterOf(GameObject* object) { return object ? object->AsCharacter() : nullptr; }

// Scripts receive integers, so a flag test such as m_flags & kFlagEnabled comes out as exactly 1,
// whichever bit the flag occupies.
std::int32_t Truth(bool value) { return value ? 1 : 0; }

// Health of exactly 0 counts as dead. Null and objects that are not characters count as not dead,
// so a script waiting for the death of an absent object keeps getting 0.
bool IsDead(GameObject* object)
{
    const Character* character = CharacterOf(object);
    return character && character->health <= 0.0f;
}

// Reports and consumes a pending-action code of the set.
std::int32_t ConsumeAction(GameObject* object, std::initializer_list<std::int32_t> codes)
{
    Character* character = CharacterOf(object);
    if (!character)
        return 0;
    for (std::int32_t code : codes)
        if (character->pendingAction == code) {
            // Clearing the code makes the answer one-shot: a second condition asking for the same
            // action gets 0 until the action is set again.
            character->pendingAction = 0;
            return 1;
        }
    return 0;
}

// The read-only counterpart of ConsumeAction: the pending code stays in place, so several
// conditions can see the same action.
bool HasAction(GameObject* object, std::initializer_list<std::int32_t> codes)
{
    const Character* character = CharacterOf(object);
    if (!character)
        return false;
    for (std::int32_t code : codes)
        if (character->pendingAction == code)
            return true;
    return false;
}

// Gives null when there is no character, no weapon in hand, or a descriptor that is not a weapon
// record; callers turn that into -1.
const Structs::Weapon* CurrentWeaponRecord(GameObject* object)
{
    const Character* character = CharacterOf(object);
    Weapon* weapon = character ? character->GetCurrentWeapon() : nullptr;
    return weapon ? dynamic_cast<const Structs::Weapon*>(weapon->GetDescriptor()) : nullptr;
}

// Height is ignored and the result is truncated: offsets of 3 and 4 on X and Z give 5, whatever
// the difference in Y. A null object also gives 0, which a script cannot tell from standing on the
// same spot.
std::int32_t HorizontalDistance(const GameObject* a, const GameObject* b)
{
    if (!a || !b)
        return 0;
    const float dx = a->GetPosition().X - b->GetPosition().X;
    const float dz = a->GetPosition().Z - b->GetPosition().Z;
    return static_cast<std::int32_t>(std::sqrt(dx * dx + dz * dz));
}

// The launcher weapon or rocket that hit, and who fired it.
GameObject* LauncherOrRocket(GameObject* hitter, GameObject** firer)
{
    // The firer is written only when the hitter is recognised, so callers must set it to null
    // beforehand.
    if (!hitter)
        return nullptr;
    // Other weapons fall through to null; only launchers are told apart here.
    if (hitter->m_type == GameObject::kTypeWeapon && hitter->IsLauncher()) {
        *firer = hitter->m_owner;
        return hitter;
    }
    if (hitter->m_type == Rocket::kTypeRocket) {
        // The type alone decides that the hitter is returned. If the cast fails, only the firer is
        // lost and becomes null.
        auto* rocket = dynamic_cast<Rocket*>(hitter);
        *firer = rocket ? rocket->m_shooter : nullptr;
        return hitter;
    }
    return nullptr;
}

} // namespace

// Objects without a model, or states without an animation, are finished at once, so a script
// waiting on them moves on. Otherwise a queued animation means not finished, and the remaining
// checks pick the source that knows about the end of playback.
bool GameObject::IsStateAnimationFinished(StateAutomat::State* state)
{
    auto* objectState = dynamic_cast<GameObjectState*>(state);
    if (!m_sceneObject || !objectState || !objectState->HasAnimation())
        return true;
    // No model's controller is of the kind that follows its parent's
    // animation, so an attached object's state ends with its own animation.
    if (m_pendingAnimation >= 0)
        return false;
    // Asking the question changes the object: looping is switched off so that the running
    // animation can reach an end.
    m_sceneObject->SetLoop(false);
    Character* character = AsCharacter();
    PhysicsManager* physics = m_world ? m_world->m_physicsManager : nullptr;
    // With physics bindings present, a humanoid in a character weapon state answers from its own
    // m_animationAtEnd mark and the scene object is not asked.
    if (physics && physics->HasBindings() && state->m_record->type == kStateCharacterWeapon &&
        character && character->IsHumanoid())
        return character->m_animationAtEnd;
    // A model with an animation controller is asked about its mixed slot; one without is asked
    // about the animation as a whole.
    if (m_sceneObject->HasAnimationController())
        return m_sceneObject->IsAnimationAtEnd(g_slotMixed);
    return m_sceneObject->IsAnimationEnded();
}

// Writes team only when it returns true, so a caller must check the result before using the value.
// Without a synchronizer nothing has a team.
bool GameObject::GetTeamValue(std::int32_t& team)
{
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer)
        return false;
    const Character* character = AsCharacter();
    if (character && character->IsHumanoid()) {
        team = synchronizer->GetPlayerTeam(this);
        return true;
    }
    if (m_metatype == kMetatypeConquestZone || m_metatype == kMetatypeConquestZoneAlt) {
        const std::int32_t zone = synchronizer->GetZoneIndex(this);
        // A zone the synchronizer does not index has no owner to look up, so the query fails
        // before the index is used.
        if (zone < 0)
            return false;
        team = synchronizer->GetZoneOwnerTeam(zone);
        return true;
    }
    return false;
}

// Answers one condition id for the state machine, as 0 or 1 or as a number such as a count, health
// or distance. Some ids are not plain reads: they consume a pending action, an event, a hit or a
// prompt result, so asking twice can give two different answers. Ids without a case give 0, apart
// from the event range handled after the switch.
std::int32_t GameObject::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    // -1 is let through because it has its own case, the default end of a state.
    if (id < -1 || id > kHighestCondition)
        return 0;
    World* world = m_world;
    GameObject* main = world ? world->m_mainCharacter : nullptr;
    // Characters are looked up once, and only by the ids that ask about them.
    Character* linked = nullptr;
    Character* mainCharacter = nullptr;
    // The flags are kept apart from the pointers because null is a valid result of the lookup;
    // testing the pointer would repeat the lookup each time.
    bool linkedKnown = false;
    bool mainKnown = false;
    const auto Linked = [&] {
        if (!linkedKnown) {
            linked = CharacterOf(m_linkedObject);
            linkedKnown = true;
        }
        return linked;
    };
    const auto MainCharacter = [&] {
        if (!mainKnown) {
            mainCharacter = CharacterOf(main);
            mainKnown = true;
        }
        return mainCharacter;
    };
    // Null when there is no main character, so one test of the result covers both the character
    // and its arms.
    const auto MainArms = [&] { return MainCharacter() ? MainCharacter()->fpArms : nullptr; };
    Hud* hud = Gameplay::CurrentHud();

    switch (id) {
    // Picks the natural end of a state: its animation if it has one (id 22), else its interpolated
    // move (id 24), else it ends immediately with 1.
    case -1: {
        auto* objectState = dynamic_cast<GameObjectState*>(state);
        if (objectState && objectState->HasAnimation())
            return GetConditionValue(state, 22);
        const auto* record = objectState ? objectState->GetRecord() : nullptr;
        if (record && (record->action == kActionMoveA || record->action == kActionMoveB))
            return GetConditionValue(state, 24);
        return 1;
    }
    case 11: return m_scriptValue;
    // No sound, or no sound manager, counts as finished, so a script waiting for the sound to stop
    // is not held up when none can play.
    case 20: return Truth(m_loopSound < 0 || !SoundManager::s_instance ||
                                !SoundManager::s_instance->IsPlaying(m_loopSound, 0));
    case 22: return Truth(IsStateAnimationFinished(state));
    // Differs from id 22 in that it leaves looping as it is and ignores a queued animation; it
    // only looks at the mixed slot.
    case 23: {
        auto* objectState = dynamic_cast<GameObjectState*>(state);
        if (!m_sceneObject || !objectState || !objectState->HasAnimation())
            return 1;
        // No model carries an event time: the channel's end answers.
        return Truth(m_sceneObject->IsAnimationAtEnd(g_slotMixed));
    }
    // A negative elapsed time means that no move is running.
    case 24: return Truth(m_moveElapsed < 0);
    case 25: return Truth(main && main->m_moveElapsed < 0);
    // A missing linked object or model answers 0 here, while ids 22 and 23 answer 1 when this
    // object has no model.
    case 26:
        return Truth(m_linkedObject && m_linkedObject->m_sceneObject &&
                     m_linkedObject->m_sceneObject->IsAnimationAtEnd(g_slotMixed));
    case 28: return Truth(m_linkedObject && m_linkedObject->IsAnimated());
    case 29: return 1;
    case 30: return Truth(m_flags & kFlagEnabled);
    // One id covers two kinds of linked object: a spawn group is done when it reports itself
    // finished, anything else when it is a dead character.
    case 31: {
        if (m_linkedObject && m_linkedObject->m_type == kTypeSpawnGroup) {
            auto* group = dynamic_cast<SpawnGroup*>(m_linkedObject);
            return Truth(group && group->IsFinished());
        }
        return Truth(IsDead(m_linkedObject));
    }
    case 32: return Truth(IsDead(m_owner));
    case 33: return Truth(IsDead(m_ownerMP));
    case 35: return Truth(m_owner && (m_owner->m_flags & kFlagEnabled));
    case 36: return Truth(CharacterOf(m_owner) && m_owner->IsAlive());
    // Without an owner or a synchronizer the answer is 1, the same as for an owner whose network
    // id is negative.
    case 37: {
        WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
        if (!m_ownerMP || !synchronizer)
            return 1;
        return Truth(synchronizer->GetNetworkId(m_ownerMP) < 0);
    }
    case 38: return Truth(Linked() && Linked()->IsAlive());
    case 39: return Truth(HasAction(Linked(), {4}));
    case 40: return Truth(Linked() && Linked()->IsWeaponBusy());
    case 41: return Truth(HasAction(Linked(), {16, 17, 18}));
    case 42: return Linked() ? Linked()->GetGrenadeCount(0) : 0;
    case 43: return Linked() ? Linked()->selectedGrenadeType : 0;
    case 44: {
        auto* zone = m_type == kTypeTriggerZone ? dynamic_cast<TriggerZone*>(this) : nullptr;
        return zone ? zone->GetInsideCount() : 0;
    }
    case 45:
    case 46: {
        auto* zone = m_linkedObject && m_linkedObject->m_type == kTypeTriggerZone
                         ? dynamic_cast<TriggerZone*>(m_linkedObject)
                         : nullptr;
        return zone ? zone->GetInsideCount() : 0;
    }
    case 47: {
        CharacterManager* manager = world ? world->m_characterManager : nullptr;
        if (!manager)
            return 0;
        // The census counted them at its last update, the removal order
        // being the engagement index.
        return manager->m_unorderedEnemyCount;
    }
    case 48: {
        std::int32_t count = 0;
        GameObject** faction1 = world ? world->GetFaction1Characters(&count) : nullptr;
        std::int32_t living = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const Character* character = CharacterOf(faction1[i]);
            // Characters that are inactive, dead or not humanoid stay in the faction list but are
            // left out of the count.
            if (character && !character->IsInactive() && character->health > 0.0f && character->IsHumanoid())
                ++living;
        }
        return living;
    }
    case 49: {
        auto* group = m_type == kTypeSpawnGroup ? dynamic_cast<SpawnGroup*>(this) : nullptr;
        return Truth(group && group->IsFinished());
    }
    case 50:
    case 51: return 0;
    case 52: return Truth(ConsumeAnyEvent());
    case 69: return world ? world->m_scriptValueA : 0;
    case 70: return Truth(Gameplay::IsMultiplayerGame(world));
    case 71:
        return Truth(Gameplay::IsMultiplayerGame(world) && Application::s_instance &&
                     Application::s_instance->IsOnlineMode());
    // Asks whether the main character may come back. Game over always refuses, a character that is
    // not in its death wait gets 1, and otherwise the remaining respawn time must have run down to
    // 0.
    case 72: {
        Gameplay* gameplay = Gameplay::s_instance;
        if (gameplay && gameplay->IsGameOver())
            return 0;
        if (!MainCharacter() || !MainCharacter()->m_deathWait)
            return 1;
        // Without arms the time spent in the state is taken as 0.
        const std::int32_t inState = MainArms() ? MainArms()->GetTimeSinceStateTime() : 0;
        return Truth(gameplay && gameplay->GetRemainingRespawnTime(inState) <= 0);
    }
    case 73: return Truth(GetBaseAnimation() > 0);
    case 74: return m_targetCount;
    // A game that is not multiplayer answers 1, as it has no other host; a multiplayer game
    // without a synchronizer answers 0.
    case 75: {
        if (!Gameplay::IsMultiplayerGame(world))
            return 1;
        const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
        return Truth(synchronizer && synchronizer->IsServer());
    }
    // Health as a whole percentage, truncated: 45 of 60 gives 75, but 1 of 150 gives 0 although
    // the character lives. A maximum of 0 is caught first to avoid dividing by it.
    case 76: {
        if (!Linked() || Linked()->GetMaxHealth(false) == 0.0f)
            return 0;
        return static_cast<std::int32_t>(Linked()->health * 100.0f / Linked()->GetMaxHealth(false));
    }
    case 77: return Truth(MainArms() && MainArms()->m_pendingCount > 0);
    case 132: return Truth(Linked() && Linked()->IsMovingSlowly());
    case 133: return Truth(Linked() && Linked()->IsMovingFast());
    case 134: return Truth(Linked() && Linked()->IsSprinting(true));
    case 135: return Truth(Linked() && Linked()->IsSwitchingWeapon());
    case 152: return Truth(m_linkedObject);
    case 153: return Truth(m_linkedObject && m_linkedObject->m_type == kTypeCoverZone);
    // Truncation makes a health of 0.5 answer 0 while IsDead still says alive, so 0 here is no
    // proof of death.
    case 174: return Linked() ? static_cast<std::int32_t>(Linked()->health) : 0;
    case 175: return MainCharacter() ? static_cast<std::int32_t>(MainCharacter()->health) : 0;
    case 176: {
        const Character* mount = CharacterOf(m_mount);
        return mount ? static_cast<std::int32_t>(mount->health) : 0;
    }
    case 177: return GetTimeSinceActivation();
    case 192: {
        CharacterManager* manager = world ? world->m_characterManager : nullptr;
        if (!manager || !main)
            return 0;
        Character* const* listeners = manager->GetListeners();
        // Slots can be empty, so the whole array is walked until one living, alerted enemy either
        // is aware of the main character or has it as its detected object.
        for (std::int32_t i = 0; i < CharacterManager::kMaxListeners; ++i) {
            const Character* enemy = listeners[i];
            if (enemy && enemy->m_awareness >= 1 && enemy->health > 0.0f &&
                (enemy->IsAwareOf(main) || enemy->detectedObject == main))
                return 1;
        }
        return 0;
    }
    case 253: return Truth(MainCharacter() && MainCharacter()->IsCrouched());
    case 254: return Truth(Linked() && Linked()->IsCrouched());
    case 255: return Truth(world && world->IsMainCharacterItemInUse());
    case 257: return Truth(MainCharacter() && MainCharacter()->m_inputMarks[1]);
    // With no user, or a player as user, the main character's input mark decides; for any other
    // user the question becomes id 261.
    case 258:
        if (!m_user || m_user->IsPlayer())
            return Truth(MainCharacter() && MainCharacter()->m_inputMarks[0]);
        return GetConditionValue(state, 261);
    case 259: return Truth(HasAction(MainCharacter(), {23}));
    case 260: return Truth(HasAction(MainCharacter(), {24}));
    // Gives 1 when there is no character user or when the user is a player. Another character
    // gives 1 only while it has no mounted turret.
    case 261: {
        const Character* user = CharacterOf(m_user);
        if (!user || m_user->IsPlayer())
            return 1;
        return Truth(!user->mountedTurret);
    }
    case 276: return Truth(CharacterOf(m_user) && !m_user->IsPlayer());
    case 277: return Truth(m_user && m_user->IsPlayer());
    case 284: return main ? HorizontalDistance(main, this) : 0;
    case 285: return main ? HorizontalDistance(main, m_linkedObject) : 0;
    case 286: return HorizontalDistance(this, m_linkedObject);
    case 291: return Linked() ? static_cast<std::int32_t>(Linked()->m_crouchHeightOffset) : 0;
    case 308: return Truth(world && world->m_promptResult == 1);
    // Consumes an answer of 1 by setting the result to -1, after which neither id 308 nor id 310
    // matches. Id 308 asks the same without consuming.
    case 309:
        if (!world || world->m_promptResult != 1)
            return 0;
        world->m_promptResult = -1;
        return 1;
    case 310: return Truth(world && world->m_promptResult == 0);
    case 311: return Truth(world && !world->m_promptActive);
    case 312: return Truth(world && world->m_promptActive);
    // Ids 323, 324 and 325 consume action codes 9, 10 and 11, for example 323 - 314 = 9.
    case 323:
    case 324:
    case 325: return ConsumeAction(Linked(), {id - 314});
    case 326: return ConsumeAction(Linked(), {5, 6, 7, 8});
    // Ids 327 and 328 consume codes 5 and 6, which id 326 also accepts, so whichever condition is
    // asked first takes the action.
    case 327:
    case 328: return ConsumeAction(Linked(), {id - 322});
    case 329: return m_linkedObject && m_linkedObject->m_record ? m_linkedObject->m_record->value32 : 0;
    case 330: return ConsumeAction(MainCharacter(), {5, 6, 7, 8});
    case 331: return Truth(IsDead(MainCharacter()));
    case 355: {
        const Structs::Weapon* weapon = CurrentWeaponRecord(Linked());
        // -1 rather than 0 marks the lack of a weapon, which keeps it apart from a record whose id
        // is 0.
        return weapon ? weapon->weaponId : -1;
    }
    case 357: {
        const Structs::Weapon* weapon = CurrentWeaponRecord(Linked());
        return weapon ? weapon->weaponClass : -1;
    }
    // Tells whether the last hit came from a launcher or rocket fired by a character of the linked
    // character's own faction. The hit mark is cleared only when all tests pass, and the hitter
    // itself is kept for ids 362 and 363.
    case 361: {
        if (!Linked() || !Linked()->m_hitMark)
            return 0;
        GameObject* firer = nullptr;
        if (!LauncherOrRocket(Linked()->m_lastHitBy, &firer) || !CharacterOf(firer) ||
            firer->GetRecordFaction() != Linked()->GetRecordFaction())
            return 0;
        Linked()->m_hitMark = false;
        return 1;
    }
    case 362: {
        GameObject* hitter = Linked() ? Linked()->m_lastHitBy : nullptr;
        const auto* record = hitter && hitter->m_type == kTypeWeapon
                                 ? dynamic_cast<const Structs::Weapon*>(hitter->GetDescriptor())
                                 : nullptr;
        if (!record)
            return -1;
        // Taking the weapon id uses up the hit, so ids 361 and 363 find nothing until the next
        // one. A hitter that is not a weapon leaves both fields untouched.
        Linked()->m_lastHitBy = nullptr;
        Linked()->m_hitMark = false;
        return record->weaponId;
    }
    case 363: {
        GameObject* firer = nullptr;
        GameObject* hitter = Linked() ? LauncherOrRocket(Linked()->m_lastHitBy, &firer) : nullptr;
        if (!hitter)
            return 0;
        // Only the hitter is forgotten; the hit mark stays as it was, unlike in id 362.
        Linked()->m_lastHitBy = nullptr;
        return hitter->m_metatype;
    }
    case 368: {
        if (!m_ownerMP) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "SA_Condition IsInReconPlane - Owner mp is null");
            return 0;
        }
        const Character* owner = CharacterOf(m_ownerMP);
        if (!owner) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "SA_Condition IsInReconPlane - Owner mp should be a character");
            return 0;
        }
        return Truth(owner->m_reconTimers[0] > 0 || owner->m_reconTimers[1] > 0);
    }
    case 369: {
        if (!m_ownerMP) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "SA_Condition::OwnerMPIsAKAlly - No owner mp on object of metatype %i",
                          m_metatype);
            return 0;
        }
        // The main character is its own ally in any mode, so this test has to come before the one
        // that refuses mode 0.
        if (m_ownerMP == main)
            return 1;
        const GameSettings* settings = GameSettings::GetInstance();
        // Only the low four bits hold the mode: 0x13 gives 3, and 0x20 gives 0, which has no
        // allies beyond the main character itself.
        const std::int32_t mode = settings ? settings->matchSettings.gameMode & 0xF : 0;
        const Character* owner = CharacterOf(m_ownerMP);
        if (mode == 0 || !owner || !MainCharacter())
            return 0;
        return Truth(owner->GetTeam() == MainCharacter()->GetTeam());
    }
    case 370: return Truth(world && world->m_playerStopMark);
    case 371:
    case 372:
    case 373:
    case 374: {
        if (!MainArms())
            return 0;
        // Even offsets from 371 read pitch and odd ones yaw: 371 and 373 are pitch, 372 and 374
        // yaw. The upper two ids return the size of the angle without its sign.
        const std::int32_t degrees = (id - 371) & 1 ? MainArms()->GetLookYawTotal() : MainArms()->GetLookPitchTotal();
        return id >= 373 ? std::abs(degrees) : degrees;
    }
    case 378: {
        Weapon* weapon = Linked() ? Linked()->GetCurrentWeapon() : nullptr;
        const std::int32_t ammo = weapon ? weapon->GetClipAmmo() : 0;
        // A negative clip count is reported as 0, the same as an empty clip or no weapon.
        return ammo < 0 ? 0 : ammo;
    }
    case 380: return Hud::kScriptValue;
    case 422: return Truth(m_linkedObject && (m_linkedObject->m_flags & kFlagEnabled));
    case 423: return Truth(m_linkedObject && m_linkedObject->IsInactive());
    case 424: return Truth(hud && hud->HasThrowbackGrenades());
    // Id 428 asks whether the triggerer is in team 0, id 429 whether it is in team 1.
    case 428:
    case 429: {
        const Character* triggerer = CharacterOf(m_triggerer);
        const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
        if (!triggerer || !synchronizer)
            return 0;
        // Compared unsigned: only the exact team counts, never -1.
        const auto team = static_cast<std::uint32_t>(synchronizer->GetPlayerTeam(m_triggerer));
        return Truth(team == static_cast<std::uint32_t>(id - 428));
    }
    // Ids 430, 431 and 432 ask for team values -1, 0 and 1. For 430 both sides convert to the same
    // large unsigned number, so a reported team of -1 does match; an object without a team value
    // has already answered 0.
    case 430:
    case 431:
    case 432: {
        std::int32_t team = -1;
        if (!GetTeamValue(team))
            return 0;
        // Compared unsigned: only the exact team counts, never -1.
        return Truth(static_cast<std::uint32_t>(team) == static_cast<std::uint32_t>(id - 431));
    }
    // Id 433 needs a triggerer of team 1 who holds the bomb. Id 434 needs a triggerer of team 0
    // while this object is the bomb's owner.
    case 433:
    case 434: {
        const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
        if (!CharacterOf(m_triggerer) || !synchronizer)
            return 0;
        const GameObject* bomb = synchronizer->GetBomb();
        if (id == 433)
            return Truth(synchronizer->GetPlayerTeam(m_triggerer) == 1 && bomb && bomb->m_owner == m_triggerer);
        return Truth(synchronizer->GetPlayerTeam(m_triggerer) == 0 && bomb && bomb->m_owner == this);
    }
    case 435: return MultiplayerManager::GetPerks().GetPerkValue(9, 0);
    case 436: return MultiplayerManager::GetPerks().GetPerkValue(9, 1);
    case 437: return MultiplayerManager::GetPerks().GetPerkValue(34, 0);
    case 439: return MultiplayerManager::GetPerks().GetPerkValue(11, 0);
    case 440: return MultiplayerManager::GetPerks().GetPerkValue(19, 0);
    default: break;
    }
    // Sixteen consecutive ids map to events 0 to 15, for example 60 asks for event 7. They have no
    // cases of their own and reach this test through the default branch.
    if (id >= 53 && id <= 68)
        return Truth(ConsumeEvent(id - 53));
    return 0;
}
