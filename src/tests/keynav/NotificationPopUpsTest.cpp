/*
 * Sends key codes to the pop-up handlers of NotificationPopUps and checks the calls they make on a
 * recording movie together with the focus they leave in KeyNavigationState. A table drives five
 * handlers that each keep their own focus field, the single-button error message has a table of
 * its own, and a last test carries one state through several keys. The handlers reach the movie
 * through the host's top pointer, while focus lives in the state and so outlasts any one call.
 * Clearing that pointer stands for a pop-up movie that is not on top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/NotificationPopUps.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {
namespace pop_ups {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;
using Handler = void (NotificationPopUps::*)(std::int32_t);

const std::string kPops = "root.mc_notifications.";
// Focus 0 is no and focus 1 is yes, for both the plain and the in-game question, which use the
// same two clips.
const std::string kNo = kPops + "pop_confirm.no_btn";
const std::string kYes = kPops + "pop_confirm.yes_btn";
// The rating focus runs from top to bottom: 0 is yes, 1 is no, 2 is later.
const std::string kRateYes = kPops + "pop_rate.yes_btn";
const std::string kRateNo = kPops + "pop_rate.no_btn";
const std::string kRateLater = kPops + "pop_rate.later_btn";
// Focus 0 is cancel and 1 is buy, so right moves towards the purchase.
const std::string kCancel = kPops + "pop_buy.cancel_btn";
const std::string kBuy = kPops + "pop_buy.buy_btn";
// Here the focus equals the number in the clip name: select at 1 releases btn1, and down from 1
// lights btn2 at focus 2.
const std::string kOption1 = kPops + "pop_playerOptions.btn1";
const std::string kOption2 = kPops + "pop_playerOptions.btn2";
const std::string kOk = kPops + "pop_error.ok_btn";


struct Row
{
    const char* name;
    // Handler and focus must name the same pop-up. The handlers all share one signature and the
    // fields one type, so the compiler accepts a mismatched pair.
    Handler handler;
    std::int32_t KeyNavigationState::*focus;
    std::int32_t start;
    std::int32_t key;
    // The complete list of movie operations in order; an empty log means the key touches nothing,
    // not even to read.
    Log log;
    // Focus values outside the buttons stay as they are: select at 4 ends at 4 and a tick at -3
    // ends at -3, with no call made.
    std::int32_t end;
    // 2 means the shop's focus was left alone, 123 that the purchase moved it to the shop's back
    // button.
    std::int32_t endShopFocus; // from 2
};

// One row per (pop-up, start focus, key): the operations in order and
// where the pop-up's focus and the military shop's focus end.
TEST(NotificationPopUps, KeysMoveThePressesAndTheFrameTick)
{
    const auto confirm = &NotificationPopUps::NavigatePopConfirm;
    // Differs from the plain question in two ways: it has its own focus field, and its moves use
    // Play where the other uses Stop. Its frame tick still uses Stop.
    const auto inGame = &NotificationPopUps::NavigatePopConfirmInGame;
    const auto rate = &NotificationPopUps::NavigatePopRate;
    const auto buy = &NotificationPopUps::NavigatePopBuy;
    const auto options = &NotificationPopUps::NavigatePopPlayerOptions;
    const auto confirmFocus = &KeyNavigationState::m_popConfirmFocus;
    const auto inGameFocus = &KeyNavigationState::m_popConfirmInGameFocus;
    const auto rateFocus = &KeyNavigationState::m_popRateFocus;
    const auto buyFocus = &KeyNavigationState::m_popBuyFocus;
    const auto optionsFocus = &KeyNavigationState::m_popPlayerOptionsFocus;
    // Codes come in pairs: 19 and 36 up, 20 and 38 down, 21 and 39 left, 22 and 37 right, 23 and
    // 55 select, 87 and 123 back. For example, 22 with the confirm focus at 0 sends no to "24",
    // then yes to "29", and ends at 1. Back presses its fixed button whatever has the focus, and
    // leaves the focus unchanged.
    const Row rows[] = {
        // The yes-or-no question: across, every label stopped.
        {"confirm right from no", confirm, confirmFocus, 0, 22, {Stop(kNo, "24"), Stop(kYes, "29")}, 1, 2},
        {"confirm right from yes", confirm, confirmFocus, 1, 37, {}, 1, 2},
        {"confirm left from yes", confirm, confirmFocus, 1, 39, {Stop(kYes, "24"), Stop(kNo, "29")}, 0, 2},
        {"confirm left from no", confirm, confirmFocus, 0, 21, {}, 0, 2},
        {"confirm select yes", confirm, confirmFocus, 1, 23, {Event(kYes, "release")}, 1, 2},
        {"confirm select no", confirm, confirmFocus, 0, 55, {Event(kNo, "release")}, 0, 2},
        {"confirm select outside", confirm, confirmFocus, 4, 23, {}, 4, 2},
        {"confirm back from yes", confirm, confirmFocus, 1, 87, {Event(kNo, "release")}, 1, 2},
        {"confirm back button from no", confirm, confirmFocus, 0, 123, {Event(kNo, "release")}, 0, 2},
        {"confirm frame tick", confirm, confirmFocus, 1, 555, {Stop(kYes, "29")}, 1, 2},
        {"confirm frame tick outside", confirm, confirmFocus, -3, 555, {}, -3, 2},
        {"confirm up does nothing", confirm, confirmFocus, 1, 19, {}, 1, 2},
        // The in-game question plays its moves.
        {"in-game right", inGame, inGameFocus, 0, 37, {Play(kNo, "24"), Play(kYes, "29")}, 1, 2},
        {"in-game left", inGame, inGameFocus, 1, 21, {Play(kYes, "24"), Play(kNo, "29")}, 0, 2},
        {"in-game back", inGame, inGameFocus, 1, 123, {Event(kNo, "release")}, 1, 2},
        {"in-game frame tick stops", inGame, inGameFocus, 0, 555, {Stop(kNo, "29")}, 0, 2},
        // The rating request: down and up, later on back.
        {"rate down from yes", rate, rateFocus, 0, 20, {Stop(kRateYes, "24"), Stop(kRateNo, "29")}, 1, 2},
        {"rate down from no", rate, rateFocus, 1, 38, {Stop(kRateNo, "24"), Stop(kRateLater, "29")}, 2, 2},
        {"rate down from later", rate, rateFocus, 2, 20, {}, 2, 2},
        {"rate up from later", rate, rateFocus, 2, 36, {Stop(kRateLater, "24"), Stop(kRateNo, "29")}, 1, 2},
        {"rate up from yes", rate, rateFocus, 0, 19, {}, 0, 2},
        {"rate right does nothing", rate, rateFocus, 0, 22, {}, 0, 2},
        {"rate back", rate, rateFocus, 0, 87, {Event(kRateLater, "release")}, 0, 2},
        {"rate select", rate, rateFocus, 2, 55, {Event(kRateLater, "release")}, 2, 2},
        // The purchase: back cancels with a tap; only select on buy buys
        // and hands the shop its back button.
        {"buy right", buy, buyFocus, 0, 22, {Play(kCancel, "24"), Play(kBuy, "29")}, 1, 2},
        {"buy left", buy, buyFocus, 1, 39, {Play(kBuy, "24"), Play(kCancel, "29")}, 0, 2},
        {"buy back button", buy, buyFocus, 0, 123, {Event(kCancel, "tap")}, 0, 2},
        {"buy back with buy focused", buy, buyFocus, 1, 87, {Event(kCancel, "tap")}, 1, 2},
        {"buy select buy", buy, buyFocus, 1, 23, {Event(kBuy, "release")}, 1, 123},
        {"buy select cancel", buy, buyFocus, 0, 55, {Event(kCancel, "release")}, 0, 2},
        {"buy frame tick", buy, buyFocus, 1, 555, {Stop(kBuy, "29")}, 1, 2},
        // The player options: as the rating request, btn2 on back.
        {"options down", options, optionsFocus, 1, 38, {Stop(kOption1, "24"), Stop(kOption2, "29")}, 2, 2},
        {"options back", options, optionsFocus, 0, 123, {Event(kOption2, "release")}, 0, 2},
        {"options select", options, optionsFocus, 1, 23, {Event(kOption1, "release")}, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new movie and state for each row keep calls and focus from leaking into the next. No
        // clips are added, as no row expects a read of a button's frame or visibility.
        RecordingMenuMovie movie;
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        // Init comes before the two assignments because it sets focus fields itself and could
        // overwrite the row's start values.
        state.Init();
        // Any value other than 123 would do; it makes the write by a confirmed purchase visible.
        state.m_militaryShopFocus = 2;
        state.*(row.focus) = row.start;
        NotificationPopUps popUps(state, host);
        (popUps.*(row.handler))(row.key);
        EXPECT_EQ(row.log, movie.Take());
        EXPECT_EQ(row.end, state.*(row.focus));
        EXPECT_EQ(row.endShopFocus, state.m_militaryShopFocus);
    }
}

// The error message's one button takes each select and back key once; the
// move keys do nothing, and the frame tick keeps it lit.
TEST(NotificationPopUps, TheErrorMessageReleasesItsOneButton)
{
    const struct
    {
        std::int32_t key;
        Log log;
    } cases[] = {{23, {Event(kOk, "release")}}, {55, {Event(kOk, "release")}}, {87, {Event(kOk, "release")}},
                 {123, {Event(kOk, "release")}}, {19, {}}, {20, {}}, {21, {}}, {22, {}}, {555, {Stop(kOk, "29")}},
                 {666, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        RecordingMenuMovie movie;
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        // With one button there is no focus to prepare or compare, so only the log is checked.
        NotificationPopUps(state, host).NavigatePopError(c.key);
        EXPECT_EQ(c.log, movie.Take());
    }
}

// A question answered yes opens again with yes focused: its frame tick
// lights yes and leaves no alone. With the pop-up's movie off the top, the
// keys change nothing.
TEST(NotificationPopUps, AQuestionOpensAgainWithTheFocusItWasLeftWith)
{
    RecordingMenuMovie movie;
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    NotificationPopUps popUps(state, host);
    // Right moves the focus from no to yes, and the select after it releases yes without moving
    // the focus back.
    popUps.NavigatePopConfirm(22);
    popUps.NavigatePopConfirm(23);
    host.top = nullptr;
    // With a movie on top this left would return the focus to no, and the right after it would
    // move the purchase focus to 1.
    popUps.NavigatePopConfirm(21);
    popUps.NavigatePopBuy(22);
    host.top = &movie;
    // Drops the calls logged by the first two keys, so the comparison below sees the tick alone.
    movie.Take();

    popUps.NavigatePopConfirm(555);
    EXPECT_EQ((Log{Stop(kYes, "29")}), movie.Take());
    EXPECT_EQ(0, state.m_popBuyFocus);
}

} // namespace pop_ups
} // namespace
