// What the HUD's controls ask for their clips in the running game, with no
// test answers current: the level HUD's movie as the menu host plays it,
// and the clips of its two top-level states.

#include <gtest/gtest.h>

#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "shell/Gameplay.h"
#include "standin/HUDControlServices.h"
#include "standin/MenuBase.h"
#include "support/MenuTestMovie.h"

namespace {

TEST(HudControlServices, TheLevelsHudMovieComesFromTheMenuHost)
{
    ASSERT_EQ(nullptr, HUDControlServices::s_instance);
    constexpr std::int32_t kHudMovie = 14212;
    MenuManager menus;
    gametest::HeldMenuMovie movie(
        gametest::MenuTestMovieSpec{{"menu_newHUD", "menu_always_visible", "menu_other"}, {"menu_newHUD.fire"}, {}});
    movie.HandTo(menus, kHudMovie);
    Hud hud;
    Gameplay level;
    level.m_hud = &hud;
    Gameplay::s_instance = &level;
    MenuBase newHud{"menu_newHUD"}, alwaysVisible{"menu_always_visible"};

    // No HUD movie loaded yet: the key is unset, whatever is current.
    menus.m_currentMovie = kHudMovie;
    EXPECT_EQ(nullptr, HUDControlServices::GetHudMovie());
    hud.m_hudMovieIndex = kHudMovie;
    EXPECT_EQ(&movie.fx, HUDControlServices::GetHudMovie());

    hud.m_menuNewHud = &newHud;
    hud.m_menuAlwaysVisible = &alwaysVisible;
    EXPECT_TRUE(HUDControlServices::IsTopLevelClip(movie.fx.find("menu_newHUD")));
    EXPECT_TRUE(HUDControlServices::IsTopLevelClip(movie.fx.find("menu_always_visible")));
    EXPECT_FALSE(HUDControlServices::IsTopLevelClip(movie.fx.find("menu_newHUD.fire")));
    EXPECT_FALSE(HUDControlServices::IsTopLevelClip(movie.fx.find("menu_other")));
    EXPECT_FALSE(HUDControlServices::IsTopLevelClip(vantle::CharacterHandle()));

    // The movie unloaded: none.
    menus.m_movies.erase(kHudMovie);
    EXPECT_EQ(nullptr, HUDControlServices::GetHudMovie());
    EXPECT_FALSE(HUDControlServices::IsTopLevelClip(movie.fx.find("menu_newHUD")));
    hud.m_menuNewHud = hud.m_menuAlwaysVisible = nullptr;
    Gameplay::s_instance = nullptr;
}

} // namespace
