/*
 * Puts the menus' key handlers behind one call shape, so that a single loop can drive them by
 * index without knowing their classes. An entry pairs a lambda, which builds the handler on the
 * given state and host and calls one method, with a pointer to a focus field and a check on that
 * field's values. A driver can set state.*focus, call run, then ask declared about the value left
 * behind. The checks are plain functions of one number and see neither the key nor the scene. The
 * handler objects are temporaries that end with the call, while the state and the host belong to
 * the caller.
 */
#pragma once

#include <cstdint>
#include <iterator>

#include "keynav/BackKey.h"
#include "keynav/ButtonRows.h"
#include "keynav/CreditsDisplayMenus.h"
#include "keynav/LevelSelection.h"
#include "keynav/MainMenu.h"
#include "keynav/NotificationPopUps.h"
#include "keynav/ChallengesAndInfos.h"
#include "keynav/LoginMenu.h"
#include "keynav/ProfilePages.h"
#include "keynav/SocialMenu.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/SplashAndHudDialog.h"
#include "keynav/AdvancedOptions.h"
#include "keynav/LanguageMenu.h"
#include "keynav/OptionLists.h"
#include "keynav/ControlsMenu.h"
#include "keynav/GyroAndHelpMenus.h"
#include "keynav/OptionsFrame.h"

#include "keynav/ArmorySelect.h"
#include "keynav/ItemShop.h"
#include "keynav/Specializations.h"
#include "keynav/CustomGameCreation.h"
#include "keynav/MilitaryShop.h"

#include "keynav/CustomGamesList.h"
#include "keynav/HeadquartersAndPlaylists.h"
#include "keynav/LobbyPlayAndArmory.h"
#include "keynav/MatchLobby.h"
#include "keynav/ReportAndDebrief.h"
#include "keynav/DifficultySelection.h"
#include "keynav/LoadingScreen.h"
#include "keynav/LobbyPlayMode1.h"
#include "keynav/MilitarySupport.h"
#include "keynav/StartMenus.h"
#include "keynav/MainMenuOptionsFrame.h"
#include "keynav/PauseMenu.h"

