// What the in-game state asks of the World when play begins and when a
// multiplayer match restarts.

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "support/CallLog.h"
#include "support/ApplicationFixture.h"
#include "characters/FPArms.h"
#include "level/CustomSceneManager.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitRooms.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "world/World.h"

namespace {

// BeginPlay makes the camera of the main character's arms the active one. The three calls go
// through no player, a player without arms and a player with arms, and the first two must leave
// the camera set beforehand in place.
TEST(WorldPlay, PlayBeginsWithThePlayersCamera)
{
    gametest::StandinScope standins;
    gametest::LevelRooms rooms;
    World world;
    world.m_sceneManager = &rooms.scene;
    CustomSceneManager::CameraPtr other(new zanith::scene::CCameraSceneNode(-1, {}, {0, 0, 1}, false));
    rooms.scene.SetActiveCamera(other);
    world.BeginPlay();
    EXPECT_EQ(rooms.scene.getActiveCamera(), other.get()) << "no player, no camera";

    // The player's arms' camera; a player without arms leaves the camera.
    auto player = gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
    world.m_mainCharacter = player.get();
    world.BeginPlay();
    EXPECT_EQ(rooms.scene.getActiveCamera(), other.get());
    auto arms = gametest::MakeArms(player.get(), &world);
    CustomSceneManager::CameraPtr view(new zanith::scene::CCameraSceneNode(-1, {}, {0, 0, 1}, false));
    arms->camera = view.get();
    player->fpArms = arms.get();
    world.BeginPlay();
    EXPECT_EQ(rooms.scene.getActiveCamera(), view.get());
    // arms is destroyed before player, and player before world, so these links are cut while both
    // ends still exist.
    player->fpArms = nullptr;
    world.m_mainCharacter = nullptr;
    world.m_sceneManager = nullptr;
}

// The fields start with values other than their reset ones, so that each reset shows. The beep
// timer goes back to -1 where the other timers go to 0.
TEST(WorldPlay, ARestartedMatchStartsItsModeTimersAgain)
{
    gametest::StandinScope standins;
    World world;
    world.m_modeRepeatTimer = 900;
    world.m_modeCounters[1] = 3;
    world.m_modeFlags[0] = true;
    world.m_countdownBeepTimer = 400;
    world.m_conquestBroadcastTimer = 70;
    world.RestartMatch();
    EXPECT_EQ(0, world.m_modeRepeatTimer);
    EXPECT_EQ(0, world.m_modeCounters[1]);
    EXPECT_FALSE(world.m_modeFlags[0]);
    EXPECT_EQ(-1, world.m_countdownBeepTimer);
    EXPECT_EQ(0, world.m_conquestBroadcastTimer);
    EXPECT_FALSE(world.HoldsFrames());
    // One hold counter above 0 is enough to hold the frames.
    world.m_holdCounters[0] = 1;
    EXPECT_TRUE(world.HoldsFrames());
}

} // namespace
