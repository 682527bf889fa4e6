#pragma once

// What the game-portal operations' tests and fuzz target put around them: an
// owner that keeps the login failures it is told, and the operations with
// their answer handling and a request of any type in reach.

#include <cstdint>
#include <vector>

#include "online/ProfileOperations.h"
#include "standin/OnlineServicesManager.h"

namespace gametest {

// The stand-in session as the owner, keeping each login failure it hears.
class TestPortalOwner : public OnlineServicesManager
{
public:
    TestPortalOwner() { m_credential = "orbnet:ann"; }
    void OnLoginFailed(std::int32_t error) override { loginErrors.push_back(error); }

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
