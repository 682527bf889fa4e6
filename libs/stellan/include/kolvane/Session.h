#pragma once

#include <string>

#include "kolvane/ManagedHandler.h"
#include "kolvane/Token.h"
#include "kolvane/TokenSettings.h"

namespace kolvane {

class SessionCore;

// A handle on the client's session: the player's login towards the backend.
// States: 0 not initialised, 1 idle, 2 logging in, 3 logged in, 4 failed.
class Session : public ManagedHandler<SessionCore>
{
public:
    using ManagedHandler::ManagedHandler;

    Result GetLastError() const override { return GetCoreLastError(); }
    bool IsInitialized() const;
    bool IsLoggingIn() const;
    bool IsLoggedIn() const;
    // See SessionCore::Login.
    Result Login(const std::string& username, const std::string& password, const std::string& credentialKind);
    Result Logout();
    // A new token of the session's player; empty unless logged in.
    Token CreateToken(const TokenSettings& settings);

    SessionCore* GetCore() const;
};

} // namespace kolvane
