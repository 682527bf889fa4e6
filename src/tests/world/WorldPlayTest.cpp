// What the in-game state asks of the World when play begins and when a
// multiplayer match restarts.

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "standin/CallLog.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitCharacters.h"
#include "world/World.h"

namespace {

TEST(WorldPlay, PlayBeginsWithThePlayersCamera)
{
    gametest::StandinScope standins;
    World world;
    world.BeginPlay();
    EXPECT_TRUE(CallLog::Calls().empty()) << "no player, no camera";
    auto player = gametest::MakeCharacter("Player", 1);
    world.m_mainCharacter = player.get();
    world.BeginPlay();
    EXPECT_EQ(std::vector<std::string>{"Character::MakeCameraActive Player"}, CallLog::Calls());
    world.m_mainCharacter = nullptr;
}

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
    world.m_holdCounters[0] = 1;
    EXPECT_TRUE(world.HoldsFrames());
}

} // namespace
