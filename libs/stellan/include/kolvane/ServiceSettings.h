#pragma once

#include <string>

#include "kolvane/Optional.h"

namespace kolvane {

// What a host locates: the settings of kolvane::Client::CreateHost.
struct ServiceSettings
{
    // The service to locate, for example "leaderboard"; required.
    std::string serviceName;
    // True: the address always comes from the locator. False: an address that
    // the environment configuration gives for the service is taken first.
    bool locateOnly = true;
    // Sent to the locator as "client_id": the client's percent-encoded id, sent
    // as it is.
    Optional<std::string> clientId;
    // Sent to the locator as "credential"; the client puts the session's
    // credential text here on every update.
    Optional<std::string> credential;
};

} // namespace kolvane
