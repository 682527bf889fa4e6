#pragma once

#include <array>
#include <string>

namespace kolvane {

// What the client is initialised with: kolvane::Client::Initialize.
struct ClientSettings
{
    // Identifies the game build towards the backend; required.
    std::string clientId;
    // Sent as "device_id" when tokens are obtained; required.
    std::string deviceId;
    // Further identification strings; the client does not read them.
    std::array<std::string, 4> furtherIds;
};

} // namespace kolvane
