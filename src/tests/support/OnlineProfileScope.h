#pragma once

// Online mode for one scope: the running application (a test application
// when there is none) in online mode with the logged-in player's online
// profile current, so the settings' current profile is that online one.

#include <memory>

#include "shell/Application.h"
#include "profile/PlayerProfileOnline.h"
#include "support/CurrentOnlineProfile.h"

namespace gametest {

class OnlineProfileScope
{
public:
    OnlineProfileScope() { SetOnline(true); }
    ~OnlineProfileScope() { SetOnline(false); }
    OnlineProfileScope(const OnlineProfileScope&) = delete;
    OnlineProfileScope& operator=(const OnlineProfileScope&) = delete;

    // Off line again (and back) without leaving the scope; the application
    // of the moment is the one set.
    static void SetOnline(bool on)
    {
        if (Application::s_instance != nullptr)
            Application::s_instance->m_onlineServices.online = on;
    }

    CurrentOnlineProfile current;
    PlayerProfileOnline& profile = current.profile;
};

} // namespace gametest
