/*
 * Checks key navigation in the custom-games browser by sending keys against a recorded movie and
 * comparing the log and the resulting focus. Check runs a table with a new movie and state for
 * each row, while the last two tests keep one state across several keys. The list length belongs
 * to the movie and is read at the start of a call, so a focus can point past a list that has
 * shrunk. Many rows deal with that, with hidden or absent item clips, or with zero and negative
 * lengths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "keynav/CustomGamesList.h"
#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/RecordingMenuMovie.h"

namespace customgameslisttest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using gametest::SceneTweaks;
using namespace gametest::movielog;
using Log = std::vector<std::string>;

// Focus 0 to 7 is an item clip, 8 the refresh button, 9 the join button and 123 the back button.
const std::string kList = "root.menu_joinCustom.games_list";
const std::string kRefresh = "root.menu_joinCustom.refresh_btn";
const std::string kJoin = "root.menu_joinCustom.join_btn";
const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
// Expected ahead of every row's log, even for a code the browser doesn't act on.
const std::string kLength = "get " + kList + " dataLength";

std::string Item(int n) { return CustomGamesList::ItemPath(n); }

// Covers all eight clips whatever the length: moving right from item 5 of 6 games rests clips 6
// and 7 too.
Log RestAll()
{
    Log log;
    for (int n = 0; n < 8; ++n)
        log.push_back(Stop(Item(n), "24"));
    return log;
}

// The browser with a list of that length and its eight item clips, all
// shown, then the row's changes.
void BuildBrowser(RecordingMenuMovie& movie, double length, const SceneTweaks& tweaks)
{
    vantle::ASValue count;
    count.setNumber(length);
    movie.Add(kList).members["dataLength"] = count;
    // Only clips 0 to 7 exist by default. A scan that asks about clip 8 or higher then treats it
    // as not shown and goes on.
    for (int n = 0; n < 8; ++n)
        movie.Add(Item(n));
    gametest::BuildScene(movie,
                         {"root.menu_joinCustom.refresh_btn", "root.menu_joinCustom.join_btn", "root.back_btn",
                          "root.back_btn.txt"},
                         tweaks);
}

struct Row
{
    const char* name;
    std::int32_t focus;
    double length;
    std::int32_t key;
    SceneTweaks scene;
    Log log; // after the read of the length
    std::int32_t end;
};

void Check(const Row* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        BuildBrowser(movie, row.length, row.scene);
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.m_joinCustomFocus = row.focus;
        CustomGamesList(state, host).NavigateMenuJoinCustom(row.key);
        EXPECT_EQ(Join({{kLength}, row.log}), movie.Take());
        EXPECT_EQ(row.end, state.m_joinCustomFocus);
    }
}

TEST(CustomGamesList, MovesInAndOutOfTheList)
{
    // The three lists of a SceneTweaks are frames, hidden clips and removed clips, in that order.
    // beyondEight gives clips 8 and 9 a frame, which puts them in the movie.
    const SceneTweaks item3Hidden{{}, {Item(3)}, {}};
    const SceneTweaks beyondEight{{{Item(8), 1}, {Item(9), 1}}, {}, {}};
    const SceneTweaks allHidden{{}, {Item(0), Item(1), Item(2), Item(3), Item(4), Item(5), Item(6), Item(7)}, {}};
    // Scans ask one clip at a time until one is shown. With 12 games, up from refresh asks 11, 10,
    // 9, 8 and 7 and stops at 7, the first clip that exists. A length of 0 sends up from refresh
    // to back, but a negative one leaves it on 8; that includes the lowest 32-bit length, where
    // subtracting 1 would overflow. If nothing is shown, refresh keeps the focus and isn't
    // redrawn. Refresh lights at 30, the other targets at 29.
    const Row rows[] = {
        {"down from back into the list", 123, 3, 20, {}, {Stop(kBack, "24"), Play(Item(0), "29")}, 0},
        {"down from back, empty list", 123, 0, 38, {}, {Stop(kBack, "24"), Stop(kRefresh, "30")}, 8},
        {"down from back, negative length", 123, -4, 20, {}, {Stop(kBack, "24"), Stop(kRefresh, "30")}, 8},
        {"down to the next item", 0, 3, 20, {}, {Visible(Item(1)), Play(Item(0), "24"), Play(Item(1), "29")}, 1},
        {"down from the last game", 2, 3, 20, {}, {Play(Item(2), "24"), Stop(kRefresh, "30")}, 8},
        {"down over a hidden item",
         2,
         6,
         38,
         item3Hidden,
         {Visible(Item(3)), Visible(Item(4)), Play(Item(3), "24"), Play(Item(4), "29")},
         4},
        {"down past the clips the movie lacks",
         7,
         12,
         20,
         {},
         {Visible(Item(8)), Visible(Item(9)), Visible(Item(10)), Visible(Item(11)), Play(Item(11), "24"),
          Stop(kRefresh, "30")},
         8},
        {"up from refresh past the clips the movie lacks",
         8,
         12,
         19,
         {},
         {Visible(Item(11)), Visible(Item(10)), Visible(Item(9)), Visible(Item(8)), Visible(Item(7)),
          Stop(kRefresh, "25"), Stop(Item(7), "29")},
         7},
        // A movie with more than eight item clips: those past the eighth
        // are scanned over, never focused (8 and 9 are the buttons).
        {"down past shown clips beyond the eighth",
         7,
         10,
         20,
         beyondEight,
         {Visible(Item(8)), Visible(Item(9)), Play(Item(9), "24"), Stop(kRefresh, "30")},
         8},
        {"up from refresh over shown clips beyond the eighth",
         8,
         10,
         19,
         beyondEight,
         {Visible(Item(9)), Visible(Item(8)), Visible(Item(7)), Stop(kRefresh, "25"), Stop(Item(7), "29")},
         7},
        {"down on an item past the list", 5, 4, 20, {}, {}, 5},
        {"down on refresh", 8, 3, 20, {}, {}, 8},
        {"up from item 0 to back, unlit", 0, 3, 19, {}, {Play(Item(0), "24")}, 123},
        {"up to the previous item", 2, 3, 36, {}, {Visible(Item(1)), Play(Item(2), "24"), Play(Item(1), "29")}, 1},
        {"up over a hidden item",
         4,
         6,
         19,
         item3Hidden,
         {Visible(Item(3)), Visible(Item(2)), Play(Item(3), "24"), Play(Item(2), "29")},
         2},
        {"up over hidden items to back", 2, 3, 19, allHidden,
         {Visible(Item(1)), Visible(Item(0)), Play(Item(0), "24")}, 123},
        {"up from refresh to the last game",
         8,
         3,
         19,
         {},
         {Visible(Item(2)), Stop(kRefresh, "25"), Stop(Item(2), "29")},
         2},
        {"up from refresh, empty list", 8, 0, 36, {}, {Stop(kRefresh, "25")}, 123},
        {"up from refresh, nothing shown", 8, 2, 19, allHidden, {Visible(Item(1)), Visible(Item(0))}, 8},
        {"up from refresh, negative length", 8, -1, 19, {}, {}, 8},
        {"up from refresh, the lowest length", 8, -2147483648.0, 19, {}, {}, 8},
        {"up on join", 9, 3, 19, {}, {}, 9},
        {"up on back", 123, 3, 19, {}, {}, 123},
        {"right from an item to join", 5, 6, 22, {}, Join({RestAll(), {Stop(kJoin, "29")}}), 9},
        {"right on refresh", 8, 3, 37, {}, {}, 8},
        {"left from join to back", 9, 3, 21, {}, {Stop(kJoin, "24")}, 123},
        {"left on an item", 1, 3, 39, {}, {}, 1},
    };
    Check(rows, std::size(rows));
}

TEST(CustomGamesList, SelectBackAndTheTick)
{
    // Pressing back logs the release and then the rest label but leaves the focus alone, so the
    // same log serves each focus it is pressed from.
    const Log pressBack = {Event(kBack, "release"), Stop(kBack, "24")};
    // 123 is both a key code for back and the focus number of the back button. On a tick, an item
    // or join focus with an empty list falls to back, whose label is then set twice, while refresh
    // keeps the focus at length 0. Select sends a tap to items and join but a mouseUp to refresh,
    // and nothing to item 5 of a 4-game list.
    const Row rows[] = {
        {"select on a game", 2, 3, 23, {}, {Event(Item(2), "tap")}, 2},
        {"select on an item past the list", 5, 4, 55, {}, {}, 5},
        {"select on refresh", 8, 3, 23, {}, {Event(kRefresh, "mouseUp")}, 8},
        {"select on join", 9, 3, 23, {}, {Event(kJoin, "tap")}, 9},
        {"select on back", 123, 3, 23, {}, pressBack, 123},
        {"back on an item keeps the focus", 4, 6, 87, {}, pressBack, 4},
        {"back key on join", 9, 3, 123, {}, pressBack, 9},
        {"tick on an item", 1, 3, 555, {}, {Frame(kBackText), Stop(kBack, "24"), Play(Item(1), "29")}, 1},
        {"tick on refresh, back text at 23", 8, 3, 555, {{{kBackText, 23}}, {}, {}},
         {Frame(kBackText), Stop(kRefresh, "30")}, 8},
        {"tick on join", 9, 3, 555, {}, {Frame(kBackText), Stop(kBack, "24"), Stop(kJoin, "29")}, 9},
        {"tick on back", 123, 3, 555, {}, {Stop(kBack, "29")}, 123},
        {"tick on an emptied list",
         3,
         0,
         555,
         {},
         Join({{Frame(kBackText), Stop(kBack, "24")}, RestAll(), {Stop(kBack, "29"), Stop(kBack, "29")}}),
         123},
        {"tick on join with nothing to join",
         9,
         0,
         555,
         {},
         {Frame(kBackText), Stop(kBack, "24"), Stop(kBack, "29"), Stop(kBack, "29")},
         123},
        {"tick on refresh with an empty list", 8, 0, 555, {}, {Frame(kBackText), Stop(kBack, "24"), Stop(kRefresh, "30")},
         8},
        {"unlisted code", 2, 3, 666, {}, {}, 2},
    };
    Check(rows, std::size(rows));
}

// A length the movie states beyond any list a menu shows: the scans stop
// after a bounded number of lookups instead of walking billions of clips.
TEST(CustomGamesList, AHugeLengthBoundsTheScans)
{
    const double max = std::numeric_limits<std::int32_t>::max();
    for (double length : {max, 1e12}) {
        RecordingMenuMovie movie;
        SceneTweaks hidden;
        // Leaves clip 0 as the only shown one, so down from it finds nothing and has to run to the
        // limit.
        for (int n = 1; n < 8; ++n)
            hidden.hidden.push_back(Item(n));
        BuildBrowser(movie, length, hidden);
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.m_joinCustomFocus = 0;
        CustomGamesList list(state, host);
        list.NavigateMenuJoinCustom(20);
        EXPECT_EQ(8, state.m_joinCustomFocus);
        // The 4 leaves room for the entries besides lookups: the length read, the rest label of a
        // clip and the light on refresh make 3.
        EXPECT_LE(movie.Take().size(), std::size_t(CustomGamesList::kScanLimit + 4));
        // Continues from focus 8, set by the key before. Take has emptied the log, so the second
        // bound counts this key alone.
        list.NavigateMenuJoinCustom(19);
        EXPECT_EQ(0, state.m_joinCustomFocus) << "up from refresh finds the one shown clip";
        EXPECT_LE(movie.Take().size(), std::size_t(CustomGamesList::kScanLimit + 4));
    }
}

// A round trip as the movie fills and empties its list between keys.
TEST(CustomGamesList, TheListIsReadAfreshOnEveryCall)
{
    RecordingMenuMovie movie;
    BuildBrowser(movie, 0, {});
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    CustomGamesList list(state, host);
    list.NavigateMenuJoinCustom(20);
    EXPECT_EQ(8, state.m_joinCustomFocus);
    // Two games make clip 1 the last, so up from refresh lands there.
    movie.Add(kList).members["dataLength"] = vantle::ASValue(2);
    list.NavigateMenuJoinCustom(19);
    EXPECT_EQ(1, state.m_joinCustomFocus);
    EXPECT_EQ("29", movie.Find(Item(1))->label);
    // The focus still says 1 when the list empties. The next tick has to notice, rest the clip and
    // hand the focus to back.
    movie.Add(kList).members["dataLength"] = vantle::ASValue(0);
    list.NavigateMenuJoinCustom(555);
    EXPECT_EQ(123, state.m_joinCustomFocus);
    EXPECT_EQ("24", movie.Find(Item(1))->label);
    EXPECT_EQ("29", movie.Find(kBack)->label);
}

} // namespace customgameslisttest
