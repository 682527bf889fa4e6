#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "keynav/KeyNavigationState.h"
#include "support/ApplicationFixture.h"

namespace {

using S = KeyNavigationState;

// Every focus field with the value a freshly built application gives it.
const struct
{
    const char* name;
    std::int32_t S::*field;
    std::int32_t start;
} kFocusFields[] = {
    {"lobbyRow", &S::m_lobbyRowFocus, 0},
    {"lobbyRowMode1", &S::m_lobbyRowFocusMode1, 0},
    {"pauseRow", &S::m_pauseRowFocus, 0},
    {"mainMenu", &S::m_mainMenuFocus, 2},
    {"campaignMenu", &S::m_campaignMenuFocus, 123},
    {"popPlayerOptions", &S::m_popPlayerOptionsFocus, 0},
    {"popConfirm", &S::m_popConfirmFocus, 0},
    {"popConfirmInGame", &S::m_popConfirmInGameFocus, 0},
    {"popRate", &S::m_popRateFocus, 0},
    {"popBuy", &S::m_popBuyFocus, 0},
    {"customizeHudDialog", &S::m_customizeHudDialogFocus, 0},
    {"signature", &S::m_signatureFocus, 123},
    {"stats", &S::m_statsFocus, 123},
    {"history", &S::m_historyFocus, 123},
    {"changeName", &S::m_changeNameFocus, 123},
    {"backOnlyPage", &S::m_backOnlyPageFocus, 123},
    {"lobbyPlay", &S::m_lobbyPlayFocus, 0},
    {"matchLobby", &S::m_matchLobbyFocus, 123},
    {"armoryLoadoutMode0", &S::m_armoryLoadoutFocusMode0, 0},
    {"armoryLoadoutMode1", &S::m_armoryLoadoutFocusMode1, 0},
    {"deathMenu", &S::m_deathMenuFocus, 0},
    {"legalMenu", &S::m_legalMenuFocus, 123},
    {"creditsMenu", &S::m_creditsMenuFocus, 123},
    {"militaryShop", &S::m_militaryShopFocus, 123},
    {"controlsRow", &S::m_controlsRowFocus, 0},
    {"inGameControlsRow", &S::m_inGameControlsRowFocus, 0},
    {"gyroRow", &S::m_gyroRowFocus, 0},
    {"soundsList", &S::m_soundsListFocus, 0},
    {"cheatsList", &S::m_cheatsListFocus, 0},
    {"languageGrid", &S::m_languageGridFocus, 0},
    {"advancedList", &S::m_advancedListFocus, 0},
    {"inGameOptionsFrame", &S::m_inGameOptionsFrameFocus, 0},
    {"inGameSoundsList", &S::m_inGameSoundsListFocus, 0},
    {"inGameCheatsList", &S::m_inGameCheatsListFocus, 0},
    {"socialArea", &S::m_socialArea, 0},
    {"social", &S::m_socialFocus, 0},
    {"joinCustom", &S::m_joinCustomFocus, 123},
    {"headquarters", &S::m_headquartersFocus, 0},
    {"lobbySelectPlaylist", &S::m_lobbySelectPlaylistFocus, 123},
    {"report", &S::m_reportFocus, 0},
    {"debrief", &S::m_debriefFocus, 0},
    {"selectLevel", &S::m_selectLevelFocus, 123},
    {"login", &S::m_loginFocus, 123},
    {"specialization", &S::m_specializationFocus, 123},
    {"specDetails", &S::m_specDetailsFocus, 123},
    {"challenge", &S::m_challengeFocus, 123},
    {"infos", &S::m_infosFocus, 0},
    {"createCustom", &S::m_createCustomFocus, 123},
    {"mpStart", &S::m_mpStartFocus, 123},
    {"lobbyPlayMode1", &S::m_lobbyPlayFocusMode1, 0},
    {"militarySupport", &S::m_militarySupportFocus, 123},
    {"selectDiff", &S::m_selectDiffFocus, 0},
    {"inGameAdvancedList", &S::m_inGameAdvancedListFocus, 0},
    {"inGameGyroRow", &S::m_inGameGyroRowFocus, 0},
    {"optionsFrame", &S::m_optionsFrameFocus, 0},
};

// Every field scrambled: what a record looks like after a long session.
void Scramble(S& state)
{
    std::int32_t value = 7;
    for (const auto& f : kFocusFields)
        state.*(f.field) = value++;
    state.isCancelSelected = false;
    state.m_lobbyRowPageEntered.fill(true);
    state.m_lobbyRowPageEnteredMode1.fill(true);
    state.m_optionPageEntered.fill(true);
    state.m_inGameOptionPageEntered.fill(true);
}

template <std::size_t N>
std::int32_t Set(const std::array<bool, N>& flags)
{
    return static_cast<std::int32_t>(std::count(flags.begin(), flags.end(), true));
}

TEST(KeyNavigationState, InitGivesEveryFieldItsStartingValue)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    S scrambled;
    Scramble(scrambled);
    scrambled.Init();
    for (const S* state : {&app.m_keyNavigation, &scrambled}) {
        for (const auto& f : kFocusFields)
            EXPECT_EQ(f.start, state->*(f.field)) << f.name;
        EXPECT_TRUE(state->isCancelSelected);
        EXPECT_EQ(0, Set(state->m_lobbyRowPageEntered));
        EXPECT_EQ(0, Set(state->m_lobbyRowPageEnteredMode1));
        EXPECT_EQ(0, Set(state->m_optionPageEntered));
        EXPECT_EQ(0, Set(state->m_inGameOptionPageEntered));
    }
    EXPECT_EQ(7u, scrambled.m_lobbyRowPageEntered.size());
    EXPECT_EQ(4u, scrambled.m_lobbyRowPageEnteredMode1.size());
    EXPECT_EQ(8u, scrambled.m_optionPageEntered.size());
    EXPECT_EQ(7u, scrambled.m_inGameOptionPageEntered.size());
}

