// The application's key-navigation state operations, the game-pad mode
// the platform's input sets, and the handlers: each runs on the
// application's one state record, through the host that finds the top menu
// movie.

#include "shell/Application.h"

#include "brum/Console.h"
#include "hud/Hud.h"
#include "shell/GameMenuScreen.h"
#include "keynav/MenuKeyRouter.h"
#include "shell/Gameplay.h"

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

void Application::InitKeyNavigationState() { m_keyNavigation.Init(); }

void Application::ClearLobbyRowPageFlags() { m_keyNavigation.ClearLobbyRowPageFlags(); }

void Application::ClearLobbyRowPageFlagsMode1() { m_keyNavigation.ClearLobbyRowPageFlagsMode1(); }

void Application::ClearOptionPageFlags() { m_keyNavigation.ClearOptionPageFlags(); }

// Narrower than its name: it calls only the record's in-game option page clearing and not Init, so
// a caller that wants the whole record set up again needs InitKeyNavigationState instead.
void Application::ResetKeyNavigationState() { m_keyNavigation.ClearInGameOptionPageFlags(); }

// The handler object is a temporary that lives for this one call. Whatever must last from one key
// to the next, such as the focused button, therefore has to be kept in m_keyNavigation or behind
// the host; a plain member of the handler class would be gone at the semicolon. The same holds for
// the other forwards below that build a handler in place.
void Application::NavigateLobbyRow(std::int32_t key) { ButtonRows(m_keyNavigation, m_keyNavHost).NavigateLobbyRow(key); }

void Application::NavigateLobbyRowMode1(std::int32_t key)
{
    ButtonRows(m_keyNavigation, m_keyNavHost).NavigateLobbyRowMode1(key);
}

// DispatchMenuKey calls this when the route asks for it, before the row's handler sees the key. It
// works on the same record as NavigateLobbyRow, so the handler that follows starts from the state
// left here.
void Application::ResetLobbyRow() { ButtonRows(m_keyNavigation, m_keyNavHost).ResetLobbyRow(); }

void Application::ResetLobbyRowMode1() { ButtonRows(m_keyNavigation, m_keyNavHost).ResetLobbyRowMode1(); }

// Run from DispatchMenuKey when the route carries Reset::PauseRow. It is a separate step from
// KeepHeldKeysFromPauseRow: this one goes through ButtonRows, while the marks of held keys are
// filled and used up in this class.
void Application::ResetPauseRow() { ButtonRows(m_keyNavigation, m_keyNavHost).ResetPauseRow(); }

void Application::FocusPauseRowFirstButton() { ButtonRows(m_keyNavigation, m_keyNavHost).FocusPauseRowFirstButton(); }

// The controller's Start pauses play as it goes down (the HUD's pause
// binding); its release, on the pause menu, would press the row's first
// button and resume at once.
void Application::KeepHeldKeysFromPauseRow()
{
    // The loop copies released keys as well as held ones, so marks left from an earlier pause are
    // overwritten. Its bound is the size of m_keysHeldAtPause, so m_keysDown must have at least as
    // many entries. Example: with only code 108 down, entry 108 becomes true and the rest false,
    // and DispatchMenuKey then drops the first 108 meant for the pause row.
    for (std::size_t code = 0; code < m_keyNavigation.m_keysHeldAtPause.size(); ++code)
        m_keyNavigation.m_keysHeldAtPause[code] = m_keysDown[code];
}

// Does not go through DispatchMenuKey: Frame and UpdateWhileLoading call it with m_pendingBackKey
// and set that to -1 once it returns. It therefore also has to work in the middle of a level load,
// when the normal frame is not running.
void Application::HandleBackKey(std::int32_t key) { BackKey(m_keyNavigation, m_keyNavHost).HandleBackKey(key); }

void Application::NavigateMenuHistory(std::int32_t key)
{
    BackKey(m_keyNavigation, m_keyNavHost).NavigateMenuHistory(key);
}

void Application::NavigateMenuChangeName(std::int32_t key)
{
    BackKey(m_keyNavigation, m_keyNavHost).NavigateMenuChangeName(key);
}

// DispatchMenuKey has no case for this one, so a direct call runs without the routing, the row
// reset and the held-key test made there.
void Application::NavigateBackOnlyPage(std::int32_t key)
{
    BackKey(m_keyNavigation, m_keyNavHost).NavigateBackOnlyPage(key);
}

