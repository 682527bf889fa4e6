/*
 * Checks the record that holds the key navigation's focus numbers and page flags. Scramble moves a
 * record away from its starting values, after which Init must restore the whole record and each
 * clear method of the application must empty exactly one group of flags. The focus numbers are
 * walked through the kFocusFields table, which pairs each member with its name and starting value,
 * and Set reduces a flag group to a count. The last test runs the application's own row methods
 * with no movie on top and expects the record unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "keynav/KeyNavigationState.h"
#include "support/ApplicationFixture.h"
#include "support/KeyNavigationFields.h"

namespace {

using S = KeyNavigationState;
using gametest::kFocusFields;

// Every field scrambled: what a record looks like after a long session.
void Scramble(S& state)
{
    // The numbers count up from 7, so no two focus fields hold the same value and a mix-up between
    // two of them shows.
    std::int32_t value = 7;
    for (const auto& f : kFocusFields)
        state.*(f.field) = value++;
    // False because Init sets it to true; leaving it true would hide an Init that forgot this
    // field.
    state.isCancelSelected = false;
    state.m_lobbyRowPageEntered.fill(true);
    state.m_lobbyRowPageEnteredMode1.fill(true);
    state.m_optionPageEntered.fill(true);
    state.m_inGameOptionPageEntered.fill(true);
}

// Counts the set flags in a group of any size, so one comparison covers the group: 0 means
// cleared, the array's size means fully set.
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
    // The same checks run on a record fresh from the application's construction and on one that
    // Init had to restore, so both must reach the same starting values.
    for (const S* state : {&app.m_keyNavigation, &scrambled}) {
        for (const auto& f : kFocusFields)
            EXPECT_EQ(f.start, state->*(f.field)) << f.name;
        EXPECT_TRUE(state->isCancelSelected);
        EXPECT_EQ(0, Set(state->m_lobbyRowPageEntered));
        EXPECT_EQ(0, Set(state->m_lobbyRowPageEnteredMode1));
        EXPECT_EQ(0, Set(state->m_optionPageEntered));
        EXPECT_EQ(0, Set(state->m_inGameOptionPageEntered));
    }
    // The group sizes 7, 4, 8 and 7 are what the clear test below expects of untouched groups, so
    // a page added to a group changes both places.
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
        // Flags still set after the clear, in the order lobby row, lobby row mode 1, options,
        // in-game options. ResetKeyNavigationState, despite its broad name, belongs to the last
        // group alone: {7, 4, 8, 0}.
        std::int32_t left[4];
    } cases[] = {
        {"lobbyRow", &gametest::TestApplication::ClearLobbyRowPageFlags, {0, 4, 8, 7}},
        {"lobbyRowMode1", &gametest::TestApplication::ClearLobbyRowPageFlagsMode1, {7, 0, 8, 7}},
        {"options", &gametest::TestApplication::ClearOptionPageFlags, {7, 4, 0, 7}},
        {"inGameOptions", &gametest::TestApplication::ResetKeyNavigationState, {7, 4, 8, 0}},
    };
    for (const auto& c : cases) {
        S& state = app.m_keyNavigation;
        // The application is shared by the cases, so the record is filled again each time;
        // otherwise a group emptied by an earlier case would still count 0.
        Scramble(state);
        const S before = state;
        (app.*c.clear)();
        EXPECT_EQ(c.left[0], Set(state.m_lobbyRowPageEntered)) << c.name;
        EXPECT_EQ(c.left[1], Set(state.m_lobbyRowPageEnteredMode1)) << c.name;
        EXPECT_EQ(c.left[2], Set(state.m_optionPageEntered)) << c.name;
        EXPECT_EQ(c.left[3], Set(state.m_inGameOptionPageEntered)) << c.name;
        for (const auto& f : kFocusFields)
            EXPECT_EQ(before.*(f.field), state.*(f.field)) << c.name << " " << f.name;
        // Scramble left this false and Init would make it true, so a clear that went through Init
        // would be caught here.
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
    // Three different numbers, so a method that wrote to another row's focus, or reset its own,
    // would be noticed.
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
