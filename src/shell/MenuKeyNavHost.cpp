/*
 * Answers the key-navigation handlers by passing their questions to the menu manager, the
 * application, the string table and the HUD. Movies are handed out through two ports owned by this
 * object, and the HUD through the object itself. GetHud stores the HUD pointer that most HUD
 * queries then use, so it has to be called before them. When the object behind a question is
 * absent, a neutral answer comes back instead.
 */
#include "shell/MenuKeyNavHost.h"

#include <iterator>

#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"

// The same port is bound again on each successful call, so a pointer kept from an earlier call
// then leads to the new movie.
MenuClipPort* MenuKeyNavHost::GetTopMenu()
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* entry = menus != nullptr ? menus->GetMovie(-1) : nullptr;
    if (entry == nullptr || !entry->component || entry->Player() == nullptr)
        return nullptr;
    m_port.SetMovie(entry->Player());
    return &m_port;
}

std::int32_t MenuKeyNavHost::GetCurrentStateType()
{
    Application* application = Application::s_instance;
    // -1 tells the caller that there is no application and so no current state.
    return application != nullptr ? application->GetCurrentStateType() : -1;
}

// Looks the HUD up afresh on each call, which also renews the pointer for the queries. KeyNavHud
// is a private base, so callers get that interface only through here.
KeyNavHud* MenuKeyNavHost::GetHud()
{
    m_hud = Gameplay::CurrentHud();
    return m_hud != nullptr ? this : nullptr;
}

void MenuKeyNavHost::RequestPause()
{
    if (Application* application = Application::s_instance)
        application->RequestPause();
}

void MenuKeyNavHost::ClearTouches() { Application::ClearTrackedTouches(); }

std::string MenuKeyNavHost::GetString(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(id) : nullptr;
    // A missing table or text becomes an empty string, since building a std::string from a null
    // pointer is undefined.
    return text != nullptr ? std::string(text) : std::string();
}

KeyNavHost::GamePadMode MenuKeyNavHost::GetGamePadMode()
{
    GamePadMode mode;
    if (const Application* application = Application::s_instance) {
        mode.xperiaDevice = application->m_xperiaDevice;
        mode.gameKeysActive = application->m_gameKeysActive;
        mode.mogaState = application->m_mogaState;
    }
    // Without an application the mode goes back as GamePadMode constructs it.
    return mode;
}

void MenuKeyNavHost::HandleBackKey(std::int32_t key)
{
    if (Application* application = Application::s_instance)
        application->HandleBackKey(key);
}

// The application's flag that hides the Facebook buttons every frame (set
// when the application is built, never cleared); without an application
// they count as hidden, the flag's starting value.
bool MenuKeyNavHost::AreFacebookButtonsHidden()
{
    const Application* application = Application::s_instance;
    return application == nullptr || application->m_socialRefresh[0];
}

// Without a stored HUD the queries answer false, and the frame count 0.
bool MenuKeyNavHost::CanPause() { return m_hud != nullptr && m_hud->CanPause(); }

bool MenuKeyNavHost::IsScoreBoardShown() { return m_hud != nullptr && m_hud->IsInGameScoreShown(); }

void MenuKeyNavHost::CloseScoreBoard()
{
    if (m_hud != nullptr)
        m_hud->CloseInGameScore();
}

// Asks Hud's static method, so unlike its neighbours it does not depend on an earlier GetHud.
bool MenuKeyNavHost::IsPlayerInCutscene() { return Hud::IsPlayerInCutscene(); }

bool MenuKeyNavHost::IsPauseMenuFocused() { return m_hud != nullptr && m_hud->IsPauseMenuFocused(); }

bool MenuKeyNavHost::IsDeathMenuFocused() { return m_hud != nullptr && m_hud->IsDeathMenuFocused(); }

std::int32_t MenuKeyNavHost::GetShownFrames() { return m_hud != nullptr ? m_hud->m_frameCounter : 0; }

bool MenuKeyNavHost::IsGyroscopeSupported() { return Application::IsGyroscopeSupported(); }

// Looks up the resident movie by its key and, unlike GetTopMenu, does not ask for a component
// movie. Its separate port leaves the one given out by GetTopMenu bound to its own movie.
MenuClipPort* MenuKeyNavHost::GetLoadingScreenMovie()
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* entry = menus != nullptr ? menus->GetMovie(menus->m_residentMovie) : nullptr;
    vantle::RenderFX* player = entry != nullptr ? entry->Player() : nullptr;
    if (player == nullptr)
        return nullptr;
    m_loadingScreenPort.SetMovie(player);
    return &m_loadingScreenPort;
}

// The resident movie's key is its resource id; the keys 0 and -1 name no
// loading screen (-1 would be the current movie).
MenuClipPort* MenuKeyNavHost::GetLoadingMovie()
{
    const MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr || menus->m_residentMovie == 0 || menus->m_residentMovie == -1)
        return nullptr;
    return GetLoadingScreenMovie();
}

void MenuKeyNavHost::ClearKeyReleased(std::int32_t code)
{
    if (Application* application = Application::s_instance)
        application->ClearKeyReleased(code);
}