void Application::NavigateMenuSplashScreen(std::int32_t key)
{
    SplashAndHudDialog(m_keyNavigation, m_keyNavHost).NavigateMenuSplashScreen(key);
}

void Application::NavigateMenuCustomizeHudDialog(std::int32_t key)
{
    SplashAndHudDialog(m_keyNavigation, m_keyNavHost).NavigateMenuCustomizeHudDialog(key);
}

void Application::NavigateMenuStartThree(std::int32_t key)
{
    MainMenu(m_keyNavigation, m_keyNavHost).NavigateMenuStartThree(key);
}

void Application::NavigateMenuSelectLevel(std::int32_t key)
{
    LevelSelection(m_keyNavigation, m_keyNavHost).NavigateMenuSelectLevel(key);
}

void Application::NavigatePopError(std::int32_t key)
{
    NotificationPopUps(m_keyNavigation, m_keyNavHost).NavigatePopError(key);
}

void Application::NavigatePopConfirm(std::int32_t key)
{
    NotificationPopUps(m_keyNavigation, m_keyNavHost).NavigatePopConfirm(key);
}

// The dispatcher's PopConfirm case calls NavigatePopConfirm, not this function. The two share a
// handler class but are separate entry points, so a change to one does not by itself change the
// other.
void Application::NavigatePopConfirmInGame(std::int32_t key)
{
    NotificationPopUps(m_keyNavigation, m_keyNavHost).NavigatePopConfirmInGame(key);
}

void Application::NavigatePopRate(std::int32_t key)
{
    NotificationPopUps(m_keyNavigation, m_keyNavHost).NavigatePopRate(key);
}

void Application::NavigatePopBuy(std::int32_t key)
{
    NotificationPopUps(m_keyNavigation, m_keyNavHost).NavigatePopBuy(key);
}

void Application::NavigatePopPlayerOptions(std::int32_t key)
{
    NotificationPopUps(m_keyNavigation, m_keyNavHost).NavigatePopPlayerOptions(key);
}

void Application::NavigateMenuDeath(std::int32_t key)
{
    CreditsDisplayMenus(m_keyNavigation, m_keyNavHost).NavigateMenuDeath(key);
}

void Application::NavigateMenuLegal(std::int32_t key)
{
    CreditsDisplayMenus(m_keyNavigation, m_keyNavHost).NavigateMenuLegal(key);
}

void Application::NavigateMenuCredits(std::int32_t key)
{
    CreditsDisplayMenus(m_keyNavigation, m_keyNavHost).NavigateMenuCredits(key);
}

// OptionLists serves four pages: sounds and cheats, each in a main and an in-game form. The router
// tells the forms apart with separate Handler values, so code shared inside that class affects
// both the front menus and a paused level.
void Application::NavigateMenuSounds(std::int32_t key)
{
    OptionLists(m_keyNavigation, m_keyNavHost).NavigateMenuSounds(key);
}

void Application::NavigateMenuCheats(std::int32_t key)
{
    OptionLists(m_keyNavigation, m_keyNavHost).NavigateMenuCheats(key);
}

void Application::NavigateMenuLanguage(std::int32_t key)
{
    LanguageMenu(m_keyNavigation, m_keyNavHost).NavigateMenuLanguage(key);
}

void Application::NavigateMenuAdvanced(std::int32_t key)
{
    AdvancedOptions(m_keyNavigation, m_keyNavHost).NavigateMenuAdvanced(key);
}

void Application::NavigateMenuSignature(std::int32_t key)
{
    ProfilePages(m_keyNavigation, m_keyNavHost).NavigateMenuSignature(key);
}

void Application::NavigateMenuStats(std::int32_t key) { ProfilePages(m_keyNavigation, m_keyNavHost).NavigateMenuStats(key); }

void Application::NavigateMenuChallengeDetails(std::int32_t key)
{
    ProfilePages(m_keyNavigation, m_keyNavHost).NavigateMenuChallengeDetails(key);
}

void Application::NavigateMenuSocial(std::int32_t key) { SocialMenu(m_keyNavigation, m_keyNavHost).NavigateMenuSocial(key); }

void Application::NavigateMenuLogin(std::int32_t key) { LoginMenu(m_keyNavigation, m_keyNavHost).NavigateMenuLogin(key); }

void Application::NavigateMenuChallenge(std::int32_t key)
{
    ChallengesAndInfos(m_keyNavigation, m_keyNavHost).NavigateMenuChallenge(key);
}

