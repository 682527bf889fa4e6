/*
 * Carries out the sound, world and mission actions of level scripts, and holds
 * RunLevelScriptAction, which offers an id to the HUD, match and level families in that order.
 * ExecuteLevelAction tries the sound table first, then the actions that need no world, and hands
 * the rest to RunWorldAction. World, sound manager and Gameplay may each be absent: the actions
 * that depend on them then do nothing, but their ids still count as known.
 */
#include <algorithm>
#include <cstdint>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "objects/ScriptActionsLevel.h"
#include "settings/GameSettings.h"
#include "characters/FPArms.h"
#include "characters/CharacterManager.h"
#include "shell/Gameplay.h"
#include "records/Chapter.h"
#include "hud/Hud.h"
#include "world/LightSwitch.h"
#include "profile/PlayerProfileLocal.h"
#include "level/SceneObject.h"
#include "sound/SoundManager.h"
#include "sound/SoundManagerTymp.h"
#include "world/World.h"

namespace {

constexpr float kPercent = 0.01f;
constexpr float kSecondsPerMs = 0.001f;

// Shake of the player's view by an object far off in a match: full up to
// kFullShakeDistance, fading out to nothing at kNoShakeDistance.
constexpr float kFullShakeDistance = 500.0f;
constexpr float kNoShakeDistance = 5000.0f;
// This is 1 / (5000 - 500), so it has to be recomputed when either distance changes.
constexpr float kShakeFalloff = 0.00022222222f;

constexpr std::int32_t kEventHolder = 30;
constexpr std::int32_t kTimedLoopMs = 1000;
constexpr std::int32_t kFadeOutMs = 1500;
constexpr std::int32_t kFastForwardHudMs = 100;

// The sound groups level scripts set the volume of.
constexpr std::uint32_t kGroup5Mask = 32;
// A group's number is its bit position in the mask, as with 32 above, which is bit 5.
constexpr std::uint32_t kGroup12Mask = 1u << 12;
constexpr std::uint32_t kGroup2Mask = 1u << 2;

// How a sound action plays: who plays it, looping, the option flag, the
// time option, where, and whether it becomes the object's loop sound.
struct SoundAction
{
    std::int32_t action;
    // The linked object makes the sound instead of the acting object.
    bool byTarget;
    bool loop;
    bool option;
    std::int32_t time;
    // Passes the linked object's position along with the sound.
    bool atTarget;
    // Skips the action while the sound manager reports this sound id as playing.
    bool onlyIfSilent;
    // The id is kept on the acting object, even when the linked object is the one that plays it.
    bool stores;
};

constexpr SoundAction kSoundActions[] = {
    {425, false, false, false, 0, false, false, true},
    {427, true, false, false, 0, true, false, true},
    {429, false, true, false, 0, true, false, true},
    {431, false, true, false, 0, false, false, false},
    {432, false, true, false, kTimedLoopMs, false, false, false},
    {433, false, false, false, 0, false, true, true},
    {434, false, true, false, 0, false, true, false},
    {435, false, true, false, kTimedLoopMs, false, true, false},
    {436, false, false, true, 0, false, false, true},
    {437, false, true, true, kTimedLoopMs, false, false, false},
};

// Finds the row of the id and plays the sound as it says. For 427 the linked object plays, at its
// own position, and the acting object remembers the id. Returns false just for ids without a row;
// a sound that is skipped still counts as handled.
bool PlaySoundAction(GameObject& object, std::int32_t action, std::int32_t soundId)
{
    for (const SoundAction& sound : kSoundActions) {
        if (sound.action != action)
            continue;
        GameObject* target = object.m_linkedObject;
        // Both options go through the linked object's pointer below, so without one the action
        // ends here.
        if ((sound.byTarget || sound.atTarget) && !target)
            return true;
        if (sound.onlyIfSilent && SoundManager::s_instance && SoundManager::s_instance->IsPlaying(soundId, 0))
            return true;
        GameObject& player = sound.byTarget ? *target : object;
        const GameObject::vector3df* position = sound.atTarget ? &target->GetPosition() : nullptr;
        player.PlaySound(soundId, sound.loop ? 1 : 0, sound.option ? 1 : 0, sound.time, 1.0f, nullptr, nullptr,
                         position);
        if (sound.stores)
            object.m_loopSound = soundId;
        return true;
    }
    return false;
}

// Gives null for a null object as well as for one that is no character, so callers need a single
// test.
Character* AsCharacterObject(GameObject* object)
{
    return object && object->IsCharacterOrVehicle() ? dynamic_cast<Character*>(object) : nullptr;
}

// Shakes the main character's arms camera, and does nothing if the world, the character or the
// arms are missing. In a match the strength falls with distance: at 2750 it is (5000 - 2750) /
// 4500, or 0.5.
void ShakePlayerView(GameObject& object, std::int32_t kind)
{
    World* world = object.m_world;
    GameObject* player = world ? world->m_mainCharacter : nullptr;
    FPArms* arms = player ? player->GetArms() : nullptr;
    if (!arms)
        return;
    // Outside a match, or for an object without a model, the shake stays at full strength whatever
    // the distance.
    float intensity = 1.0f;
    if (object.m_sceneObject && object.IsInMultiplayerGame()) {
        const float distance = object.GetPosition().getDistanceFrom(player->GetPosition());
        if (distance > kNoShakeDistance)
            return;
        if (distance > kFullShakeDistance)
            intensity = (kNoShakeDistance - distance) * kShakeFalloff;
    }
    arms->StartCameraShake(kind, intensity);
}

// Reports an event to the world along with the character behind it. Trigger zones, pickups and
// weapon racks name the character that triggered them, and without one the event is dropped. For
// other types the holder event names the owner, and the remaining events go to the world without a
// character.
void RaiseWorldEvent(GameObject& object, std::int32_t event)
{
    World* world = object.m_world;
    if (!world)
        return;
    switch (object.m_type) {
    case GameObject::kTypeTriggerZone:
    case GameObject::kTypePickableObject:
    case GameObject::kTypeWeaponRack:
        if (Character* triggerer = AsCharacterObject(object.m_triggerer))
            world->HandleMultiplayerEvent(triggerer, event, &object);
        return;
    default:
        break;
    }
    // An object held by a character names its holder through its owner.
    if (event == kEventHolder) {
        if (Character* holder = AsCharacterObject(object.m_owner))
            world->HandleMultiplayerEvent(holder, kEventHolder, &object);
        return;
    }
    world->OnScriptEvent(event);
}

// Moves the current animation forward to one step short of its end: with a length of 2000 and 500
// elapsed, the model is updated by 1499. The lower bound of 0 keeps an animation at or past its
// end from being updated by a negative time.
void SkipScriptAnimation(GameObject& object)
{
    SceneObject* model = object.m_sceneObject;
    if (!model || object.m_scriptAnimation < 0)
        return;
    const auto length = static_cast<std::int32_t>(model->GetAnimationLength(model->GetCurrentAnimation()));
    model->Update(std::max(length - static_cast<std::int32_t>(model->GetSlotElapsed(g_slotMixed)) - 1, 0));
    // OfferToDraw holds back an object with this flag, so the jump in the animation is not offered
    // for drawing while it is set.
    object.m_runtimeFlags |= GameObject::kRuntimeToBeDrawn;
}

void SaveCheckpoint(GameObject& object, std::int32_t argument)
{
    if (object.m_world)
        object.m_world->SaveCheckPointFile(false, argument != 0 ? &object : nullptr, false);
    // What follows touches the local profile and is kept to games outside multiplayer.
    if (object.IsInMultiplayerGame())
        return;
    const GameSettings* settings = GameSettings::GetInstance();
    if (PlayerProfileLocal* profile = settings ? settings->GetLocalProfile() : nullptr)
        profile->AddCredits(0);
}

// Ends the mission in one of three ways: the HUD is paused outside the campaign, the next map is
// started, or the chapter is completed. In a chapter of five maps, index 3 goes on to map 4, while
// index 4 completes the chapter.
void EndMission(GameObject& object, std::int32_t argument)
{
    World* world = object.m_world;
    Gameplay* gameplay = Gameplay::s_instance;
    if (!world || !gameplay)
        return;
    std::int32_t chapter = -1;
    std::int32_t map = -1;
    // The outputs are not relied on after a failed search; the code below tests chapter alone.
    if (!gameplay->FindWorldInCampaign(gameplay->m_currentWorldId, chapter, map))
        chapter = -1;
    // Outside the campaign there is no chapter to have a next map.
    world->m_hasNextMap = chapter >= 0 && map + 1 < gameplay->GetCampaignChapter(chapter)->GetMapCount();
    Hud* hud = gameplay->m_hud;
    // During a fast-forward the HUD's menus are settled and it is given 100 ms of update before
    // the mission changes.
    if (world->m_fastForward && hud) {
        hud->SettleMenus();
        hud->Update(kFastForwardHudMs);
    }
    if (chapter < 0) {
        if (hud)
            hud->Pause(false, true, true);
    } else if (world->m_hasNextMap) {
        gameplay->GoToNextMission(0, true);
    } else {
        gameplay->CompleteChapter(argument);
    }
    if (hud)
        hud->RefreshDisplayNames();
}

// Cut scenes, world values, effects and light; false for other ids.
bool RunWorldAction(GameObject& object, World& world, std::int32_t action, std::int32_t argument)
{
    switch (action) {
    // An argument of 0 or less is ignored here; clearing the values is left to 135.
    case 133:
        if (argument > 0)
            world.SetScriptValues(argument, &object);
        return true;
    case 135:
        world.SetScriptValues(0, nullptr);
        return true;
    case 138:
    case 139:
        world.StartBlend(action == 138 ? 1.0f : 0.0f, argument);
        return true;
    case 459:
        world.StartFlash();
        return true;
    case 460:
        world.StopFlash();
        return true;
    // The argument is a percentage, so 50 asks for half speed and 100 equals what 448 restores.
    case 447:
        world.SetTargetTimeScale(static_cast<float>(argument) * kPercent);
        return true;
    case 448:
        world.SetTargetTimeScale(1.0f);
        return true;
    // The larger value wins, so a request can lengthen a blackout but not shorten it: with 30
    // ticks left, an argument of 10 changes nothing.
    case 316:
        world.m_blackoutTicks = std::max(world.m_blackoutTicks, argument);
        return true;
    case 236:
        world.SetScriptResult(argument);
        return true;
    case 179:
        if (world.m_characterManager)
            world.m_characterManager->m_maxAlive = argument;
        return true;
    case 303:
        if (world.m_sceneManager)
            world.m_sceneManager->SetCurrentRoom(nullptr);
        return true;
    case 457:
    case 458:
        if (world.m_sceneManager)
            world.m_sceneManager->SetInfraMode(action == 457);
        return true;
    case 461:
        if (world.m_lightSimulator)
            world.m_lightSimulator->SetCurveKind(argument);
        return true;
    // The argument is in milliseconds and the light takes seconds, so 1500 becomes 1.5. The
    // duration is set first so that it is in place when the switch starts.
    case 462:
    case 463:
        if (LightSwitch* light = world.m_lightSimulator) {
            light->SetDuration(static_cast<float>(argument) * kSecondsPerMs);
            action == 462 ? light->SwitchBack() : light->SwitchForward();
        }
        return true;
    case 464:
        if (world.m_lightSimulator)
            world.m_lightSimulator->SetCurveSource(object.m_linkedObject);
        return true;
    case 386:
        RaiseWorldEvent(object, argument);
        return true;
    // 419 and 420 just set the world's music fields; starting, playing and stopping by direct call
    // are 440, 421 and 441.
    case 419:
        world.m_pendingMusicState = argument;
        world.m_musicStarted = true;
        return true;
    case 420:
        world.m_musicStarted = false;
        return true;
    case 421:
        world.PlayMusic(argument, 0);
        return true;
    case 440:
        world.StartMusic(false, 0);
        return true;
    case 441:
        world.StopMusic();
        return true;
    case 321:
        SaveCheckpoint(object, argument);
        return true;
    // Both ids do the same, and the argument matters only when the chapter is completed.
    case 319:
    case 320:
        EndMission(object, argument);
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns true when the id is known to this family, whether or not it had an effect.
bool GameObject::ExecuteLevelAction(std::int32_t action, std::int32_t argument)
{
    if (PlaySoundAction(*this, action, argument))
        return true;
    SoundManager* sounds = SoundManager::s_instance;
    switch (action) {
    // Changes the remembered loop sound without playing anything.
    case 426:
    case 428:
    case 445:
        m_loopSound = argument;
        return true;
    case 438:
    case 439:
        StopSound(argument, action == 438 ? 0 : kFadeOutMs);
        return true;
    // The id less 449 picks the mask, so the array must keep the order of the ids. The null check
    // comes first because the fourth mask is asked of the sound manager. An argument of 75 sets
    // the volume to 0.75.
    case 449:
    case 450:
    case 451:
    case 452: {
        if (!sounds)
            return true;
        const std::uint32_t masks[] = {kGroup5Mask, kGroup12Mask, kGroup2Mask, sounds->GetThirdGroupsMask()};
        sounds->SetGroupsVolume(masks[action - 449], static_cast<float>(argument) * kPercent);
        return true;
    }
    case 453:
    case 454:
        // The script mark is the audio engine manager's voices-muted flag.
        if (auto* tymp = dynamic_cast<SoundManagerTymp*>(sounds))
            tymp->m_voicesMuted = action == 454;
        return true;
    case 414:
        if (Gameplay::s_instance)
            Gameplay::s_instance->StartPostEffect(argument);
        return true;
    case 415:
        if (Gameplay::s_instance)
            Gameplay::s_instance->StopPostEffect();
        return true;
    case 148:
        SkipScriptAnimation(*this);
        return true;
    case 149:
        if (m_sceneObject)
            m_sceneObject->PlayAnimation(-1, 0, 0, 1);
        return true;
    case 379:
        ShakePlayerView(*this, argument);
        return true;
    default:
        break;
    }
    // The remaining actions work on the world, so without one the id list alone decides whether
    // the id is known.
    if (!m_world)
        return IsScriptActionIn(kLevelActionIds, action);
    return RunWorldAction(*this, *m_world, action, argument);
}

// The first family that knows the id ends the search. The result of the last one is not used, so
// an id unknown to all three is dropped silently.
void RunLevelScriptAction(GameObject& self, std::int32_t action, std::int32_t argument)
{
    if (!self.ExecuteHudAction(action, argument) && !self.ExecuteMatchAction(action, argument))
        self.ExecuteLevelAction(action, argument);
}
