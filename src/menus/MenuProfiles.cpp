/*
 * Finds the profile to read through the settings or the online profile manager, passing on null
 * when a step on the way is missing.
 */
#include "menus/MenuProfiles.h"

#include "online/OnlineServicesManager.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/MultiplayerProfileManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"

PlayerProfileBase* MenuProfiles::Current()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetProfile() : nullptr;
}

PlayerProfileBase* MenuProfiles::Named(const char* name)
{
    const Application* app = Application::s_instance;
    // A miss online stays null and does not fall back to the current profile.
    if (app != nullptr && app->IsOnlineMode())
        return Loaded(name);
    return Current();
}

PlayerProfileBase* MenuProfiles::Loaded(const char* name)
{
    Application* app = Application::s_instance;
    // Tested before GetProfile, so that an empty name never starts a load.
    if (app == nullptr || name == nullptr || *name == '\0')
        return nullptr;
    PlayerProfileOnline* profile = app->m_onlineServices.GetMultiplayerProfileManager().GetProfile(name);
    return profile != nullptr && profile->IsValid() ? profile : nullptr;
}
