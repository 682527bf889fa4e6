#pragma once

#include <cstdint>
#include <string>

// What the game-portal operations read from and tell the online session that
// owns them: where the portal's scripts are (host and path, optionally with
// "https://"), the player's credential text ("orbnet:ann"), the mask of
// armoury presets with unsaved changes (bit i = preset i) and the login
// failure they report when the player's profile cannot be created.
class PortalOwner
{
public:
    virtual ~PortalOwner() = default;

    virtual const std::string& GetGamePortalUrl() const = 0;
    virtual const std::string& GetCredential() const = 0;
    virtual std::uint32_t GetDirtyPresets() const = 0;
    virtual void ClearDirtyPreset(std::int32_t preset) = 0;
    virtual void OnLoginFailed(std::int32_t error) = 0;
};
