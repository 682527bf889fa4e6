/*
 * Each row of a table starts from a fresh Level in which pausing is allowed, applies its change
 * and compares Hud::CanPause with the expected answer. The current Gameplay and the cutscene flag
 * are statics that outlive a Level, so its destructor resets both before the next row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "shell/Gameplay.h"
#include "support/LevelKitCharacters.h"
#include "support/RunningWorld.h"
#include "world/World.h"

// Whether the HUD lets the game pause (Hud::CanPause): only in a running
// world of the gameplay state, not paused, out of cutscenes, in a match
// only while the player lives, and once the HUD has been up for more than
// five frames.
namespace hudcanpausetest {
namespace {

struct Level
{
    Level()
    {
        // Must come first: the next line writes through gameplay.m_world, which nothing else here
        // sets.
        running.PlayIn(gameplay, hud);
        gameplay.m_world->m_mainCharacter = player.get();
        player->health = 100.0f;
        Gameplay::s_instance = &gameplay;
    }
    ~Level()
    {
        // Runs before the members are destroyed, so the static never points at a dead Gameplay.
        Gameplay::s_instance = nullptr;
        Hud::s_playerInCutscene = false;
        running.world.m_mainCharacter = nullptr;
    }
    // Declared first and so destroyed last, after the world that points to it.
    std::unique_ptr<Character> player = gametest::MakeCharacter("player", 0);
    Hud hud;
    Gameplay gameplay;
    gametest::RunningWorld running;
};

struct Case
{
    const char* name;
    // Applied after Level's constructor, so it overrides the playable defaults.
    std::function<void(Level&)> change;
    bool canPause;
};

TEST(HudCanPause, OnlyInPlayOfARunningWorld)
{
    const Case cases[] = {
        {"in play", [](Level&) {}, true},
        {"without the gameplay state", [](Level&) { Gameplay::s_instance = nullptr; }, false},
        {"without a world", [](Level& l) { l.gameplay.m_world = nullptr; }, false},
        {"the world not running yet", [](Level& l) { l.running.world.m_tickCount = 2; }, false},
        {"the world without its camera", [](Level& l) { gametest::RemoveCamera(*l.running.scene); }, false},
        {"paused", [](Level& l) { l.gameplay.m_paused = true; }, false},
        {"in a cutscene", [](Level&) { Hud::s_playerInCutscene = true; }, false},
        {"the HUD's fifth frame", [](Level& l) { l.hud.m_frameCounter = 5; }, false},
        {"the HUD's first frame", [](Level& l) { l.hud.m_frameCounter = 0; }, false},
        {"a dead player in a campaign", [](Level& l) { l.player->health = 0.0f; }, true},
        {"a living player in a match", [](Level& l) { l.running.world.m_isMultiplayer = true; }, true},
        {"a dead player in a match",
         [](Level& l) {
             // Both changes are needed: zero health alone still allows pausing in the campaign row
             // above.
             l.running.world.m_isMultiplayer = true;
             l.player->health = 0.0f;
         },
         false},
        {"a match without the player's character",
         [](Level& l) {
             // With no character there is no death to block the pause, so a null pointer gives
             // true.
             l.running.world.m_isMultiplayer = true;
             l.running.world.m_mainCharacter = nullptr;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        ASSERT_NE(nullptr, level.player);
        c.change(level);
        EXPECT_EQ(c.canPause, level.hud.CanPause());
    }
}

} // namespace
} // namespace hudcanpausetest
