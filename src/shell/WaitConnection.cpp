#include "shell/WaitConnection.h"

#include "menus/MenuManager.h"
#include "multiplayer/CWlanIPhone.h"
#include "resources/AKLogger.h"
#include "shell/LocalMatchExit.h"
#include "shell/iFPS.h"
#include "settings/GameSettings.h"

#include <cstdio>

WaitConnection* WaitConnection::s_joining = nullptr;

// A state that goes without being left runs no join any more.
WaitConnection::~WaitConnection()
{
    if (s_joining == this)
        s_joining = nullptr;
}

void WaitConnection::OnEnter()
{
    GameState::OnEnter();
    m_searching = false;
    m_sinceSearch = 0;
    m_searched = 0;
    m_overMenus = false;
    auto* app = dynamic_cast<iFPS*>(Application::s_instance);
    if (app == nullptr || app->m_gameSettings == nullptr || !app->m_gameSettings->loopbackConnection)
        return;
    if (app->m_joinLocalMatch) {
        // No server address: the transport's search goes to its broadcast
        // address, on its session port.
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "searching the local network for a match");
        app->CreateComms(0, false, nullptr, 0, 0);
        m_searching = app->m_transport != nullptr;
        // From the menus (no level named), over their search's page.
        m_overMenus = !app->m_levelNamed;
        if (m_overMenus)
            s_joining = this;
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "start net communication on port %d", Application::s_port);
    app->CreateComms(0, false, kLoopbackAddress, static_cast<std::uint16_t>(Application::s_port), 0);
}

void WaitConnection::OnExit()
{
    if (s_joining == this)
        s_joining = nullptr;
    // The search's page goes with the search.
    if (m_overMenus)
        MenuManager::GetInstance()->UnloadAllMovies();
    m_overMenus = false;
    GameState::OnExit();
}

bool WaitConnection::CancelJoin()
{
    WaitConnection* joining = s_joining;
    if (joining == nullptr)
        return false;
    s_joining = nullptr;
    joining->m_searching = false;
    // The player's own choice: nothing went wrong.
    LocalMatchExit::Leave(kCancelledReason, false);
    return true;
}

void WaitConnection::Update(std::int32_t dt)
{
    GameState::Update(dt);
    // The search's page, its clicks and keys (its Cancel).
    if (MenuManager* menus = MenuManager::GetInstance(); m_overMenus && menus->GetMovie(-1) != nullptr)
        menus->Update(dt);
    Application* app = Application::s_instance;
    Comms* transport = app != nullptr ? app->m_transport : nullptr;
    if (!m_searching || transport == nullptr || transport->GetConnectedDevicesCount() != 0 || transport->m_connecting)
        return;
    if (transport->GetDevicesCount() > 0) {
        // The first host that answered, as a player would pick it from the
        // list of matches found.
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "joining the first match found");
        transport->Connect(0);
        return;
    }
    m_searched += dt;
    if (m_searched >= kJoinTimeoutMs) {
        m_searching = false;
        char why[96];
        std::snprintf(why, sizeof why, "no match found on the local network in %d seconds: giving up",
                      kJoinTimeoutMs / 1000);
        LocalMatchExit::Leave(why);
        return;
    }
    m_sinceSearch += dt;
    if (m_sinceSearch >= kSearchIntervalMs) {
        transport->DiscoverServers();
        m_sinceSearch = 0;
    }
}
