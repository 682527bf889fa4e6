#include "menus/ASEvents.h"
#include "menus/ASEventsNavigation.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "hud/HudBindings.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "shell/LocalMatchExit.h"
#include "online/OnlineServicesManager.h"
#include "online/PlatformServices.h"
#include "online/VersionUpdater.h"

// The handlers that move the player between the main menu, its sections and
// the game, leave the program and answer the main menu's prompts.

namespace {

std::int32_t g_mainMenuShowings = 0;

void EnterMainMenuSection()
{
    if (Application* app = Application::s_instance)
        app->SetInMenuSection(true);
    OnMainMenuSectionEntered();
}

// The in-game state leaves for the main menu at its next update and lets
// go of the menu hold.
void LeaveLevelForMainMenu(Gameplay& gameplay)
{
    gameplay.RequestMainMenu();
    gameplay.m_armoryBlocked = false;
}

} // namespace

std::int32_t GetMainMenuShowings() { return g_mainMenuShowings; }
void ResetMainMenuShowings() { g_mainMenuShowings = 0; }

// A key the settings page waits for is waited for on that page only.
void backToMM(const vantle::ASNativeEventState&)
{
    HudBindings::StopAwaitingKey();
    // Leaving the multiplayer pages ends the hosting session: the next one
    // shows a new join code.
    DropHostedSecret();
}

void onExitGame(const vantle::ASNativeEventState&)
{
    // The frame loop returns after this frame and the program shuts down.
    if (Application* app = Application::s_instance)
        app->Stop();
}

void onEnteringCampaign(const vantle::ASNativeEventState&) { EnterMainMenuSection(); }
void onEnteringOptions(const vantle::ASNativeEventState&) { EnterMainMenuSection(); }
void onEnteringInfoSection(const vantle::ASNativeEventState&) { EnterMainMenuSection(); }

void onMainMenuGotFocus(const vantle::ASNativeEventState&)
{
    if (FlashMenu::s_instance != nullptr)
        FlashMenu::s_instance->OnMainMenuGotFocus();
    ++g_mainMenuShowings;
    // A deep link's start option takes effect at the first showing only.
    if (g_mainMenuShowings > 1)
        if (Application* app = Application::s_instance)
            app->m_pendingStartOption.clear();
}

void onReturnToMM(const vantle::ASNativeEventState& state)
{
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr)
        return;
    if (!gameplay->IsMultiplayer()) {
        LeaveLevelForMainMenu(*gameplay);
        return;
    }
    Application* app = Application::s_instance;
    const bool online = app != nullptr && app->IsOnlineMode();
    if (online) {
        EventAnswer answer(state);
        answer.SetNumber("type", -1);
        answer.Succeed("ON_LOADING_START");
    } else {
        // The other devices learn that this player left.
        if (WorldSynchronizer* synchronizer = gameplay->m_synchronizer)
            synchronizer->SendDisconnect(false);
        if (app != nullptr)
            app->DestroyComms();
        // A joined match is over too: the menus' next start is not a join.
        LocalMatchExit::ForgetJoin();
    }
    if (app != nullptr)
        app->m_multiplayerReturnMode = online ? 1 : 2;
    // The logout's completion sends the game back to the main menu.
    if (app != nullptr && app->m_onlineServices.IsLoggedIn())
        app->m_onlineServices.Logout();
    else
        LeaveLevelForMainMenu(*gameplay);
}

void onAskForRateGamePopup(const vantle::ASNativeEventState&) {}

void rategameUserResponse(const vantle::ASNativeEventState& state)
{
    const std::int32_t response = EventRequest::Int(state, "response");
    if (response == 0)
        OnRateGameRequested();
    GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    // 2: remind the player later.
    settings->ratePrompt = response == 2;
    settings->Save();
}

void onDisclaimerResponse(const vantle::ASNativeEventState&) {}

void onUpdatePromptResponse(const vantle::ASNativeEventState& state)
{
    const VersionUpdater* updater = VersionUpdater::GetInstance();
    if (EventRequest::Int(state, "value") == 1 && updater != nullptr)
        updater->OpenStore();
    // A required update brings the prompt back; otherwise it closes.
    if (FlashMenu::s_instance != nullptr)
        FlashMenu::s_instance->OnUpdatePromptResponse();
}
