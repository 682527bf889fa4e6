/*
 * Ends a local match for this player and keeps the reason until it is taken. Leave logs, destroys
 * the comms, then either stops the program or clears the join and requests the main menu.
 */
#include "shell/LocalMatchExit.h"

#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"

#include <cstdio>
#include <utility>

std::string LocalMatchExit::s_reason;

void LocalMatchExit::Leave(const char* why, bool wentWrong)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "local match: %s", why);
    auto* app = dynamic_cast<iFPS*>(Application::s_instance);
    if (app == nullptr)
        return;
    app->DestroyComms();
    if (wentWrong)
        std::fprintf(stderr, "arkwarden: %s\n", why);
    if (app->m_levelNamed) {
        app->StopWithFailure();
        return;
    }
    // No new search starts from the menu: the page's Join starts the next.
    ForgetJoin();
    app->m_multiplayerReturnMode = 2;
    // Copied, so the caller's text need not outlive the call; a reason not yet taken is replaced.
    s_reason = why;
    if (Gameplay* gameplay = Gameplay::s_instance)
        gameplay->RequestMainMenu();
}

void LocalMatchExit::ForgetJoin()
{
    auto* app = dynamic_cast<iFPS*>(Application::s_instance);
    if (app == nullptr)
        return;
    app->m_joinLocalMatch = false;
    if (app->m_gameSettings != nullptr)
        app->m_gameSettings->loopbackConnection = false;
}

// The exchange empties s_reason, so a second call returns an empty string.
std::string LocalMatchExit::TakeReason() { return std::exchange(s_reason, std::string()); }
