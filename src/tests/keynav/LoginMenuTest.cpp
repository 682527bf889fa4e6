/*
 * Checks the login menu's key handler: how the focus moves, what select and back press, and how
 * the tick repaints the page. The focus in m_loginFocus is 0 for the check box, 1 to 5 for the
 * buttons and 123 for the back button. Whether Facebook is hidden comes from the host and changes
 * some moves, its press and its highlight. The check box and label colour are held by the movie,
 * so the tests set them there and read them back after the keys.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/LoginMenu.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/RecordingMenuMovie.h"

namespace loginmenutest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using gametest::SceneTweaks;
using Log = std::vector<std::string>;

// The button and its text are separate clips: the tick reads the text's frame to decide whether
// the button still has to be put at rest.
const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kCheckBox = "root.menu_login.mc_infos.login_mc.check_cmp";
const std::string kLabel = "root.menu_login.mc_infos.login_mc.rememberMe_mc.tf";
// Indexed by focus number. Slot 0 is filler, because focus 0 is the check box, which has its own
// path above.
const std::string kButtons[] = {"",
                                "root.menu_login.mc_infos.continue_btn",
                                "root.menu_login.mc_infos.create_btn",
                                "root.menu_login.mc_infos.forgot_btn",
                                "root.menu_login.mc_medias.facebook_btn",
                                "root.menu_login.mc_medias.GooglePlus_btn"};
// Every call reads the check box first.
const std::string kReadBox = "get " + kCheckBox + " value";

void BuildLoginScene(RecordingMenuMovie& movie, const SceneTweaks& tweaks)
{
    gametest::BuildScene(movie,
                         {"root.back_btn", "root.back_btn.txt", "root.menu_login.mc_infos.login_mc.check_cmp",
                          "root.menu_login.mc_infos.login_mc.rememberMe_mc.tf", "root.menu_login.mc_infos.continue_btn",
                          "root.menu_login.mc_infos.create_btn", "root.menu_login.mc_infos.forgot_btn",
                          "root.menu_login.mc_medias.facebook_btn", "root.menu_login.mc_medias.GooglePlus_btn"},
                         tweaks);
    // Starts unchecked and with a white label, so a first select must write true and a tick away
    // from the check box has no colour to correct. Writing to members directly leaves no entry in
    // the log.
    movie.Add(kCheckBox).members["value"].setBool(false);
    movie.Add(kLabel).members["textColor"] = vantle::ASValue(double(0xFFFFFF));
}

// The file has its own row type because each case also needs the host's Facebook setting, which is
// part of what decides the moves.
struct Row
{
    const char* name;
    std::int32_t focus;
    bool facebookHidden;
    std::int32_t key;
    SceneTweaks scene;
    Log log; // after the read of the check box
    std::int32_t endFocus;
};

TEST(LoginMenu, KeysMoveThePressAndTheRefresh)
{
    // Shared by select on the back button and by both back keys: the release goes out first, then
    // the button is put at "24".
    const Log pressBack = {"event " + kBack + " release", "stop " + kBack + " 24"};
    // The refresh of buttons 1 to 5 when none has the focus. Create has a read but no stop,
    // because the rows using this log place it at frame 23, where an unfocused button is left
    // alone.
    const Log buttonsAtRest = {"frame " + kButtons[1], "stop " + kButtons[1] + " 24", "frame " + kButtons[2],
                               "frame " + kButtons[3], "stop " + kButtons[3] + " 24", "frame " + kButtons[4],
                               "stop " + kButtons[4] + " 24", "frame " + kButtons[5], "stop " + kButtons[5] + " 24"};
    // With the focus on the check box the tick rests the back button, then the five buttons, and
    // finally turns the label red (0xFF0000) without reading its colour first.
    Log tickOnCheckBox = {"frame " + kBackText, "stop " + kBack + " 24"};
    tickOnCheckBox.insert(tickOnCheckBox.end(), buttonsAtRest.begin(), buttonsAtRest.end());
    tickOnCheckBox.push_back("set " + kLabel + " textColor 16711680");

    // The check box (0) and create (2) form the top row, continue (1) and forgot (3) the next,
    // Facebook (4) and Google+ (5) the last. Down from 1 or 3 goes to 4, or to 5 when Facebook is
    // hidden, and left on 5 then stays on 5. Up from 0 or 2 reaches the back button, and down from
    // there returns to 0. The number 123 is both a focus and a key: as a key it presses back from
    // any focus without moving it. In the ticks the focused button's frame is not read, and it is
    // lit with "29" last.
    const Row rows[] = {
        {"down from continue, Facebook hidden", 1, true, 20, {}, {}, 5},
        {"down from forgot, Facebook hidden", 3, true, 38, {}, {}, 5},
        {"down from continue, Facebook shown", 1, false, 38, {}, {}, 4},
        {"down from forgot, Facebook shown", 3, false, 20, {}, {}, 4},
        {"left on Google+, Facebook hidden", 5, true, 21, {}, {}, 5},
        {"left on Google+, Facebook shown", 5, false, 39, {}, {}, 4},
        {"right from Facebook", 4, false, 22, {}, {}, 5},
        {"right from the check box", 0, true, 37, {}, {}, 2},
        {"right from continue", 1, true, 22, {}, {}, 3},
        {"right on Google+", 5, true, 22, {}, {}, 5},
        {"left from create", 2, true, 21, {}, {}, 0},
        {"left from forgot", 3, true, 39, {}, {}, 1},
        {"up from Facebook", 4, false, 19, {}, {}, 3},
        {"up from Google+", 5, true, 36, {}, {}, 3},
        {"up from forgot", 3, true, 19, {}, {}, 2},
        {"up from continue", 1, true, 19, {}, {}, 0},
        {"up from the check box", 0, true, 36, {}, {}, 123},
        {"up from create", 2, true, 19, {}, {}, 123},
        {"up on the back button", 123, true, 19, {}, {}, 123},
        {"down from the back button", 123, true, 20, {}, {}, 0},
        {"down from the check box", 0, true, 38, {}, {}, 1},
        {"down from create", 2, true, 20, {}, {}, 3},
        {"down on Facebook", 4, false, 20, {}, {}, 4},
        {"down on Google+", 5, true, 38, {}, {}, 5},
        {"select on the back button", 123, true, 23, {}, pressBack, 123},
        {"select on the check box", 0, true, 55, {}, {"set " + kCheckBox + " value true"}, 0},
        {"select on create", 2, true, 23, {}, {"event " + kButtons[2] + " release"}, 2},
        {"select on Google+", 5, true, 55, {}, {"event " + kButtons[5] + " release"}, 5},
        {"select on Facebook, shown", 4, false, 23, {}, {"event " + kButtons[4] + " release"}, 4},
        {"select on Facebook, hidden", 4, true, 23, {}, {}, 4},
        {"back keeps the focus", 3, true, 87, {}, pressBack, 3},
        {"back button key keeps the focus", 0, false, 123, {}, pressBack, 0},
        {"other keys do nothing", 1, true, 11, {}, {}, 1},
        {"tick on the check box, Facebook hidden", 0, true, 555, {{{kButtons[2], 23}}, {}, {}}, tickOnCheckBox, 0},
        {"tick on the check box, Facebook shown", 0, false, 555, {{{kButtons[2], 23}}, {}, {}}, tickOnCheckBox, 0},
        {"tick on forgot, white label left alone, back label at 23",
         3,
         true,
         555,
         {{{kBackText, 23}, {kButtons[1], 23}, {kButtons[2], 23}, {kButtons[4], 23}, {kButtons[5], 23}}, {}, {}},
         {"frame " + kBackText, "get " + kLabel + " textColor", "frame " + kButtons[1], "frame " + kButtons[2],
          "frame " + kButtons[4], "frame " + kButtons[5], "stop " + kButtons[3] + " 29"},
         3},
        {"tick on the back button",
         123,
         true,
         555,
         {{{kButtons[1], 23}, {kButtons[2], 23}, {kButtons[3], 23}, {kButtons[4], 23}, {kButtons[5], 23}}, {}, {}},
         {"get " + kLabel + " textColor", "frame " + kButtons[1], "frame " + kButtons[2], "frame " + kButtons[3],
          "frame " + kButtons[4], "frame " + kButtons[5], "stop " + kBack + " 29"},
         123},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        BuildLoginScene(movie, row.scene);
        // A new movie, host and state for each row keep one case's frames, log and focus out of
        // the next.
        FakeKeyNavHost host(&movie);
        host.facebookButtonsHidden = row.facebookHidden;
        KeyNavigationState state;
        state.m_loginFocus = row.focus;
        LoginMenu(state, host).NavigateMenuLogin(row.key);
        // The check box is read on every call, even for keys that do nothing, so that entry is put
        // in front here rather than repeated in each row.
        Log expected = {kReadBox};
        expected.insert(expected.end(), row.log.begin(), row.log.end());
        EXPECT_EQ(expected, movie.Take());
        EXPECT_EQ(row.endFocus, state.m_loginFocus);
    }
}

// The tick on Facebook lights it only while it is shown; a red label (the
// focus left the check box) turns white.
TEST(LoginMenu, TheTickOnFacebookAndTheLabel)
{
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        RecordingMenuMovie movie;
        BuildLoginScene(movie, {});
        // Red is what a tick on the check box leaves behind. With the focus now on 4, the tick has
        // to find it and set it back to white.
        movie.Add(kLabel).members["textColor"] = vantle::ASValue(double(0xFF0000));
        FakeKeyNavHost host(&movie);
        host.facebookButtonsHidden = hidden;
        KeyNavigationState state;
        state.m_loginFocus = 4;
        LoginMenu(state, host).NavigateMenuLogin(555);
        // While hidden, the clip keeps the label it was built with even though it has the focus.
        EXPECT_EQ(hidden ? "" : "29", movie.Find(kButtons[4])->label);
        EXPECT_EQ(double(0xFFFFFF), movie.Find(kLabel)->members["textColor"].toNumber());
    }
}

// Each select reads the box afresh, so two selects leave it as it was; a
// missing box reads as unchecked and takes nothing.
TEST(LoginMenu, SelectFlipsTheCheckBoxAsItIsNow)
{
    RecordingMenuMovie movie;
    BuildLoginScene(movie, {});
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.m_loginFocus = 0;
    // One handler serves all the presses below, so a check box value remembered from an earlier
    // call would give a wrong result.
    LoginMenu login(state, host);
    login.NavigateMenuLogin(23);
    EXPECT_TRUE(movie.Find(kCheckBox)->members["value"].toBool());
    login.NavigateMenuLogin(55);
    EXPECT_FALSE(movie.Find(kCheckBox)->members["value"].toBool());
    // Changes the movie behind the handler's back: the last select left false, so a handler
    // relying on its own copy would write true, while one that reads the box writes false.
    movie.Find(kCheckBox)->members["value"].setBool(true); // the player touched it
    login.NavigateMenuLogin(23);
    EXPECT_FALSE(movie.Find(kCheckBox)->members["value"].toBool());

    movie.Remove(kCheckBox);
    // Throws away the log of the earlier presses, so the next check sees one select alone.
    movie.Take();
    login.NavigateMenuLogin(23);
    // The missing box reads as unchecked, so true is still sent and logged, but the write does not
    // create the clip.
    EXPECT_EQ((Log{kReadBox, "set " + kCheckBox + " value true"}), movie.Take());
    EXPECT_EQ(nullptr, movie.Find(kCheckBox));
}

} // namespace loginmenutest
