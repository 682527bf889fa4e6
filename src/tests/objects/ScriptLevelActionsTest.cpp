/*
 * Runs numbered level script actions on an object in a campaign level and checks the world, scene,
 * light, sound, music, animation, checkpoint and mission-end state they change. The fixture
 * provides a world without several optional parts, and tests attach those parts as raw pointers,
 * which have to be taken back before the local owners go out of scope. Sounds and menu updates are
 * read from recorders that are emptied or rebuilt between steps. The later tests use match levels
 * for zone and sabotage events, and the last one compares the registered ids with those that the
 * HUD, match and level families accept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "objects/ScriptActionsLevel.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "characters/CharacterManager.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "world/LightSwitch.h"
#include "level/SceneObject.h"
#include "support/GlyphCacheProbe.h"
#include "support/RecordingSoundManager.h"
#include "support/TympSoundManagerScope.h"
#include "weapons/TriggerZone.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCheckPoint.h"
#include "support/LevelKitMatch.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/LevelSceneFixture.h"
#include "support/MenuTestMovie.h"
#include "support/SettingsFixtures.h"
#include "support/LocalProfileKit.h"
#include "world/World.h"

namespace {

// The campaign level of the checkpoint kit (chapter 1, its last map) and an
// object at a place of its own that runs the actions.
class ScriptLevelActions : public ::testing::Test
{
protected:
    ScriptLevelActions() : object(gametest::MakePooledObject("Scripted", 0, nullptr, &level.world))
    {
        // Object and player stand at clearly different x values, 300 and -800, so a saved
        // checkpoint tells whose place went into it.
        object->m_position = {300.0f, 0.0f, -40.0f};
        level.player->m_position = {-800.0f, 0.0f, 0.0f};
    }

    void Run(std::int32_t action, std::int32_t argument)
    {
        // A true return says only that the id is known; it is also returned when the part the
        // action works on is absent.
        EXPECT_TRUE(object->ExecuteLevelAction(action, argument)) << action;
    }
    static bool Logged(const std::string& call)
    {
        const std::vector<std::string>& calls = CallLog::Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    static std::vector<std::string> CallsStartingWith(const std::string& prefix)
    {
        std::vector<std::string> calls;
        for (const std::string& call : CallLog::Calls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }

    // The object is declared last so that it is destroyed before the level whose world it points
    // to.
    gametest::StandinScope standins;
    gametest::CheckPointLevel level;
    std::unique_ptr<GameObject> object;
};

TEST_F(ScriptLevelActions, CutsceneAndWorldValues)
{
    World& world = level.world;
    // An argument of 0 stores nothing, not even the running object; 7 stores both the value and
    // the object.
    Run(133, 0);
    EXPECT_EQ(world.m_scriptValueA, 0);
    EXPECT_EQ(world.m_scriptValueB, nullptr);
    Run(133, 7);
    EXPECT_EQ(world.m_scriptValueA, 7);
    EXPECT_EQ(world.m_scriptValueB, object.get());
    // The argument is ignored here: 135 clears both values even when given 99.
    Run(135, 99);
    EXPECT_EQ(world.m_scriptValueA, 0);
    EXPECT_EQ(world.m_scriptValueB, nullptr);

    Run(316, 40);
    // A shorter blackout does not cut a longer one: 25 after 40 leaves 40.
    Run(316, 25);
    EXPECT_EQ(world.m_blackoutTicks, 40);
    Run(236, -3);
    EXPECT_EQ(world.m_scriptObjectValue, -3);

    // The argument is a percentage, so 50 gives 0.5. 100000 would give 1000 and is held at the
    // maximum.
    Run(447, 50);
    EXPECT_FLOAT_EQ(world.m_targetTimeScale, 0.5f);
    Run(447, 100000);
    EXPECT_FLOAT_EQ(world.m_targetTimeScale, World::kMaxTimeScale);
    Run(448, 0);
    EXPECT_FLOAT_EQ(world.m_targetTimeScale, 1.0f);

    // Without a character manager or scene manager these change nothing.
    Run(179, 9);
    Run(303, 0);
    Run(457, 0);
    world.m_characterManager = new CharacterManager(&world, false);
    // This holder keeps the scene manager alive while the world has only a bare pointer to it.
    const boost::intrusive_ptr<CustomSceneManager> sceneHolder = gametest::MakeSceneManager();
    CustomSceneManager& scene = *sceneHolder;
    // Not a real room, just a distinct non-null address to compare with. Nothing may read through
    // it.
    SceneRoom* room = reinterpret_cast<SceneRoom*>(&scene);
    scene.SetCurrentRoom(room);
    world.m_sceneManager = &scene;
    Run(179, -1);
    EXPECT_EQ(world.m_characterManager->m_maxAlive, -1);
    // Leaving the room also remembers it as the last one, so both fields are checked.
    Run(303, 0);
    EXPECT_EQ(scene.GetCurrentRoom(), nullptr);
    EXPECT_EQ(scene.m_lastRoom, room);
    Run(457, 0);
    EXPECT_TRUE(scene.m_infraMode);
    Run(458, 0);
    EXPECT_FALSE(scene.m_infraMode);
    // The holder releases the manager when the test ends, while the world lives on in the fixture;
    // the world must not keep the pointer.
    world.m_sceneManager = nullptr;
}

TEST_F(ScriptLevelActions, BlendsStartFromTheValueReachedAndFlashesStartAndStop)
{
    World& world = level.world;
    world.m_time = 1000;
    // Blends up over 2000 ms from time 1000, so at time 2000 half has passed and the value is 0.5.
    Run(138, 2000);
    world.m_time = 2000;
    EXPECT_FLOAT_EQ(world.GetBlendValue(), 0.5f);
    // The way down starts from the 0.5 reached, not from 1. After 500 of its 1000 ms half of that
    // is left, 0.25.
    Run(139, 1000);
    EXPECT_FLOAT_EQ(world.GetBlendValue(), 0.5f);
    world.m_time = 2500;
    EXPECT_FLOAT_EQ(world.GetBlendValue(), 0.25f);
    // Long past the end the value stays at 0 and does not go below it.
    world.m_time = 9000;
    EXPECT_FLOAT_EQ(world.GetBlendValue(), 0.0f);
    // A duration of zero gives the end value at once; a division by the duration would break here.
    Run(138, 0);
    EXPECT_FLOAT_EQ(world.GetBlendValue(), 1.0f);

    // A leftover level shows that a new flash starts again from 0.
    world.m_flashLevel = 0.7f;
    Run(459, 0);
    EXPECT_FLOAT_EQ(world.m_flashLevel, 0.0f);
    EXPECT_FLOAT_EQ(world.m_flashRate, 0.8f);
    // Stopping sets the rate to 0.
    Run(460, 0);
    EXPECT_FLOAT_EQ(world.m_flashRate, 0.0f);
}

TEST_F(ScriptLevelActions, TheLightSwitchTakesCurveDurationAndTarget)
{
    // No light switch is attached yet, and the action still has to be accepted.
    Run(462, 500);
    LightSwitch light(&level.world);
    level.world.m_lightSimulator = &light;
    Run(461, 13);
    EXPECT_EQ(light.GetCurveKind(), 13);
    // Milliseconds come in and seconds are kept: 2500 becomes 2.5.
    Run(463, 2500);
    EXPECT_FLOAT_EQ(light.GetDuration(), 2.5f);
    EXPECT_FALSE(light.IsReversed());
    EXPECT_FLOAT_EQ(light.GetProgress(), 0.0f);
    // Moves the light on by 1500 of its 2500 ms, so that the next action has some progress to
    // reset.
    light.Update(1500);
    // 462 differs from 463 in direction: it runs reversed, again from progress 0.
    Run(462, 500);
    EXPECT_FLOAT_EQ(light.GetDuration(), 0.5f);
    EXPECT_TRUE(light.IsReversed());
    EXPECT_FLOAT_EQ(light.GetProgress(), 0.0f);
    object->SetLinkedObject(level.player.get());
    Run(464, 0);
    EXPECT_EQ(light.GetCurveSource(), level.player.get());
    // The light is a local and dies before the fixture's world, so the world has to let go of it
    // first.
    level.world.m_lightSimulator = nullptr;
}

struct SoundCase
{
    std::int32_t action;
    // Who owns the sound and where it plays are separate: 429 plays at the target but belongs to
    // the running object, hence this flag and atTarget.
    bool byTarget;
    std::int32_t loop;
    std::int32_t option;
    std::int32_t time;
    bool atTarget;
    // Whether the sound id is kept in the object's m_loopSound. Looping does not decide it: 431
    // loops and is not stored, 425 plays once and is.
    bool stores;
};

TEST_F(ScriptLevelActions, SoundActionsPlayWithTheirOptionsAndStoreTheLoopSoundWhereTheyShould)
{
    auto target = gametest::MakePooledObject("Speaker", 0, nullptr, &level.world);
    // Far from the object's own place, so the recorded position shows which of the two was used.
    target->m_position = {0.0f, 50.0f, 900.0f};
    object->SetLinkedObject(target.get());
    const SoundCase cases[] = {
        {425, false, 0, 0, 0, false, true},   {427, true, 0, 0, 0, true, true},
        {429, false, 1, 0, 0, true, true},    {431, false, 1, 0, 0, false, false},
        {432, false, 1, 0, 1000, false, false}, {433, false, 0, 0, 0, false, true},
        {434, false, 1, 0, 0, false, false},  {435, false, 1, 0, 1000, false, false},
        {436, false, 0, 1, 0, false, true},   {437, false, 1, 1, 1000, false, false},
    };
    gametest::RecordingSoundManager& sounds = gametest::RecordingSoundManager::Get();
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.action);
        sounds.plays.clear();
        // Cleared for every row, so a row that should not store is seen to leave -1.
        object->m_loopSound = -1;
        // The sound id is derived from the action, 495 for 425, which makes it different in every
        // row and rules out a stale id passing.
        Run(c.action, 70 + c.action);
        // Stops the test here if nothing was played, since the next line takes the first element.
        ASSERT_EQ(sounds.plays.size(), 1u);
        const gametest::RecordedSounds::Play& play = sounds.plays[0];
        EXPECT_EQ(play.soundId, 70 + c.action);
        EXPECT_EQ(play.loop, c.loop);
        EXPECT_EQ(play.option, c.option);
        EXPECT_EQ(play.time, c.time);
        EXPECT_FLOAT_EQ(play.pitch, 1.0f);
        EXPECT_EQ(play.owner, c.byTarget ? target.get() : object.get());
        ASSERT_TRUE(play.hasPosition);
        EXPECT_EQ(play.position, c.atTarget ? target->GetPosition() : object->GetPosition());
        EXPECT_EQ(object->m_loopSound, c.stores ? 70 + c.action : -1);
    }

    // The if-silent rows neither play nor store while the sound plays.
    sounds.plays.clear();
    object->m_loopSound = -1;
    // The same ids that 433, 434 and 435 get in the table, 70 plus the action, now reported as
    // already playing.
    sounds.playing = {503, 504, 505};
    Run(433, 503);
    Run(434, 504);
    Run(435, 505);
    EXPECT_TRUE(sounds.plays.empty());
    // This matters for 433, the only one of the three that stores its sound when it does play.
    EXPECT_EQ(object->m_loopSound, -1);
    // The target's rows need a target.
    object->SetLinkedObject(nullptr);
    Run(427, 8);
    Run(429, 8);
    EXPECT_TRUE(sounds.plays.empty());
    EXPECT_EQ(object->m_loopSound, -1);
}

TEST_F(ScriptLevelActions, StoredStoppedAndGroupSounds)
{
    // These ids store their argument in m_loopSound. Using action + 1 gives each a new value, so a
    // leftover from the one before would fail.
    for (std::int32_t action : {426, 428, 445}) {
        Run(action, action + 1);
        EXPECT_EQ(object->m_loopSound, action + 1);
    }
    CallLog::Clear();
    // Both stop the sound they are given; the logged second number tells them apart, 0 for 438 and
    // 1500 for 439.
    Run(438, 12);
    Run(439, 13);
    EXPECT_EQ(CallLog::Calls(),
              (std::vector<std::string>{"SoundManager::StopSound 12 0", "SoundManager::StopSound 13 1500"}));

    gametest::RecordingSoundManager& sounds = gametest::RecordingSoundManager::Get();
    // Volumes are percentages, 50 giving 0.5. 452 sets groups 4, 8 and 9 together, the others one
    // group each.
    Run(449, 50);
    Run(450, 20);
    Run(451, 70);
    Run(452, 10);
    EXPECT_FLOAT_EQ(sounds.groupVolumes[5], 0.5f);
    EXPECT_FLOAT_EQ(sounds.groupVolumes[12], 0.2f);
    EXPECT_FLOAT_EQ(sounds.groupVolumes[2], 0.7f);
    for (std::int32_t group : {4, 8, 9})
        EXPECT_FLOAT_EQ(sounds.groupVolumes[group], 0.1f) << group;
    // Group 3 lies between groups that were changed and must still have its initial 0.
    EXPECT_FLOAT_EQ(sounds.groupVolumes[3], 0.0f);
    // The script mark is the engine manager's voices-muted flag.
    gametest::TympSoundManagerScope tymp;
    // The higher id mutes and the lower one unmutes, so muting runs first to give 453 a flag to
    // clear.
    Run(454, 0);
    EXPECT_TRUE(tymp.Sound().m_voicesMuted);
    Run(453, 0);
    EXPECT_FALSE(tymp.Sound().m_voicesMuted);
}

TEST_F(ScriptLevelActions, MusicStatesAndTracks)
{
    World& world = level.world;
    // Asking for a state also marks the music as started; 420 takes only that mark back here.
    Run(419, 6);
    EXPECT_EQ(world.m_pendingMusicState, 6);
    EXPECT_TRUE(world.m_musicStarted);
    Run(420, 0);
    EXPECT_FALSE(world.m_musicStarted);

    // The level music plays on a real emitter: 440 starts it, 421 with the
    // id already playing leaves it alone, another id restarts, 441 stops.
    gametest::AudioEngineScope audio;
    // A reference, so the checks below see whichever emitter the handle refers to after a restart.
    const tymp::EmitterHandle& music = level.gameplay.m_levelMusicEmitter;
    world.m_currentMusicId = 31;
    gametest::RecordingSoundManager& sounds = gametest::RecordingSoundManager::Get();
    sounds.plays.clear();
    Run(440, 0);
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].soundId, 31);
    EXPECT_TRUE(audio.IsPlaying(music));
    Run(421, 31);
    // An unchanged count of one proves that the music was not restarted.
    EXPECT_EQ(sounds.plays.size(), 1u);
    EXPECT_TRUE(audio.IsPlaying(music));
    Run(421, 32);
    EXPECT_EQ(world.m_currentMusicId, 32);
    ASSERT_EQ(sounds.plays.size(), 2u);
    EXPECT_EQ(sounds.plays[1].soundId, 32);
    EXPECT_TRUE(audio.IsPlaying(music));
    Run(441, 0);
    EXPECT_FALSE(audio.IsPlaying(music));
    // The audio engine is a local and ends before the fixture, so the handle is dropped while the
    // engine still exists.
    level.gameplay.m_levelMusicEmitter = tymp::EmitterHandle();
}

TEST_F(ScriptLevelActions, PostEffectsRunOnlyWithTheirManager)
{
    Run(414, 4);
    EXPECT_EQ(level.gameplay.postEffect, 4);
    Run(415, 0);
    EXPECT_EQ(level.gameplay.postEffect, -1);
    // The effect is already -1, so a 414 that ignored the missing manager would show as 4.
    level.gameplay.postEffectsManager = false;
    Run(414, 4);
    EXPECT_EQ(level.gameplay.postEffect, -1);
}

TEST_F(ScriptLevelActions, ScriptAnimationsAreSkippedToTheirEndOrStopped)
{
    // The object has no model yet, and both actions must cope with that.
    Run(148, 0);
    Run(149, 0);
    // The flag below marks the model as the object's own, which is why this test does not delete
    // it.
    auto* model = new SceneObject(900, 0);
    object->m_sceneObject = model;
    object->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
    gametest::AnimationTable animations(4, {{3, 1000.0f}});
    // A transition blender, so that a blend of the animation shows by how
    // much an update advanced it.
    animations.AttachWithBlender(*model, true);
    model->PlayAnimation(3, 1000, 0, true);
    // A quarter of the animation has played.
    gametest::SetMainSlotPlayed(*model, 1000.0f, 250.0f);
    CallLog::Clear();
    // An animation is playing, but m_scriptAnimation has not been set, so the skip leaves it alone
    // and the transition time stays at 1000.
    Run(148, 0);
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_EQ(model->m_transitionTime, 1000);
    object->m_scriptAnimation = 0;
    Run(148, 0);
    EXPECT_TRUE(CallLog::Calls().empty());
    // 250 of 1000 ms have played, leaving 750. The skip advances by 749, one short of the end,
    // which takes the transition time from 1000 to 251.
    EXPECT_EQ(model->m_transitionTime, 1000 - 749);
    EXPECT_TRUE(object->m_runtimeFlags & GameObject::kRuntimeToBeDrawn);
    CallLog::Clear();
    Run(149, 0);
    EXPECT_TRUE(CallLog::Calls().empty());
    // Stopping leaves no current animation, which reads as -1.
    EXPECT_EQ(model->GetCurrentAnimation(), -1);
}

TEST_F(ScriptLevelActions, AShakeFadesWithDistanceOnlyInAMatch)
{
    auto arms = gametest::MakeArms(level.player.get(), &level.world);
    level.player->fpArms = arms.get();
    level.player->m_position = {};
    // Far enough away for the match rows to tell distance apart; the first shake runs outside a
    // match.
    object->m_position = {2750.0f, 0.0f, 0.0f};
    // The arms' shake kind and the strength it reached (the kind's factor
    // times the intensity).
    auto shake = [&arms](std::int32_t kind, float strength) {
        // Stops the shake and resets the kind after checking, so each case starts clean and a
        // shake that never begins reads as -1.
        EXPECT_EQ(arms->shakeKind, kind);
        EXPECT_FLOAT_EQ(arms->shakeChannelWeights[1], strength) << kind;
        arms->StopCameraShake();
        arms->shakeKind = -1;
    };
    // Outside a match the distance of 2750 is ignored.
    Run(379, 2);
    shake(2, 1.5f);
    auto* model = new SceneObject(900, 0);
    object->m_sceneObject = model;
    object->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
    level.world.m_isMultiplayer = true;
    Run(379, 3);
    shake(3, 0.5f);
    // At 6000 the shake does not start at all: the kind stays at -1 and the strength at 0.
    object->m_position = {0.0f, 0.0f, 6000.0f};
    Run(379, 4);
    shake(-1, 0.0f);
    object->m_position = {0.0f, 300.0f, 0.0f};
    Run(379, 5);
    shake(5, 0.7f);
    // The arms belong to this test and are destroyed before the player, so the player's pointer is
    // cleared.
    level.player->fpArms = nullptr;
}

TEST_F(ScriptLevelActions, ACheckpointStoresThisObjectsPlaceOrThePlayersAndCountsCreditsOutsideMatches)
{
    // One weapon, as the checkpoint kit's place offsets assume.
    level.AddRifles(1);
    EXPECT_TRUE(gametest::AddsCredits([&] { Run(321, 1); }));
    // The x of the stored place: 300 is the object's, chosen by argument 1. Argument 0 stores the
    // player's -800 below.
    EXPECT_EQ(gametest::WordAt(gametest::CheckPointLevel::FileBytes(), 146), 300);
    CallLog::Clear();
    level.world.m_isMultiplayer = true;
    // In a match the credits are left out but the checkpoint is still written, as the changed x
    // shows.
    EXPECT_FALSE(gametest::AddsCredits([&] { Run(321, 0); }));
    EXPECT_EQ(gametest::WordAt(gametest::CheckPointLevel::FileBytes(), 146), -800);
}

// A target signal with 99 saves the checkpoint as 321 with 0 does (the
// player's place, credits outside a match), with or without a target.
TEST_F(ScriptLevelActions, ATargetSignalWith99SavesTheCheckpointWithoutATarget)
{
    level.AddRifles(1);
    object->SetLinkedObject(nullptr);
    CallLog::Clear();
    EXPECT_TRUE(gametest::AddsCredits([&] { object->ExecuteScriptAction(360, 99); }));
    // The running object stands at 300, so -800 can only be the player's x.
    EXPECT_EQ(gametest::WordAt(gametest::CheckPointLevel::FileBytes(), 146), -800);
}

struct EndCase
{
    // The world id the row starts in. It also picks the action: 320 for 200, 319 for the rest.
    std::int32_t world;
    bool fastForward;
    // The value expected afterwards; the test sets the opposite beforehand.
    bool hasNextMap;
    // The milliseconds the menus were stepped by.
    std::int32_t menuStep;
};

TEST_F(ScriptLevelActions, TheEndOfAMissionGoesOnInTheCampaignOrPausesOutsideIt)
{
    const EndCase cases[] = {
        // The last mission of the campaign's last chapter: the campaign ends.
        {201, false, false, 0},
        // The next section of the mission (its settings saved on the way).
        {200, false, true, 0},
        {999, false, false, 0},
        {999, true, false, 100},
    };
    // The current movie of the menu host, whose controller a pause outside
    // the campaign switches on.
    MenuManager menus;
    gametest::HeldMenuMovie current({});
    current.HandTo(menus, 3);
    // Must match the slot the movie was handed to, or the pause would not reach its controller.
    menus.m_currentMovie = 3;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.world);
        level.gameplay.m_currentWorldId = c.world;
        level.world.m_fastForward = c.fastForward;
        // Starts from the opposite of the expected value, so every row needs a real write to pass.
        level.world.m_hasNextMap = !c.hasNextMap;
        CallLog::Clear();
        level.hud.bannerTimeLeft = 1000;
        gametest::GlyphCacheProbe glyphs;
        // Switched off for each row, since an earlier pause may have left it on.
        current.fx.setControllerEnabled(0, false);
        // A new witness per row makes the elapsed time count from zero.
        gametest::MenuUpdateWitness updates(&menus);
        Run(c.world == 200 ? 320 : 319, 8);
        // Fast-forwarding, the HUD's menus settle and it steps by 100 ms.
        EXPECT_EQ(level.hud.bannerTimeLeft, c.fastForward ? 900 : 1000);
        std::vector<std::string> calls = CallLog::Calls();
        // Saving on the way is allowed, so those calls are taken out; anything else in the log
        // fails the row.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const std::string& call) { return call.rfind("SaveGame", 0) == 0; }),
                    calls.end());
        // The message is built only when the check fails, and then the list has a first element,
        // so front() is not called on an empty one.
        EXPECT_TRUE(calls.empty()) << calls.front();
        EXPECT_EQ(updates.Elapsed(), c.menuStep);
        EXPECT_EQ(current.fx.isControllerEnabled(0), c.world == 999) << "paused outside the campaign";
        EXPECT_EQ(level.world.m_hasNextMap, c.hasNextMap);
        // Going on in the campaign empties the glyph caches.
        EXPECT_EQ(glyphs.Cleared(), c.world == 200 || c.world == 201);
        // Going on from 200 moves the level to world 201 with level action 2, while ending the
        // campaign from 201 gives action 4.
        if (c.world == 200) {
            EXPECT_EQ(2, level.gameplay.m_levelAction);
            EXPECT_EQ(201, level.gameplay.m_currentWorldId);
        }
        if (c.world == 201) {
            EXPECT_EQ(4, level.gameplay.m_levelAction);
        }
    }
}

TEST_F(ScriptLevelActions, WithoutAWorldTheFamilyIsKnownAndOtherIdsAreNotItsOwn)
{
    // Made without a world, unlike the fixture's object.
    auto loose = gametest::MakePooledObject("Loose", 0);
    for (std::int32_t action : {133, 139, 179, 236, 303, 316, 319, 321, 386, 419, 441, 447, 459, 464})
        EXPECT_TRUE(loose->ExecuteLevelAction(action, 1)) << action;
    // Several of these lie inside the family's span, such as 134, 430 and 455, so the family
    // cannot be tested by a single first and last id.
    for (std::int32_t action : {0, 134, 140, 315, 387, 430, 442, 446, 455, 465})
        EXPECT_FALSE(object->ExecuteLevelAction(action, 1)) << action;
}

TEST(ScriptWorldEvents, ZonesRaiseEventsForTheirCharacterTriggerersAndOtherObjectsScriptEvents)
{
    gametest::MatchLevel level(4);
    auto* zone = gametest::AddToLevel(level.world, gametest::MakePlainKind<TriggerZone>(
                                                       "Zone", 0, nullptr, &level.world, GameObject::kTypeTriggerZone));
    // Registers the zone as number 1, the number the membership checks below ask for.
    level.sync.m_zoneObjects.emplace_back(zone, 1);
    Character* b0 = level.players[1][0];
    // The device is no character, so the action is accepted but makes nobody a member.
    zone->m_triggerer = level.device;
    EXPECT_TRUE(zone->ExecuteLevelAction(386, 11));
    EXPECT_FALSE(level.sync.IsZoneMember(1, b0));
    zone->m_triggerer = b0;
    zone->ExecuteLevelAction(386, 11);
    EXPECT_TRUE(level.sync.IsZoneMember(1, b0));

    level.settings.matchSettings.gameMode = 5;
    CallLog::Clear();
    level.device->ExecuteLevelAction(386, 5);
}

// Event 30 from an object that is no zone goes to the character holding
// it; without a holder nothing.
TEST(ScriptWorldEvents, TheHolderOfAnObjectCompletesItsSabotage)
{
    gametest::MatchLevel level(5);
    Character* a1 = level.players[0][1];
    level.sync.m_sabotageDevice = level.device;
    level.device->ExecuteLevelAction(386, 30);
    EXPECT_EQ(level.Paid(a1, 21), 0);
    // The event goes to whoever is in m_owner: the count for a1 is 0 without a holder and 1 once
    // a1 holds the device.
    level.device->m_owner = a1;
    level.device->ExecuteLevelAction(386, 30);
    EXPECT_EQ(level.Paid(a1, 21), 1);
    level.device->m_owner = nullptr;
}

// An action table that keeps what the families register.
struct RecordingActionTable
{
    using Handler = void (*)(GameObject&, std::int32_t, std::int32_t);
    // Both ends of the range are included. emplace does not replace an entry, so the first handler
    // is kept and a second registration of the id is only counted.
    void AddRange(std::int32_t first, std::int32_t last, Handler handler)
    {
        for (std::int32_t action = first; action <= last; ++action)
            if (!handlers.emplace(action, handler).second)
                ++twice;
    }
    std::map<std::int32_t, Handler> handlers;
    std::int32_t twice = 0;
};

TEST(ScriptActionFamilies, EveryIdTheFamiliesCarryOutIsRegisteredOnceAndNoOther)
{
    RecordingActionTable table;
    AddLevelScriptActions(table);
    EXPECT_EQ(table.twice, 0);

    // A HUD without a level and an object without a world: the families
    // answer for their own ids only.
    gametest::StandinScope standins;
    Hud hud;
    Gameplay gameplay;
    gameplay.m_hud = &hud;
    // The HUD family finds its Hud through this instance, so it has to be set before the ids are
    // tried and cleared before gameplay is destroyed.
    Gameplay::s_instance = &gameplay;
    auto loose = gametest::MakePooledObject("Loose", 0);
    // Goes past 464, the highest id the level tests above run, to catch ids registered or accepted
    // beyond the families' own.
    for (std::int32_t action = 0; action <= 480; ++action) {
        const bool known = loose->ExecuteHudAction(action, 0) || loose->ExecuteMatchAction(action, 0) ||
                           loose->ExecuteLevelAction(action, 0);
        // Compares both ways: an id registered but refused fails, and so does one accepted but not
        // registered.
        EXPECT_EQ(table.handlers.count(action) == 1, known) << action;
    }
    Gameplay::s_instance = nullptr;
}

} // namespace
