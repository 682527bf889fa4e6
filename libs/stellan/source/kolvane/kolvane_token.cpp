#include "kolvane/Token.h"

#include "kolvane/TokenCore.h"

namespace kolvane {

TokenCore* Token::GetCore() const
{
    return Resolve();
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