void Application::NavigateMenuInfos(std::int32_t key)
{
    ChallengesAndInfos(m_keyNavigation, m_keyNavHost).NavigateMenuInfos(key);
}

void Application::NavigatePopLoading(std::int32_t key)
{
    ChallengesAndInfos(m_keyNavigation, m_keyNavHost).NavigatePopLoading(key);
}

// menuName is the page the router named, or an empty string when it named none. DispatchMenuKey
// passes false for pageEntered, since it forwards a key or a tick and does not announce that a
// page was opened.
void Application::NavigateOptionsFrameInGame(std::int32_t key, const std::string& menuName, bool pageEntered)
{
    OptionsFrame(m_keyNavigation, m_keyNavHost).NavigateOptionsFrameInGame(key, menuName, pageEntered);
}

void Application::NavigateMenuControls(std::int32_t key)
{
    ControlsMenu(m_keyNavigation, m_keyNavHost).NavigateMenuControls(key);
}

void Application::NavigateMenuControlsInGame(std::int32_t key)
{
    ControlsMenu(m_keyNavigation, m_keyNavHost).NavigateMenuControlsInGame(key);
}

void Application::NavigateMenuGyro(std::int32_t key)
{
    GyroAndHelpMenus(m_keyNavigation, m_keyNavHost).NavigateMenuGyro(key);
}

void Application::NavigateMenuHelp(std::int32_t key)
{
    GyroAndHelpMenus(m_keyNavigation, m_keyNavHost).NavigateMenuHelp(key);
}

void Application::NavigateMenuHelpInGame(std::int32_t key)
{
    GyroAndHelpMenus(m_keyNavigation, m_keyNavHost).NavigateMenuHelpInGame(key);
}

void Application::NavigateMenuSoundsInGame(std::int32_t key)
{
    OptionLists(m_keyNavigation, m_keyNavHost).NavigateMenuSoundsInGame(key);
}

void Application::NavigateMenuCheatsInGame(std::int32_t key)
{
    OptionLists(m_keyNavigation, m_keyNavHost).NavigateMenuCheatsInGame(key);
}

void Application::NavigateMenuCreateCustom(std::int32_t key)
{
    CustomGameCreation(m_keyNavigation, m_keyNavHost).NavigateMenuCreateCustom(key);
}

void Application::NavigateMenuMilitaryShop(std::int32_t key)
{
    MilitaryShop(m_keyNavigation, m_keyNavHost).NavigateMenuMilitaryShop(key);
}

// Keys and game-controller buttons turn game-pad mode on, so that their
// releases reach the dispatcher and the frame tick runs; the mouse and
// touches turn it off, and the menu tick runs again.
void Application::OnInputKind(bool keys)
{
    // UpdateKeyNavigation chooses its branch by this value. At 1 it can send 555 to
    // DispatchMenuKey in each frame and may switch the HUD to control scheme 1, keeping the
    // previous scheme in m_savedHudMode. At 0 it sends 666 instead, and only while m_mainMenuFocus
    // is not negative.
    m_xperiaDevice = keys ? 1 : 0;
    // Set together with m_xperiaDevice because the 555 tick needs both. UpdateHudButtons reads
    // this flag too and hides the HUD's buttons while it is true, so the last kind of input used
    // also decides whether they are shown.
    m_gameKeysActive = keys;
}

// Keeps whether a controller is open, not how many: 2 gives 1, and 0 or a negative count gives 0.
// UpdateHudButtons treats a nonzero value like active game keys, so an open controller keeps the
// HUD's buttons hidden even after the mouse or a touch has turned game-pad mode off.
void Application::OnGameControllers(std::int32_t open) { m_mogaState = open > 0 ? 1 : 0; }

void Application::NavigateMenuShop(std::int32_t key) { ItemShop(m_keyNavigation, m_keyNavHost).NavigateMenuShop(key); }

// This handler is built from the host alone. The key-navigation record is not handed to it, unlike
// most of its neighbours; NavigateMenuLoadingScreen is built the same way.
void Application::NavigateMenuArmorySelect(std::int32_t key) { ArmorySelect(m_keyNavHost).NavigateMenuArmorySelect(key); }

void Application::NavigateMenuSpecialization(std::int32_t key)
{
    Specializations(m_keyNavigation, m_keyNavHost).NavigateMenuSpecialization(key);
}

void Application::NavigateMenuSpecDetails(std::int32_t key)
{
    Specializations(m_keyNavigation, m_keyNavHost).NavigateMenuSpecDetails(key);
}

