// The in-game armory's close over a level's HUD: the menus on the current
// movie's stack, the level's armory-hiding marker, the match's end, the
// player's arms in or out of the weapon-inspection pose, and what is saved,
// popped, reset or closed for each.

#include "automat/StateAutomat.h"
#include "characters/FPArms.h"
#include "contentkit/AutomatonWriter.h"
#include "contentkit/ObjectStateWriter.h"
#include "hud/HudEffectsFixture.h"
#include "menus/Armory3DNatives.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/LevelKitCharacters.h"
#include "support/LocalProfileKit.h"
#include "support/MemoryFilePlayer.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "support/HandedMovie.h"
#include "vantle/render/MenuFX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace armory_hide_test {

// The arms' automaton: the weapon-inspection pose is its state 25.
constexpr std::int32_t kArmsAutomaton = 7301;
constexpr std::int32_t kInspectionPose = 25;
// A menu movie with a stack of its own, under this key.
constexpr std::int32_t kMenus = 77;

class ArmoryHide : public gametest::HudEffectsFixture
{
protected:
    void SetUp() override
    {
        Serve(kArmsAutomaton, contentkit::BuildAutomaton(std::vector<contentkit::StateSpec>(
                                  kInspectionPose + 1, contentkit::ObjectState(10))));
        HudEffectsFixture::SetUp();
        gameplay.m_hud = hud.get();
        arms = gametest::MakeArms(player.get());
        ASSERT_NE(arms, nullptr);
        arms->m_automaton = new StateAutomat(arms.get(), nullptr);
        arms->m_automaton->InitFromResource(kArmsAutomaton);
        arms->m_automaton->Restart();
        player->fpArms = arms.get();
    }
    void TearDown() override
    {
        player->fpArms = nullptr;
        arms.reset();
        texts.clearStack();
        gameplay.m_hud = nullptr;
        HudEffectsFixture::TearDown();
    }

    // The HUD movie (the current one) also holds the in-game menus, states
    // of the host.
    gametest::MenuTestMovieSpec HostedMovie() const override
    {
        gametest::MenuTestMovieSpec spec = HudEffectsFixture::HostedMovie();
        spec.states.insert(spec.states.end(), std::begin(kNames), std::end(kNames));
        return spec;
    }
    // The current movie's stack holds the states named, bottom first.
    void Stack(const std::vector<std::size_t>& named)
    {
        texts.clearStack();
        for (std::size_t i : named)
            menus.PushState(menus.FindState(kNames[i], kHudMovie), kHudMovie, false);
        ASSERT_EQ(Depth(), named.size());
    }
    std::size_t Depth() { return static_cast<std::size_t>(texts.getStackSize()); }
    void Pose(bool inspecting)
    {
        arms->m_automaton->SetNextState(inspecting ? kInspectionPose : 0);
        arms->m_automaton->Update(16);
        ASSERT_EQ(arms->IsInArmoryState(), inspecting);
    }

    static constexpr std::size_t kPause = 0;
    static constexpr std::size_t kOptions = 1;
    static constexpr std::size_t kArmory = 2;
    static constexpr const char* kNames[3] = {"menu_pause", "menu_Options", "menu_armory"};
    std::unique_ptr<FPArms> arms;
    WorldSynchronizer synchronizer;
    gametest::SettingsSaveWatch saves;
    gametest::NativeCaller caller;
};

