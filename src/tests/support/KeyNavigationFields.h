/*
 * Turns the difference between two KeyNavigationState records into short strings that a test can
 * compare or print. A table ties each focus field to a label and its start value, and
 * KeyNavigationChanges walks it, then looks at four groups of page flags and the cancel flag. The
 * output order is fixed by the table and the calls, so equal differences give equal lists. Copy
 * the state before running a handler, since both records are needed at the end.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"

namespace gametest {

// Every focus field with the value a freshly built application gives it.
struct KeyNavigationFocusField
{
    // Becomes part of the reported string, so renaming a label changes the text that a comparison
    // has to expect.
    const char* name;
    std::int32_t KeyNavigationState::*field;
    // KeyNavigationChanges does not read this: it compares two records with each other, never with
    // the start value.
    std::int32_t start;
};

// A focus field left out of this table can move without being reported, so add new ones here. The
// order of the rows is the order of the reported changes.
inline const KeyNavigationFocusField kFocusFields[] = {
    {"lobbyRow", &KeyNavigationState::m_lobbyRowFocus, 0},
    {"lobbyRowMode1", &KeyNavigationState::m_lobbyRowFocusMode1, 0},
    {"pauseRow", &KeyNavigationState::m_pauseRowFocus, 0},
    {"mainMenu", &KeyNavigationState::m_mainMenuFocus, 2},
    {"campaignMenu", &KeyNavigationState::m_campaignMenuFocus, 123},
    {"popPlayerOptions", &KeyNavigationState::m_popPlayerOptionsFocus, 0},
    {"popConfirm", &KeyNavigationState::m_popConfirmFocus, 0},
    {"popConfirmInGame", &KeyNavigationState::m_popConfirmInGameFocus, 0},
    {"popRate", &KeyNavigationState::m_popRateFocus, 0},
    {"popBuy", &KeyNavigationState::m_popBuyFocus, 0},
    {"customizeHudDialog", &KeyNavigationState::m_customizeHudDialogFocus, 0},
    {"signature", &KeyNavigationState::m_signatureFocus, 123},
    {"stats", &KeyNavigationState::m_statsFocus, 123},
    {"history", &KeyNavigationState::m_historyFocus, 123},
    {"changeName", &KeyNavigationState::m_changeNameFocus, 123},
    {"backOnlyPage", &KeyNavigationState::m_backOnlyPageFocus, 123},
    {"lobbyPlay", &KeyNavigationState::m_lobbyPlayFocus, 0},
    {"matchLobby", &KeyNavigationState::m_matchLobbyFocus, 123},
    {"armoryLoadoutMode0", &KeyNavigationState::m_armoryLoadoutFocusMode0, 0},
    {"armoryLoadoutMode1", &KeyNavigationState::m_armoryLoadoutFocusMode1, 0},
    {"deathMenu", &KeyNavigationState::m_deathMenuFocus, 0},
    {"legalMenu", &KeyNavigationState::m_legalMenuFocus, 123},
    {"creditsMenu", &KeyNavigationState::m_creditsMenuFocus, 123},
    {"militaryShop", &KeyNavigationState::m_militaryShopFocus, 123},
    {"controlsRow", &KeyNavigationState::m_controlsRowFocus, 0},
    {"inGameControlsRow", &KeyNavigationState::m_inGameControlsRowFocus, 0},
    {"gyroRow", &KeyNavigationState::m_gyroRowFocus, 0},
    {"soundsList", &KeyNavigationState::m_soundsListFocus, 0},
    {"cheatsList", &KeyNavigationState::m_cheatsListFocus, 0},
    {"languageGrid", &KeyNavigationState::m_languageGridFocus, 0},
    {"advancedList", &KeyNavigationState::m_advancedListFocus, 0},
    {"inGameOptionsFrame", &KeyNavigationState::m_inGameOptionsFrameFocus, 0},
    {"inGameSoundsList", &KeyNavigationState::m_inGameSoundsListFocus, 0},
    {"inGameCheatsList", &KeyNavigationState::m_inGameCheatsListFocus, 0},
    {"socialArea", &KeyNavigationState::m_socialArea, 0},
    {"social", &KeyNavigationState::m_socialFocus, 0},
    {"joinCustom", &KeyNavigationState::m_joinCustomFocus, 123},
    {"headquarters", &KeyNavigationState::m_headquartersFocus, 0},
    {"lobbySelectPlaylist", &KeyNavigationState::m_lobbySelectPlaylistFocus, 123},
    {"report", &KeyNavigationState::m_reportFocus, 0},
    {"debrief", &KeyNavigationState::m_debriefFocus, 0},
    {"selectLevel", &KeyNavigationState::m_selectLevelFocus, 123},
    {"login", &KeyNavigationState::m_loginFocus, 123},
    {"specialization", &KeyNavigationState::m_specializationFocus, 123},
    {"specDetails", &KeyNavigationState::m_specDetailsFocus, 123},
    {"challenge", &KeyNavigationState::m_challengeFocus, 123},
    {"infos", &KeyNavigationState::m_infosFocus, 0},
    {"createCustom", &KeyNavigationState::m_createCustomFocus, 123},
    {"mpStart", &KeyNavigationState::m_mpStartFocus, 123},
    {"lobbyPlayMode1", &KeyNavigationState::m_lobbyPlayFocusMode1, 0},
    {"militarySupport", &KeyNavigationState::m_militarySupportFocus, 123},
    {"selectDiff", &KeyNavigationState::m_selectDiffFocus, 0},
    {"inGameAdvancedList", &KeyNavigationState::m_inGameAdvancedListFocus, 0},
    {"inGameGyroRow", &KeyNavigationState::m_inGameGyroRowFocus, 0},
    {"optionsFrame", &KeyNavigationState::m_optionsFrameFocus, 0},
};

// What moved between two records: "name before->after" for each focus
// field that changed, and "name bits" (one digit per flag) for each group
// of page flags that did.
inline std::vector<std::string> KeyNavigationChanges(const KeyNavigationState& before, const KeyNavigationState& after)
{
    // Stays empty when none of the compared members differ, so an empty list means that nothing
    // listed here moved.
    std::vector<std::string> changes;
    // The member access in f.field binds tighter than the .* operator, so before.*f.field reads
    // the field that the row points to. A main menu focus going from 2 to 3 gives "mainMenu 2->3".
    for (const auto& f : kFocusFields)
        if (before.*f.field != after.*f.field)
            changes.push_back(std::string(f.name) + " " + std::to_string(before.*f.field) + "->" +
                              std::to_string(after.*f.field));
    // Generic so that groups of different types or lengths can share it. The type's == must
    // compare contents, as a built-in array would compare addresses.
    const auto flags = [&changes](const char* name, const auto& was, const auto& now) {
        if (was == now)
            return;
        // Spells out the whole group as it is afterwards, not just the flag that changed: three
        // flags going from 000 to 010 are reported as 010, and the old bits are not shown.
        std::string bits;
        for (const bool flag : now)
            bits += flag ? '1' : '0';
        changes.push_back(std::string(name) + " " + bits);
    };
    // These four labels keep the lobby row's two modes and the two sets of option pages apart,
    // since the bits alone would not tell which group changed.
    flags("lobbyRowPages", before.m_lobbyRowPageEntered, after.m_lobbyRowPageEntered);
    flags("lobbyRowPagesMode1", before.m_lobbyRowPageEnteredMode1, after.m_lobbyRowPageEnteredMode1);
    flags("optionPages", before.m_optionPageEntered, after.m_optionPageEntered);
    flags("inGameOptionPages", before.m_inGameOptionPageEntered, after.m_inGameOptionPageEntered);
    // A single flag and not a group, so it is written as a word, giving the new value only.
    if (before.isCancelSelected != after.isCancelSelected)
        changes.push_back(std::string("isCancelSelected ") + (after.isCancelSelected ? "true" : "false"));
    return changes;
}

} // namespace gametest
