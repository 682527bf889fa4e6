#pragma once

// The logged-in player's online profile for one scope, made as a login
// makes it: the application's multiplayer profile manager (a test
// application's when none runs) loads the credential as its current
// profile over a scripted host, and the profile is then marked loaded and
// valid, as after its first read. The manager is emptied at the end, unless
// its application has gone first (taking its profiles with it).

#include <memory>

#include "kolvane/Client.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/MultiplayerProfileManager.h"
#include "shell/Application.h"
#include "support/ApplicationFixture.h"
#include "support/ScriptedProfileStorage.h"

namespace gametest {

class CurrentOnlineProfile
{
public:
    explicit CurrentOnlineProfile(const char* credential = "player")
        : m_app(Application::s_instance == nullptr ? std::make_unique<TestApplication>() : nullptr),
          profile(Load(credential))
    {
    }
    ~CurrentOnlineProfile()
    {
        if (Application::s_instance != nullptr && Application::s_instance == m_owner)
            Manager().UnloadAll();
    }
    CurrentOnlineProfile(const CurrentOnlineProfile&) = delete;
    CurrentOnlineProfile& operator=(const CurrentOnlineProfile&) = delete;

    // The manager of the application of the moment.
    static MultiplayerProfileManager& Manager()
    {
        return Application::s_instance->m_onlineServices.GetMultiplayerProfileManager();
    }

    FakeOnlineProfileHost host;

private:
    PlayerProfileOnline& Load(const char* credential)
    {
        host.loggedIn = credential;
        m_owner = Application::s_instance;
        PlayerProfileOnline* made = Manager().SetClientAndCurrentProfile(kolvane::Client(), credential);
        made->SetState(PlayerProfileOnline::PS_LOADED);
        made->ValidateProfile();
        return *made;
    }

    std::unique_ptr<TestApplication> m_app;
    const Application* m_owner = nullptr;

public:
    PlayerProfileOnline& profile;
};

} // namespace gametest
