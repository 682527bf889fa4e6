/*
 * Checks the multiplayer start menu and the campaign menu, which share the back button and the
 * credits display above it. Table rows name a starting focus, a key code, changes to the scene,
 * the expected movie log and the focus afterwards; a shared checker runs them with a scene builder
 * and a small call into StartMenus. Unlike a menu that waits for the tick, a move here redraws
 * both buttons at once, and the tick, code 555, brings the frames back in line with the focus. The
 * remaining tests cover the effect on the level selection and a walk from a fresh state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/StartMenus.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/KeyPairs.h"
#include "support/RecordingMenuMovie.h"

namespace startmenustest {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using gametest::SceneTweaks;
using Log = std::vector<std::string>;

// Focus 123 stands for the back button and 111 for the credits display, in both menus.
const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kCredits = "root.right_infos.credits_mc";
// Focus 0 is the online button and 1 the wifi button, from left to right.
const std::string kOnline = "root.menu_mpStart.online_btn";
const std::string kWifi = "root.menu_mpStart.wifi_btn";
// Focus 0, 1 and 2 are new, select and continue, but on screen continue is the leftmost: right
// leads from 2 to 0 to 1 and stops there.
const std::string kNew = "root.menu_campaign.new_btn";
const std::string kSelect = "root.menu_campaign.select_btn";
const std::string kContinue = "root.menu_campaign.continue_btn";

std::string Color(const std::string& text, const char* color) { return "set " + text + " textColor " + color; }
// Decimal forms of 0xFF0000 and 0xD0D0D0, as the log writes them.
const char* const kRed = "16711680";
const char* const kGrey = "13684944";

// A button lit or set to rest: its title's colour, then its frame.
Log Lit(const std::string& button, const std::string& text) { return {Color(text, kRed), Stop(button, "29")}; }
// The label differs too: multiplayer buttons rest on "focus_out", campaign buttons on "24".
Log Rest(const std::string& button, const std::string& text, const char* label)
{
    return {Color(text, kGrey), Stop(button, label)};
}
// Every clip at rest: the buttons on "focus_out" (19) or "24" (23), the
// back button, its label and the credits display on "24".
void BuildMpStart(RecordingMenuMovie& movie, const SceneTweaks& tweaks)
{
    movie.Add(kOnline).frame = 19;
    movie.Add(kWifi).frame = 19;
    movie.Add(kOnline + ".txt");
    movie.Add(kWifi + ".txt");
    // The back button and its label are separate clips, and the tick of this menu looks at the
    // label's frame, so both need one.
    for (const std::string& clip : {kBack, kBackText, kCredits})
        movie.Add(clip).frame = 23;
    // The tweaks of the row come last, so that their frames and hidden clips win over the resting
    // scene.
    gametest::BuildScene(movie, {}, tweaks);
}

// Same idea as BuildMpStart, but here all clips, the three buttons included, rest on frame 23.
void BuildCampaign(RecordingMenuMovie& movie, const SceneTweaks& tweaks)
{
    for (const std::string& button : {kNew, kSelect, kContinue}) {
        movie.Add(button).frame = 23;
        movie.Add(button + ".mc_title.tf");
    }
    for (const std::string& clip : {kBack, kBackText, kCredits})
        movie.Add(clip).frame = 23;
    gametest::BuildScene(movie, {}, tweaks);
}

TEST(StartMenus, MultiplayerStartKeys)
{
    const std::string online = kOnline + ".txt";
    const std::string wifi = kWifi + ".txt";
    const SceneTweaks creditsHidden{{}, {kCredits}, {}};
    // Frame 28 is what label "29" shows, the lit state, just as 23 belongs to "24".
    const SceneTweaks allLit{{{kOnline, 28}, {kWifi, 28}, {kBack, 28}, {kBackText, 28}, {kCredits, 28}}, {}, {}};
    // A move sets the old button to rest before it lights the new one. Up from the back button
    // first asks whether the credits display is visible and sends nothing more when it is hidden.
    // The credits display is started with a play on a move, but stopped on its label by the tick.
    // An unknown focus such as 7 confirms nothing, while the back key still works from it.
    const gametest::FocusKeyRow rows[] = {
        {"right from online", 0, 22, {}, Join({Rest(kOnline, online, "focus_out"), Lit(kWifi, wifi)}), 1},
        {"right on wifi", 1, 22, {}, {}, 1},
        {"left from wifi", 1, 21, {}, Join({Rest(kWifi, wifi, "focus_out"), Lit(kOnline, online)}), 0},
        {"left on online", 0, 21, {}, {}, 0},
        {"up from online", 0, 19, {}, Join({Rest(kOnline, online, "focus_out"), {Stop(kBack, "29")}}), 123},
        {"up from wifi", 1, 19, {}, Join({Rest(kWifi, wifi, "focus_out"), {Stop(kBack, "29")}}), 123},
        {"up from back, credits shown", 123, 19, {}, {Visible(kCredits), Stop(kBack, "24"), Play(kCredits, "29")}, 111},
        {"up from back, credits hidden", 123, 19, creditsHidden, {Visible(kCredits)}, 123},
        {"up on credits", 111, 19, {}, {}, 111},
        {"down from credits", 111, 20, {}, {Play(kCredits, "24"), Stop(kBack, "29")}, 123},
        {"down from back", 123, 20, {}, Join({{Stop(kBack, "24")}, Lit(kOnline, online)}), 0},
        {"down on a button", 1, 20, {}, {}, 1},
        {"confirm on online", 0, 23, {}, {Event(kOnline, "release")}, 0},
        {"confirm on wifi", 1, 23, {}, {Event(kWifi, "release")}, 1},
        {"confirm on back", 123, 23, {}, {Event(kBack, "release")}, 123},
        {"confirm on credits", 111, 23, {}, {Event(kCredits, "tap")}, 111},
        {"confirm on an unknown focus", 7, 23, {}, {}, 7},
        {"back from wifi", 1, 87, {}, {Event(kBack, "release")}, 1},
        {"back from an unknown focus", 7, 87, {}, {Event(kBack, "release")}, 7},
        {"menu tick", 0, 666, {}, {}, 0},
        {"select key", 0, 109, {}, {}, 0},
        // The frame tick: with everything at rest only the focus is lit.
        {"tick on back, all at rest", 123, 555, {},
         {Frame(kCredits), Frame(kOnline), Frame(kWifi), Stop(kBack, "29")}, 123},
        {"tick on online, all at rest", 0, 555, {},
         Join({{Frame(kCredits), Frame(kBackText), Frame(kWifi)}, Lit(kOnline, online)}), 0},
        // Everything lit: the others go back to rest first, the back button
        // by its label's frame.
        {"tick on wifi, all lit", 1, 555, allLit,
         Join({{Frame(kCredits), Stop(kCredits, "24"), Frame(kBackText), Stop(kBack, "24"), Frame(kOnline)},
               Rest(kOnline, online, "focus_out"), Lit(kWifi, wifi)}),
         1},
        {"tick on credits, all lit", 111, 555, allLit,
         Join({{Frame(kBackText), Stop(kBack, "24"), Frame(kOnline)}, Rest(kOnline, online, "focus_out"), {Frame(kWifi)},
               Rest(kWifi, wifi, "focus_out"), {Stop(kCredits, "29")}}),
         111},
        {"tick on an unknown focus, all lit", 7, 555, allLit,
         Join({{Frame(kCredits), Stop(kCredits, "24"), Frame(kBackText), Stop(kBack, "24"), Frame(kOnline)},
               Rest(kOnline, online, "focus_out"), {Frame(kWifi)}, Rest(kWifi, wifi, "focus_out")}),
         7},
    };
    // The checker gets the focus field, the builder and a call that makes a new StartMenus for the
    // given state and host, so nothing but the state can carry the focus.
    gametest::CheckFocusKeyRowsWithPairs(rows, &KeyNavigationState::m_mpStartFocus, BuildMpStart,
              [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { StartMenus(s, h).NavigateMenuMpStart(k); });
}

TEST(StartMenus, CampaignKeys)
{
    const std::string tNew = kNew + ".mc_title.tf";
    const std::string tSelect = kSelect + ".mc_title.tf";
    const std::string tContinue = kContinue + ".mc_title.tf";
    const SceneTweaks continueHidden{{}, {kContinue}, {}};
    const SceneTweaks creditsHidden{{}, {kCredits}, {}};
    // The back button's label is left out, unlike in the multiplayer table, because this menu's
    // tick reads the frame of the button itself.
    const SceneTweaks allLit{{{kNew, 28}, {kSelect, 28}, {kContinue, 28}, {kBack, 28}, {kCredits, 28}}, {}, {}};
    // The continue button may be hidden. Left from new then sends the visibility question alone
    // and stays on 0, and down from the back button goes to new, 0, instead of continue, 2. In
    // that second case the back button is set to rest before the question, so the order in the log
    // differs from left. The tick on select leaves new and continue lit, as it reads just the
    // credits display and the back button.
    const gametest::FocusKeyRow rows[] = {
        {"right from continue", 2, 22, {}, Join({Rest(kContinue, tContinue, "24"), Lit(kNew, tNew)}), 0},
        {"right from new", 0, 22, {}, Join({Rest(kNew, tNew, "24"), Lit(kSelect, tSelect)}), 1},
        {"right on select", 1, 22, {}, {}, 1},
        {"left from select", 1, 21, {}, Join({Rest(kSelect, tSelect, "24"), Lit(kNew, tNew)}), 0},
        {"left from new, continue shown", 0, 21, {},
         Join({{Visible(kContinue)}, Rest(kNew, tNew, "24"), Lit(kContinue, tContinue)}), 2},
        {"left from new, continue hidden", 0, 21, continueHidden, {Visible(kContinue)}, 0},
        {"left on continue", 2, 21, {}, {}, 2},
        {"up from select", 1, 19, {}, Join({Rest(kSelect, tSelect, "24"), {Stop(kBack, "29")}}), 123},
        // No visibility test on the way up to the credits display.
        {"up from back, credits hidden", 123, 19, creditsHidden, {Stop(kBack, "24"), Play(kCredits, "29")}, 111},
        {"down from credits", 111, 20, {}, {Stop(kCredits, "24"), Stop(kBack, "29")}, 123},
        {"down from back, continue shown", 123, 20, {},
         Join({{Stop(kBack, "24"), Visible(kContinue)}, Lit(kContinue, tContinue)}), 2},
        {"down from back, continue hidden", 123, 20, continueHidden,
         Join({{Stop(kBack, "24"), Visible(kContinue)}, Lit(kNew, tNew)}), 0},
        {"confirm on new", 0, 23, {}, {Event(kNew, "release")}, 0},
        {"confirm on continue", 2, 23, {}, {Event(kContinue, "release")}, 2},
        {"confirm on back", 123, 23, {}, {Event(kBack, "release")}, 123},
        {"confirm on credits", 111, 23, {}, {Event(kCredits, "tap")}, 111},
        {"back from new", 0, 87, {}, {Event(kBack, "release")}, 0},
        {"menu tick", 0, 666, {}, {}, 0},
        // The frame tick leaves the buttons without the focus as they are;
        // the back button's own frame is read.
        {"tick on select, all lit", 1, 555, allLit,
         Join({{Frame(kCredits), Stop(kCredits, "24"), Frame(kBack), Stop(kBack, "24")}, Lit(kSelect, tSelect)}), 1},
        {"tick on back, all lit", 123, 555, allLit, {Frame(kCredits), Stop(kCredits, "24"), Stop(kBack, "29")}, 123},
        {"tick on credits, all at rest", 111, 555, {}, {Frame(kBack), Stop(kCredits, "29")}, 111},
    };
    // Same checker as above, with the campaign's own focus field and handler.
    gametest::CheckFocusKeyRowsWithPairs(rows, &KeyNavigationState::m_campaignMenuFocus, BuildCampaign,
              [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { StartMenus(s, h).NavigateMenuCampaign(k); });
}

// Pressing the select button sends the level selection to its back button;
// the other presses leave its focus alone.
TEST(StartMenus, CampaignSelectOpensTheLevelSelectionOnItsBackButton)
{
    // Five focus values with both select codes give ten presses, each on its own scene and state.
    for (const std::int32_t focus : {0, 1, 2, 111, 123})
        for (const std::int32_t code : {23, 55}) {
            SCOPED_TRACE(focus);
            RecordingMenuMovie movie;
            BuildCampaign(movie, {});
            FakeKeyNavHost host(&movie);
            KeyNavigationState state;
            state.m_campaignMenuFocus = focus;
            // Any value other than 123 would do: it makes an unwanted write visible, and the one
            // wanted write too.
            state.m_selectLevelFocus = 2;
            StartMenus(state, host).NavigateMenuCampaign(code);
            // Focus 1 is the select button; the other four must leave the 2 in place.
            EXPECT_EQ(focus == 1 ? 123 : 2, state.m_selectLevelFocus);
        }
}

// A fresh multiplayer start menu opens on the back button; down, up and up
// again walk to the online button, back and, only while it is shown, the
// credits display. A missing button still takes the focus.
TEST(StartMenus, MultiplayerStartFromAFreshState)
{
    RecordingMenuMovie movie;
    BuildMpStart(movie, {});
    // Removed after the scene is built, so the move down below has no clip to light and must still
    // store focus 0.
    movie.Remove(kOnline);
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    // Init is what gives both menus their opening focus of 123; the table rows set the focus
    // themselves.
    state.Init();
    EXPECT_EQ(123, state.m_mpStartFocus);
    EXPECT_EQ(123, state.m_campaignMenuFocus);
    StartMenus menus(state, host);
    menus.NavigateMenuMpStart(20);
    EXPECT_EQ(0, state.m_mpStartFocus);
    // 36 is the second code for up and acts like 19 below.
    menus.NavigateMenuMpStart(36);
    EXPECT_EQ(123, state.m_mpStartFocus);
    movie.Hide(kCredits);
    // The credits display is hidden at this point, so up finds nowhere to go and the focus stays
    // on 123.
    menus.NavigateMenuMpStart(19);
    EXPECT_EQ(123, state.m_mpStartFocus);
    // Add returns the clip that exists already, so this shows the credits display again without
    // building a new one.
    movie.Add(kCredits).visible = true;
    menus.NavigateMenuMpStart(19);
    EXPECT_EQ(111, state.m_mpStartFocus);
    // The move itself has set both labels; no tick was sent in this test.
    EXPECT_EQ("29", movie.Add(kCredits).label);
    EXPECT_EQ("24", movie.Add(kBack).label);

    // Without a top movie nothing moves.
    host.top = nullptr;
    // With a movie, down from the credits display would lead to 123, so a focus still at 111
    // proves that the key was dropped.
    menus.NavigateMenuMpStart(20);
    EXPECT_EQ(111, state.m_mpStartFocus);
}

} // namespace startmenustest
