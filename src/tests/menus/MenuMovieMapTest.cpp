// The menu manager's movie map on its own: loads and the current key, the
// resident loading-screen movie across loads that unload the others, the
// fade of an inactive movie, and the selectors of the touch switch.

#include "menus/MenuManager.h"
#include "resources/FileManager.h"
#include "shell/FlashSubtitlesManager.h"
#include "resources/StringTable.h"
#include "support/ResourceFixtures.h"
#include "support/SubtitleFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kEvery = -2;
constexpr std::int32_t kCurrent = -1;

TEST(MenuMovieMap, ALoadedMovieOnlyBecomesCurrentAndUnloadingOthersDropsTheResidentKey)
{
    MenuManager menus;
    EXPECT_EQ(&menus, MenuManager::s_instance);
    EXPECT_EQ(-1, menus.m_currentMovie);
    EXPECT_EQ(-1, menus.m_residentMovie);
    EXPECT_EQ(14218, menus.LoadMovie(14218, false, true, true, true));
    EXPECT_EQ(14212, menus.LoadMovie(14212, false, true, false, false));
    EXPECT_EQ(14212, menus.m_currentMovie);
    menus.SetMovieActive(14218, false);
    // Loading it again keeps it as it was, only current.
    EXPECT_EQ(14218, menus.LoadMovie(14218, true, false, false, false));
    EXPECT_EQ(14218, menus.m_currentMovie);
    EXPECT_EQ(2u, menus.m_movies.size());
    EXPECT_FALSE(menus.GetMovie(kCurrent)->active);
    EXPECT_TRUE(menus.GetMovie(kCurrent)->component);

    // The resident movie loads once, a component movie, and draws again.
    menus.m_suppressDraw = true;
    menus.LoadResidentMovie(false);
    menus.LoadResidentMovie(false);
    EXPECT_FALSE(menus.m_suppressDraw);
    EXPECT_EQ(MenuManager::kResidentMovieId, menus.m_residentMovie);
    EXPECT_EQ(3u, menus.m_movies.size());
    ASSERT_NE(nullptr, menus.GetMovie(MenuManager::kResidentMovieId));
    EXPECT_TRUE(menus.GetMovie(MenuManager::kResidentMovieId)->component);

    // A load that unloads the others takes the resident movie with them:
    // its key goes too, so that it is loaded again.
    menus.LoadMovie(101, true, true, true, true);
    EXPECT_EQ(1u, menus.m_movies.size());
    EXPECT_EQ(-1, menus.m_residentMovie);
    menus.LoadResidentMovie(false);
    EXPECT_NE(nullptr, menus.GetMovie(MenuManager::kResidentMovieId));
    menus.UnloadResidentMovie();
    EXPECT_EQ(nullptr, menus.GetMovie(MenuManager::kResidentMovieId));
    EXPECT_EQ(-1, menus.m_residentMovie);

    // Unloading the current movie leaves no current key; an absent key
    // changes nothing.
    menus.LoadMovie(102, false, true, true, false);
    menus.UnloadMovie(102);
    EXPECT_EQ(-1, menus.m_currentMovie);
    menus.UnloadMovie(777);
    EXPECT_NE(nullptr, menus.GetMovie(101));
}

TEST(MenuMovieMap, AnInactiveMovieFadesForTwoSecondsAndOnlyALoadedOneBecomesCurrent)
{
    MenuManager menus;
    menus.LoadMovie(1, false, true, false, false);
    menus.LoadMovie(2, false, true, false, false);
    MenuManager::Movie& first = *menus.GetMovie(1);
    menus.SetMovieActive(1, false);
    EXPECT_EQ(2000, first.fadeDelay);
    menus.Update(1500);
    EXPECT_EQ(500, first.fadeDelay);
    // Active again within the fade: the fade is over.
    menus.SetMovieActive(1, true);
    EXPECT_EQ(0, first.fadeDelay);
    menus.SetMovieActive(1, false);
    menus.Update(2500);
    EXPECT_EQ(0, first.fadeDelay);
    EXPECT_FALSE(first.active);

    // Neither -1 nor an unloaded key changes the current movie; a loaded one
    // becomes current as it is.
    menus.SetCurrentMovie(kCurrent);
    menus.SetCurrentMovie(9);
    EXPECT_EQ(2, menus.m_currentMovie);
    menus.SetCurrentMovie(1);
    EXPECT_EQ(1, menus.m_currentMovie);
    EXPECT_FALSE(first.active);
}

TEST(MenuMovieMap, TouchesSwitchForTheSelectedMoviesLiveOnesOnlyWhenAsked)
{
    MenuManager menus;
    for (const std::int32_t key : {1, 2, 3})
        menus.LoadMovie(key, false, true, false, false);
    menus.SetMovieActive(2, false);
    menus.Update(2000);
    ASSERT_FALSE(menus.GetMovie(2)->active || menus.GetMovie(2)->fadeDelay > 0);
    menus.SetInputEnabled(false, kEvery, true);
    EXPECT_FALSE(menus.GetMovie(1)->inputEnabled);
    EXPECT_TRUE(menus.GetMovie(2)->inputEnabled) << "idle: not selected";
    EXPECT_FALSE(menus.GetMovie(3)->inputEnabled);
    menus.SetInputEnabled(true, kCurrent, false);
    EXPECT_TRUE(menus.GetMovie(3)->inputEnabled);
    EXPECT_FALSE(menus.GetMovie(1)->inputEnabled);
    menus.SetInputEnabled(false, 2, false);
    EXPECT_FALSE(menus.GetMovie(2)->inputEnabled) << "every movie of the key without liveOnly";
    menus.SetInputEnabled(true, 42, false);
}

// The videos' subtitles are forgotten with the movies and go with the
// manager.
TEST(MenuMovieMap, TheManagerUnloadsItsMoviesAndLeavesNoInstanceBehind)
{
    gametest::GameFiles files(false);
    files.Write("intro_italian_srt", gametest::toBytes(gametest::SubtitlesCRLF()));
    FileManager* const index = FileManager::s_mgr;
    FileManager::s_mgr = nullptr;
    StringTable table;
    table.LoadLanguage(StringTable::LANG_IT);
    {
        MenuManager menus;
        menus.LoadMovie(5, false, true, false, false);
        ASSERT_EQ(&menus, MenuManager::s_instance);
        FlashSubtitlesManager::GetInstance()->Load("intro.ogg");
        ASSERT_TRUE(FlashSubtitlesManager::GetInstance()->IsLoaded("intro.ogg"));
        menus.LoadMovie(6, true, true, false, false);
        EXPECT_FALSE(FlashSubtitlesManager::GetInstance()->IsLoaded("intro.ogg"));
        FlashSubtitlesManager::GetInstance()->Load("intro.ogg");
    }
    EXPECT_EQ(nullptr, MenuManager::s_instance);
    EXPECT_EQ(nullptr, FlashSubtitlesManager::s_instance);
    FileManager::s_mgr = index;
}

} // namespace
