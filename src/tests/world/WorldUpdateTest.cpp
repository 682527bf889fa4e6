/*
 * Runs a World through Update and PrepareRender with chosen frame times and checks the state left
 * behind. Two times matter throughout: the raw time passed to Update, and the tick time kept in
 * m_frameTime, which is the raw time multiplied by the time scale. Tests that need steady slow
 * motion write the scale and its target together, because a scale that differs from its target
 * moves during Update. Objects lent to the world or to Gameplay::s_instance live on the test's
 * stack, so such pointers are taken back before the objects are destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "physics/PhysicsManager.h"
#include "shell/Application.h"
#include "ai/AIManager.h"
#include "support/CallLog.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "render/IrradianceSimulator.h"
#include "world/LightSwitch.h"
#include "records/RecordReader.h"
#include "support/LevelKitObjectives.h"
#include "weapons/ObjectiveEngine.h"
#include "graphics/PostEffectsFixture.h"
#include "render/NukeEffect.h"
#include "support/RecordingSoundManager.h"
#include "weapons/Weapon.h"
#include "support/LevelKitCampaign.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitPlacement.h"
#include "support/LevelKitRooms.h"
#include "support/RecordedCensus.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "world/World.h"

namespace {

using gametest::RoomsWorld;
using zanith::core::aabbox3df;
using zanith::core::vector3df;

// A level of the kit with an AI manager, a navigation search and a light
// switch; the World's stand-ins record into the call log.
struct TickedLevel : RoomsWorld
{
    // The base is built before the members, so the world already exists when ai takes its address
    // and when this body swaps its parts.
    TickedLevel()
    {
        // The census records its updates, for the order of the World's steps.
        delete world.m_characterManager;
        world.m_characterManager = new gametest::RecordedCensus(&world);
        // Cleared after the census is built, so the log holds only what a test itself causes.
        CallLog::Clear();
        world.m_aiManager = &ai;
        world.m_pathFinding = &paths;
        world.m_lightSimulator = new LightSwitch(&world);
    }
    ~TickedLevel()
    {
        // The members are destroyed before the base that holds the world, so these pointers would
        // otherwise dangle while the world is torn down. The light switch came from new and stays
        // with the world.
        world.m_aiManager = nullptr;
        world.m_pathFinding = nullptr;
    }
    // The world points at this object's own ai and paths, and a copy would share those addresses.
    TickedLevel(const TickedLevel&) = delete;
    TickedLevel& operator=(const TickedLevel&) = delete;

    // The calls recorded that begin with one of the prefixes, in order.
    static std::vector<std::string> CallsOf(const std::vector<std::string>& prefixes)
    {
        // A call that begins with two of the prefixes is listed twice, so prefixes that overlap
        // would spoil a count.
        std::vector<std::string> out;
        for (const std::string& call : CallLog::Calls())
            for (const std::string& prefix : prefixes)
                if (call.compare(0, prefix.size(), prefix) == 0)
                    out.push_back(call);
        return out;
    }

    AIManager ai{&world};
    NavMeshPathFinding paths;
};

// ---- Time scale and tick time.

TEST(WorldUpdate, TheTimeScaleEasesToItsTargetWithoutOvershootAndSnapsWhenClose)
{
    gametest::StandinScope standins;
    TickedLevel level;
    World& world = level.world;
    world.SetTargetTimeScale(0.5f);
    world.Update(16);
    EXPECT_FLOAT_EQ(world.m_timeScale, 0.88f);
    EXPECT_FLOAT_EQ(gametest::RecordingSoundManager::Get().timeScale, 0.88f);

    float previous = world.m_timeScale;
    // The bound of 200 ticks makes a scale that never arrives fail the check below instead of
    // hanging the test. Each tick must move strictly down and never pass 0.5.
    for (int tick = 0; tick < 200 && world.m_timeScale != 0.5f; ++tick) {
        world.Update(16);
        EXPECT_GE(world.m_timeScale, 0.5f);
        EXPECT_LT(world.m_timeScale, previous);
        previous = world.m_timeScale;
    }
    // An exact comparison: easing alone would only come near the target, so this holds only if the
    // last small gap is closed by assignment.
    EXPECT_EQ(world.m_timeScale, 0.5f);

    // A large frame would cross the target: it stops there, both ways.
    world.SetTargetTimeScale(1.0f);
    // The gap of 0.5 has to close within this single 100 ms frame and end exactly on 1.0.
    world.Update(100);
    EXPECT_EQ(world.m_timeScale, 1.0f);
    // A gap of 0.005 counts as close, so one ordinary 16 ms tick must land exactly on the target.
    // The field is written directly, which leaves the setter out of the check.
    world.m_targetTimeScale = 0.995f;
    world.Update(16);
    EXPECT_EQ(world.m_timeScale, 0.995f);
    // Every tick hands the scale to the sound manager.
    const auto scales = TickedLevel::CallsOf({"SoundManager::SetTimeScale"});
    // The log was emptied when the level was built, so the number of calls can be compared with
    // the ticks counted since then.
    EXPECT_EQ(static_cast<std::int32_t>(scales.size()), world.m_tickCount);

    // A target written past the range is held within it.
    world.m_targetTimeScale = -3.0f;
    for (int tick = 0; tick < 100; ++tick)
        world.Update(16);
    // The scale settles at 0, the lower end of the range, although the target asks for -3. A
    // negative scale would make the tick time negative and run the clock backwards.
    EXPECT_EQ(world.m_timeScale, 0.0f);
    world.m_targetTimeScale = std::numeric_limits<float>::infinity();
    world.Update(100);
    // The difference to an infinite target is infinite too, so it must be bounded before it
    // reaches the scale. A NaN would also fail here, since no ordered comparison with NaN is true.
    EXPECT_LE(world.m_timeScale, World::kMaxTimeScale);
}

TEST(WorldUpdate, TickTimesCarryTheLostFractionForward)
{
    gametest::StandinScope standins;
    struct Case
    {
        float scale;
        std::int32_t dt;
        std::vector<std::int32_t> ticks;
    };
    // At scale 0.25 a 10 ms frame is worth 2.5 ms: the first tick gives 2 and keeps 0.5, the
    // second has 3.0 and gives 3 with nothing left, and the pattern repeats. Dropping the fraction
    // would give 2 each time and lose a fifth of the time.
    const Case cases[] = {
        {1.0f, 16, {16, 16, 16}},
        {0.5f, 10, {5, 5, 5, 5}},
        {0.25f, 10, {2, 3, 2, 3}},
        {0.3f, 10, {3, 3, 3}},
        {0.0f, 16, {0, 0}},
    };
    for (const Case& c : cases) {
        TickedLevel level;
        // Scale and target are equal, so no easing disturbs the expected whole numbers.
        level.world.m_timeScale = level.world.m_targetTimeScale = c.scale;
        std::vector<std::int32_t> ticks;
        std::int32_t time = level.world.m_time;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            level.world.Update(c.dt);
            ticks.push_back(level.world.m_frameTime);
            // Summed separately to show that the world's clock advances by exactly the whole
            // milliseconds handed out, without the fraction still being carried.
            time += level.world.m_frameTime;
        }
        EXPECT_EQ(ticks, c.ticks) << "scale " << c.scale;
        EXPECT_EQ(level.world.m_time, time);
    }
}

TEST(WorldUpdate, AMultiplayerGameWithALivingPlayerIsNotSlowed)
{
    gametest::StandinScope standins;
    // The World's flag, or a multiplayer world record in play.
    for (const bool byRecord : {false, true}) {
        // A fresh level for each pass, so that the remainder and clock of the first cannot leak
        // into the second.
        TickedLevel level;
        World& world = level.world;
        Gameplay game;
        const auto record = gametest::MakeWorldDescriptor({{96, 1}});
        // Exactly one of the two signs of multiplayer is set in each pass: the record here, or the
        // world's own flag below. Either must be enough alone.
        game.m_levelDescriptor = byRecord ? record.get() : nullptr;
        Gameplay::s_instance = &game;
        auto player = gametest::MakeCharacter("Player", 1);
        world.m_mainCharacter = player.get();
        world.m_isMultiplayer = !byRecord;
        world.m_timeScale = world.m_targetTimeScale = 0.5f;
        // A leftover fraction is planted to show that an unscaled tick neither spends nor resets
        // it.
        world.m_timeRemainder = 0.25f;
        world.Update(16);
        EXPECT_EQ(world.m_frameTime, 16) << byRecord;
        EXPECT_EQ(world.m_timeRemainder, 0.25f) << byRecord;

        // Dead, the player sees the slow motion too.
        player->health = 0.0f;
        world.Update(16);
        // Now 16 * 0.5 plus the planted 0.25 makes 8.25, of which 8 are handed out.
        EXPECT_EQ(world.m_frameTime, 8) << byRecord;
        // The player and game are destroyed before the level at the end of each pass, so both
        // pointers are dropped while their objects still exist.
        world.m_mainCharacter = nullptr;
        Gameplay::s_instance = nullptr;
    }
}

// ---- The order of the level's systems and the times they get.

TEST(WorldUpdate, SystemsStepInOrderWithRawOrTickTime)
{
    gametest::StandinScope standins;
    TickedLevel level;
    World& world = level.world;
    // The crate is flagged as always updated and the list is rebuilt, so its update does not
    // depend on where the camera is.
    level.Add("Crate", nullptr, 0, GameObject::kFlagEnabled | GameObject::kFlagAlwaysUpdated);
    level.manager().RebuildUpdateList();
    auto player = gametest::MakeCharacter("Player", 1);
    Weapon weapon(GameObject::kTypeWeapon, nullptr, nullptr, &world);
    gametest::HandWeapon(player, &weapon);
    world.m_mainCharacter = player.get();
    // With the 40 ms frame below the tick time is 20, so each expected value tells which of the
    // two times a system was given.
    world.m_timeScale = world.m_targetTimeScale = 0.5f;
    world.m_timerA = 100;
    world.m_timerB = 5;
    level.world.m_lightSimulator->SwitchForward();
    level.rooms.scene.m_irradianceSimulator = new IrradianceSimulator(&level.rooms.scene);
    IrradianceSimulator& lighting = *level.rooms.scene.m_irradianceSimulator;
    // One light is present beforehand, so the count of 0 after the update proves that it was
    // cleared.
    lighting.AddLight(zanith::core::vector3df(0, 0, 0), zanith::core::vector3df(1, 1, 1));

    // The AI manager clears the attackers met in the last update and counts
    // its grenade cooldown down by the tick time.
    level.ai.AssignAwareness(player.get());
    player->AddRecentAttacker(&weapon);
    level.ai.SetGrenadeCooldown(100);

    level.world.Update(40);
    EXPECT_EQ(TickedLevel::CallsOf({"CharacterManager::Update"}),
              (std::vector<std::string>{"CharacterManager::Update 20"}));
    EXPECT_EQ(player->GetRecentAttackerCount(), 0);
    // 100 less the tick time of 20. On the raw time it would be 60.
    EXPECT_EQ(level.ai.GetGrenadeCooldown(), 80);
    // Lights are reported anew each frame; the light switch runs on the raw
    // frame time and hands its blend to the level's lighting.
    EXPECT_EQ(lighting.GetLightCount(), 0u);
    // 40 ms of raw time gives 0.04, where the tick time would have given 0.02.
    EXPECT_FLOAT_EQ(level.world.m_lightSimulator->GetProgress(), 0.04f);
    EXPECT_FLOAT_EQ(lighting.GetLightSetBlend(), 0.04f);
    EXPECT_EQ(level.order, (std::vector<std::string>{"update Crate"}));
    // The timers run on the raw time and may go below 0.
    EXPECT_EQ(world.m_timerA, 60);
    EXPECT_EQ(world.m_timerB, -35);
    // The player and weapon are declared after the level and die first, so the world and the AI
    // manager let go of them here.
    world.m_mainCharacter = nullptr;
    level.ai.ReleaseAll();
}

TEST(WorldUpdate, TheGameModeRunsOnTheRawTimeInSlowMotion)
{
    gametest::MatchLevel level(7);
    World& world = level.world;
    // A dead player: the tick time is scaled, the game mode's timers are not.
    level.main->health = 0.0f;
    world.m_timeScale = world.m_targetTimeScale = 0.5f;
    level.sync.StartVIPTimer(1);
    world.Update(100);
    EXPECT_EQ(world.m_frameTime, 50);
    // The timer took the full 100 ms although the tick was only 50.
    EXPECT_EQ(level.sync.m_vipTimers[1], 100);
}

TEST(WorldUpdate, TheWorldForgetsItsEmitterOnceItsSoundEnds)
{
    gametest::StandinScope standins;
    // Declared before the level, so the audio engine outlives the world that holds an emitter from
    // it.
    gametest::AudioEngineScope audio;
    TickedLevel level;
    World& world = level.world;
    world.PlayWorldSound(71, 0);
    ASSERT_TRUE(world.m_emitter.IsValid());
    world.Update(16);
    // A sound that is still playing must survive an update. Without this check, a world that
    // dropped its emitter every tick would pass too.
    EXPECT_TRUE(world.m_emitter.IsValid());
    audio.End(world.m_emitter);
    world.Update(16);
    EXPECT_FALSE(world.m_emitter.IsValid());
}

TEST(WorldUpdate, ObjectivesStepWithTheTickTimeUnlessAVideoPlays)
{
    gametest::StandinScope standins;
    TickedLevel level;
    Gameplay game;
    Gameplay::s_instance = &game;
    Hud hud;
    game.m_hud = &hud;
    ObjectiveEngine objectives(&level.world);
    game.m_objectiveEngine = &objectives;
    level.world.m_timeScale = level.world.m_targetTimeScale = 0.5f;

    // Without objectives nothing is asked.
    level.world.Update(20);
    // The tick was 10 ms long, yet the engine's clock stands still because no objectives have been
    // read.
    EXPECT_EQ(objectives.m_time, 0);
    const contentkit::Bytes file = gametest::BuildObjectives(gametest::ObjectiveListOf(5));
    RecordReader in(file.data(), static_cast<std::int32_t>(file.size()));
    ASSERT_TRUE(objectives.Read(in));
    objectives.StartAt(3);
    // The change shows once, before the engine's update clears it.
    level.world.Update(20);
    // 20 ms at half speed adds 10, which also shows that the earlier update left nothing behind to
    // catch up on.
    EXPECT_EQ(objectives.m_time, 10);
    level.world.Update(20);
    EXPECT_EQ(objectives.m_time, 20);
    game.playingVideo = true;
    level.world.Update(20);
    // While the video plays the engine's time is held, not merely slowed.
    EXPECT_EQ(objectives.m_time, 20);
    EXPECT_EQ(hud.shownObjective, 3);
    Gameplay::s_instance = nullptr;
}

// ---- The clock, the hide countdown and the flash.

TEST(WorldUpdate, TheClockAdvancesByTheTickTime)
{
    gametest::StandinScope standins;
    TickedLevel level;
    World& world = level.world;
    world.m_time = 100;
    world.m_tickCount = 3;
    // Both counters start at 1 and see two ticks, which shows their different floors: this one
    // stops at 0, while the save delay goes on to -1.
    world.m_blackoutTicks = 1;
    world.m_checkpointSaveDelay = 1;
    world.m_timeScale = world.m_targetTimeScale = 0.5f;
    world.Update(40);
    world.Update(40);
    // Each 40 ms frame is a 20 ms tick: 100 to 120 to 140. The previous time is the clock before
    // the latest tick.
    EXPECT_EQ(world.m_previousTime, 120);
    EXPECT_EQ(world.m_time, 140);
    EXPECT_EQ(world.m_tickCount, 5);
    EXPECT_EQ(world.m_blackoutTicks, 0);
    EXPECT_EQ(world.m_checkpointSaveDelay, -1);
    // Mission time is kept in seconds of tick time: two ticks of 20 ms.
    EXPECT_FLOAT_EQ(world.m_missionStats.m_totalTime, 0.04f);

    // The save delay stops at its floor instead of wrapping to a long wait.
    world.m_checkpointSaveDelay = std::numeric_limits<std::int32_t>::min() + 1;
    world.Update(16);
    world.Update(16);
    EXPECT_EQ(world.m_checkpointSaveDelay, std::numeric_limits<std::int32_t>::min());
}

TEST(WorldUpdate, TheHideCountdownShowsTheSceneWhenItEnds)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    struct Case
    {
        std::int32_t mode;
        std::int32_t expected;
    };
    // When the countdown ends, display mode 0 becomes 5, while any other mode, tried here with 7,
    // has to be left as it is.
    for (const Case c : {Case{0, 5}, Case{7, 7}}) {
        TickedLevel level;
        app.m_displayMode = c.mode;
        level.world.m_blackoutTime = 30;
        level.world.Update(16);
        EXPECT_EQ(level.world.m_blackoutTime, 14);
        EXPECT_EQ(app.m_displayMode, c.mode);
        level.world.Update(16);
        // 14 less 16 would be -2, so the countdown is held at 0 and the mode changes in that same
        // tick.
        EXPECT_EQ(level.world.m_blackoutTime, 0);
        EXPECT_EQ(app.m_displayMode, c.expected);
    }
}

TEST(WorldUpdate, AFlashRisesTurnsAndFadesOnTheRawTime)
{
    gametest::StandinScope standins;
    gametest::PostEffectsRig rig;
    PostEffects effects(rig.device.get());
    TickedLevel level;
    World& world = level.world;
    // Slow motion tells the times apart: the raw 250 ms raises the flash by 0.2 per tick, while
    // the tick time of about 62 ms would raise it by only 0.05.
    world.m_timeScale = world.m_targetTimeScale = 0.25f;
    world.StartFlash();
    std::vector<float> shown;
    for (int tick = 0; tick < 24; ++tick) {
        world.Update(250);
        shown.push_back(effects.GetNukeEffect()->m_effectFactor);
    }
    // Rising at 0.8/s: capped at 1.0 from 1.25 s, turning at 1.5 s, then
    // falling from 1.0 at 0.25/s and ending 4 s later.
    const std::vector<float> expected = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 0.9375f, 0.875f, 0.8125f, 0.75f,
                                         0.6875f, 0.625f, 0.5625f, 0.5f, 0.4375f, 0.375f, 0.3125f, 0.25f,
                                         0.1875f, 0.125f, 0.0625f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_NEAR(shown[i], expected[i], 1e-4f) << "tick " << i;
    // Both rate and level must return to exactly 0, and the effect is disabled rather than left
    // running at no strength.
    EXPECT_EQ(world.m_flashRate, 0.0f);
    EXPECT_EQ(world.m_flashLevel, 0.0f);
    EXPECT_FALSE(effects.GetNukeEffect()->m_enabled);
}

// ---- Listener, debug boxes and fast-forward.

TEST(WorldUpdate, TheListenerFollowsTheCamera)
{
    gametest::StandinScope standins;
    TickedLevel level;
    level.rooms.SetCamera({10, 20, 30});
    zanith::scene::ICameraSceneNode* camera = level.rooms.scene.getActiveCamera();
    zanith::core::CMatrix4 transform = camera->getAbsoluteTransformation();
    // Elements 4 to 6 are the axis that the listener's direction comes from. It gets length 2 and
    // the up vector length 3, so the expected unit vectors prove that both are normalised. The
    // direction is also negated: (0, 0, 2) becomes (0, 0, -1).
    transform[4] = 0.0f;
    transform[5] = 0.0f;
    transform[6] = 2.0f;
    camera->setAbsoluteTransformation(transform);
    camera->setUpVector({0, 3, 0});
    level.world.Update(16);
    const gametest::RecordingSoundManager& sound = gametest::RecordingSoundManager::Get();
    EXPECT_EQ(sound.listener[0], vector3df(10, 20, 30));
    EXPECT_EQ(sound.listener[1], vector3df(0, 0, -1));
    EXPECT_EQ(sound.listener[2], vector3df(0, 1, 0));
    EXPECT_EQ(level.world.m_listenerPosition, vector3df(10, 20, 30));
}

TEST(WorldUpdate, DebugDrawingBoxesEverySpawnPointInItsColour)
{
    gametest::StandinScope standins;
    TickedLevel level;
    World& world = level.world;
    GameObject* spawn = level.Add("Spawn");
    spawn->m_position = {100, 5, 200};
    GameObject* teamSpawn = level.Add("Team");
    world.m_spawnPoints[0] = spawn;
    world.m_spawnPointCount = 1;
    // The first spawn is also listed for team 1, so two objects must give three boxes: one per
    // list entry, not one per object.
    GameObject* teams[2][1] = {{teamSpawn}, {spawn}};
    world.m_teamSpawns[0] = teams[0];
    world.m_teamSpawns[1] = teams[1];
    world.m_teamSpawnCount[0] = world.m_teamSpawnCount[1] = 1;

    world.Update(16);
    EXPECT_TRUE(level.rooms.scene.m_debugShapes.empty());
    Application::s_debugDrawing = true;
    world.Update(16);
    // The switch is static, so it is put back at once to keep it from affecting later tests.
    Application::s_debugDrawing = false;
    std::vector<std::uint32_t> colours;
    for (const CustomSceneManager::DebugShape& shape : level.rooms.scene.m_debugShapes)
        colours.push_back(shape.colour);
    // The order is fixed as well: the general spawn points first, then team 0, then team 1.
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{0xFF00FFFF, 0xFF00FF00, 0xFF0000FF}));
    const zanith::core::aabbox3df box = gametest::DebugBoxes(level.rooms.scene).at(0);
    // The box reaches 50 units to each side in X and Z and stands on the point, from Y 5 up to 15.
    EXPECT_EQ(box.MinEdge, vector3df(50, 5, 150));
    EXPECT_EQ(box.MaxEdge, vector3df(150, 15, 250));
    // The lists are arrays on this test's stack and go out of scope before the level does.
    world.m_teamSpawns[0] = world.m_teamSpawns[1] = nullptr;
}

TEST(WorldUpdate, FastForwardSwitchesOffTheRoomsBeyondTheCamerasRoom)
{
    gametest::StandinScope standins;
    TickedLevel level;
    SceneRoom* here = level.rooms.AddRowRoom(0);
    SceneRoom* next = level.rooms.AddRowRoom(1);
    SceneRoom* far = level.rooms.AddRowRoom(2);
    // The rooms form a chain with portals at X 100 and 200, so the far room can be reached only
    // through the middle one.
    level.rooms.Connect(here, next, aabbox3df(100, -50, -50, 100, 50, 50));
    level.rooms.Connect(next, far, aabbox3df(200, -50, -50, 200, 50, 50));
    for (SceneRoom* room : {here, next, far})
        room->SetActive();
    level.rooms.SetCamera({50, 0, 0}, here);

    // An ordinary tick first, to show that it is fast-forward and not the update itself that
    // switches the room off.
    level.world.Update(16);
    EXPECT_TRUE(next->IsActive());
    level.world.m_fastForward = true;
    level.world.Update(16);
    EXPECT_FALSE(next->IsActive());
    // Only the room joined directly to the camera's room is switched off. The far room, two
    // portals away, keeps its state.
    EXPECT_TRUE(far->IsActive());
    EXPECT_TRUE(here->IsActive());
}

// ---- Drawing preparation.

TEST(WorldUpdate, PrepareRenderRunsOncePerTick)
{
    gametest::StandinScope standins;
    TickedLevel level;
    level.Add("Crate", nullptr, 0, GameObject::kFlagEnabled | GameObject::kFlagAlwaysUpdated);
    level.manager().RebuildUpdateList();
    level.rooms.SetCamera({0, 0, 0});
    level.world.PrepareRender();
    level.world.PrepareRender();
    level.world.Update(16);
    level.world.PrepareRender();
    level.world.PrepareRender();
    // A tick of no time (a stopped clock) prepares nothing new.
    level.world.m_timeScale = level.world.m_targetTimeScale = 0.0f;
    level.world.Update(16);
    level.world.PrepareRender();
    // Five calls give two draws: one before the first tick and one after the 16 ms tick. The
    // repeats, and the call after the tick of no time, find the crate already prepared.
    EXPECT_EQ(std::count(level.order.begin(), level.order.end(), "draw Crate"), 2);
}

TEST(WorldUpdate, PreparingKeepsActiveMountedObjectsOnTheirMounts)
{
    gametest::StandinScope standins;
    TickedLevel level;
    World& world = level.world;
    auto turret = gametest::MakeMount("Turret", GameObject::kTypeTurret, {0, 0, 0}, {0, 0, 0}, &world);
    auto gunner = gametest::MakePooledObject("Gunner", 0, nullptr, &world);
    auto parked = gametest::MakePooledObject("Parked", 0, nullptr, &world);
    // The riders are placed before they are mounted, so each keeps an offset of 10 along X from
    // the turret at the origin.
    gunner->m_position = parked->m_position = {10, 0, 0};
    gunner->SetMount(turret.get(), 0);
    parked->SetMount(turret.get(), 0);
    // Marked after mounting, so the only difference between the two riders is this flag.
    parked->m_runtimeFlags |= GameObject::kRuntimeInactive;

    turret->m_position = {100, 0, 0};
    world.Update(16);
    // Only the drawing preparation moves them.
    gametest::ExpectNear(gunner->GetPosition(), {10, 0, 0});
    world.PrepareRender();
    // The turret's new X of 100 plus the offset of 10. The inactive rider stays behind at 10.
    gametest::ExpectNear(gunner->GetPosition(), {110, 0, 0});
    gametest::ExpectNear(parked->GetPosition(), {10, 0, 0});
    // The turret and its riders are destroyed before the level, so the world gives up its mounted
    // objects first.
    world.ClearMountedObjects();
}

TEST(WorldUpdate, PhysicsStepsOnTheRawTimeInSlowMotion)
{
    gametest::StandinScope standins;
    TickedLevel level;
    World& world = level.world;
    const float bounds[6] = {-1000, -1000, -1000, 1000, 1000, 1000};
    world.m_physicsManager = new PhysicsManager(bounds);
    world.m_timeScale = world.m_targetTimeScale = 0.25f;
    const std::int32_t start = world.m_time;
    for (int tick = 0; tick < 5; ++tick)
        world.Update(40);
    // Five 40 ms frames at quarter speed move the clock by 50 ms, while physics receives the full
    // 200 ms, given as 0.2 seconds.
    EXPECT_EQ(world.m_time - start, 50);
    EXPECT_NEAR(world.m_physicsManager->GetAccumulatedTime(), 0.2, 1e-5);
}

} // namespace
