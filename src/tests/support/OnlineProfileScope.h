#pragma once

// Online mode for one scope: the running application (a test application
// when there is none) in online mode and an online profile in the holder,
// so the settings' current profile is that online one.

#include <memory>

#include "shell/Application.h"
#include "standin/OnlineProfileHolder.h"
#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/ApplicationFixture.h"

namespace gametest {

class OnlineProfileScope
{
public:
    OnlineProfileScope()
    {
        if (Application::s_instance == nullptr)
            m_app = std::make_unique<TestApplication>();
        SetOnline(true);
        profile.ValidateProfile();
        OnlineProfileHolder::s_profile = &profile;
    }
    ~OnlineProfileScope()
    {
        OnlineProfileHolder::s_profile = nullptr;
        SetOnline(false);
    }
    OnlineProfileScope(const OnlineProfileScope&) = delete;
    OnlineProfileScope& operator=(const OnlineProfileScope&) = delete;

    // Off line again (and back) without leaving the scope; the application
    // of the moment is the one set.
    static void SetOnline(bool on)
    {
        if (Application::s_instance != nullptr)
            Application::s_instance->m_onlineServices.online = on;
    }

    gametest::FakeOnlineProfile profileOnline;
    PlayerProfileOnline& profile = profileOnline.profile;

private:
    std::unique_ptr<TestApplication> m_app;
};

} // namespace gametest