TEST(KeyNavigationState, EachClearZeroesItsGroupAndNoFocus)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    const struct
    {
        const char* name;
        void (gametest::TestApplication::*clear)();
        std::int32_t left[4];
    } cases[] = {
        {"lobbyRow", &gametest::TestApplication::ClearLobbyRowPageFlags, {0, 4, 8, 7}},
        {"lobbyRowMode1", &gametest::TestApplication::ClearLobbyRowPageFlagsMode1, {7, 0, 8, 7}},
        {"options", &gametest::TestApplication::ClearOptionPageFlags, {7, 4, 0, 7}},
        {"inGameOptions", &gametest::TestApplication::ResetKeyNavigationState, {7, 4, 8, 0}},
    };
    for (const auto& c : cases) {
        S& state = app.m_keyNavigation;
        Scramble(state);
        const S before = state;
        (app.*c.clear)();
        EXPECT_EQ(c.left[0], Set(state.m_lobbyRowPageEntered)) << c.name;
        EXPECT_EQ(c.left[1], Set(state.m_lobbyRowPageEnteredMode1)) << c.name;
        EXPECT_EQ(c.left[2], Set(state.m_optionPageEntered)) << c.name;
        EXPECT_EQ(c.left[3], Set(state.m_inGameOptionPageEntered)) << c.name;
        for (const auto& f : kFocusFields)
            EXPECT_EQ(before.*(f.field), state.*(f.field)) << c.name << " " << f.name;
        EXPECT_FALSE(state.isCancelSelected) << c.name;
    }
}

// The application's own host finds no component movie on top without a
// menu manager: every row operation then leaves the record as it was.
TEST(KeyNavigationState, ApplicationRowsDoNothingWithoutATopMovie)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    S& state = app.m_keyNavigation;
    state.m_lobbyRowFocus = 3;
    state.m_lobbyRowFocusMode1 = 2;
    state.m_pauseRowFocus = 4;
    for (const std::int32_t key : {21, 22, 23, 55, 87, 555}) {
        app.NavigateLobbyRow(key);
        app.NavigateLobbyRowMode1(key);
    }
    app.ResetLobbyRow();
    app.ResetLobbyRowMode1();
    app.ResetPauseRow();
    app.FocusPauseRowFirstButton();
    EXPECT_EQ(3, state.m_lobbyRowFocus);
    EXPECT_EQ(2, state.m_lobbyRowFocusMode1);
    EXPECT_EQ(4, state.m_pauseRowFocus);
    EXPECT_EQ(0, Set(state.m_lobbyRowPageEntered));
    EXPECT_EQ(0, Set(state.m_lobbyRowPageEnteredMode1));
}

} // namespace
