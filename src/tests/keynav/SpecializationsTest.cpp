/*
 * Checks two menus that share one class: a grid of four buttons and a details column of four rows
 * with a save button. Table rows go through Check, which builds the scene, sends one code to the
 * handler under test and compares the movie log and the focus. The two menus keep separate focus
 * fields in the state, and Check also makes sure that a key for one leaves the other alone. Key
 * presses move the focus or send events, and code 555, the frame tick, draws the focus. A last
 * test sends several keys to one object to show that move and drawing are separate steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/Specializations.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {
namespace specializations {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kSave = "root.menu_specDetails.save_btn";

std::string Spec(int n) { return "root.menu_specialization.spec" + std::to_string(n); }
std::string Rank(int n) { return "root.menu_specDetails.item" + std::to_string(n) + ".rank_txt"; }
// Side 0 is the left zone of a details row and side 1 the right one.
std::string Zone(int n, int side)
{
    return "root.menu_specDetails.item" + std::to_string(n) + ".zone_" + std::to_string(side);
}
std::string GetColor(int n) { return "get " + Rank(n) + " textColor"; }
std::string SetColor(int n, const char* color) { return "set " + Rank(n) + " textColor " + color; }
// Decimal forms of 0xFFFFFF and 0xFF0000, as the log writes them.
const char* kWhite = "16777215";
const char* kRed = "16711680";

// The focus value of the back button in both menus, and also the value both fields hold after
// Init. The same number is one of the two back key codes, so 123 in the key column of a row is a
// key and not a focus.
constexpr std::int32_t B = 123;

// One key press on a scene: resting, hidden and white change the scene before the key, log and
// endFocus are what must follow it.
struct Row
{
    const char* name;
    std::int32_t focus;
    std::int32_t key;
    // Clips at the resting frame 23, and clips hidden.
    std::vector<std::string> resting;
    std::vector<std::string> hidden;
    // Rank texts that are white already.
    std::vector<int> white;
    Log log;
    std::int32_t endFocus;
};

// Builds the clips of both menus, so one scene serves either handler. The defaults come first and
// the lists of the row after them, because the later writes must win.
RecordingMenuMovie Scene(const Row& row)
{
    RecordingMenuMovie movie;
    movie.Add(kBack);
    movie.Add(kBackText);
    movie.Add(kSave);
    for (int n = 0; n < 4; ++n) {
        movie.Add(Spec(n));
        // 255 is a number but not white, so a tick writes each rank text without the focus unless
        // the row lists it in white.
        movie.Add(Rank(n)).members["textColor"] = vantle::ASValue(255.0);
        movie.Add(Zone(n, 0));
        movie.Add(Zone(n, 1));
    }
    // Add on a path that exists gives back the same clip, so this changes the frame and nothing
    // else.
    for (const std::string& path : row.resting)
        movie.Add(path).frame = 23;
    for (const std::string& path : row.hidden)
        movie.Hide(path);
    for (int n : row.white)
        movie.Add(Rank(n)).members["textColor"] = vantle::ASValue(16777215.0);
    return movie;
}

using Field = std::int32_t KeyNavigationState::*;

// Runs one row on a fresh record: the handler's focus ends where the row
// says, the other menu's focus stays at its starting value.
void Check(const Row& row, void (Specializations::*handler)(std::int32_t), Field focus, Field other)
{
    SCOPED_TRACE(row.name);
    // The movie gets its final place here before its address goes to the host.
    RecordingMenuMovie movie = Scene(row);
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    // Init sets both focus fields to 123, so it has to run before the starting focus is written.
    state.Init();
    state.*focus = row.focus;
    Specializations menus(state, host);
    (menus.*handler)(row.key);
    EXPECT_EQ(row.log, movie.Take());
    EXPECT_EQ(row.endFocus, state.*focus);
    // Holds because Init left the other field at 123 and the handler must not write it.
    EXPECT_EQ(B, state.*other);
}

// The grid of specialisation buttons: one row per (focus, key); moves send
// nothing, the frame tick lights the focus and rests the rest.
TEST(Specializations, GridKeysMoveTheFocusAndTheTickShowsIt)
{
    // The focus values lie as 0 1 over 2 3, with the back button above 0. So right from 0 gives 1
    // and down from 1 gives 3, but up from 1 stays, as the back button is reached from 0 alone. In
    // the tick rows the back button is judged by the frame of its label and stopped on the button
    // itself. The focused clip is lit without a read, and a focus outside the menu, such as -4,
    // lights nothing.
    const Row rows[] = {
        {"right from 0", 0, 22, {}, {}, {}, {}, 1},
        {"right from 2", 2, 37, {}, {}, {}, {}, 3},
        {"right from 1 stays", 1, 22, {}, {}, {}, {}, 1},
        {"right from the back button stays", B, 37, {}, {}, {}, {}, B},
        {"left from 1", 1, 21, {}, {}, {}, {}, 0},
        {"left from 3", 3, 39, {}, {}, {}, {}, 2},
        {"left from 0 stays", 0, 39, {}, {}, {}, {}, 0},
        {"up from 0 to the back button", 0, 19, {}, {}, {}, {}, B},
        {"up from 2", 2, 36, {}, {}, {}, {}, 0},
        {"up from 3", 3, 19, {}, {}, {}, {}, 1},
        {"up from 1 stays", 1, 19, {}, {}, {}, {}, 1},
        {"up from the back button stays", B, 36, {}, {}, {}, {}, B},
        {"down from the back button", B, 20, {}, {}, {}, {}, 0},
        {"down from 0", 0, 38, {}, {}, {}, {}, 2},
        {"down from 1", 1, 20, {}, {}, {}, {}, 3},
        {"down from 2 stays", 2, 38, {}, {}, {}, {}, 2},
        {"down from 3 stays", 3, 20, {}, {}, {}, {}, 3},
        {"select the back button", B, 23, {}, {}, {}, {Event(kBack, "release"), Stop(kBack, "24")}, B},
        {"select spec2", 2, 55, {}, {}, {}, {Event(Spec(2), "release")}, 2},
        {"select outside the menu", 9, 23, {}, {}, {}, {}, 9},
        {"back", 1, 87, {}, {}, {}, {Event(kBack, "release")}, 1},
        {"back button", B, 123, {}, {}, {}, {Event(kBack, "release")}, B},
        {"tick on spec3", 3, 555, {Spec(1)}, {}, {},
         {Frame(kBackText), Stop(kBack, "24"), Frame(Spec(0)), Stop(Spec(0), "24"), Frame(Spec(1)), Frame(Spec(2)),
          Stop(Spec(2), "24"), Stop(Spec(3), "29")},
         3},
        {"tick on spec3, back button at rest", 3, 555, {kBackText}, {}, {},
         {Frame(kBackText), Frame(Spec(0)), Stop(Spec(0), "24"), Frame(Spec(1)), Stop(Spec(1), "24"), Frame(Spec(2)),
          Stop(Spec(2), "24"), Stop(Spec(3), "29")},
         3},
        {"tick on the back button", B, 555, {Spec(0), Spec(1), Spec(2), Spec(3)}, {}, {},
         {Frame(Spec(0)), Frame(Spec(1)), Frame(Spec(2)), Frame(Spec(3)), Stop(kBack, "29")}, B},
        {"tick outside the menu lights nothing", -4, 555, {Spec(0), Spec(1), Spec(2), Spec(3), kBackText}, {}, {},
         {Frame(kBackText), Frame(Spec(0)), Frame(Spec(1)), Frame(Spec(2)), Frame(Spec(3))}, -4},
        {"a code no one lists", 0, 4242, {}, {}, {}, {}, 0},
    };
    for (const Row& row : rows)
        Check(row, &Specializations::NavigateMenuSpecialization, &KeyNavigationState::m_specializationFocus,
              &KeyNavigationState::m_specDetailsFocus);
}

// The details column: one row per (focus, movie, key).
TEST(Specializations, DetailsKeysTapZonesMoveTheFocusAndTheTickShowsIt)
{
    // Rows 0 to 3 lie under the back button and 4 is the save button. Going down from 3 asks first
    // whether the save button is visible and stays on 3 when it is hidden. Left and right keep the
    // focus and tap a zone of the row. The tick reads the colour of each row without the focus and
    // writes white where it is missing: with row 2 white and the focus on 1, rows 0 and 3 are
    // written, 2 is just read and 1 is set to red last.
    const Row rows[] = {
        {"up from row 0 to the back button", 0, 19, {}, {}, {}, {}, B},
        {"up from row 3", 3, 36, {}, {}, {}, {}, 2},
        {"up from the save button", 4, 19, {}, {}, {}, {}, 3},
        {"up from the back button stays", B, 36, {}, {}, {}, {}, B},
        {"down from the back button", B, 20, {}, {}, {}, {}, 0},
        {"down from row 2", 2, 38, {}, {}, {}, {}, 3},
        {"down from row 3 to the save button", 3, 20, {}, {}, {}, {Visible(kSave)}, 4},
        {"down from row 3, save hidden, stays", 3, 38, {}, {kSave}, {}, {Visible(kSave)}, 3},
        {"down from the save button stays", 4, 20, {}, {}, {}, {}, 4},
        {"right on row 2 taps its right zone", 2, 22, {}, {}, {}, {Event(Zone(2, 1), "mouseUp")}, 2},
        {"right on row 0", 0, 37, {}, {}, {}, {Event(Zone(0, 1), "mouseUp")}, 0},
        {"left on row 3 taps its left zone", 3, 21, {}, {}, {}, {Event(Zone(3, 0), "mouseUp")}, 3},
        {"left on row 1", 1, 39, {}, {}, {}, {Event(Zone(1, 0), "mouseUp")}, 1},
        {"left on the back button", B, 21, {}, {}, {}, {}, B},
        {"right on the save button", 4, 22, {}, {}, {}, {}, 4},
        {"select on a row", 1, 23, {}, {}, {}, {}, 1},
        {"select on the save button", 4, 55, {}, {}, {}, {Event(kSave, "mouseUp")}, 4},
        {"select on the back button", B, 23, {}, {}, {}, {Event(kBack, "release"), Stop(kBack, "24")}, B},
        {"back", 2, 87, {}, {}, {}, {Event(kBack, "release")}, 2},
        {"back button", 4, 123, {}, {}, {}, {Event(kBack, "release")}, 4},
        {"tick on row 1", 1, 555, {kSave}, {}, {2},
         {Frame(kBackText), Stop(kBack, "24"), GetColor(0), SetColor(0, kWhite), GetColor(2), GetColor(3),
          SetColor(3, kWhite), Frame(kSave), SetColor(1, kRed)},
         1},
        {"tick on the save button", 4, 555, {kBackText}, {}, {0, 1, 2, 3},
         {Frame(kBackText), GetColor(0), GetColor(1), GetColor(2), GetColor(3), Stop(kSave, "29")}, 4},
        {"tick on the back button", B, 555, {}, {}, {0, 1},
         {GetColor(0), GetColor(1), GetColor(2), SetColor(2, kWhite), GetColor(3), SetColor(3, kWhite), Frame(kSave),
          Stop(kSave, "24"), Stop(kBack, "29")},
         B},
    };
    for (const Row& row : rows)
        Check(row, &Specializations::NavigateMenuSpecDetails, &KeyNavigationState::m_specDetailsFocus,
              &KeyNavigationState::m_specializationFocus);
}

// A moved focus shows at the next tick: the old row turns white, the new
// one red; a colour the movie holds as something else than a number counts
// as not white.
TEST(Specializations, TheTickFollowsTheFocusAcrossCalls)
{
    // Value-initialised, so the three lists are empty and Scene keeps its defaults; the name is
    // null, which is fine here as Scene does not read it.
    Row none{};
    RecordingMenuMovie movie = Scene(none);
    // Replaces the number by a string, which the tick must treat as not white and overwrite.
    movie.Add(Rank(2)).members["textColor"].setString("white");
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    Specializations menus(state, host);
    // From the back button, where Init put the focus, down leads to row 0; the colours change at
    // the 555 that follows.
    menus.NavigateMenuSpecDetails(20);
    menus.NavigateMenuSpecDetails(555);
    EXPECT_EQ(0xFF0000, movie.Find(Rank(0))->members["textColor"].toInt());
    EXPECT_EQ(0xFFFFFF, movie.Find(Rank(2))->members["textColor"].toInt());
    // Row 0 to row 1. The next tick finds row 0 red, hence not white, and turns it back before it
    // reddens row 1.
    menus.NavigateMenuSpecDetails(38);
    menus.NavigateMenuSpecDetails(555);
    EXPECT_EQ(0xFFFFFF, movie.Find(Rank(0))->members["textColor"].toInt());
    EXPECT_EQ(0xFF0000, movie.Find(Rank(1))->members["textColor"].toInt());
    // The label is the last one the clip was stopped on: the focus has left the back button, so
    // the tick set it to rest.
    EXPECT_EQ("24", movie.Find(kBack)->label);
}

} // namespace specializations
} // namespace
