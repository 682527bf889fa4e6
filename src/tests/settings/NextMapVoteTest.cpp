#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "random/GameRandom.h"
#include "settings/GameSettings.h"
#include "settings/NextMapVote.h"
#include "support/ConsoleCapture.h"
#include "support/SettingsFixtures.h"

namespace {

using gametest::SettingsScope;

// Draws the test chooses, in order, then the last one again.
std::vector<std::int32_t> g_draws;
std::size_t g_drawIndex = 0;
std::int32_t ScriptedDraw()
{
    const std::int32_t draw = g_draws[std::min(g_drawIndex, g_draws.size() - 1)];
    ++g_drawIndex;
    return draw;
}

struct ScriptedRandom
{
    explicit ScriptedRandom(std::vector<std::int32_t> draws)
    {
        g_draws = std::move(draws);
        g_drawIndex = 0;
        GameRandom::Replace(ScriptedDraw);
    }
    ~ScriptedRandom() { GameRandom::Replace(nullptr); }
};

TEST(NextMapVote, ThreeMapsKeepTheirOrderOnTheFirstRound)
{
    SettingsScope scope;
    GameSettings settings;
    ScriptedRandom random({32767});
    gametest::ConsoleCapture console;
    EXPECT_EQ(0, NextMapVote::Reset(3));
    EXPECT_EQ(1, NextMapVote::Reset(3));
    EXPECT_EQ(2, NextMapVote::Reset(3));
    EXPECT_EQ(2, settings.nextWorldId);
    const std::string printed = console.Take();
    EXPECT_NE(std::string::npos,
              printed.find("WorldSynchronizer::NextMapVote::Reset - old world id 0, new world id 0"));
    EXPECT_NE(std::string::npos,
              printed.find("WorldSynchronizer::NextMapVote::Reset - old world id 1, new world id 2"));
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2}), NextMapVote::GetOrder());
}

TEST(NextMapVote, NoMapsTwoMapsAndManyMaps)
{
    SettingsScope scope;
    GameSettings settings;
    settings.nextWorldId = 5;
    {
        gametest::ConsoleCapture console;
        EXPECT_EQ(0, NextMapVote::Reset(0));
        EXPECT_NE(std::string::npos,
                  console.Take().find("WorldSynchronizer::NextMapVote::Reset - count < 0, not possible, "
                                      "m_worldId = 0"));
        EXPECT_EQ(0, settings.nextWorldId);
    }

    // Two maps: the first draw's range is empty, the rotation keeps table order.
    ScriptedRandom random({5, 3, 11, 0, 7, 2, 9, 4, 1, 6, 8, 12, 13, 10});
    EXPECT_EQ(0, NextMapVote::Reset(2));
    EXPECT_EQ(1, NextMapVote::Reset(2));
    EXPECT_EQ(0, NextMapVote::Reset(2));

    // Twenty maps: every round takes each map once; the first shuffle of the
    // table never puts one of its last two maps first, nor its last second.
    NextMapVote::Clear();
    for (int round = 0; round < 3; ++round) {
        std::vector<std::int32_t> taken;
        for (int i = 0; i < 20; ++i)
            taken.push_back(NextMapVote::Reset(20));
        if (round == 0) {
            EXPECT_LT(taken[0], 18);
            EXPECT_LT(taken[1], 19);
        }
        std::sort(taken.begin(), taken.end());
        std::vector<std::int32_t> all(20);
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(all, taken) << round;
    }
    // Over the multiplayer chapter's maps.
    NextMapVote::Clear();
    EXPECT_GE(NextMapVote::Reset(), 0);
    EXPECT_EQ(gametest::kMapWorldIds.size(), NextMapVote::GetOrder().size());
}

} // namespace
