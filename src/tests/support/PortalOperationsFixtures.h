#pragma once

// What the game-portal operations' tests and fuzz target put around them: an
// owner that keeps the login failures it is told, and the operations with
// their answer handling and a request of any type in reach.

#include <cstdint>
#include <string>
#include <vector>

#include "online/ProfileOperations.h"
#include "online/PortalOwner.h"

namespace gametest {

// An owner whose portal location, credential and dirty presets the test
// sets, keeping each login failure it hears.
class TestPortalOwner : public PortalOwner
{
public:
    const std::string& GetGamePortalUrl() const override { return m_gamePortalUrl; }
    const std::string& GetCredential() const override { return m_credential; }
    std::uint32_t GetDirtyPresets() const override { return m_dirtyPresets; }
    void ClearDirtyPreset(std::int32_t preset) override
    {
        if (preset >= 0 && preset < 32)
            m_dirtyPresets &= ~(1u << static_cast<std::uint32_t>(preset));
    }
    void OnLoginFailed(std::int32_t error) override { loginErrors.push_back(error); }

    std::string m_gamePortalUrl;
    std::string m_credential = "orbnet:ann";
    std::uint32_t m_dirtyPresets = 0;
    std::vector<std::int32_t> loginErrors;
};

class OpenProfileOperations : public ProfileOperations
{
public:
    using ProfileOperations::HandleAnswer;
    using ProfileOperations::ProfileOperations;
    using ProfileOperations::Queue;
};

} // namespace gametest
