/*
 * Drives the social menu with raw key codes and compares the log of movie calls, and the area and
 * focus left in the state, with the expected ones. A table case builds its own movie, host and
 * state, puts the starting position into the state, sends one code to NavigateMenuSocial and then
 * takes the log. The area (0 to 2) picks a header, while the focus (0 to 4) picks a button and is
 * kept when the area changes. Moves touch the state alone; code 555, the frame tick, is what draws
 * the result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/SocialMenu.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/RecordingMenuMovie.h"

namespace socialmenutest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

// The index is the focus value. Button 3 is the one that can be hidden, so a move down from 2 ends
// on 3 when it is shown and on 4 when it is not.
const std::string kButtons[] = {"root.menu_social.leaderboards_btn", "root.menu_social.site_btn",
                                "root.menu_social.live_btn", "root.menu_social.facebook_btn",
                                "root.menu_social.twitter_btn"};
// The index is the area value: 0 for the column, 1 for the friends, 2 for the feed.
const std::string kHeaders[] = {"root.menu_social.header_categ.txt", "root.menu_social.header_friends.txt",
                                "root.menu_social.header_feed.txt"};
const std::string kFeedItem = "root.menu_social.feed_list.item_0";
// The log holds colours in decimal, so 0xFFFFFF appears as 16777215 and 0xFF0000 as 16711680.
constexpr double kWhite = 0xFFFFFF;
constexpr double kRed = 0xFF0000;

// Header n gets headerColors[n]. The parameter is a reference to an array of three, so a longer
// list does not compile, while a shorter one would be filled up with 0, which is not white.
void BuildSocialScene(RecordingMenuMovie& movie, const double (&headerColors)[3])
{
    // These paths repeat kButtons and kFeedItem and must stay equal to them, since the expected
    // logs are built from the constants.
    gametest::BuildScene(movie,
                         {"root.menu_social.leaderboards_btn", "root.menu_social.site_btn",
                          "root.menu_social.live_btn", "root.menu_social.facebook_btn",
                          "root.menu_social.twitter_btn", "root.menu_social.feed_list.item_0"},
                         {});
    for (int area = 0; area < 3; ++area)
        movie.Add(kHeaders[area]).members["textColor"] = vantle::ASValue(headerColors[area]);
}

std::string WhiteHeader(int area) { return "set " + kHeaders[area] + " textColor 16777215"; }

// One key press: area, focus and facebookHidden are the position before it, log and the end values
// what must be found after it. An empty log means that the movie must not be called at all.
struct Row
{
    const char* name;
    std::int32_t area;
    std::int32_t focus;
    bool facebookHidden;
    std::int32_t key;
    Log log;
    std::int32_t endArea;
    std::int32_t endFocus;
};

// Moves change only the area and the focus; the hidden Facebook button is
// stepped over and never pressed. The back key is its own test below.
TEST(SocialMenu, KeysMoveAndPress)
{
    // Most actions have two codes: 19 and 36 go up, 20 and 38 down, 11 and 103 to the next area,
    // 31 and 102 to the previous one, 23 and 55 select. Up, down and select by focus work in area
    // 0; in the feed, select sends three events to the first feed item, whatever the focus, and in
    // the friends area it sends none.
    const Row rows[] = {
        {"up in the column", 0, 2, false, 19, {}, 0, 1},
        {"up at the top", 0, 0, false, 36, {}, 0, 0},
        {"up in the friends area", 1, 2, false, 19, {}, 1, 2},
        {"down in the column", 0, 0, false, 38, {}, 0, 1},
        {"down onto Facebook", 0, 2, false, 20, {}, 0, 3},
        {"down over the hidden Facebook", 0, 2, true, 20, {}, 0, 4},
        {"up over the hidden Facebook", 0, 4, true, 36, {}, 0, 2},
        {"down at the bottom", 0, 4, false, 20, {}, 0, 4},
        {"down in the feed", 2, 1, false, 38, {}, 2, 1},
        {"next to the friends", 0, 1, false, 11, {}, 1, 1},
        {"next to the feed", 1, 1, false, 103, {}, 2, 1},
        {"next in the feed", 2, 1, false, 11, {}, 2, 1},
        {"previous to the friends", 2, 1, false, 31, {}, 1, 1},
        {"previous in the column", 0, 1, false, 102, {}, 0, 1},
        {"select a column button", 0, 1, false, 23, {"event " + kButtons[1] + " release"}, 0, 1},
        {"select Facebook", 0, 3, false, 55, {"event " + kButtons[3] + " release"}, 0, 3},
        {"select the hidden Facebook", 0, 3, true, 23, {}, 0, 3},
        {"select in the feed",
         2,
         4,
         true,
         55,
         {"event " + kFeedItem + " tap", "event " + kFeedItem + " click", "event " + kFeedItem + " item_tap"},
         2,
         4},
        {"select in the friends area", 1, 0, false, 23, {}, 1, 0},
        {"left does nothing", 0, 1, false, 21, {}, 0, 1},
        {"right does nothing", 1, 1, false, 37, {}, 1, 1},
    };
    for (const Row& row : rows) {
        // The checks do not stop the loop, so the trace is what tells which row failed.
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        BuildSocialScene(movie, {kWhite, kWhite, kWhite});
        FakeKeyNavHost host(&movie);
        host.facebookButtonsHidden = row.facebookHidden;
        KeyNavigationState state;
        state.m_socialArea = row.area;
        state.m_socialFocus = row.focus;
        // The menu object lives for this one call; the position outlasts it because it is kept in
        // state, where the checks below read it.
        SocialMenu(state, host).NavigateMenuSocial(row.key);
        EXPECT_EQ(row.log, movie.Take());
        EXPECT_EQ(row.endArea, state.m_socialArea);
        EXPECT_EQ(row.endFocus, state.m_socialFocus);
    }
}

// Back hands the keys to the lobby row and whitens the headers; the panel
// reopens where it was left.
TEST(SocialMenu, BackClearsThePageFlagAndWhitensTheHeaders)
{
    for (std::int32_t key : {87, 123}) {
        SCOPED_TRACE(key);
        RecordingMenuMovie movie;
        BuildSocialScene(movie, {kRed, kWhite, kWhite});
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        // Two pages are marked as entered, so that clearing the whole array instead of the social
        // entry would show.
        state.m_lobbyRowPageEntered[KeyNavigationState::kSocialPage] = true;
        state.m_lobbyRowPageEntered[KeyNavigationState::kShopPage] = true;
        state.m_socialArea = 2;
        state.m_socialFocus = 4;
        SocialMenu(state, host).NavigateMenuSocial(key);
        // No "get" line is expected: going back writes all three headers without reading them, so
        // even the two that are white already are written again.
        EXPECT_EQ((Log{WhiteHeader(0), WhiteHeader(1), WhiteHeader(2)}), movie.Take());
        EXPECT_FALSE(state.m_lobbyRowPageEntered[KeyNavigationState::kSocialPage]);
        EXPECT_TRUE(state.m_lobbyRowPageEntered[KeyNavigationState::kShopPage]);
        EXPECT_EQ(2, state.m_socialArea);
        EXPECT_EQ(4, state.m_socialFocus);
    }
}

// The tick whitens only the other headers that are not white already (an
// unreadable colour counts as not white), reddens the current one, sets
// back at most one button and lights the focus in any area.
TEST(SocialMenu, TheTickColoursTheHeadersAndMovesTheHighlight)
{
    // The colors array is what the headers hold before the tick. In the first row header 0 is red
    // and gets written, header 1 is white and is just read, and header 2, the current one, is set
    // to red without a read.
    const struct
    {
        const char* name;
        std::int32_t area;
        std::int32_t focus;
        double colors[3];
        bool header1Removed;
        Log log;
    } rows[] = {
        {"feed current, column header red",
         2,
         1,
         {kRed, kWhite, kWhite},
         false,
         {"get " + kHeaders[0] + " textColor", WhiteHeader(0), "get " + kHeaders[1] + " textColor",
          "set " + kHeaders[2] + " textColor 16711680", "frame " + kButtons[0], "stop " + kButtons[0] + " 24",
          "stop " + kButtons[1] + " 29"}},
        {"column current, white headers left alone",
         0,
         0,
         {kRed, kWhite, kWhite},
         false,
         {"get " + kHeaders[1] + " textColor", "get " + kHeaders[2] + " textColor",
          "set " + kHeaders[0] + " textColor 16711680", "frame " + kButtons[1], "stop " + kButtons[1] + " 24",
          "stop " + kButtons[0] + " 29"}},
        {"an unreadable header is written",
         0,
         0,
         {kRed, kWhite, kWhite},
         true,
         {"get " + kHeaders[1] + " textColor", WhiteHeader(1), "get " + kHeaders[2] + " textColor",
          "set " + kHeaders[0] + " textColor 16711680", "frame " + kButtons[1], "stop " + kButtons[1] + " 24",
          "stop " + kButtons[0] + " 29"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        BuildSocialScene(movie, row.colors);
        // Removing the header after the scene is built leaves its colour unreadable; the row still
        // expects both the read and the white write for it.
        if (row.header1Removed)
            movie.Remove(kHeaders[1]);
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.m_socialArea = row.area;
        state.m_socialFocus = row.focus;
        // Buttons 0 to 4 are all off their resting frame here, yet the logs expect a single "24",
        // on the first button without the focus.
        SocialMenu(state, host).NavigateMenuSocial(555);
        EXPECT_EQ(row.log, movie.Take());
    }
}

// Buttons left lit take one tick each to clear, in column order, while the
// focus keeps "29".
TEST(SocialMenu, TicksSetBackOneButtonEach)
{
    RecordingMenuMovie movie;
    BuildSocialScene(movie, {kWhite, kWhite, kWhite});
    // The focused button starts on frame 23 and must still be absent from the list below, since
    // the focus is lit and not set back.
    movie.Add(kButtons[1]).frame = 23;
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.m_socialFocus = 1;
    SocialMenu social(state, host);
    // One menu object serves all ticks. With the focus on 1 the expected order is 0, 2, 3, 4, one
    // button for each tick that has something to clear.
    EXPECT_EQ((Log{kButtons[0], kButtons[2], kButtons[3], kButtons[4]}),
              gametest::SetBackOrder(movie, 5, "24", 23, kButtons[1], [&] { social.NavigateMenuSocial(555); }));
}

} // namespace socialmenutest
