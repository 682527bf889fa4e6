#include "kolvane/Session.h"

#include "kolvane/SessionCore.h"

namespace kolvane {

SessionCore* Session::GetCore() const
{
    return Resolve();
}

bool Session::IsInitialized() const
{
    const SessionCore* core = Resolve();
    return core && core->GetState() != SessionCore::kNotInitialized;
}

bool Session::IsLoggingIn() const
{
    const SessionCore* core = Resolve();
    return core && core->GetState() == SessionCore::kLoggingIn;
}

bool Session::IsLoggedIn() const
{
    const SessionCore* core = Resolve();
    return core && core->GetState() == SessionCore::kLoggedIn;
}

Result Session::Login(const std::string& username, const std::string& password, const std::string& credentialKind)
{
    SessionCore* core = Resolve();
    return core ? core->Login(username, password, credentialKind) : kErrorInvalidHandle;
}

Result Session::Logout()
{
    SessionCore* core = Resolve();
    return core ? core->Logout() : kErrorInvalidHandle;
}

Token Session::CreateToken(const TokenSettings& settings)
{
    SessionCore* core = Resolve();
    return core ? core->CreateToken(settings) : Token();
}

} // namespace kolvane
