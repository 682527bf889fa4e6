#include "kolvane/Token.h"

#include "kolvane/TokenCore.h"

namespace kolvane {

Result Token::GetLastError() const
{
    return GetCoreLastError();
}

TokenCore* Token::GetCore() const
{
    return Resolve();
}

bool Token::IsInitialized() const
{
    TokenCore* core = Resolve();
    return core && core->GetState() != TokenCore::kNotInitialized;
}

bool Token::IsAuthorizing() const
{
    TokenCore* core = Resolve();
    return core &&
           (core->GetState() == TokenCore::kWaitingForHost || core->GetState() == TokenCore::kAuthorizing);
}

bool Token::IsAuthorized() const
{
    TokenCore* core = Resolve();
    return core && core->GetState() == TokenCore::kAuthorized;
}

bool Token::HasError() const
{
    TokenCore* core = Resolve();
    return core && core->HasError();
}

Result Token::Authorize()
{
    TokenCore* core = Resolve();
    return core ? core->Authorize() : kErrorInvalidHandle;
}

Result Token::AddScopes(const std::string& scope)
{
    TokenCore* core = Resolve();
    return core ? core->AddScopes(scope) : kErrorInvalidHandle;
}

Result Token::GetAccessToken(std::string& out) const
{
    TokenCore* core = Resolve();
    return core ? core->GetAccessToken(out) : kErrorInvalidHandle;
}

Result Token::AppendEncodedAccessToken(std::string& out) const
{
    TokenCore* core = Resolve();
    return core ? core->AppendEncodedAccessToken(out) : kErrorInvalidHandle;
}

Result Token::Reset()
{
    TokenCore* core = Resolve();
    return core ? core->Reset() : kErrorInvalidHandle;
}

Result Token::ClearScopes()
{
    TokenCore* core = Resolve();
    return core ? core->ClearScopes() : kErrorInvalidHandle;
}

} // namespace kolvane
