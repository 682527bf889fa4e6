/*
 * Drives the music and sound calls of a World and checks them from two sides. The plays list of
 * the recording sound manager shows which sound ids were requested and with what time, volume and
 * pitch, while the audio scope shows what the emitter handles held by Gameplay and World are
 * playing. The tests set World and Gameplay fields directly and then call UpdateMusic or another
 * entry point, so the state left by one step is often the input of the next. The recorder, the
 * call log and the Gameplay instance pointer are shared between tests, which is why the fixture
 * resets them. Two cases without the fixture cover the room reverb preset and the hashing of state
 * names into ids.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "records/RoomDescriptor.h"
#include "support/CallLog.h"
#include "characters/CharacterManager.h"
#include "menus/InGameMessageStringGeneric.h"
#include "menus/MenuMultiMessage.h"
#include "shell/Gameplay.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "support/RecordingSoundManager.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "world/World.h"

namespace {

// A World of the in-game state whose music plays on real emitters of the
// audio engine; the level music is sound 500.
class WorldMusic : public ::testing::Test
{
protected:
    // The instance pointer has to be set before a music call, because the level and end emitters
    // are members of Gameplay and not of World. Both music ids start at 500, so a test can move
    // the current one away and still have a level music to return to.
    WorldMusic()
    {
        Gameplay::s_instance = &gameplay;
        world.m_characterManager = new CharacterManager(&world, false);
        world.m_currentMusicId = 500;
        world.m_levelMusicId = 500;
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
    }
    // This body runs before the members are destroyed, so the handles are emptied while the audio
    // engine still exists and the instance pointer is gone before the Gameplay it points to.
    ~WorldMusic() override
    {
        Gameplay::s_instance = nullptr;
        gameplay.m_levelMusicEmitter = tymp::EmitterHandle();
        gameplay.m_endMusicEmitter = tymp::EmitterHandle();
        world.m_emitter = tymp::EmitterHandle();
    }

    tymp::EmitterHandle& Level() { return gameplay.m_levelMusicEmitter; }
    tymp::EmitterHandle& End() { return gameplay.m_endMusicEmitter; }
    // Returns the ids in the order of play. Comparing the whole list also proves that no
    // additional sound was requested.
    std::vector<std::int32_t> PlayedSounds() const
    {
        std::vector<std::int32_t> ids;
        for (const gametest::RecordedSounds::Play& play : gametest::RecordingSoundManager::Get().plays)
            ids.push_back(play.soundId);
        return ids;
    }
    // Writes the count that UpdateMusic reads, so no real characters have to be brought into a
    // fight.
    void SetInCombat(std::int32_t count) { world.m_characterManager->m_alertedCount = count; }

    // The order of these members matters: audio is constructed first and destroyed last, so the
    // engine outlives the emitters used through gameplay and world.
    gametest::AudioEngineScope audio;
    Gameplay gameplay;
    World world;
};

} // namespace

TEST_F(WorldMusic, StartingPlaysTheLevelMusicInThePendingState)
{
    world.StartMusic(false, 250);
    ASSERT_EQ(PlayedSounds(), std::vector<std::int32_t>{500});
    const gametest::RecordedSounds::Play& play = gametest::RecordingSoundManager::Get().plays[0];
    // Compares addresses, not values: the sound manager must be given the very handle inside
    // gameplay, since later calls find the emitter through it.
    EXPECT_EQ(play.handle, &Level());
    EXPECT_FALSE(play.hasPosition);
    EXPECT_EQ(play.time, 250) << "the fade";
    EXPECT_EQ(play.volume, 1.0f);
    EXPECT_EQ(play.pitch, 1.0f);
    EXPECT_TRUE(audio.IsPlaying(Level()));
    EXPECT_EQ(world.m_pendingMusicState, 1) << "none pending becomes 1";
    EXPECT_EQ(world.m_currentMusicState, 1);

    // No music: the level music stops over 2 s and its emitter is let go.
    world.m_currentMusicId = -1;
    world.StartMusic(false, 0);
    EXPECT_FALSE(audio.IsPlaying(Level()));
    EXPECT_EQ(Level(), tymp::EmitterHandle());
}

// The same call has two outcomes. In multiplayer the emitter, the play count of 1 and the state
// all stay; in single player the old emitter stops and a new one takes its place.
TEST_F(WorldMusic, APlayingMusicIsKeptInMultiplayerAndStartedAgainInSinglePlayer)
{
    world.StartMusic(false, 0);
    const tymp::EmitterHandle first = Level();
    world.m_isMultiplayer = true;
    // Set before the multiplayer call to show that it is not picked up there: the current state
    // stays 1, and the single player restart below is what moves it to 2.
    world.m_pendingMusicState = 2;
    world.StartMusic(false, 0);
    EXPECT_EQ(Level(), first);
    EXPECT_EQ(PlayedSounds().size(), 1u);
    EXPECT_EQ(world.m_currentMusicState, 1);

    world.m_isMultiplayer = false;
    world.StartMusic(true, 300);
    EXPECT_FALSE(audio.IsPlaying(first));
    EXPECT_TRUE(audio.IsPlaying(Level()));
    EXPECT_NE(Level(), first);
    EXPECT_EQ(PlayedSounds().size(), 2u);
    // The call asked for 300, but a restart over music that is already playing records 0.
    EXPECT_EQ(gametest::RecordingSoundManager::Get().plays.back().time, 0) << "started again without fade";
    EXPECT_EQ(world.m_currentMusicState, 2);
}

TEST_F(WorldMusic, PlayMusicSwitchesSoundsOnlyForAnotherOne)
{
    world.StartMusic(false, 0);
    // 500 is already the current id, so this request records no play; 501 differs and does.
    world.PlayMusic(500, 0);
    EXPECT_EQ(PlayedSounds().size(), 1u);
    world.PlayMusic(501, 100);
    EXPECT_EQ(PlayedSounds(), (std::vector<std::int32_t>{500, 501}));
    EXPECT_EQ(world.m_currentMusicId, 501);
    EXPECT_EQ(audio.SoundOf(Level()), 501);
    // PlayMusic moved the current id to 501 but left the level music id at 500, which is what this
    // call goes back to.
    world.RestoreLevelMusic();
    EXPECT_EQ(audio.SoundOf(Level()), 500);
}

// An end music pauses the level music; a restart meanwhile leaves it paused,
// and the end of the end music brings it back.
TEST_F(WorldMusic, AnEndMusicHoldsTheLevelMusicUntilItEnds)
{
    world.StartMusic(false, 0);
    world.PlayEndMusic(8621);
    // Despite its name, the flag stands here for the whole time an end music holds the level
    // music: it is set by PlayEndMusic and cleared when the level music resumes.
    EXPECT_TRUE(world.m_musicFading);
    EXPECT_FALSE(audio.IsPlaying(Level()));
    EXPECT_TRUE(audio.IsPlaying(End()));
    EXPECT_EQ(audio.SoundOf(End()), 8621);

    world.PlayMusic(502, 0);
    EXPECT_EQ(audio.SoundOf(Level()), 502);
    EXPECT_FALSE(audio.IsPlaying(Level())) << "paused at once under the end music";

    // The end is noticed by polling. While the end emitter still plays, an update changes nothing;
    // the first update after it has ended clears the flag, empties the handle and resumes the
    // level music.
    world.UpdateMusic();
    EXPECT_TRUE(world.m_musicFading);
    audio.End(End());
    world.UpdateMusic();
    EXPECT_FALSE(world.m_musicFading);
    EXPECT_EQ(End(), tymp::EmitterHandle());
    EXPECT_TRUE(audio.IsPlaying(Level()));

    // A second end music takes the place of the first; stopping it early
    // resumes the level music too.
    world.PlayEndMusic(8620);
    // Copied because the next PlayEndMusic overwrites the member, and the old emitter could not be
    // asked about afterwards.
    const tymp::EmitterHandle first = End();
    world.PlayEndMusic(8621);
    EXPECT_FALSE(audio.IsPlaying(first));
    const tymp::EmitterHandle end = End();
    EXPECT_TRUE(audio.IsPlaying(end));
    world.StopEndMusic();
    EXPECT_FALSE(audio.IsPlaying(end));
    EXPECT_EQ(End(), tymp::EmitterHandle());
    EXPECT_FALSE(world.m_musicFading);
    EXPECT_TRUE(audio.IsPlaying(Level()));

    world.PauseMusic();
    EXPECT_FALSE(audio.IsPlaying(Level()));
}

// A message with an end music plays it through the World as it is shown,
// not while it waits: the level music pauses under it until it ends.
TEST_F(WorldMusic, AShownMessagesMusicPlaysAsTheWorldsEndMusic)
{
    // The message reaches the World through this pointer, so without it there would be no end
    // music to observe.
    gameplay.m_world = &world;
    world.StartMusic(false, 0);
    MenuMultiMessage messages;
    messages.AddMessage(std::make_unique<InGameMessageStringGeneric>(-1, -1, InGameMessage::KIND_NOTICE, -1, 8625),
                        MenuMultiMessage::QUEUE_REWARDS, false);
    EXPECT_FALSE(world.m_musicFading) << "waiting, not shown";
    // The last argument decides: false left 8625 waiting, true shows 8622 at once although another
    // message was added to the same queue earlier.
    messages.AddMessage(std::make_unique<InGameMessageStringGeneric>(-1, -1, InGameMessage::KIND_NOTICE, -1, 8622),
                        MenuMultiMessage::QUEUE_REWARDS, true);
    EXPECT_TRUE(world.m_musicFading);
    EXPECT_TRUE(audio.IsPlaying(End()));
    EXPECT_EQ(audio.SoundOf(End()), 8622) << "the message shown at once";
    EXPECT_FALSE(audio.IsPlaying(Level()));
    audio.End(End());
    world.UpdateMusic();
    EXPECT_TRUE(audio.IsPlaying(Level()));
    // world is destroyed before gameplay, so the pointer must not survive the test body.
    gameplay.m_world = nullptr;
}

// The fighting chooses the state: three in combat raise it to 2, it holds
// with one or two and falls back to 1 only with none.
TEST_F(WorldMusic, TheFightingAroundThePlayerChoosesTheState)
{
    world.StartMusic(false, 0);
    // Pairs of the number in combat and the state expected after one update. The order is part of
    // the test, because the state carries over: 2 in combat gives 1 at the start, gives 2 after
    // the step with 3, and gives 1 again after the step with 0.
    const std::int32_t steps[][2] = {{2, 1}, {3, 2}, {1, 2}, {2, 2}, {0, 1}, {2, 1}};
    for (const auto& step : steps) {
        SetInCombat(step[0]);
        world.UpdateMusic();
        EXPECT_EQ(world.m_currentMusicState, step[1]) << step[0] << " in combat";
    }

    // Nothing changes while paused or after a failure in single player.
    SetInCombat(3);
    // With three in combat a normal update would raise the state from 1 to 2, so a state that
    // stays 1 proves the update was held back.
    gameplay.m_paused = true;
    world.UpdateMusic();
    EXPECT_EQ(world.m_currentMusicState, 1);
    gameplay.m_paused = false;
    world.m_missionFailed = true;
    world.UpdateMusic();
    EXPECT_EQ(world.m_currentMusicState, 1);
    world.m_missionFailed = false;

    // Started by a script, or in multiplayer, the state follows the pending one.
    world.m_musicStarted = true;
    // Three are still in combat, which by the fighting rule would give 2. Reaching 3 shows that
    // the pending state was followed instead.
    world.m_pendingMusicState = 3;
    world.UpdateMusic();
    EXPECT_EQ(world.m_currentMusicState, 3);
    world.m_musicStarted = false;
    world.m_isMultiplayer = true;
    // The failure is set again on purpose: it froze the state in single player, yet here the state
    // still moves to 0.
    world.m_missionFailed = true;
    world.m_pendingMusicState = 0;
    world.UpdateMusic();
    EXPECT_EQ(world.m_currentMusicState, 0);
}

TEST_F(WorldMusic, WorldSoundsResultSoundsAndBombSounds)
{
    world.PlayWorldSound(70, 0);
    world.PlayWorldSound(71, 0);
    EXPECT_EQ(PlayedSounds(), std::vector<std::int32_t>{70}) << "not while its emitter plays";
    audio.End(world.m_emitter);
    world.PlayWorldSound(71, 0);
    EXPECT_EQ(audio.SoundOf(world.m_emitter), 71);

    struct Case
    {
        std::int32_t result;
        std::int32_t sound;
        std::int32_t after;
    };
    // Result 1 plays 13 and is kept. Results 0 and -1 both play 12, and -1 is turned into 0
    // afterwards.
    for (const Case& c : {Case{1, 13, 1}, Case{0, 12, 0}, Case{-1, 12, 0}}) {
        gametest::RecordingSoundManager::Get().plays.clear();
        world.m_promptActive = true;
        world.m_promptResult = c.result;
        world.PlayResultSound();
        EXPECT_FALSE(world.m_promptActive);
        EXPECT_EQ(world.m_promptResult, c.after);
        EXPECT_EQ(PlayedSounds(), std::vector<std::int32_t>{c.sound});
    }

    // With a synchroniser, each sabotage device's alarm stops too.
    WorldSynchronizer synchronizer;
    GameObject first(0, nullptr, nullptr, nullptr);
    GameObject second(0, nullptr, nullptr, nullptr);
    // Two devices account for the two stops of sound 239 at the end of the expected log, after the
    // three stops that do not depend on the devices.
    synchronizer.m_sabotageDevices = {&first, &second};
    gameplay.m_synchronizer = &synchronizer;
    CallLog::Clear();
    world.StopBombSounds();
    // The synchroniser is local to this test while gameplay lives on in the fixture, so the
    // pointer is taken back before it goes out of scope.
    gameplay.m_synchronizer = nullptr;
    EXPECT_EQ(CallLog::Calls(),
              (std::vector<std::string>{"SoundManager::StopSound 59 0", "SoundManager::StopSound 7777 0",
                                        "SoundManager::StopSound 7813 0", "SoundManager::StopSound 239 0",
                                        "SoundManager::StopSound 239 0"}));
}

TEST(WorldRoomReverb, TheRoomSettingsChooseThePreset)
{
    struct Case
    {
        std::int32_t reverb;
        std::int32_t sunLevel;
        std::int32_t preset;
    };
    // Each row is reverb, sun level and expected preset. Reverb 0 and 3 are returned as they are,
    // whatever the sun level. Reverb -1 hands the choice to the sun level: 0 gives preset 0, 100
    // gives 3, and 50 in between gives -1. Reverb 4 and -2 are out of range and give -1.
    const Case cases[] = {{0, 50, 0}, {3, 0, 3}, {-1, 0, 0}, {-1, 100, 3}, {-1, 50, -1}, {4, 0, -1}, {-2, 0, -1}};
    World world;
    EXPECT_EQ(world.GetRoomReverb(), -1) << "no settings";
    Structs::RoomDescriptor settings;
    world.m_currentRoomSettings = &settings;
    for (const Case& c : cases) {
        // The field constants count from 1 and the array from 0, hence the subtraction.
        settings.fields[Structs::RoomDescriptor::kReverb - 1] = c.reverb;
        settings.fields[Structs::RoomDescriptor::kSunLevel - 1] = c.sunLevel;
        EXPECT_EQ(world.GetRoomReverb(), c.preset) << c.reverb << " " << c.sunLevel;
    }
    // settings was declared after world and is destroyed first, so the World must let go of it
    // here.
    world.m_currentRoomSettings = nullptr;
}

TEST(WorldMusicStates, NamesHashToTheirIdsAndAreKeptOnce)
{
    World world;
    std::vector<std::int32_t> ids;
    for (const auto& entry : world.m_musicStateNames)
        ids.push_back(entry.first);
    // The ids are checked before the loop below, since looking up a missing id with the index
    // operator could add an entry and hide the gap.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 2, 3}));
    const char* const builtIn[] = {"ambient", "low_action", "high_action", "high_action2"};
    for (std::int32_t id = 0; id < 4; ++id)
        EXPECT_STREQ(world.m_musicStateNames[id], builtIn[id]) << id;

    struct Case
    {
        const char* name;
        std::int32_t id;
    };
    // "ambient" as text is not state 0: it has its own hash. Bytes above 127
    // count negative; the arithmetic wraps in 32 bits.
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"a", 97},
        {"ab", 3105},
        {"\xE9", -23},
        {"a\xE9", 97 * 31 - 23},
        {"ambient", -892145000},
        {"a_very_long_music_state_name", 0x73ac178b},
    };
    // The id is built byte by byte as id * 31 + byte. For "ab" that is 97 * 31 + 98 = 3105. The
    // byte 0xE9 is 233 and counts as 233 - 256 = -23, so "a" followed by it gives 3007 - 23 =
    // 2984. A null name gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(world.GetMusicStateId(c.name), c.id) << (c.name ? c.name : "(null)");
    EXPECT_STREQ(world.m_musicStateNames[3105], "ab");
    // The lookups above that gave id 0 met an id already in use, and they did not replace its
    // name.
    EXPECT_STREQ(world.m_musicStateNames[0], "ambient") << "a present entry stays";

    const std::size_t size = world.m_musicStateNames.size();
    // Two lookups of one new name must agree on the id and add a single entry, which is why the
    // size is taken beforehand.
    EXPECT_EQ(world.GetMusicStateId("combat"), world.GetMusicStateId("combat"));
    EXPECT_EQ(world.m_musicStateNames.size(), size + 1);
}

TEST_F(WorldMusic, ScriptsNameTheStateToPlay)
{
    // StartMusic was not called before, so this also shows that naming a state starts the level
    // music by itself.
    world.SetMusicState("a");
    EXPECT_EQ(world.m_pendingMusicState, 97);
    EXPECT_EQ(world.m_currentMusicState, 97);
    EXPECT_EQ(audio.SoundOf(Level()), 500);

    // Switches sound and state in one call: sound 600, and "ab" hashed to 3105.
    world.ChangeMusic(600, "ab");
    EXPECT_EQ(world.m_currentMusicId, 600);
    EXPECT_EQ(world.m_currentMusicState, 3105);
    EXPECT_EQ(audio.SoundOf(Level()), 600);
}
