// The application's key-navigation state operations and the button rows'
// handlers: each runs on the application's one state record, through the
// host that finds the top menu movie.

#include "shell/Application.h"

#include "keynav/ButtonRows.h"

void Application::InitKeyNavigationState() { m_keyNavigation.Init(); }

void Application::ClearLobbyRowPageFlags() { m_keyNavigation.ClearLobbyRowPageFlags(); }

void Application::ClearLobbyRowPageFlagsMode1() { m_keyNavigation.ClearLobbyRowPageFlagsMode1(); }

void Application::ClearOptionPageFlags() { m_keyNavigation.ClearOptionPageFlags(); }

void Application::ResetKeyNavigationState() { m_keyNavigation.ClearInGameOptionPageFlags(); }

void Application::NavigateLobbyRow(std::int32_t key) { ButtonRows(m_keyNavigation, m_keyNavHost).NavigateLobbyRow(key); }

void Application::NavigateLobbyRowMode1(std::int32_t key)
{
    ButtonRows(m_keyNavigation, m_keyNavHost).NavigateLobbyRowMode1(key);
}

void Application::ResetLobbyRow() { ButtonRows(m_keyNavigation, m_keyNavHost).ResetLobbyRow(); }

void Application::ResetLobbyRowMode1() { ButtonRows(m_keyNavigation, m_keyNavHost).ResetLobbyRowMode1(); }

void Application::ResetPauseRow() { ButtonRows(m_keyNavigation, m_keyNavHost).ResetPauseRow(); }

void Application::FocusPauseRowFirstButton() { ButtonRows(m_keyNavigation, m_keyNavHost).FocusPauseRowFirstButton(); }