void Application::NavigateMenuPlayerLobbyPlay(std::int32_t key)
{
    LobbyPlayAndArmory(m_keyNavigation, m_keyNavHost).NavigateMenuPlayerLobbyPlay(key);
}

// The two loadout modes are separate routes into one handler class. The mode is settled by which
// Handler value the router returns, not by an argument or a test here.
void Application::NavigateMenuArmoryLoadoutsMode0(std::int32_t key)
{
    LobbyPlayAndArmory(m_keyNavigation, m_keyNavHost).NavigateMenuArmoryLoadoutsMode0(key);
}

void Application::NavigateMenuArmoryLoadoutsMode1(std::int32_t key)
{
    LobbyPlayAndArmory(m_keyNavigation, m_keyNavHost).NavigateMenuArmoryLoadoutsMode1(key);
}

void Application::NavigateMenuArmory(std::int32_t key)
{
    LobbyPlayAndArmory(m_keyNavigation, m_keyNavHost).NavigateMenuArmory(key);
}

void Application::NavigateMenuMatchLobby(std::int32_t key)
{
    MatchLobby(m_keyNavigation, m_keyNavHost).NavigateMenuMatchLobby(key);
}

void Application::NavigateMenuJoinCustom(std::int32_t key)
{
    CustomGamesList(m_keyNavigation, m_keyNavHost).NavigateMenuJoinCustom(key);
}

void Application::NavigateMenuHeadquarters(std::int32_t key)
{
    HeadquartersAndPlaylists(m_keyNavigation, m_keyNavHost).NavigateMenuHeadquarters(key);
}

void Application::NavigateMenuLobbySelectPlaylist(std::int32_t key)
{
    HeadquartersAndPlaylists(m_keyNavigation, m_keyNavHost).NavigateMenuLobbySelectPlaylist(key);
}

void Application::NavigateMenuReport(std::int32_t key)
{
    ReportAndDebrief(m_keyNavigation, m_keyNavHost).NavigateMenuReport(key);
}

void Application::NavigateMenuDebrief(std::int32_t key)
{
    ReportAndDebrief(m_keyNavigation, m_keyNavHost).NavigateMenuDebrief(key);
}

void Application::NavigateMenuMpStart(std::int32_t key) { StartMenus(m_keyNavigation, m_keyNavHost).NavigateMenuMpStart(key); }

void Application::NavigateMenuCampaign(std::int32_t key)
{
    StartMenus(m_keyNavigation, m_keyNavHost).NavigateMenuCampaign(key);
}

// Mode 1 of this lobby page has a class of its own, whereas NavigateMenuPlayerLobbyPlay uses
// LobbyPlayAndArmory. A change wanted in both modes has to be made in both classes.
void Application::NavigateMenuPlayerLobbyPlayMode1(std::int32_t key)
{
    LobbyPlayMode1(m_keyNavigation, m_keyNavHost).NavigateMenuPlayerLobbyPlayMode1(key);
}

void Application::NavigateMenuLoadingScreen(std::int32_t key) { LoadingScreen(m_keyNavHost).NavigateMenuLoadingScreen(key); }

void Application::NavigateMenuMilitarySupport(std::int32_t key)
{
    MilitarySupport(m_keyNavigation, m_keyNavHost).NavigateMenuMilitarySupport(key);
}

void Application::NavigateMenuSelectDiff(std::int32_t key)
{
    DifficultySelection(m_keyNavigation, m_keyNavHost).NavigateMenuSelectDiff(key);
}

// Keys come here from DispatchMenuKey after its held-key test, so the release of a key that was
// down when play paused has already been dropped. A direct call would skip that protection.
void Application::NavigatePauseRow(std::int32_t key) { PauseMenu(m_keyNavigation, m_keyNavHost).NavigatePauseRow(key); }

void Application::NavigateMenuAdvancedInGame(std::int32_t key)
{
    AdvancedOptions(m_keyNavigation, m_keyNavHost).NavigateMenuAdvancedInGame(key);
}

void Application::NavigateMenuGyroInGame(std::int32_t key)
{
    GyroAndHelpMenus(m_keyNavigation, m_keyNavHost).NavigateMenuGyroInGame(key);
}

// The main menu's counterpart of NavigateOptionsFrameInGame, with the same arguments but another
// handler class. The dispatcher fills them alike for both.
void Application::NavigateOptionsFrame(std::int32_t key, const std::string& menuName, bool pageEntered)
{
    MainMenuOptionsFrame(m_keyNavigation, m_keyNavHost).NavigateOptionsFrame(key, menuName, pageEntered);
}

