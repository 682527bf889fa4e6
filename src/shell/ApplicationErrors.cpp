// The application's error reports to the player (the platform alert, the
// error event to the menu movie on screen, the multiplayer error popup) and
// the hiding of the social-network buttons this platform does not offer.

#include "shell/Application.h"
#include "brum/Console.h"

#include <cstdio>
#include <string>

#include "multiplayer/CWlanIPhone.h"
#include "online/PlatformServices.h"
#include "platform/AppImpl.h"
#include "resources/AKLogger.h"
#include "shell/BITrackingManager.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "progression/ErrorkMP.h"
#include "progression/MultiplayerManager.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "menus/MultiplayerMenuPushes.h"

namespace {

// The string ids after which an error also closes the menu it shows over.
bool ClosesTheMenu(std::int32_t stringId)
{
    for (const std::int32_t id : {132392, 132557, 132558, 132559, 132565})
        if (id == stringId)
            return true;
    return false;
}

// The current movie's index while the menus have one with a stage; -1
// otherwise, and then nothing is dispatched.
std::int32_t StageMovie()
{
    MenuManager* menus = MenuManager::GetInstance();
    return menus->GetMovie(-1) != nullptr ? menus->m_currentMovie : -1;
}

MenuManager::EventFields ErrorFields(const char* message)
{
    return {{"data", "false"}, {"success", "false"}, {"errorID", "-1"}, {"errorMSG", message ? message : ""}};
}

// Hides a clip of the current movie when it is visible; true when it was.
bool HideIfVisible(std::int32_t movie, const char* path)
{
    vantle::CharacterHandle clip = MenuManager::GetInstance()->FindClip(movie, path);
    if (!clip.isVisible())
        return false;
    clip.setVisible(false);
    return true;
}

constexpr const char* kMediasPanel = "root.menu_login.mc_medias";

} // namespace

std::string Application::StripAlertText(const char* message)
{
    std::string stripped;
    for (const char* c = message; c != nullptr && *c != '\0' && stripped.size() < kAlertTextLimit; ++c)
        if (*c != '|')
            stripped += *c;
    return stripped;
}

void Application::ShowSystemAlert(const char* title, const char* message, const char* buttonLabel)
{
    // The platform's alert carries its own one button.
    (void)buttonLabel;
    ShowPlatformAlert(title != nullptr ? title : "", StripAlertText(message).c_str());
}

void Application::ShowError(const char* message)
{
    const std::int32_t movie = StageMovie();
    if (movie == -1)
        return;
    MenuManager::GetInstance()->DispatchStageEvent(movie, "ON_ERROR", ErrorFields(message));
}

bool Application::ShowErrorMP(std::int32_t code, bool deferred)
{
    MenuManager* menus = MenuManager::GetInstance();
    const std::int32_t movie = StageMovie();
    if (movie != -1)
        menus->DispatchStageEvent(movie, "RESTORE_POPUP_CANCEL_BUTTON", {{"data", "false"}, {"success", "true"}});
    // A failed online match search is retried with a room of its mode in
    // place of the error.
    if (const std::int32_t mode = m_onlineServices.m_quickMatchGameMode; mode != -1) {
        startMatchmaking(mode, true);
        return false;
    }
    // A code already told, still waiting for a menu to show it.
    if (!deferred && movie == -1 && m_pendingMPErrorTold && m_pendingMPError == code) {
        if (Gameplay::s_instance != nullptr)
            Gameplay::s_instance->RequestMainMenu();
        return true;
    }
    BITrackingManager::TrackFailure(code);
    if (deferred) {
        m_pendingMPError = code;
        m_pendingMPErrorTold = false;
        return true;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Application::ShowErrorMP - Error %i", static_cast<int>(code));
    if (movie == -1) {
        brum::Print("\n");
        brum::Print("MPLOCAL disconnect else\n");
        m_pendingMPError = code;
        m_pendingMPErrorTold = true;
        if (Gameplay::s_instance != nullptr)
            Gameplay::s_instance->RequestMainMenu();
        return true;
    }
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Structs::MPError* record =
        manager != nullptr && manager->m_errors != nullptr ? manager->m_errors->GetError(code) : nullptr;
    if (record == nullptr) {
        m_pendingMPError = -1;
        return true;
    }
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(record->message) : "";
    const MenuManager::EventFields fields = ErrorFields(text);
    if (record->keepState == 0) {
        menus->DispatchStageEvent(movie, "ON_ERROR", fields);
        if (ClosesTheMenu(record->message))
            menus->DispatchStageEvent(movie, "POP_MENU", fields);
    } else {
        Gameplay* gameplay = Gameplay::s_instance;
        if (gameplay != nullptr && gameplay->IsLevelLoaded() && gameplay->m_hud != nullptr)
            gameplay->m_hud->SetPaused(true, true, false);
        menus->DispatchStageEvent(movie, "ON_INTERRUPT", fields);
        menus->DispatchStageEvent(movie, "POP_MENU", fields);
        m_onlineServices.Logout();
    }
    // Codes 14 and 15 keep the transport in online mode; any other shown
    // error drops it at once, without the last exchange DestroyComms makes.
    if (IsOnlineMode() && code != 14 && code != 15) {
        delete m_transport;
        m_transport = nullptr;
    }
    m_pendingMPError = -1;
    return true;
}

void Application::HideGooglePlusButtons()
{
    const std::int32_t movie = StageMovie();
    if (movie == -1)
        return;
    if (m_socialRefresh[0])
        HideIfVisible(movie, kMediasPanel);
    for (const char* path :
         {"root.menu_login.mc_medias.GooglePlus_btn", "root.menu_startThree.GooglePlus_btn",
          "root.menu_startThree.GooglePlusLeaderboard_btn", "root.menu_social.GooglePlusLeaderboard_btn",
          "root.menu_social.GooglePlus_btn", "root.menu_debrief.GooglePlus_btn", "root.menu_matchLobby.GooglePlus_btn"})
        HideIfVisible(movie, path);
}

void Application::HideFacebookButtons()
{
    const std::int32_t movie = StageMovie();
    if (movie == -1)
        return;
    if (m_socialRefresh[1])
        HideIfVisible(movie, kMediasPanel);
    for (const char* path : {"root.menu_login.mc_medias.facebook_btn", "root.menu_debrief.facebook_btn"})
        HideIfVisible(movie, path);
    const bool importButtonHidden = HideIfVisible(movie, "root.menu_importSelectService.bottom_mc.fb_btn");
    HideIfVisible(movie, "root.menu_report.facebook_btn");
    // The Orbnet button takes the place of the hidden one.
    if (importButtonHidden)
        MenuManager::GetInstance()
            ->FindClip(movie, "root.menu_importSelectService.bottom_mc.orbnet_btn")
            .setMember(vantle::String("x"), vantle::ASValue(0.0));
}
