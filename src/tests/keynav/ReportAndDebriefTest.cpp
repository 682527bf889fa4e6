/*
 * Checks the match report and debriefing pages of ReportAndDebrief by sending key codes and
 * comparing the movie's ordered log and the focus left behind. The report page reads the list's
 * current entry before handling any key, so its expected logs start with that read; the debriefing
 * logs have no such prefix. Two separate things can keep a Facebook button out of use: a flag on
 * the host, and the visibility of the clip itself. The entry tests also cover the ends of the
 * 32-bit range and a movie without the list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/ReportAndDebrief.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/RecordingMenuMovie.h"

namespace reportanddebrieftest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using gametest::SceneTweaks;
using namespace gametest::movielog;
using Log = std::vector<std::string>;

const std::string kEntries = "root.menu_report.mc_report_list";
const std::string kNext = "root.menu_report.next_btn";
const std::string kFacebook = "root.menu_report.facebook_btn";
const std::string kBack = "root.back_btn";
// Logged first for each report key tested here, even those that do nothing afterwards, such as 87
// or 555.
const std::string kValue = "get " + kEntries + " value";

// The report with its list on entry 4; the list answers an entry clip for
// any index.
void BuildReport(RecordingMenuMovie& movie, double entry, const SceneTweaks& tweaks)
{
    // The list is added before BuildScene applies the tweaks, so that a test can also name it
    // among the clips to leave out.
    auto& list = movie.Add(kEntries);
    list.members["value"] = vantle::ASValue(entry);
    // Answers with a clip path as a string, so index 5 gives the list's path followed by ".entry5"
    // and a later tap can be recognised in the log. With any other number of arguments than one,
    // the value stays as constructed.
    list.methods["getItemByDataIndex"] = [](const vantle::ASValue* arguments, std::int32_t count) {
        vantle::ASValue item;
        if (count == 1)
            item.setString((kEntries + ".entry" + std::to_string(arguments[0].toInt())).c_str());
        return item;
    };
    gametest::BuildScene(movie, {"root.menu_report.next_btn", "root.menu_report.facebook_btn", "root.back_btn"},
                         tweaks);
}

// The three steps of an entry change in their required order. Entry(5) is the call for item 5, the
// write of value 5, then the tap on ".entry5".
Log Entry(std::int64_t entry)
{
    const std::string n = std::to_string(entry);
    return {"call " + kEntries + " getItemByDataIndex " + n, "set " + kEntries + " value " + n,
            Event(kEntries + ".entry" + n, "tap")};
}

struct Row
{
    const char* name;
    // Becomes the host's flag, not the clip's visibility. With the flag set the page skips the
    // Facebook button without asking the clip; with it clear the report page asks the clip and may
    // still be refused.
    bool facebookHidden;
    std::int32_t focus;
    std::int32_t key;
    SceneTweaks scene;
    // On the debriefing page this is the complete log, as nothing is read there beforehand.
    Log log; // after the read of the entry
    std::int32_t end;
};

TEST(MatchReport, KeysMoveBetweenTheListAndTheButtons)
{
    const bool H = true, S = false;
    const SceneTweaks nextHidden{{}, {kNext}, {}};
    const SceneTweaks facebookHidden{{}, {kFacebook}, {}};
    // Focus 0 is the list, 1 next, 2 Facebook and 3 back. Up from the list takes the first one
    // available of next, Facebook and back. Down resets the buttons whichever had the focus,
    // asking next and Facebook for visibility first, so a hidden one is not touched. Facebook is
    // lit at "3" and reset to "1", where the others use "29" and "24". A move whose query fails
    // keeps the focus: right from back with next hidden stays at 3.
    const Row rows[] = {
        {"up from the list to next", H, 0, 19, {}, {Visible(kNext), Stop(kNext, "29")}, 1},
        {"up from the list, next hidden, Facebook shown", S, 0, 36, nextHidden,
         {Visible(kNext), Visible(kFacebook), Stop(kFacebook, "3")}, 2},
        {"up from the list, next hidden, Facebook buttons hidden", H, 0, 19, nextHidden,
         {Visible(kNext), Stop(kBack, "29")}, 3},
        {"up on a button", S, 2, 19, {}, {}, 2},
        {"down from back, Facebook shown", S, 3, 20, {},
         {Visible(kNext), Stop(kNext, "24"), Stop(kBack, "24"), Visible(kFacebook), Stop(kFacebook, "1")}, 0},
        {"down from next, next and Facebook hidden", H, 1, 38, nextHidden, {Visible(kNext), Stop(kBack, "24")}, 0},
        {"down on the list", S, 0, 20, {}, {}, 0},
        {"left from next to Facebook", S, 1, 21, {},
         {Stop(kNext, "24"), Visible(kFacebook), Stop(kFacebook, "3")}, 2},
        {"left from next to back", H, 1, 39, {}, {Stop(kNext, "24"), Stop(kBack, "29")}, 3},
        {"left from Facebook to back", S, 2, 21, {}, {Visible(kFacebook), Stop(kFacebook, "1"), Stop(kBack, "29")}, 3},
        {"left from a hidden Facebook", S, 2, 21, facebookHidden, {Visible(kFacebook)}, 2},
        {"left on back", S, 3, 21, {}, {}, 3},
        {"right from Facebook to next", S, 2, 22, {}, {Visible(kNext), Stop(kNext, "29"), Stop(kFacebook, "1")}, 1},
        {"right from Facebook while hidden", H, 2, 37, {}, {}, 2},
        {"right from back to Facebook", S, 3, 22, {},
         {Visible(kFacebook), Stop(kBack, "24"), Stop(kFacebook, "3")}, 2},
        {"right from back to next", H, 3, 22, {}, {Visible(kNext), Stop(kBack, "24"), Stop(kNext, "29")}, 1},
        {"right from back, next hidden", H, 3, 37, nextHidden, {Visible(kNext)}, 3},
        {"right on next", S, 1, 22, {}, {}, 1},
        {"select on next", H, 1, 23, {}, {Visible(kNext), Event(kNext, "tap")}, 1},
        {"select on hidden next", H, 1, 23, nextHidden, {Visible(kNext)}, 1},
        {"select on Facebook", S, 2, 55, {}, {Visible(kFacebook), Event(kFacebook, "mouseUp")}, 2},
        {"select on Facebook while hidden", H, 2, 23, {}, {}, 2},
        {"select on back", H, 3, 23, {}, {Event(kBack, "release")}, 3},
        {"select on the list", H, 0, 23, {}, {}, 0},
        {"back keys do nothing", H, 3, 87, {}, {}, 3},
        {"back button key does nothing", H, 1, 123, {}, {}, 1},
        {"the frame tick does nothing", H, 1, 555, {}, {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        BuildReport(movie, 4, row.scene);
        FakeKeyNavHost host(&movie);
        host.facebookButtonsHidden = row.facebookHidden;
        KeyNavigationState state;
        state.m_reportFocus = row.focus;
        ReportAndDebrief(state, host).NavigateMenuReport(row.key);
        // The entry read is put in front here, so the rows list only what the key itself causes.
        Log expected = {kValue};
        expected.insert(expected.end(), row.log.begin(), row.log.end());
        EXPECT_EQ(expected, movie.Take());
        EXPECT_EQ(row.end, state.m_reportFocus);
    }
}

// Entry changes: the list asked for the entry before its value is written,
// the answered clip tapped; the paging keys work from a button too and
// leave the focus. The step is made wide: nothing happens past 32 bits.
TEST(MatchReport, EntryChanges)
{
    // A double holds both limits exactly, so the list can be given these values without rounding.
    const double max = std::numeric_limits<std::int32_t>::max();
    const double min = std::numeric_limits<std::int32_t>::min();
    struct Case
    {
        const char* name;
        double entry;
        std::int32_t focus;
        std::int32_t key;
        Log log;
    };
    // On the list, 22 and 21 change the entry; 11 and 102 do so from a button too and keep the
    // focus. There is no lower stop at 0: previous from entry 0 asks for -1. At 2147483647 the
    // next entry would be 2147483648, which does not fit in 32 bits, so only the read is logged.
    // 1e12 reads as that same upper limit and ends the same way.
    const Case cases[] = {
        {"right on the list", 4, 0, 22, Entry(5)},
        {"left on the list", 4, 0, 21, Entry(3)},
        {"next on a button", 4, 3, 11, Entry(5)},
        {"previous on a button", 4, 1, 102, Entry(3)},
        {"left from entry 0", 0, 0, 39, Entry(-1)},
        {"next at the top of 32 bits", max, 2, 103, {}},
        {"previous at the bottom of 32 bits", min, 0, 31, {}},
        {"previous at the top of 32 bits", max, 0, 31, Entry(std::int64_t(max) - 1)},
        {"an entry beyond 32 bits reads as the top", 1e12, 0, 22, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMenuMovie movie;
        BuildReport(movie, c.entry, {});
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.m_reportFocus = c.focus;
        ReportAndDebrief(state, host).NavigateMenuReport(c.key);
        Log expected = {kValue};
        expected.insert(expected.end(), c.log.begin(), c.log.end());
        EXPECT_EQ(expected, movie.Take());
        EXPECT_EQ(c.focus, state.m_reportFocus);
    }
}

// Without the list the entry reads 0: the change writes into nothing and
// taps nothing.
TEST(MatchReport, AMissingListTapsNothing)
{
    RecordingMenuMovie movie;
    BuildReport(movie, 4, {{}, {}, {kEntries}});
    FakeKeyNavHost host(&movie);
    // The focus is left as constructed. The test relies on that being the list, since 22 would
    // otherwise move between the buttons instead of changing the entry.
    KeyNavigationState state;
    ReportAndDebrief(state, host).NavigateMenuReport(22);
    // The missing value reads as 0, so the step asks for entry 1. The call and the write are still
    // logged, and the tap goes to "undefined" because no clip came back.
    EXPECT_EQ((Log{kValue, "call " + kEntries + " getItemByDataIndex 1", "set " + kEntries + " value 1",
                   Event("undefined", "tap")}),
              movie.Take());
}

const std::string kDebriefNext = "root.menu_debrief.next_btn";
const std::string kDebriefFacebook = "root.menu_debrief.facebook_btn";
const std::string kQuit = "root.menu_debrief.quit_btn";
const std::string kCredits = "root.right_infos.credits_mc";

void BuildDebrief(RecordingMenuMovie& movie, const SceneTweaks& tweaks)
{
    gametest::BuildScene(movie,
                         {"root.menu_debrief.next_btn", "root.menu_debrief.facebook_btn", "root.menu_debrief.quit_btn",
                          "root.right_infos.credits_mc"},
                         tweaks);
}

TEST(Debriefing, KeysAndTick)
{
    const bool H = true, S = false;
    // The focus numbers do not follow the screen order: from left to right come Facebook 1, quit 2
    // and next 0, so left from next gives 2 and left again gives 1. Credits, 111, lie above next
    // alone; up from quit does nothing. Moves reset the old item to "24" before lighting the new
    // one at "29" and ask for no visibility. Both back codes release quit from wherever the focus
    // is, without moving it. A tick resets unfocused credits unless they are on frame 23, then
    // lights the focus, except Facebook while the host's flag hides it.
    const Row rows[] = {
        {"up from next to credits", H, 0, 19, {}, {Stop(kDebriefNext, "24"), Stop(kCredits, "29")}, 111},
        {"up on quit", H, 2, 36, {}, {}, 2},
        {"down from credits to next", H, 111, 20, {}, {Stop(kCredits, "24"), Stop(kDebriefNext, "29")}, 0},
        {"down on next", H, 0, 38, {}, {}, 0},
        {"left from next to quit", H, 0, 21, {}, {Stop(kDebriefNext, "24"), Stop(kQuit, "29")}, 2},
        {"left from quit to Facebook", S, 2, 39, {}, {Stop(kQuit, "24"), Stop(kDebriefFacebook, "29")}, 1},
        {"left on quit while Facebook hidden", H, 2, 21, {}, {}, 2},
        {"right from Facebook to quit", S, 1, 22, {}, {Stop(kDebriefFacebook, "24"), Stop(kQuit, "29")}, 2},
        {"right from quit to next", H, 2, 37, {}, {Stop(kQuit, "24"), Stop(kDebriefNext, "29")}, 0},
        {"right on next", H, 0, 22, {}, {}, 0},
        {"select on next", H, 0, 23, {}, {Event(kDebriefNext, "release")}, 0},
        {"select on Facebook", S, 1, 55, {}, {Event(kDebriefFacebook, "mouseUp")}, 1},
        {"select on Facebook while hidden", H, 1, 23, {}, {}, 1},
        {"select on quit", H, 2, 23, {}, {Event(kQuit, "release")}, 2},
        {"select on credits", H, 111, 23, {}, {Event(kCredits, "tap")}, 111},
        {"back releases quit", H, 0, 87, {}, {Event(kQuit, "release")}, 0},
        {"back button key releases quit", H, 111, 123, {}, {Event(kQuit, "release")}, 111},
        {"tick on quit", H, 2, 555, {}, {Frame(kCredits), Stop(kCredits, "24"), Stop(kQuit, "29")}, 2},
        {"tick on quit, credits at 23", H, 2, 555, {{{kCredits, 23}}, {}, {}}, {Frame(kCredits), Stop(kQuit, "29")},
         2},
        {"tick on credits", H, 111, 555, {}, {Stop(kCredits, "29")}, 111},
        {"tick on Facebook", S, 1, 555, {}, {Frame(kCredits), Stop(kCredits, "24"), Stop(kDebriefFacebook, "29")}, 1},
        {"tick on Facebook while hidden", H, 1, 555, {}, {Frame(kCredits), Stop(kCredits, "24")}, 1},
        {"unlisted code", H, 0, 666, {}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        BuildDebrief(movie, row.scene);
        FakeKeyNavHost host(&movie);
        // Set before the key, because this flag alone decides whether focus 1 can be reached from
        // quit, pressed or lit.
        host.facebookButtonsHidden = row.facebookHidden;
        KeyNavigationState state;
        state.m_debriefFocus = row.focus;
        ReportAndDebrief(state, host).NavigateMenuDebrief(row.key);
        EXPECT_EQ(row.log, movie.Take());
        EXPECT_EQ(row.end, state.m_debriefFocus);
    }
}

} // namespace reportanddebrieftest
