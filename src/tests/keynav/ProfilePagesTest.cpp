/*
 * Checks the signature, stats and challenge details pages of ProfilePages against tables of key
 * codes, each row giving the expected movie log and, where the page has one, the focus afterwards.
 * A shared builder makes one scene holding the clips of all three pages, and helper functions run
 * the rows through a small lambda that calls the page under test. Moving changes only the focus
 * number; the picture catches up on the frame tick, code 555, which repaints from the clips'
 * current frames. A final test runs several ticks on one scene to show that this catching up is
 * gradual.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/ProfilePages.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/RecordingMenuMovie.h"

namespace profilepagestest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using gametest::SceneTweaks;
using Log = std::vector<std::string>;

const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kAvatar = "root.menu_signature.avatar_btn";
const std::string kMessage = "root.menu_signature.message_btn";
const std::string kBackground = "root.menu_signature.background_btn";
const std::string kSound = "root.menu_signature.sound_btn";
const std::string kName = "root.menu_signature.name_btn";
const std::string kViewProfile = "root.menu_stats.viewProfile_btn";
const std::string kList = "root.menu_challengeDetails.challenge_list";
// Here a press on back is a release followed by a stop at "24", and no other button is pressed. It
// is built from kBack and so must stay below it.
const Log kPressBack = {"event " + kBack + " release", "stop " + kBack + " 24"};

// The tweaks hold three lists in this order: clips with a starting frame, hidden clips, and clips
// to leave out. {{}, {kName}, {}} hides the name button, and {{}, {}, {kName}} builds the scene
// without it.
void BuildProfileScene(RecordingMenuMovie& movie, const SceneTweaks& tweaks)
{
    gametest::BuildScene(movie,
                         {"root.back_btn", "root.back_btn.txt", "root.menu_signature.avatar_btn",
                          "root.menu_signature.message_btn", "root.menu_signature.background_btn",
                          "root.menu_signature.sound_btn", "root.menu_signature.name_btn",
                          "root.menu_stats.viewProfile_btn", "root.menu_challengeDetails.challenge_list"},
                         tweaks);
}

using Row = gametest::FocusKeyRow;

// Moves change only the focus, so their log is at most the one visibility
// test of the name button; the frame tick repaints the back button, at
// most one unfocused button and the focus.
TEST(SignaturePage, KeysMoveThePressAndTheRepaint)
{
    // Focus 0 to 4 is avatar, message, background, sound and name; 123 is the back button. Only
    // the step from sound to name asks for visibility, and a hidden or missing name button keeps
    // the focus at 3. A tick reads the unfocused buttons in page order, passes those on frame 23,
    // stops the first other one at "24" and reads no further. With focus 1 and the avatar at 23,
    // it goes on to the background and stops that.
    const Row rows[] = {
        {"up from name", 4, 19, {}, {}, 3},
        {"up from avatar reaches the back button", 0, 36, {}, {}, 123},
        {"up on the back button", 123, 19, {}, {}, 123},
        {"down from the back button", 123, 20, {}, {}, 0},
        {"down from background", 2, 38, {}, {}, 3},
        {"down from sound, name shown", 3, 20, {}, {"visible " + kName}, 4},
        {"down from sound, name hidden", 3, 38, {{}, {kName}, {}}, {"visible " + kName}, 3},
        {"down from sound, name missing", 3, 20, {{}, {}, {kName}}, {"visible " + kName}, 3},
        {"down on name", 4, 20, {}, {}, 4},
        {"left does nothing", 2, 21, {}, {}, 2},
        {"select on the back button", 123, 23, {}, kPressBack, 123},
        {"select on background", 2, 55, {}, {"event " + kBackground + " release"}, 2},
        {"back keeps the focus", 2, 87, {}, kPressBack, 2},
        {"back button key keeps the focus", 123, 123, {}, kPressBack, 123},
        {"tick after moving from avatar to message",
         1,
         555,
         {},
         {"frame " + kBackText, "stop " + kBack + " 24", "frame " + kAvatar, "stop " + kAvatar + " 24",
          "stop " + kMessage + " 29"},
         1},
        {"tick skips buttons on frame 23",
         1,
         555,
         {{{kAvatar, 23}}, {}, {}},
         {"frame " + kBackText, "stop " + kBack + " 24", "frame " + kAvatar, "frame " + kBackground,
          "stop " + kBackground + " 24", "stop " + kMessage + " 29"},
         1},
        {"tick on the back button",
         123,
         555,
         {},
         {"frame " + kAvatar, "stop " + kAvatar + " 24", "stop " + kBack + " 29"},
         123},
        {"tick with everything else at rest",
         0,
         555,
         {{{kBackText, 23}, {kMessage, 23}, {kBackground, 23}, {kSound, 23}, {kName, 23}}, {}, {}},
         {"frame " + kBackText, "frame " + kMessage, "frame " + kBackground, "frame " + kSound, "frame " + kName,
          "stop " + kAvatar + " 29"},
         0},
    };
    // The member pointer tells the helper which focus the rows refer to, so the same row type
    // serves the signature and stats pages.
    gametest::CheckFocusKeyRows(rows, &KeyNavigationState::m_signatureFocus, BuildProfileScene,
                                [](KeyNavigationState& state, FakeKeyNavHost& host, std::int32_t key) {
                                    ProfilePages(state, host).NavigateMenuSignature(key);
                                });
}

TEST(StatsPage, KeysMoveThePressAndTheRepaint)
{
    // The page has one button, focus 0, below the back button at 123. Select sends that button a
    // "tap", whereas the back button gets a "release". On a tick the focused item is lit at "29"
    // without its frame being read, and the other one is set to "24" only if it is not on frame 23
    // yet.
    const Row rows[] = {
        {"up from the button", 0, 19, {}, {}, 123},
        {"up on the back button", 123, 36, {}, {}, 123},
        {"down from the back button", 123, 38, {}, {}, 0},
        {"down on the button", 0, 20, {}, {}, 0},
        {"select taps the button", 0, 23, {}, {"event " + kViewProfile + " tap"}, 0},
        {"select on the back button", 123, 55, {}, kPressBack, 123},
        {"back keeps the focus", 0, 87, {}, kPressBack, 0},
        {"back button key", 123, 123, {}, kPressBack, 123},
        {"right does nothing", 0, 22, {}, {}, 0},
        {"tick on the back button",
         123,
         555,
         {},
         {"frame " + kViewProfile, "stop " + kViewProfile + " 24", "stop " + kBack + " 29"},
         123},
        {"tick on the button, back label at 23",
         0,
         555,
         {{{kBackText, 23}}, {}, {}},
         {"frame " + kBackText, "stop " + kViewProfile + " 29"},
         0},
    };
    gametest::CheckFocusKeyRows(rows, &KeyNavigationState::m_statsFocus, BuildProfileScene,
                                [](KeyNavigationState& state, FakeKeyNavHost& host, std::int32_t key) {
                                    ProfilePages(state, host).NavigateMenuStats(key);
                                });
}

// The details page has no focus: left and right page the list once each.
TEST(ChallengeDetailsPage, KeysPageTheListAndPressTheBackButton)
{
    // These rows hold just a key and a log. The tick lights the back button at "29" with no frame
    // read before it, and select and both back codes press it, since there is nothing else on the
    // page to choose.
    const gametest::KeyRow rows[] = {
        {22, {"call " + kList + " next"}},
        {37, {"call " + kList + " next"}},
        {21, {"call " + kList + " previous"}},
        {39, {"call " + kList + " previous"}},
        {23, kPressBack},
        {55, kPressBack},
        {87, kPressBack},
        {123, kPressBack},
        {555, {"stop " + kBack + " 29"}},
        {19, {}},
        {38, {}},
        {666, {}},
    };
    gametest::CheckKeyRows(rows, BuildProfileScene, [](KeyNavigationState& state, FakeKeyNavHost& host, std::int32_t key) {
        ProfilePages(state, host).NavigateMenuChallengeDetails(key);
    });
}

// A series of moves leaves several buttons lit; each tick sets back one,
// in page order, until only the focus shows "29".
TEST(SignaturePage, TicksSetBackOneButtonEach)
{
    RecordingMenuMovie movie;
    // With the back label, sound and name already on frame 23, only avatar, message and background
    // are left to set back.
    BuildProfileScene(movie, {{{kBackText, 23}, {kSound, 23}, {kName, 23}}, {}, {}});
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.m_signatureFocus = 3;
    // The same object and state serve all the ticks here, unlike the table rows, because each tick
    // has to find the clips as the one before left them.
    ProfilePages pages(state, host);
    // Sound holds the focus, so it is not among those set back. A tick passes a button only once
    // it reads frame 23, so message can follow only after avatar has come to rest.
    EXPECT_EQ((Log{kAvatar, kMessage, kBackground}),
              gametest::SetBackOrder(movie, 4, "24", 23, kSound, [&] { pages.NavigateMenuSignature(555); }));
}

} // namespace profilepagestest
