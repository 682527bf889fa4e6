#include <gtest/gtest.h>

#include "keynav/KeyNavigationState.h"
#include "keynav/VantleMenuClipPort.h"
#include "menus/MenuManager.h"
#include "support/ApplicationFixture.h"
#include "support/MenuTestMovie.h"
#include "support/MovieSession.h"
#include "support/HandedMovie.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

namespace matchflowhosttest {

// Two built movies played by the movie player: the match lobby as the
// current component movie and a loading screen, both with the game-pad
// badge "mc_moga", reached through the application's own host.
class MatchFlowHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gametest::MenuTestMovieSpec lobby;
        lobby.states = {"menu_matchLobby"};
        lobby.clips = {"mc_moga", "back_btn", "menu_matchLobby.options_btn", "menu_matchLobby.accept_btn"};
        gametest::MenuTestMovieSpec loading;
        loading.clips = {"mc_moga"};
        session.host.files["lobby.swf"] = gametest::BuildMenuTestMovie(lobby);
        session.host.files["loading.swf"] = gametest::BuildMenuTestMovie(loading);
        top.load("lobby.swf", nullptr);
        loadingScreen.load("loading.swf", nullptr);
        menus = MenuManager::GetInstance();
        MenuManager::Movie& entry = menus->m_movies[7];
        gametest::HandMovie(entry, top);
        entry.component = true;
        menus->m_currentMovie = 7;
    }

    bool BadgeShown(vantle::RenderFX& movie) { return movie.find("root.mc_moga").isVisible(); }

    gametest::StandinScope standins;
    vantle_test::MovieSession session;
    vantle::RenderFX top;
    vantle::RenderFX loadingScreen;
    MenuManager* menus = nullptr;
};

TEST_F(MatchFlowHostTest, TheTickHidesTheBadgeOfTheLoadingScreenMovie)
{
    ASSERT_TRUE(BadgeShown(top));
    ASSERT_TRUE(BadgeShown(loadingScreen));
    gametest::TestApplication app;
    // No loading screen loaded: the index is -1 and the top movie's entry
    // is the one searched.
    app.NavigateMenuMatchLobby(555);
    EXPECT_FALSE(BadgeShown(top));

    top.find("root.mc_moga").setVisible(true);
    MenuManager::Movie& entry = menus->m_movies[MenuManager::kResidentMovieId];
    gametest::HandMovie(entry, loadingScreen);
    entry.component = true;
    menus->m_residentMovie = MenuManager::kResidentMovieId;
    app.NavigateMenuMatchLobby(555);
    EXPECT_TRUE(BadgeShown(top));
    EXPECT_FALSE(BadgeShown(loadingScreen));

    // A loading-screen entry without a player has no badge to hide.
    loadingScreen.find("root.mc_moga").setVisible(true);
    gametest::TakeBackMovie(entry);
    app.NavigateMenuMatchLobby(555);
    EXPECT_TRUE(BadgeShown(top));
    EXPECT_TRUE(BadgeShown(loadingScreen));
}

// The keys go to the movie of the application's host: down from the back
// button stops at a hidden options button and moves onto a shown one.
TEST_F(MatchFlowHostTest, TheMatchLobbyMovesOnTheHostsMovie)
{
    gametest::TestApplication app;
    top.find("root.menu_matchLobby.options_btn").setVisible(false);
    app.NavigateMenuMatchLobby(20);
    EXPECT_EQ(KeyNavigationState::kBackButtonFocus, app.m_keyNavigation.m_matchLobbyFocus);
    top.find("root.menu_matchLobby.options_btn").setVisible(true);
    app.NavigateMenuMatchLobby(20);
    EXPECT_EQ(0, app.m_keyNavigation.m_matchLobbyFocus);
}

// Showing and hiding through the port reaches the clip; a path that names
// none does nothing.
TEST_F(MatchFlowHostTest, ThePortShowsAndHidesClips)
{
    VantleMenuClipPort port(&top);
    port.SetVisible("root.menu_matchLobby.accept_btn", false);
    EXPECT_FALSE(top.find("root.menu_matchLobby.accept_btn").isVisible());
    port.SetVisible("root.menu_matchLobby.accept_btn", true);
    EXPECT_TRUE(top.find("root.menu_matchLobby.accept_btn").isVisible());
    port.SetVisible("root.no_such_clip", false);
    VantleMenuClipPort().SetVisible("root.mc_moga", false);
    EXPECT_TRUE(BadgeShown(top));
}

} // namespace matchflowhosttest