TEST_F(ArmoryHide, TheArmoryClosesAsTheStackTheMarkerAndTheArmsSay)
{
    struct Case
    {
        const char* label;
        std::vector<std::size_t> stack;
        bool ended;
        std::int32_t marker;
        bool pose;
        // What follows: the stack's depth, the marker, the settings saved,
        // the player reset, play resumed.
        std::size_t depth;
        std::int32_t markerAfter;
        bool saved;
        bool reset;
        bool resumed;
    };
    const Case cases[] = {
        {"alone, not hiding yet: nothing at all", {kArmory}, false, 0, false, 1, 0, false, false, false},
        {"alone and hiding, arms inspecting: reset", {kArmory}, false, -1, true, 1, 0, true, true, false},
        {"alone and hiding: every in-game menu closed", {kArmory}, false, -1, false, 0, 0, true, false, true},
        {"over the pause menu: the last menu too", {kPause, kArmory}, false, -1, false, 0, 0, true, false, true},
        {"over the pause menu, not hiding: nothing", {kPause, kArmory}, false, 0, false, 2, 0, false, false, false},
        {"over another menu: popped", {kOptions, kArmory}, false, -1, false, 1, -1, false, false, false},
        {"deeper still: popped", {kPause, kOptions, kArmory}, false, 0, true, 2, 0, false, false, false},
        {"after the match: popped", {kArmory}, true, -1, true, 0, -1, false, false, false},
        {"no menu at all: nothing", {}, false, -1, false, 0, -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Stack(c.stack);
        // With the armory open, closing the in-game menus pops them all.
        gameplay.m_menuOpen[0] = true;
        synchronizer.m_matchState.state = c.ended ? MatchState::kBetweenMatches : MatchState::kPlaying;
        gameplay.m_synchronizer = c.ended ? &synchronizer : nullptr;
        gameplay.m_armoryHiding = c.marker;
        Pose(c.pose);
        player->crouched = 1;
        hud->SetControlsEnabled(false);

        caller.Call(NativeHideArmory);
        EXPECT_EQ(Depth(), c.depth);
        EXPECT_EQ(gameplay.m_armoryHiding, c.markerAfter);
        EXPECT_EQ(saves.Saved(), c.saved);
        EXPECT_EQ(player->crouched == 0, c.reset);
        EXPECT_EQ(hud->AreControlsEnabled(), c.resumed);
    }
    gameplay.m_synchronizer = nullptr;
    gameplay.m_menuOpen[0] = false;
}

// Outside a level, or without its HUD, the close does nothing.
TEST_F(ArmoryHide, WithoutTheLevelOrItsHudNothingHappens)
{
    Stack({kArmory});
    gameplay.m_armoryHiding = -1;
    gameplay.m_hud = nullptr;
    caller.Call(NativeHideArmory);
    Gameplay::s_instance = nullptr;
    caller.Call(NativeHideArmory);
    Gameplay::s_instance = &gameplay;
    EXPECT_EQ(Depth(), 1u);
    EXPECT_EQ(gameplay.m_armoryHiding, -1);
    EXPECT_FALSE(saves.Saved());
}

// A menu movie keeping its own stack, as the game's in-game menus do: over
// the pause menu the armory is the last menu, over another it is popped.
TEST_F(ArmoryHide, OverAMenuMoviesOwnStackThePauseMenuCountsAsBelowTheArmory)
{
    gametest::MemoryFilePlayer files;
    gametest::MenuTestMovieSpec spec;
    spec.states = {"menu_pause", "menu_Options", "menu_armory"};
    files.Host().files["armory_stack.swf"] = gametest::BuildMenuTestMovie(spec);
    vantle::MenuFX fx;
    fx.load("armory_stack.swf", nullptr);
    // The host's entry and its states go before the movie does.
    struct Hand
    {
        Hand(MenuManager& m, vantle::MenuFX& movie) : menus(m), previous(m.m_currentMovie)
        {
            MenuManager::Movie& entry = menus.m_movies[kMenus];
            gametest::HandMovie(entry, movie);
            entry.menuMovie = &movie;
            menus.m_currentMovie = kMenus;
            for (const char* name : {"menu_pause", "menu_Options", "menu_armory"})
                menus.AddState(new MenuBase(name), kMenus);
        }
        ~Hand()
        {
            menus.m_movies[kMenus].menuMovie->clearStack();
            menus.m_movies.erase(kMenus);
            menus.m_currentMovie = previous;
        }
        MenuManager& menus;
        std::int32_t previous;
    } hand(menus, fx);

    struct Case
    {
        const char* below;
        std::int32_t depth;
        std::int32_t markerAfter;
    };
    gameplay.m_menuOpen[0] = true;
    for (const Case& c : {Case{"menu_pause", 0, 0}, Case{"menu_Options", 1, -1}}) {
        SCOPED_TRACE(c.below);
        fx.clearStack();
        fx.pushMenu(c.below);
        fx.pushMenu("menu_armory");
        EXPECT_EQ(fx.getStackSize(), 2);
        gameplay.m_armoryHiding = -1;
        caller.Call(NativeHideArmory);
        EXPECT_EQ(fx.getStackSize(), c.depth);
        EXPECT_EQ(gameplay.m_armoryHiding, c.markerAfter);
    }
    gameplay.m_menuOpen[0] = false;
}

} // namespace armory_hide_test
