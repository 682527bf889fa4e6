/*
 * Exercises the difficulty menu, which has four buttons, a back button and a credits display, by
 * sending key codes and judging the movie's log and the final focus. Build sets up the movie for
 * the table and for the two tests after it. Focus 0 to 3 is a button in a two-by-two grid, 123 is
 * back and 111 is credits. Button 3 can be disabled, so its flag is read before it is entered or
 * confirmed, and a refusal must leave the drawing untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keynav/DifficultySelection.h"
#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/KeyPairs.h"
#include "support/RecordingMenuMovie.h"

namespace difficultyselectiontest {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kCredits = "root.right_infos.credits_mc";

std::string Button(std::int32_t n) { return "root.menu_selectDiff.btn" + std::to_string(n); }
std::string Title(std::int32_t n) { return Button(n) + ".mc_title.tf"; }
// The title colour comes first, then the clip's label. 16711680 is 0xFF0000, and the rest colour
// below, 13684944, is 0xD0D0D0, the same grey Build gives the back text.
Log Lit(std::int32_t n) { return {"set " + Title(n) + " textColor 16711680", Stop(Button(n), "29")}; }
Log Rest(std::int32_t n) { return {"set " + Title(n) + " textColor 13684944", Stop(Button(n), "24")}; }
const std::string kReadDisabled = "get " + Button(3) + " disabled";

// Yields a real boolean; ASValue(0) and ASValue(1) are numbers, and the loose-equality test needs
// both kinds.
vantle::ASValue Bool(bool value)
{
    vantle::ASValue result;
    result.setBool(value);
    return result;
}

// The four buttons, button 3 enabled unless the row hides it (a hidden
// clip stands for "disabled" true here), the back button's label grey, the
// credits display at rest.
void Build(RecordingMenuMovie& movie, const gametest::SceneTweaks& tweaks)
{
    for (std::int32_t n = 0; n < 4; ++n) {
        movie.Add(Button(n)).members["disabled"] = Bool(false);
        movie.Add(Title(n));
    }
    movie.Add(kBack);
    // At this grey the tick treats the back button as resting and sends no stop; the red used in
    // the last test brings one.
    movie.Add(kBackText).members["textColor"] = vantle::ASValue(double(0xD0D0D0));
    movie.Add(kCredits).frame = 23;
    for (const std::string& hidden : tweaks.hidden)
        movie.Add(hidden).members["disabled"] = Bool(true);
    for (const auto& frame : tweaks.frames)
        movie.Add(frame.first).frame = frame.second;
    // Removal comes last because Add in the loops above would bring a removed clip back.
    for (const std::string& removed : tweaks.removed)
        movie.Remove(removed);
}

TEST(DifficultySelection, KeysMoveTapAndRelease)
{
    const gametest::SceneTweaks disabled{{}, {Button(3)}, {}};
    const gametest::SceneTweaks lastMissing{{}, {}, {Button(3)}};
    // Up and down step by 2, left and right by 1, with no wrapping: right on 1 and down on 2 do
    // nothing. Up from 0 or 1 goes to back and from there to credits, while down from back returns
    // to 0. A missing button 3 gives no false for its flag, so it blocks the move just as a
    // disabled one does. On a tick, credits at frame 23 is left alone and at 28 is stopped at 24;
    // back or credits, when it has the focus, is lit without being read first.
    const gametest::FocusKeyRow rows[] = {
        {"up from 0", 0, 19, {}, Join({Rest(0), {Stop(kBack, "29")}}), 123},
        {"up from 1", 1, 19, {}, Join({Rest(1), {Stop(kBack, "29")}}), 123},
        {"up from 2", 2, 19, {}, Join({Rest(2), Lit(0)}), 0},
        {"up from 3", 3, 19, {}, Join({Rest(3), Lit(1)}), 1},
        {"up from back", 123, 19, {}, {Stop(kBack, "24"), Play(kCredits, "29")}, 111},
        {"up on credits", 111, 19, {}, {}, 111},
        {"down from 0", 0, 20, {}, Join({Rest(0), Lit(2)}), 2},
        {"down from 1", 1, 20, {}, Join({{kReadDisabled}, Rest(1), Lit(3)}), 3},
        {"down from 1, 3 disabled", 1, 20, disabled, {kReadDisabled}, 1},
        {"down from 1, 3 missing", 1, 20, lastMissing, {kReadDisabled}, 1},
        {"down on 2", 2, 20, {}, {}, 2},
        {"down from credits", 111, 20, {}, {Stop(kCredits, "24"), Stop(kBack, "29")}, 123},
        {"down from back", 123, 20, {}, Join({{Stop(kBack, "24")}, Lit(0)}), 0},
        {"right from 0", 0, 22, {}, Join({Rest(0), Lit(1)}), 1},
        {"right from 2", 2, 22, {}, Join({{kReadDisabled}, Rest(2), Lit(3)}), 3},
        {"right from 2, 3 disabled", 2, 22, disabled, {kReadDisabled}, 2},
        {"right on 1", 1, 22, {}, {}, 1},
        {"left from 1", 1, 21, {}, Join({Rest(1), Lit(0)}), 0},
        {"left from 3", 3, 21, {}, Join({Rest(3), Lit(2)}), 2},
        {"left on 0", 0, 21, {}, {}, 0},
        {"left on back", 123, 21, {}, {}, 123},
        {"confirm on 2", 2, 23, {}, {Event(Button(2), "tap")}, 2},
        {"confirm on 3", 3, 23, {}, {kReadDisabled, Event(Button(3), "tap")}, 3},
        {"confirm on 3, disabled", 3, 23, disabled, {kReadDisabled}, 3},
        {"confirm on credits", 111, 23, {}, {Event(kCredits, "tap")}, 111},
        {"confirm on back", 123, 23, {}, {Event(kBack, "release")}, 123},
        {"back from 1", 1, 87, {}, {Event(kBack, "release")}, 1},
        {"back from credits", 111, 87, {}, {Event(kBack, "release")}, 111},
        {"select key", 1, 109, {}, {}, 1},
        {"menu tick", 1, 666, {}, {}, 1},
        // The frame tick: the credits display by its frame, the back button
        // by its label's colour; the other buttons are left as they are.
        {"tick on 2, all at rest", 2, 555, {}, Join({{Frame(kCredits), "get " + kBackText + " textColor"}, Lit(2)}), 2},
        {"tick on back, credits lit", 123, 555, {{{kCredits, 28}}, {}, {}},
         {Frame(kCredits), Stop(kCredits, "24"), Stop(kBack, "29")}, 123},
        {"tick on credits", 111, 555, {}, {"get " + kBackText + " textColor", Stop(kCredits, "29")}, 111},
        {"tick on an unknown focus", 7, 555, {}, {Frame(kCredits), "get " + kBackText + " textColor"}, 7},
    };
    // The member pointer tells the checker which focus field the rows are about, and the lambda
    // makes a new DifficultySelection on every call.
    gametest::CheckFocusKeyRowsWithPairs(
        rows, &KeyNavigationState::m_selectDiffFocus, Build,
        [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { DifficultySelection(s, h).NavigateMenuSelectDiff(k); });
}

// Button 3 is enabled only while "disabled" equals false under loose
// equality: the number 0 and the string "0" do, as loose equality says.
TEST(DifficultySelection, TheLastButtonIsEnabledByLooseEqualityWithFalse)
{
    // Against false both sides become numbers: "0" turns into 0 and matches, "x" has no numeric
    // value and doesn't, and undefined equals only null or itself.
    vantle::ASValue text, zeroText;
    text.setString("x");
    zeroText.setString("0");
    const struct
    {
        const char* name;
        vantle::ASValue value;
        bool enabled;
    } cases[] = {
        {"false", Bool(false), true},    {"true", Bool(true), false},      {"undefined", vantle::ASValue(), false},
        {"text", text, false},           {"one", vantle::ASValue(1), false}, {"zero", vantle::ASValue(0), true},
        {"zero text", zeroText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMenuMovie movie;
        Build(movie, {});
        movie.Add(Button(3)).members["disabled"] = c.value;
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        // Right from 2 leads to button 3, so the final focus alone tells whether it counted as
        // enabled.
        state.m_selectDiffFocus = 2;
        DifficultySelection menu(state, host);
        menu.NavigateMenuSelectDiff(22);
        EXPECT_EQ(c.enabled ? 3 : 2, state.m_selectDiffFocus);
        if (!c.enabled) {
            // The old item stays lit: nothing was drawn.
            EXPECT_EQ((Log{kReadDisabled}), movie.Take());
        }
    }
}

// Up from the back button plays the credits display into "29"; a later
// tick stops it there. A fresh state starts on button 0.
TEST(DifficultySelection, CreditsDisplayPlaysOnAMoveAndStopsOnATick)
{
    RecordingMenuMovie movie;
    Build(movie, {});
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    EXPECT_EQ(0, state.m_selectDiffFocus);
    DifficultySelection menu(state, host);
    // From 0 the first up reaches back and the second, sent with the other code for up, reaches
    // credits.
    menu.NavigateMenuSelectDiff(19);
    menu.NavigateMenuSelectDiff(36);
    EXPECT_EQ(111, state.m_selectDiffFocus);
    EXPECT_EQ(Play(kCredits, "29"), movie.Take().back());
    menu.NavigateMenuSelectDiff(555);
    EXPECT_EQ(Stop(kCredits, "29"), movie.Take().back());

    // The back button's label lit by the movie: the tick sets it to rest
    // unless it has the focus.
    movie.Add(kBackText).members["textColor"] = vantle::ASValue(double(0xFF0000));
    menu.NavigateMenuSelectDiff(555);
    EXPECT_EQ((Log{"get " + kBackText + " textColor", Stop(kBack, "24"), Stop(kCredits, "29")}), movie.Take());
}

} // namespace difficultyselectiontest
