#include "shell/WaitConnection.h"

#include "resources/AKLogger.h"
#include "shell/iFPS.h"
#include "settings/GameSettings.h"

void WaitConnection::OnEnter()
{
    GameState::OnEnter();
    auto* app = dynamic_cast<iFPS*>(Application::s_instance);
    if (app == nullptr || app->m_gameSettings == nullptr || !app->m_gameSettings->loopbackConnection)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "start net communication on port %d", Application::s_port);
    app->CreateComms(0, false, kLoopbackAddress, static_cast<std::uint16_t>(Application::s_port), 0);
}