// Routes one key to the page now on screen, in a fixed order: find the route, drop a key still
// held from the pause, reset a row if asked, then call the handler. Besides real keys it receives
// 555 or 666 from UpdateKeyNavigation frame after frame, so it also runs with nothing pressed, and
// each handler must cope with those two values.
void Application::DispatchMenuKey(std::int32_t key)
{
    using Handler = MenuKeyRouter::Handler;
    using Reset = MenuKeyRouter::Reset;
    GameMenuScreen screen(m_keyNavHost);
    // The key is not passed to the router: the route depends on the screen and the record alone.
    // It is found once, before the reset and the handler, so a page opened by this key gets its
    // own handler only at the next dispatch.
    const MenuKeyRouter::Route route = MenuKeyRouter::RouteMenuKey(screen, m_keyNavigation);
    // Only the pause row filters held keys. The range tests must stay ahead of the lookup: a key
    // of -1 cast to std::size_t would become a huge index. A key outside the array counts as not
    // held and goes on to the handler, which lets ticks through even where they exceed its size.
    if (route.handler == Handler::PauseRow && key >= 0 &&
        key < static_cast<std::int32_t>(m_keyNavigation.m_keysHeldAtPause.size()) &&
        m_keyNavigation.m_keysHeldAtPause[static_cast<std::size_t>(key)]) {
        // The mark works once. If Start, code 108, was down at the pause, its first dispatch to
        // the row clears the mark and is dropped; the next 108 finds false here and reaches
        // NavigatePauseRow.
        m_keyNavigation.m_keysHeldAtPause[static_cast<std::size_t>(key)] = false;
        // Leaves before the reset as well as the handler, so for a dropped key neither of them
        // runs.
        return;
    }
    // The reset has to come before the handler. Done afterwards, it would wipe out the focus move
    // the key had just made.
    switch (route.reset) {
    case Reset::None: break;
    case Reset::LobbyRow: ResetLobbyRow(); break;
    case Reset::LobbyRowMode1: ResetLobbyRowMode1(); break;
    case Reset::PauseRow: ResetPauseRow(); break;
    }
    // Building a std::string from a null pointer is undefined behaviour, so a route without a page
    // gives an empty name. Only the two options-frame cases read it.
    const std::string page = route.page != nullptr ? route.page : "";
    // The order of the cases carries no priority; which page wins when several are open is decided
    // in the router. There is no default, so a Handler value added without a case here would do
    // nothing at run time, though compilers can warn about the missing enumerator.
    switch (route.handler) {
    // The key is ignored, but a reset named by the same route has already been carried out.
    case Handler::None: break;
    case Handler::PopPlayerOptions: NavigatePopPlayerOptions(key); break;
    case Handler::PopLoading: NavigatePopLoading(key); break;
    case Handler::PopError: NavigatePopError(key); break;
    case Handler::PopConfirm: NavigatePopConfirm(key); break;
    case Handler::PopRate: NavigatePopRate(key); break;
    case Handler::PopBuy: NavigatePopBuy(key); break;
    case Handler::LoadingScreen: NavigateMenuLoadingScreen(key); break;
    case Handler::Armory: NavigateMenuArmory(key); break;
    case Handler::MilitaryShop: NavigateMenuMilitaryShop(key); break;
    case Handler::PauseRow: NavigatePauseRow(key); break;
    case Handler::OptionsFrameInGame: NavigateOptionsFrameInGame(key, page, false); break;
    case Handler::GyroInGame: NavigateMenuGyroInGame(key); break;
    case Handler::SoundsInGame: NavigateMenuSoundsInGame(key); break;
    case Handler::ControlsInGame: NavigateMenuControlsInGame(key); break;
    case Handler::AdvancedInGame: NavigateMenuAdvancedInGame(key); break;
    case Handler::HelpInGame: NavigateMenuHelpInGame(key); break;
    case Handler::CheatsInGame: NavigateMenuCheatsInGame(key); break;
    case Handler::ChallengeDetails: NavigateMenuChallengeDetails(key); break;
    case Handler::Challenge: NavigateMenuChallenge(key); break;
    case Handler::Stats: NavigateMenuStats(key); break;
    case Handler::LobbySelectPlaylist: NavigateMenuLobbySelectPlaylist(key); break;
    case Handler::Login: NavigateMenuLogin(key); break;
    case Handler::History: NavigateMenuHistory(key); break;
    case Handler::ChangeName: NavigateMenuChangeName(key); break;
    case Handler::Signature: NavigateMenuSignature(key); break;
    case Handler::MilitarySupport: NavigateMenuMilitarySupport(key); break;
    case Handler::SpecDetails: NavigateMenuSpecDetails(key); break;
    case Handler::Specialization: NavigateMenuSpecialization(key); break;
    case Handler::ArmorySelect: NavigateMenuArmorySelect(key); break;
    case Handler::JoinCustom: NavigateMenuJoinCustom(key); break;
    case Handler::MatchLobby: NavigateMenuMatchLobby(key); break;
    case Handler::CreateCustom: NavigateMenuCreateCustom(key); break;
    case Handler::Report: NavigateMenuReport(key); break;
    case Handler::SplashScreen: NavigateMenuSplashScreen(key); break;
    case Handler::MpStart: NavigateMenuMpStart(key); break;
    case Handler::Legal: NavigateMenuLegal(key); break;
    case Handler::SelectLevel: NavigateMenuSelectLevel(key); break;
    case Handler::Death: NavigateMenuDeath(key); break;
    case Handler::CustomizeHudDialog: NavigateMenuCustomizeHudDialog(key); break;
    case Handler::Credits: NavigateMenuCredits(key); break;
    case Handler::Debrief: NavigateMenuDebrief(key); break;
    case Handler::SelectDiff: NavigateMenuSelectDiff(key); break;
    case Handler::Campaign: NavigateMenuCampaign(key); break;
    case Handler::StartThree: NavigateMenuStartThree(key); break;
    case Handler::Infos: NavigateMenuInfos(key); break;
    case Handler::LobbyRow: NavigateLobbyRow(key); break;
    case Handler::LobbyRowMode1: NavigateLobbyRowMode1(key); break;
    case Handler::ArmoryLoadoutsMode0: NavigateMenuArmoryLoadoutsMode0(key); break;
    case Handler::ArmoryLoadoutsMode1: NavigateMenuArmoryLoadoutsMode1(key); break;
    case Handler::Social: NavigateMenuSocial(key); break;
    case Handler::Shop: NavigateMenuShop(key); break;
    case Handler::Headquarters: NavigateMenuHeadquarters(key); break;
    case Handler::PlayerLobbyPlay: NavigateMenuPlayerLobbyPlay(key); break;
    case Handler::PlayerLobbyPlayMode1: NavigateMenuPlayerLobbyPlayMode1(key); break;
    case Handler::OptionsFrame: NavigateOptionsFrame(key, page, false); break;
    case Handler::Cheats: NavigateMenuCheats(key); break;
    case Handler::Gyro: NavigateMenuGyro(key); break;
    case Handler::Help: NavigateMenuHelp(key); break;
    case Handler::Advanced: NavigateMenuAdvanced(key); break;
    case Handler::Controls: NavigateMenuControls(key); break;
    case Handler::Sounds: NavigateMenuSounds(key); break;
    case Handler::Language: NavigateMenuLanguage(key); break;
    // The one case handled in this class itself rather than by a key-navigation handler: it acts
    // on the HUD, not on a menu movie.
    case Handler::CutsceneKey: OnCutsceneKey(key); break;
    }
}

// Receives whatever is dispatched while the router names the cutscene, ticks included, so it has
// to tell the skip keys from the rest itself.
void Application::OnCutsceneKey(std::int32_t key)
{
    constexpr std::int32_t kStartKey = 108;
    // Just these three codes ask for the skip. Any other value, such as the 555 tick, goes
    // straight to the clearing below.
    if (key == 23 || key == 55 || key == kStartKey) {
        Gameplay* gameplay = Gameplay::s_instance;
        // The tests run from left to right, so the level is asked about only when a Gameplay
        // exists, and the HUD is used only once it is known not to be null. If one fails, the key
        // is dropped without a skip.
        if (gameplay != nullptr && gameplay->IsLevelLoaded() && gameplay->m_hud != nullptr)
            gameplay->m_hud->RequestCutsceneSkip();
    }
    // Done for whatever key arrived, not only for Start, and also when no skip was requested. A
    // release of Start recorded during the cutscene is thereby forgotten and not left for later
    // readers of m_keysReleased.
    m_keysReleased[kStartKey] = false;
    brum::Print("om\n");
}