namespace gametest {

// The key-navigation handlers, each with the focus field it owns and the
// values that field may take: what the family's fuzz target drives. A
// handler without a key ignores the code it is given.
struct KeyNavFamilyHandler
{
    // Labels the entry and is not strictly a method name: NavigateMenuSocial is listed twice, and
    // its second entry adds "(area)" so that the two can be told apart.
    const char* name;
    // A plain function pointer, so the lambdas stored in it cannot capture. Whatever a handler
    // needs comes through these three parameters or is written into the lambda as a constant, as
    // the two options frames do.
    void (*run)(KeyNavigationState& state, KeyNavHost& host, std::int32_t key);
    // Names a field without naming an object, so one entry works on any KeyNavigationState through
    // state.*focus. A handler that owns no focus must still name a field here, and borrows one
    // that another entry uses.
    std::int32_t KeyNavigationState::*focus;
    // Has to accept the field's starting value as well as those a key leads to. The campaign menu
    // starts at 123, for example, so a check for 0 to 2 alone would reject a state that no key has
    // changed.
    bool (*declared)(std::int32_t focus);
};

// Seven positions and nothing outside the run. NavigateLobbyRow and ResetLobbyRow share the check
// because both are listed with m_lobbyRowFocus.
inline bool LobbyRowFocus(std::int32_t f) { return f >= 0 && f <= 6; }
// Two positions fewer than LobbyRowFocus: 5 and 6 pass there and fail here, so the two checks
// cannot be exchanged.
inline bool LobbyRowFocusMode1(std::int32_t f) { return f >= 0 && f <= 4; }
// Six positions and two values far from them: 5, 111 and 123 pass, while -1, 6 and 112 fail.
// ResetPauseRow, FocusPauseRowFirstButton and NavigatePauseRow are all held to this set.
inline bool PauseRowFocus(std::int32_t f) { return (f >= 0 && f <= 5) || f == 111 || f == 123; }
// Shared by the splash screen and the HUD dialog, whose entries both name
// m_customizeHudDialogFocus.
inline bool HudDialogFocus(std::int32_t f) { return f == 0 || f == 1; }
// A single legal value, so a key that moves the focus anywhere else fails the check. It covers
// m_historyFocus, which HandleBackKey is listed with too, and m_backOnlyPageFocus.
inline bool BackButtonFocus(std::int32_t f) { return f == KeyNavigationState::kBackButtonFocus; }
// The main menu without the GameCircle service: index 6 is never reached.
inline bool MainMenuFocus(std::int32_t f) { return f >= -1 && f <= 5; }
// Serves the error, confirm and buy pop-ups and the mode-1 lobby's play page. If one of them gains
// a button, give it a check of its own, since widening this one would loosen the others.
inline bool TwoButtonFocus(std::int32_t f) { return f == 0 || f == 1; }
// Used for the rating and player options pop-ups and for the lobby's play page, each with its own
// field: 0, 1 and 2 pass, 3 fails.
inline bool ThreeButtonFocus(std::int32_t f) { return f >= 0 && f <= 2; }
// m_selectLevelFocus starts at 123 (kFocusFields), so the values beyond the three positions are
// needed even before the first key.
inline bool SelectLevelFocus(std::int32_t f) { return (f >= 0 && f <= 2) || f == 111 || f == 123; }
// Takes 111 but not 123, unlike SelectLevelFocus. The field starts at 0, so the narrower set still
// admits a fresh state.
inline bool DeathMenuFocus(std::int32_t f) { return (f >= 0 && f <= 2) || f == 111; }
// There are no low positions here, so 0 fails. A test that zeroes the legal or credits field
// instead of leaving its start value of 123 begins outside the declared set.
inline bool BackPageFocus(std::int32_t f) { return f == 111 || f == 123; }
// One position more than the in-game sounds list, which has its own field and check: 2 is legal
// here and not there.
inline bool SoundsListFocus(std::int32_t f) { return f >= 0 && f <= 2; }
// kCheatsPositions is a count, hence the strict comparison: the last legal index is one below it.
// The in-game cheats list is held to the same bound on its own field.
inline bool CheatsListFocus(std::int32_t f) { return f >= 0 && f < OptionLists::kCheatsPositions; }
// The grid's focus is one flat index and not a row and column pair, so a single range check is
// enough.
inline bool LanguageGridFocus(std::int32_t f) { return f >= 0 && f < LanguageMenu::kButtons; }
// Used for the main menu's page and the in-game page alike. If their row counts ever part, each
// needs its own check.
inline bool AdvancedListFocus(std::int32_t f) { return f >= 0 && f < AdvancedOptions::kRows; }
// The shop and the armory's weapon selection own no focus field; the
// specialisation menus own theirs.
inline bool AnyFocus(std::int32_t) { return true; }
// Four positions and 123, which is also where m_specializationFocus starts.
inline bool SpecializationFocus(std::int32_t f) { return (f >= 0 && f <= 3) || f == 123; }
// One position more than SpecializationFocus: 4 is legal on the details page and fails on the menu
// before it.
inline bool SpecDetailsFocus(std::int32_t f) { return (f >= 0 && f <= 4) || f == 123; }
// Accepts the same values as SpecDetailsFocus but stays separate, so either page can gain a
// position without loosening the other's check.
inline bool SignatureFocus(std::int32_t f) { return (f >= 0 && f <= 4) || f == 123; }
// Also applied to the challenge details entry. That page owns no focus, so there the check only
// shows that m_statsFocus still holds 0 or 123 after the key.
inline bool StatsFocus(std::int32_t f) { return f == 0 || f == 123; }
// NavigateMenuSocial is listed with two fields, and this check takes the area. Each field is
// judged alone, so the pair is not tested: area 0 with focus 4 passes both checks.
inline bool SocialArea(std::int32_t f) { return f >= 0 && f <= 2; }
inline bool SocialFocus(std::int32_t f) { return f >= 0 && f <= 4; }
// Six positions and the start value 123, so 5 passes and 6 fails.
inline bool LoginFocus(std::int32_t f) { return (f >= 0 && f <= 5) || f == 123; }
// Runs for the loading pop-up as well, which has no focus and borrows m_challengeFocus: 3 and 123
// pass, 4 and 111 fail.
inline bool ChallengeFocus(std::int32_t f) { return (f >= 0 && f <= 3) || f == 123; }
inline bool InfosFocus(std::int32_t f) { return (f >= 0 && f <= 2) || f == 111 || f == 123; }
// kButtons comes from the in-game frame's class. The main menu's frame has a separate count,
// kTabs, and its own check, OptionTabFocus.
inline bool OptionsFrameFocus(std::int32_t f) { return (f >= 0 && f < OptionsFrame::kButtons) || f == 111 || f == 123; }
// The controls page's rows; the gyroscope row 1 is never the focus.
inline bool ControlsRowFocus(std::int32_t f) { return f == 0 || (f >= 2 && f <= 4); }
// Covers the gyroscope pages in and out of a game, and both help entries, which are listed with
// m_gyroRowFocus.
inline bool GyroRowFocus(std::int32_t f) { return f >= 0 && f < GyroAndHelpMenus::kGyroRows; }
inline bool InGameSoundsListFocus(std::int32_t f) { return f == 0 || f == 1; }
inline bool CreateCustomFocus(std::int32_t f)
{
    // kLastRow is an index and not a count, so the comparison includes it. A strict one would
    // reject the focus whenever it reached the last row.
    return (f >= 0 && f <= CustomGameCreation::kLastRow) || f == KeyNavigationState::kBackButtonFocus;
}
// The item shop and the armory's weapon selection name the same field with AnyFocus, so this range
// is checked for NavigateMenuMilitaryShop alone.
inline bool MilitaryShopFocus(std::int32_t f) { return (f >= 0 && f <= 2) || f == 111 || f == 123; }
// The lobby's play page, loadouts, match lobby, custom games, headquarters,
// playlists, report and debriefing (the armory during a match owns no
// focus).
inline bool LoadoutFocus(std::int32_t f) { return f >= 0 && f < LobbyPlayAndArmory::kLoadoutBlocks; }
inline bool MatchLobbyFocus(std::int32_t f) { return f == 0 || f == 1 || f == 123; }
// kJoin is itself a legal position, unlike the counts used with a strict comparison elsewhere, so
// the range includes it.
inline bool JoinCustomFocus(std::int32_t f) { return (f >= 0 && f <= CustomGamesList::kJoin) || f == 123; }
inline bool HeadquartersFocus(std::int32_t f) { return f >= 0 && f <= HeadquartersAndPlaylists::kHistory; }
inline bool PlaylistFocus(std::int32_t f) { return (f >= 0 && f <= HeadquartersAndPlaylists::kFindMatch) || f == 123; }
inline bool ReportFocus(std::int32_t f) { return f >= 0 && f <= ReportAndDebrief::kReportBack; }
// Everything from 0 up to and including kDebriefQuit, and 111. ReportFocus has no such extra
// value, although both pages belong to the same class.
inline bool DebriefFocus(std::int32_t f) { return (f >= 0 && f <= ReportAndDebrief::kDebriefQuit) || f == 111; }
// The loading screen's entry borrows m_mpStartFocus but passes AnyFocus, so a value outside this
// set is reported only for NavigateMenuMpStart.
inline bool MpStartFocus(std::int32_t f) { return f == 0 || f == 1 || f == 111 || f == 123; }
inline bool CampaignFocus(std::int32_t f) { return (f >= 0 && f <= 2) || f == 111 || f == 123; }
// Ten positions, 0 to 9, and the start value 123: 9 passes, 10 and 111 fail.
inline bool MilitarySupportFocus(std::int32_t f) { return (f >= 0 && f <= 9) || f == 123; }
inline bool SelectDiffFocus(std::int32_t f) { return (f >= 0 && f <= 3) || f == 111 || f == 123; }
// kTabs is a count, so the last tab is kTabs - 1. The values 111 and 123 are let in besides the
// tabs.
inline bool OptionTabFocus(std::int32_t f) { return (f >= 0 && f < MainMenuOptionsFrame::kTabs) || f == 111 || f == 123; }

// An entry's place is its index, so inserting one in the middle changes what a stored index
// selects. The compiler cannot tell a wrong pairing, because the focus fields share one type and
// so do the checks: keep method, field and check in step by hand when copying an entry.
inline const KeyNavFamilyHandler kKeyNavFamily[] = {
    {"NavigateLobbyRow", [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ButtonRows(s, h).NavigateLobbyRow(k); },
     &KeyNavigationState::m_lobbyRowFocus, LobbyRowFocus},
    {"NavigateLobbyRowMode1",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ButtonRows(s, h).NavigateLobbyRowMode1(k); },
     &KeyNavigationState::m_lobbyRowFocusMode1, LobbyRowFocusMode1},
    {"ResetLobbyRow", [](KeyNavigationState& s, KeyNavHost& h, std::int32_t) { ButtonRows(s, h).ResetLobbyRow(); },
     &KeyNavigationState::m_lobbyRowFocus, LobbyRowFocus},
    {"ResetLobbyRowMode1",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t) { ButtonRows(s, h).ResetLobbyRowMode1(); },
     &KeyNavigationState::m_lobbyRowFocusMode1, LobbyRowFocusMode1},
    {"ResetPauseRow", [](KeyNavigationState& s, KeyNavHost& h, std::int32_t) { ButtonRows(s, h).ResetPauseRow(); },
     &KeyNavigationState::m_pauseRowFocus, PauseRowFocus},
    {"FocusPauseRowFirstButton",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t) { ButtonRows(s, h).FocusPauseRowFirstButton(); },
     &KeyNavigationState::m_pauseRowFocus, PauseRowFocus},
    {"HandleBackKey", [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { BackKey(s, h).HandleBackKey(k); },
     &KeyNavigationState::m_historyFocus, BackButtonFocus},
    {"NavigateMenuHistory",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { BackKey(s, h).NavigateMenuHistory(k); },
     &KeyNavigationState::m_historyFocus, BackButtonFocus},
    {"NavigateBackOnlyPage",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { BackKey(s, h).NavigateBackOnlyPage(k); },
     &KeyNavigationState::m_backOnlyPageFocus, BackButtonFocus},
    {"NavigateMenuSplashScreen",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { SplashAndHudDialog(s, h).NavigateMenuSplashScreen(k); },
     &KeyNavigationState::m_customizeHudDialogFocus, HudDialogFocus},
    {"NavigateMenuCustomizeHudDialog",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
         // Works on the same field as the splash screen entry, so when both run on one state, each
         // starts from the focus the other left.
         SplashAndHudDialog(s, h).NavigateMenuCustomizeHudDialog(k);
     },
     &KeyNavigationState::m_customizeHudDialogFocus, HudDialogFocus},
    // The single-player road.
    {"NavigateMenuStartThree",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { MainMenu(s, h).NavigateMenuStartThree(k); },
     &KeyNavigationState::m_mainMenuFocus, MainMenuFocus},
    {"NavigateMenuSelectLevel",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { LevelSelection(s, h).NavigateMenuSelectLevel(k); },
     &KeyNavigationState::m_selectLevelFocus, SelectLevelFocus},
    {"NavigatePopError",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { NotificationPopUps(s, h).NavigatePopError(k); },
     &KeyNavigationState::m_popConfirmFocus, TwoButtonFocus},
    {"NavigatePopConfirm",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { NotificationPopUps(s, h).NavigatePopConfirm(k); },
     &KeyNavigationState::m_popConfirmFocus, TwoButtonFocus},
    {"NavigatePopConfirmInGame",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { NotificationPopUps(s, h).NavigatePopConfirmInGame(k); },
     &KeyNavigationState::m_popConfirmInGameFocus, TwoButtonFocus},
    {"NavigatePopRate",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { NotificationPopUps(s, h).NavigatePopRate(k); },
     &KeyNavigationState::m_popRateFocus, ThreeButtonFocus},
    {"NavigatePopBuy",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { NotificationPopUps(s, h).NavigatePopBuy(k); },
     &KeyNavigationState::m_popBuyFocus, TwoButtonFocus},
    {"NavigatePopPlayerOptions",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { NotificationPopUps(s, h).NavigatePopPlayerOptions(k); },
     &KeyNavigationState::m_popPlayerOptionsFocus, ThreeButtonFocus},
    {"NavigateMenuDeath",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { CreditsDisplayMenus(s, h).NavigateMenuDeath(k); },
     &KeyNavigationState::m_deathMenuFocus, DeathMenuFocus},
    {"NavigateMenuLegal",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { CreditsDisplayMenus(s, h).NavigateMenuLegal(k); },
     &KeyNavigationState::m_legalMenuFocus, BackPageFocus},
    {"NavigateMenuCredits",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { CreditsDisplayMenus(s, h).NavigateMenuCredits(k); },
     &KeyNavigationState::m_creditsMenuFocus, BackPageFocus},
    {"NavigateMenuSounds",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { OptionLists(s, h).NavigateMenuSounds(k); },
     &KeyNavigationState::m_soundsListFocus, SoundsListFocus},
    {"NavigateMenuCheats",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { OptionLists(s, h).NavigateMenuCheats(k); },
     &KeyNavigationState::m_cheatsListFocus, CheatsListFocus},
    {"NavigateMenuLanguage",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { LanguageMenu(s, h).NavigateMenuLanguage(k); },
     &KeyNavigationState::m_languageGridFocus, LanguageGridFocus},
    {"NavigateMenuAdvanced",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { AdvancedOptions(s, h).NavigateMenuAdvanced(k); },
     &KeyNavigationState::m_advancedListFocus, AdvancedListFocus},
    // The shop, the armory's weapon selection and the specialisation menus.
    {"NavigateMenuShop", [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ItemShop(s, h).NavigateMenuShop(k); },
     &KeyNavigationState::m_militaryShopFocus, AnyFocus},
    {"NavigateMenuArmorySelect",
     [](KeyNavigationState&, KeyNavHost& h, std::int32_t k) { ArmorySelect(h).NavigateMenuArmorySelect(k); },
     &KeyNavigationState::m_militaryShopFocus, AnyFocus},
    {"NavigateMenuSpecialization",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { Specializations(s, h).NavigateMenuSpecialization(k); },
     &KeyNavigationState::m_specializationFocus, SpecializationFocus},
    {"NavigateMenuSpecDetails",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { Specializations(s, h).NavigateMenuSpecDetails(k); },
     &KeyNavigationState::m_specDetailsFocus, SpecDetailsFocus},
    // Profile pages, social panel, login, challenges, infos, loading pop-up
    // (the details page and the pop-up own no focus).
    {"NavigateMenuSignature",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ProfilePages(s, h).NavigateMenuSignature(k); },
     &KeyNavigationState::m_signatureFocus, SignatureFocus},
    {"NavigateMenuStats",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ProfilePages(s, h).NavigateMenuStats(k); },
     &KeyNavigationState::m_statsFocus, StatsFocus},
    {"NavigateMenuChallengeDetails",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ProfilePages(s, h).NavigateMenuChallengeDetails(k); },
     &KeyNavigationState::m_statsFocus, StatsFocus},
    {"NavigateMenuSocial",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { SocialMenu(s, h).NavigateMenuSocial(k); },
     &KeyNavigationState::m_socialFocus, SocialFocus},
    {"NavigateMenuSocial (area)",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { SocialMenu(s, h).NavigateMenuSocial(k); },
     &KeyNavigationState::m_socialArea, SocialArea},
    {"NavigateMenuLogin",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { LoginMenu(s, h).NavigateMenuLogin(k); },
     &KeyNavigationState::m_loginFocus, LoginFocus},
    {"NavigateMenuChallenge",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ChallengesAndInfos(s, h).NavigateMenuChallenge(k); },
     &KeyNavigationState::m_challengeFocus, ChallengeFocus},
    {"NavigateMenuInfos",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ChallengesAndInfos(s, h).NavigateMenuInfos(k); },
     &KeyNavigationState::m_infosFocus, InfosFocus},
    {"NavigatePopLoading",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ChallengesAndInfos(s, h).NavigatePopLoading(k); },
     &KeyNavigationState::m_challengeFocus, ChallengeFocus},
    // The in-game options frame and the option pages it hands the keys to.
    {"NavigateOptionsFrameInGame",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
         // The signature of run has room for the key only, so the other two arguments are fixed.
         // Driving the table therefore reaches this method with this string and false, and with no
         // other combination.
         OptionsFrame(s, h).NavigateOptionsFrameInGame(k, "menu_sounds", false);
     },
     &KeyNavigationState::m_inGameOptionsFrameFocus, OptionsFrameFocus},
    {"NavigateMenuControls",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ControlsMenu(s, h).NavigateMenuControls(k); },
     &KeyNavigationState::m_controlsRowFocus, ControlsRowFocus},
    {"NavigateMenuControlsInGame",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ControlsMenu(s, h).NavigateMenuControlsInGame(k); },
     &KeyNavigationState::m_inGameControlsRowFocus, ControlsRowFocus},
    {"NavigateMenuGyro",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { GyroAndHelpMenus(s, h).NavigateMenuGyro(k); },
     &KeyNavigationState::m_gyroRowFocus, GyroRowFocus},
    {"NavigateMenuHelp",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { GyroAndHelpMenus(s, h).NavigateMenuHelp(k); },
     &KeyNavigationState::m_gyroRowFocus, GyroRowFocus},
    {"NavigateMenuHelpInGame",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { GyroAndHelpMenus(s, h).NavigateMenuHelpInGame(k); },
     &KeyNavigationState::m_gyroRowFocus, GyroRowFocus},
    {"NavigateMenuSoundsInGame",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { OptionLists(s, h).NavigateMenuSoundsInGame(k); },
     &KeyNavigationState::m_inGameSoundsListFocus, InGameSoundsListFocus},
    {"NavigateMenuCheatsInGame",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { OptionLists(s, h).NavigateMenuCheatsInGame(k); },
     &KeyNavigationState::m_inGameCheatsListFocus, CheatsListFocus},
    {"NavigateMenuCreateCustom",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { CustomGameCreation(s, h).NavigateMenuCreateCustom(k); },
     &KeyNavigationState::m_createCustomFocus, CreateCustomFocus},
    {"NavigateMenuMilitaryShop",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { MilitaryShop(s, h).NavigateMenuMilitaryShop(k); },
     &KeyNavigationState::m_militaryShopFocus, MilitaryShopFocus},
    {"NavigateMenuPlayerLobbyPlay",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { LobbyPlayAndArmory(s, h).NavigateMenuPlayerLobbyPlay(k); },
     &KeyNavigationState::m_lobbyPlayFocus, ThreeButtonFocus},
    {"NavigateMenuArmoryLoadoutsMode0",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
         // Modes 0 and 1 have separate methods and separate fields but share LoadoutFocus, so both
         // are limited to kLoadoutBlocks positions.
         LobbyPlayAndArmory(s, h).NavigateMenuArmoryLoadoutsMode0(k);
     },
     &KeyNavigationState::m_armoryLoadoutFocusMode0, LoadoutFocus},
    {"NavigateMenuArmoryLoadoutsMode1",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
         // Moves in this mode are looked for in m_armoryLoadoutFocusMode1. Naming the mode 0 field
         // here would still compile and would check a value belonging to the other method.
         LobbyPlayAndArmory(s, h).NavigateMenuArmoryLoadoutsMode1(k);
     },
     &KeyNavigationState::m_armoryLoadoutFocusMode1, LoadoutFocus},
    {"NavigateMenuArmory",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { LobbyPlayAndArmory(s, h).NavigateMenuArmory(k); },
     &KeyNavigationState::m_lobbyPlayFocus, AnyFocus},
    {"NavigateMenuMatchLobby",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { MatchLobby(s, h).NavigateMenuMatchLobby(k); },
     &KeyNavigationState::m_matchLobbyFocus, MatchLobbyFocus},
    {"NavigateMenuJoinCustom",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { CustomGamesList(s, h).NavigateMenuJoinCustom(k); },
     &KeyNavigationState::m_joinCustomFocus, JoinCustomFocus},
    {"NavigateMenuHeadquarters",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
         // The same class also serves the playlist page, but each page has its own field and upper
         // bound: kHistory here, kFindMatch there.
         HeadquartersAndPlaylists(s, h).NavigateMenuHeadquarters(k);
     },
     &KeyNavigationState::m_headquartersFocus, HeadquartersFocus},
    {"NavigateMenuLobbySelectPlaylist",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
         // This field starts at 123, which PlaylistFocus allows besides the positions. The
         // headquarters field starts at 0 and needs no such extra value.
         HeadquartersAndPlaylists(s, h).NavigateMenuLobbySelectPlaylist(k);
     },
     &KeyNavigationState::m_lobbySelectPlaylistFocus, PlaylistFocus},
    {"NavigateMenuReport",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ReportAndDebrief(s, h).NavigateMenuReport(k); },
     &KeyNavigationState::m_reportFocus, ReportFocus},
    {"NavigateMenuDebrief",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { ReportAndDebrief(s, h).NavigateMenuDebrief(k); },
     &KeyNavigationState::m_debriefFocus, DebriefFocus},
    // The start menus, the mode-1 lobby's play page, the loading screen (no
    // focus), military support and difficulty selection.
    {"NavigateMenuMpStart",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { StartMenus(s, h).NavigateMenuMpStart(k); },
     &KeyNavigationState::m_mpStartFocus, MpStartFocus},
    {"NavigateMenuCampaign",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { StartMenus(s, h).NavigateMenuCampaign(k); },
     &KeyNavigationState::m_campaignMenuFocus, CampaignFocus},
    {"NavigateMenuPlayerLobbyPlayMode1",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
         // Two positions on this play page against three on NavigateMenuPlayerLobbyPlay, so a
         // focus of 2 is legal there and fails here.
         LobbyPlayMode1(s, h).NavigateMenuPlayerLobbyPlayMode1(k);
     },
     &KeyNavigationState::m_lobbyPlayFocusMode1, TwoButtonFocus},
    {"NavigateMenuLoadingScreen",
     [](KeyNavigationState&, KeyNavHost& h, std::int32_t k) { LoadingScreen(h).NavigateMenuLoadingScreen(k); },
     &KeyNavigationState::m_mpStartFocus, AnyFocus},
    {"NavigateMenuMilitarySupport",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { MilitarySupport(s, h).NavigateMenuMilitarySupport(k); },
     &KeyNavigationState::m_militarySupportFocus, MilitarySupportFocus},
    {"NavigateMenuSelectDiff",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { DifficultySelection(s, h).NavigateMenuSelectDiff(k); },
     &KeyNavigationState::m_selectDiffFocus, SelectDiffFocus},
    // The pause menu's row, the in-game advanced and gyroscope pages and
    // the main menu's options frame.
    {"NavigatePauseRow", [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { PauseMenu(s, h).NavigatePauseRow(k); },
     &KeyNavigationState::m_pauseRowFocus, PauseRowFocus},
    {"NavigateMenuAdvancedInGame",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { AdvancedOptions(s, h).NavigateMenuAdvancedInGame(k); },
     &KeyNavigationState::m_inGameAdvancedListFocus, AdvancedListFocus},
    {"NavigateMenuGyroInGame",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { GyroAndHelpMenus(s, h).NavigateMenuGyroInGame(k); },
     &KeyNavigationState::m_inGameGyroRowFocus, GyroRowFocus},
    {"NavigateOptionsFrame",
     [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
         // Takes the same fixed string and flag as the in-game frame's entry, but through another
         // class and field, so the two frames do not share a focus.
         MainMenuOptionsFrame(s, h).NavigateOptionsFrame(k, "menu_sounds", false);
     },
     &KeyNavigationState::m_optionsFrameFocus, OptionTabFocus},
};

// Counts entries and not handlers, as the social handler is in the table twice. It is signed to
// match the 32-bit integers used for keys and focus values, and valid indices run from 0 to one
// below it.
inline constexpr std::int32_t kKeyNavFamilySize = static_cast<std::int32_t>(std::size(kKeyNavFamily));

} // namespace gametest
