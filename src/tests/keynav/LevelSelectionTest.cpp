/*
 * Checks the level selection page: how keys move the focus between the level list, the difficulty
 * row, the start button, the back button and the credits display, and what the frame tick
 * repaints. Scene builds a movie holding those clips together with a host and a record, and its
 * Key method sends one key through a new LevelSelection. The tests then compare the recorded
 * calls, the console output and the final m_selectLevelFocus. The current difficulty, the current
 * level and the list length come from the movie on each key, so the expected logs begin with
 * kReads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/LevelSelection.h"
#include "support/ConsoleCapture.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {
namespace level_selection {

using namespace gametest::movielog;

using gametest::ConsoleCapture;
using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kMenu = "root.menu_selectLevel";
const std::string kList = "root.menu_selectLevel.listHolder.levels_list";
const std::string kTitles = "root.menu_selectLevel.listHolder.title_mc";
const std::string kDetails = "root.menu_selectLevel.details_mc";
// Choices are numbered from 1 while _selectedDiff counts from 0. With difficulty d, the current
// choice is d + 1, right aims at choice d + 2 and left at choice d.
const std::string kDiff[] = {"", "root.menu_selectLevel.details_mc.diff1_mc", "root.menu_selectLevel.details_mc.diff2_mc",
                             "root.menu_selectLevel.details_mc.diff3_mc", "root.menu_selectLevel.details_mc.diff4_mc"};
const std::string kStart = "root.menu_selectLevel.start_btn";
const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kCredits = "root.right_infos.credits_mc";

// Colours show up in the log as decimal numbers; 16711680 is 0xFF0000. Red marks the part that has
// the focus, white the part that lost it.
const std::string kRed = "16711680";
const std::string kWhite = "16777215";

std::string Item(std::int32_t index) { return kList + ".item" + std::to_string(index); }
std::string GetItem(std::int32_t index) { return "call " + kList + " getItemByDataIndex " + std::to_string(index); }
// Asking for a lock is a call on the menu clip, not on the list, and only a step down makes it; a
// step up goes to the previous level without asking.
std::string Locked(std::int64_t index) { return "call " + kMenu + " getMapLockedByIndex " + std::to_string(index); }
std::string Value(std::int32_t index) { return "set " + kList + " value " + std::to_string(index); }
std::string Alpha(std::int32_t choice) { return "get " + kDiff[choice] + " alpha"; }
// The column titles have text fields at positions 0 and 2, another clip at 1.
Log Titles(const std::string& color)
{
    // The number after # is the child's position. The children are fetched once, then the text
    // fields are painted in order.
    return {"children " + kTitles, "set " + kTitles + "#0 textColor " + color,
            "set " + kTitles + "#2 textColor " + color};
}
// Painting the titles also prints one console line per text field found, whichever colour is used.
// Painting the difficulty label prints nothing.
const char* const kTitleLines = "textfield at 0\ntextfield at 2\n";
Log Label(const std::string& color) { return {"children " + kDetails, "set " + kDetails + "#4 textColor " + color}; }
// Built from kMenu and kList, so it has to stay below them: constants in one file are initialized
// in the order they are written.
const Log kReads = {"get " + kMenu + " _selectedDiff", "get " + kMenu + " _currentMap", "get " + kList + " dataLength"};

// The menu with its list (items answered by index as their paths), the
// locked levels, the titles, a details panel whose fifth child is the
// difficulty label, choices 1 dimmed, 2 lit, 3 at one half and 4 just
// above it, the start button, the back button and the credits display.
struct Scene
{
    // The host holds the address of this scene's movie and the lock method captures this, so a
    // Scene must stay where it was built; a copy would still point into the original.
    Scene(std::int32_t d, double m, std::int32_t n, std::set<std::int64_t> lockedLevels = {}) : host(&movie)
    {
        auto& menu = movie.Add(kMenu);
        menu.members["_selectedDiff"] = Number(d);
        menu.members["_currentMap"] = Number(m);
        // The set is looked up when the page calls, not when the method is registered, which is
        // why locked may be filled afterwards.
        menu.methods["getMapLockedByIndex"] = [this](const vantle::ASValue* args, std::int32_t count) {
            vantle::ASValue answer;
            answer.setBool(count == 1 && locked.count(static_cast<std::int64_t>(args[0].toNumber())) != 0);
            return answer;
        };
        locked = std::move(lockedLevels);
        auto& list = movie.Add(kList);
        list.members["dataLength"] = Number(n);
        // Answers a path for any index, even one past dataLength. The fake list therefore does not
        // hide a step too far; the bounds have to be kept by the page.
        list.methods["getItemByDataIndex"] = [](const vantle::ASValue* args, std::int32_t count) {
            vantle::ASValue item;
            if (count == 1)
                item.setString(Item(args[0].toInt()).c_str());
            return item;
        };
        movie.Add(kTitles).children = {{true, {}}, {false, {}}, {true, {}}};
        // The braces give a child's text field mark and its members. Only the fifth child,
        // position 4, is marked here.
        movie.Add(kDetails).children = {{}, {}, {}, {}, {true, {}}};
        // Indexed by choice, so the first entry is just padding. Only choices 2 and 4 lie above
        // one half and can be taken from inside the row.
        const double alphas[] = {0, 0.2, 1.0, 0.5, 0.51};
        for (std::int32_t choice = 1; choice <= 4; ++choice)
            movie.Add(kDiff[choice]).members["alpha"] = Number(alphas[choice]);
        movie.Add(kStart);
        movie.Add(kBack);
        movie.Add(kBackText);
        movie.Add(kCredits);
        state.Init();
    }
    // A new LevelSelection per key means that nothing can be remembered in the object itself; what
    // carries over lies in the record and the movie.
    void Key(std::int32_t key) { LevelSelection(state, host).NavigateMenuSelectLevel(key); }

    // Declared before the host, since members are constructed in this order and the host is built
    // on the movie.
    RecordingMenuMovie movie;
    FakeKeyNavHost host;
    KeyNavigationState state;
    std::set<std::int64_t> locked;
};

struct Row
{
    const char* name;
    // Where the focus starts: 0 is the list, 1 the difficulty row, 2 the start button, 123 the
    // back button and 111 the credits display. The key column also contains a 123, which is a back
    // key and unrelated to the focus value.
    std::int32_t focus;
    std::int32_t d;
    // A double, so that rows can pass levels beyond 32 bits such as 1e300 and -1e300. The first
    // must not step down past the end; the second counts as being on the first entry, and up
    // leaves the list.
    double m;
    std::int32_t n;
    std::set<std::int64_t> locked;
    std::int32_t key;
    Log log; // after the three reads
    // Compared exactly, so a row with an empty string also checks that the key prints nothing.
    std::string console;
    std::int32_t end;
};

// One row per (focus, difficulty, current level, list length, locks, key):
// every call reads the three values first, then the operations in order,
// the console lines and the focus it ends with.
TEST(LevelSelection, KeysMoveThePressesAndTheFrameTick)
{
    // Used as both the level and the list length: stepping down from it would overflow, so the row
    // expects no lock question and no tap.
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Down from back taps entry 0 whatever the current level is, without a lock question or a
    // value write. Inside the list, down from level 0 asks about entry 1 and moves only if it is
    // open; the row with lock 2 shows that no other entry counts. Right from the list takes choice
    // 1 without reading its alpha, although 0.2 is dimmed. Within the row, right from difficulty 1
    // reads choice 3, finds exactly one half and stays, while right from difficulty 2 takes choice
    // 4 at 0.51.
    const Row rows[] = {
        // Down.
        {"down from back, empty list", 123, 0, 0, 0, {}, 20, {}, "", 123},
        {"down from back", 123, 0, 2, 3, {}, 38,
         Join({Titles(kRed), {Stop(kBack, "24"), GetItem(0), Event(Item(0), "tap")}}), kTitleLines, 0},
        {"down on the last entry", 0, 0, 2, 3, {}, 20, {}, "", 0},
        {"down, next entry locked", 0, 0, 0, 3, {1}, 20, {Locked(1)}, "next item is locked\n", 0},
        {"down, next entry open", 0, 0, 0, 3, {2}, 38, {Locked(1), GetItem(1), Value(1), Event(Item(1), "tap")},
         "next item is NOT locked\n", 0},
        {"down at the top of the 32-bit range", 0, 0, kMax, kMax, {}, 20, {}, "", 0},
        {"down, current level beyond the range", 0, 0, 1e300, kMax, {}, 20, {}, "", 0},
        {"down, current level below the list", 0, 0, -5, 3, {}, 20, {}, "", 0},
        {"down from the display", 111, 0, 0, 3, {}, 20, {Play(kCredits, "24"), Stop(kBack, "29")}, "", 123},
        {"down from the row", 1, 0, 0, 3, {}, 38, Join({{Visible(kStart)}, Label(kWhite), {Stop(kStart, "29")}}), "", 2},
        {"down on start", 2, 0, 0, 3, {}, 20, {}, "", 2},
        // Up.
        {"up on the first entry", 0, 0, 0, 3, {}, 19,
         Join({Titles(kWhite), {"call " + kList + " resetSelected", Stop(kBack, "29")}}), kTitleLines, 123},
        {"up on a later entry, locked or not", 0, 0, 2, 3, {1}, 36, {GetItem(1), Value(1), Event(Item(1), "tap")},
         "", 0},
        {"up, current level at the bottom of the range", 0, 0, -1e300, 3, {}, 19,
         Join({Titles(kWhite), {"call " + kList + " resetSelected", Stop(kBack, "29")}}), kTitleLines, 123},
        {"up from back", 123, 0, 0, 3, {}, 19, {Stop(kBack, "24"), Play(kCredits, "29")}, "", 111},
        {"up on the display", 111, 0, 0, 3, {}, 36, {}, "", 111},
        {"up from the row", 1, 0, 0, 3, {}, 19, Join({Label(kWhite), {Stop(kBack, "29")}}), "", 123},
        {"up from start", 2, 0, 0, 3, {}, 36, Join({{Stop(kStart, "24")}, Label(kRed)}), "", 1},
        // Right and left.
        {"right from the list takes the dimmed first choice", 0, 3, 0, 3, {}, 22,
         Join({Titles(kWhite), Label(kRed), {Event(kDiff[1], "mouseUp")}}), kTitleLines, 1},
        {"right in the row, first difficulty", 1, 0, 0, 3, {}, 37, {Alpha(2), Event(kDiff[2], "mouseUp")}, "", 1},
        {"right in the row, to a choice at one half", 1, 1, 0, 3, {}, 22, {Alpha(3)}, "", 1},
        {"right in the row, to a choice above one half", 1, 2, 0, 3, {}, 22, {Alpha(4), Event(kDiff[4], "mouseUp")},
         "", 1},
        {"right in the row, last difficulty", 1, 3, 0, 3, {}, 22, {}, "", 1},
        {"right from back", 123, 0, 0, 3, {}, 37, {}, "", 123},
        {"left in the row, last difficulty", 1, 3, 0, 3, {}, 21, {Alpha(3)}, "", 1},
        {"left in the row, second difficulty", 1, 1, 0, 3, {}, 39, {Alpha(1)}, "", 1},
        {"left in the row, third difficulty", 1, 2, 0, 3, {}, 21, {Alpha(2), Event(kDiff[2], "mouseUp")}, "", 1},
        {"left in the row, first difficulty", 1, 0, 2, 3, {}, 39, Join({Label(kWhite), Titles(kRed)}), kTitleLines,
         0},
        {"left in the row, difficulty out of range", 1, -1, 0, 3, {}, 21, {}, "", 1},
        {"left from the list", 0, 0, 0, 3, {}, 21, {}, "", 0},
        // Select and back.
        {"select back", 123, 0, 0, 3, {}, 23, {Event(kBack, "release"), Stop(kBack, "24")}, "", 123},
        {"select the display", 111, 0, 0, 3, {}, 55, {Event(kCredits, "tap")}, "", 111},
        {"select start", 2, 0, 0, 3, {}, 23, {Event(kStart, "release")}, "", 2},
        {"select in the list", 0, 0, 0, 3, {}, 55, {}, "", 0},
        {"select in the row", 1, 0, 0, 3, {}, 23, {}, "", 1},
        {"back in the list", 0, 0, 0, 3, {}, 87, {Event(kBack, "release"), Stop(kBack, "24")}, "", 0},
        {"back button in the row", 1, 0, 0, 3, {}, 123, {Event(kBack, "release"), Stop(kBack, "24")}, "", 1},
        // The refresh.
        {"frame tick in the row", 1, 0, 0, 3, {}, 555,
         {"frame " + kCredits, Stop(kCredits, "24"), "frame " + kBackText, Stop(kBack, "24")}, "", 1},
        {"frame tick on back", 123, 0, 0, 3, {}, 555, {"frame " + kCredits, Stop(kCredits, "24"), Stop(kBack, "29")},
         "", 123},
        {"other keys only read", 0, 0, 0, 3, {}, 99, {}, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene(row.d, row.m, row.n, row.locked);
        // Set after the scene is built, because its constructor ends with Init, which would
        // overwrite the focus.
        scene.state.m_selectLevelFocus = row.focus;
        // Created just before the key, so it holds only what this key prints.
        ConsoleCapture console;
        scene.Key(row.key);
        EXPECT_EQ(row.console, console.Take());
        EXPECT_EQ(Join({kReads, row.log}), scene.movie.Take());
        EXPECT_EQ(row.end, scene.state.m_selectLevelFocus);
    }
}

// While the start button is hidden the difficulty row keeps the focus.
TEST(LevelSelection, TheRowKeepsTheFocusWhileStartIsHidden)
{
    Scene scene(0, 0, 3);
    scene.movie.Hide(kStart);
    scene.state.m_selectLevelFocus = 1;
    scene.Key(20);
    // The page asks whether start is shown before it touches anything, so the label keeps its
    // colour and start gets no call.
    EXPECT_EQ(Join({kReads, {Visible(kStart)}}), scene.movie.Take());
    EXPECT_EQ(1, scene.state.m_selectLevelFocus);
}

// The refresh sends "24" only to an item not already at rest (frame 23),
// the back button judged by its text child's frame.
TEST(LevelSelection, TheFrameTickLeavesItemsAtRest)
{
    Scene scene(0, 0, 3);
    scene.movie.Find(kCredits)->frame = 23;
    scene.movie.Find(kBackText)->frame = 23;
    // With start focused, neither the credits nor the back button is the focused item, so both are
    // examined. Both read 23 and are left alone.
    scene.state.m_selectLevelFocus = 2;
    scene.Key(555);
    EXPECT_EQ(Join({kReads, {"frame " + kCredits, "frame " + kBackText}}), scene.movie.Take());

    scene.state.m_selectLevelFocus = 111;
    // The two frames disagree on purpose: the text child is at 4 while the button itself is at 23.
    // A page that looked at the button would leave it alone; the expected log has it sent to "24".
    scene.movie.Find(kBackText)->frame = 4;
    scene.movie.Find(kBack)->frame = 23;
    scene.Key(555);
    // The focused credits display gets "29" without its frame being read, even though it is still
    // at 23.
    EXPECT_EQ(Join({kReads, {"frame " + kBackText, Stop(kBack, "24"), Stop(kCredits, "29")}}), scene.movie.Take());
}

// A choice is taken only above one half once narrowed to single precision;
// not a number, a missing choice or a value past single precision's range
// decide without fault.
TEST(LevelSelection, OnlyAnUndimmedChoiceIsChosen)
{
    // Near one half, floats lie about 0.00000006 apart, so 0.5000000001 narrows to exactly 0.5 and
    // is refused, although as a double it is larger. Not a number fails any greater-than test, so
    // it is refused too.
    const struct
    {
        const char* name;
        vantle::ASValue alpha;
        bool chosen;
    } cases[] = {
        {"one half", Number(0.5), false},
        {"just above one half", Number(0.51), true},
        {"one half in single precision", Number(0.5000000001), false},
        {"lit", Number(1.0), true},
        {"not a number", Number(std::nan("")), false},
        {"undefined", vantle::ASValue(), false},
        {"past single precision", Number(1e300), true},
        {"far below", Number(-1e300), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(0, 0, 3);
        // Difficulty 0 with the focus in the row makes right aim at choice 2, so that is the clip
        // whose alpha is replaced. An undefined value stands for a choice without one.
        scene.movie.Find(kDiff[2])->members["alpha"] = c.alpha;
        scene.state.m_selectLevelFocus = 1;
        scene.Key(22);
        // The alpha is read in each case; only the press depends on the result.
        Log expected = Join({kReads, {Alpha(2)}});
        if (c.chosen)
            expected.push_back(Event(kDiff[2], "mouseUp"));
        EXPECT_EQ(expected, scene.movie.Take());
    }
}

// The difficulty label is the details panel's fifth child and only a text
// field is painted: a panel with fewer children, a fifth child that is no
// text field or no panel at all paints nothing and still moves the focus.
TEST(LevelSelection, APanelWithoutItsLabelPaintsNothing)
{
    // The first case has text fields in all four places, so a page that fell back to the last
    // child would paint one and fail. The second has a text field first and a plain clip fifth,
    // which catches a search for any text field.
    const struct
    {
        const char* name;
        bool panel;
        std::vector<RecordingMenuMovie::Clip::Child> children;
    } cases[] = {
        {"four children", true, {{true, {}}, {true, {}}, {true, {}}, {true, {}}}},
        {"fifth child no text field", true, {{true, {}}, {}, {}, {}, {false, {}}}},
        {"no panel", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(0, 0, 3);
        if (c.panel)
            scene.movie.Find(kDetails)->children = c.children;
        else
            scene.movie.Remove(kDetails);
        scene.state.m_selectLevelFocus = 2;
        scene.Key(19);
        // The children are asked for even when the panel has been removed. The empty answer ends
        // the painting, not the move from start up to the row.
        EXPECT_EQ(Join({kReads, {Stop(kStart, "24"), "children " + kDetails}}), scene.movie.Take());
        EXPECT_EQ(1, scene.state.m_selectLevelFocus);
    }
}

// A list item the list cannot give still has its index written; the tap
// goes nowhere. The titles' colours are written into the text fields.
TEST(LevelSelection, EffectsOnTheMovie)
{
    Scene scene(0, 0, 3);
    scene.state.m_selectLevelFocus = 123;
    {
        // Kept in a block of its own so that this capture ends before the next one begins.
        ConsoleCapture console;
        scene.Key(20);
    }
    const auto& titles = scene.movie.Find(kTitles)->children;
    // Reads the colour back from the child itself, where the table only compares the logged calls.
    // The clip between the two fields must not even have gained the member.
    EXPECT_EQ(0xFF0000, titles[0].members.at("textColor").toInt());
    EXPECT_EQ(0u, titles[1].members.count("textColor"));
    EXPECT_EQ(0xFF0000, titles[2].members.at("textColor").toInt());

    // The first key moved the focus to the list and the level is still 0, so the next down aims at
    // entry 1. With its methods gone, the list cannot answer that lookup.
    scene.movie.Find(kList)->methods.clear();
    // Drops the calls of the first key, so the log compared below belongs to the second one alone.
    scene.movie.Take();
    {
        ConsoleCapture console;
        scene.Key(20);
    }
    EXPECT_EQ(Join({kReads, {Locked(1), GetItem(1), Value(1), "event undefined tap"}}), scene.movie.Take());
    // The index was written although no item came back, so the list's value can name an entry that
    // was never tapped.
    EXPECT_EQ(1, scene.movie.Find(kList)->members.at("value").toInt());
}

} // namespace level_selection
} // namespace
