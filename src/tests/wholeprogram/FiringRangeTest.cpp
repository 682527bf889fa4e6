// The firing range played as a player would, started headless from the
// command line: a room with targets at its far end; the fire key held with
// the middle target in the crosshair brings it down and counts as a kill,
// and Escape pauses play there as on any level.

#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wholeprogram::PushKey;

constexpr std::int32_t kSettleFrames = 30;
constexpr std::int32_t kFireFrames = 240;
constexpr std::int32_t kPauseFrames = 10;

struct RangeSeen
{
    bool inRoom = false;
    float middleHealthBefore = -1.0f;
    float middleHealthAfter = -1.0f;
    std::int32_t kills = -1;
    bool pausedBefore = true;
    bool paused = false;
    // The characters of the level, by name.
    std::string characters;
};
RangeSeen sRange;

float HealthOf(World& world, const char* name)
{
    std::int32_t count = 0;
    GameObject** characters = world.GetCharacters(&count);
    for (std::int32_t i = 0; i < count; ++i)
        if (auto* target = dynamic_cast<Character*>(characters[i]); target && std::string(target->GetName()) == name)
            return target->health;
    return -1.0f;
}

struct RangeGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character& player, std::int32_t frame) override
    {
        World& world = *Gameplay::s_instance->m_world;
        const std::int32_t fireEnd = kSettleFrames + kFireFrames;
        if (frame == kSettleFrames) {
            // The start faces north down the range, the middle target ahead.
            sRange.inRoom = player.GetPosition().Z < 400.0f;
            sRange.middleHealthBefore = HealthOf(world, "target_middle");
            std::int32_t count = 0;
            GameObject** characters = world.GetCharacters(&count);
            for (std::int32_t i = 0; i < count; ++i)
                if (characters[i])
                    sRange.characters += characters[i]->GetName() + std::string(" ");
            PushKey(SDLK_SPACE, true);
        } else if (frame == fireEnd) {
            PushKey(SDLK_SPACE, false);
            sRange.middleHealthAfter = HealthOf(world, "target_middle");
            sRange.kills = world.m_missionStats.m_kills;
            sRange.pausedBefore = Gameplay::s_instance->m_paused;
            PushKey(SDLK_ESCAPE, true);
        } else if (frame == fireEnd + 2) {
            PushKey(SDLK_ESCAPE, false);
        } else if (frame == fireEnd + kPauseFrames) {
            sRange.paused = Gameplay::s_instance->m_paused;
            Shutdown(true);
        }
    }
};

} // namespace

TEST(FiringRange, ATargetInTheCrosshairGoesDownAndEscapePauses)
{
    sRange = RangeSeen();
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<RangeGame>({"arkwarden", "range.lvl"}, out)) << out;
    ASSERT_GE(sRange.middleHealthBefore, 0.0f) << "play ran " << RangeGame::s_playFrames << " frames among "
                                                << sRange.characters << "\n"
                                                << out;
    EXPECT_TRUE(sRange.inRoom);
    EXPECT_GT(sRange.middleHealthBefore, 0.0f);
    EXPECT_LE(sRange.middleHealthAfter, 0.0f);
    EXPECT_GE(sRange.kills, 1);
    EXPECT_FALSE(sRange.pausedBefore);
    EXPECT_TRUE(sRange.paused);
}
