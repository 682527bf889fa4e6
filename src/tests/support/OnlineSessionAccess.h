#pragma once

// The online services manager put in the states its callers' tests need
// without a backend: logged in (the lobby's home state), or asked to log in.

#include <cstdint>
#include <string>

#include "online/OnlineServicesManager.h"

namespace gametest {

struct OnlineSessionAccess
{
    // Logged in, in the lobby's home state (with the social services set up
    // when asked).
    static void LogIn(OnlineServicesManager& manager, bool servicesUp = false)
    {
        manager.m_loginRequested = true;
        manager.m_isLoggedIn = true;
        manager.m_servicesInitialized = servicesUp;
        manager.SetState(OnlineServicesManager::OSMS_LOGGED_IN);
    }
    // A login asked for with these texts, not logged in yet.
    static void SetLogin(OnlineServicesManager& manager, const char* user, const char* password, const char* type)
    {
        manager.m_userName = user;
        manager.m_password = password;
        manager.m_loginType = type;
        manager.m_credential = std::string(type) + ":" + user;
        manager.m_loginRequested = true;
        manager.m_isLoggedIn = false;
    }
    // A login was asked for (the error state is then entered, not skipped).
    static void RequestLogin(OnlineServicesManager& manager) { manager.m_loginRequested = true; }
    static void SetLoggedIn(OnlineServicesManager& manager, bool on) { manager.m_isLoggedIn = on; }
    // The game controller's answer to the welcome, from this host.
    static void AnswerController(OnlineServicesManager& manager, const std::string& answer, const std::string& host)
    {
        manager.AnswerController(answer, host);
    }
    static std::int32_t PresetSaveTimer(const OnlineServicesManager& manager) { return manager.m_presetSaveTimer; }
    static std::int32_t RestartTimer(const OnlineServicesManager& manager) { return manager.m_restartTimer; }
    // The online client's own step of a frame, without the manager's.
    static void StepClient(OnlineServicesManager& manager) { manager.m_client.Update(); }
    // The alert request has ended, and whether an event of it waits.
    static bool AlertRequestEnded(const OnlineServicesManager& manager) { return !manager.m_alert.IsRequestRunning(); }
    static bool AlertEventWaits(const OnlineServicesManager& manager) { return manager.m_alert.HasServerSideEvent(); }
    // A count of players online as if the stats service had answered it.
    static void SetPlayersOnline(OnlineServicesManager& manager, std::int32_t count)
    {
        manager.m_numPlayersOnline = count;
    }
};

} // namespace gametest
