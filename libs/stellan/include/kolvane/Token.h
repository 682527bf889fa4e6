#pragma once

#include <string>

#include "kolvane/StagedHandler.h"

namespace kolvane {

class TokenCore;

// A handle on an access token of the authentication service. States: 0 not
// initialised, 1 idle, 2 and 3 being obtained, 4 obtained, 5 failed.
class Token : public StagedHandler<TokenCore>
{
public:
    using StagedHandler::StagedHandler;

    bool IsAuthorizing() const { return IsBusy(); }
    bool IsAuthorized() const { return IsInStage(base::Staged::kDone); }
    // Starts obtaining the token; see TokenCore::Authorize.
    Result Authorize();
    // Adds scope words (separated by white space); always 0 for a live handle.
    Result AddScopes(const std::string& scope);
    // The token text; 0x80000004 while it is being obtained, 0x80000003 when
    // there is none.
    Result GetAccessToken(std::string& out) const;
    // The form the requests use: appends the token percent-encoded.
    Result AppendEncodedAccessToken(std::string& out) const;
    // Forgets an obtained or failed token so that the next Authorize obtains a
    // new one; 0x80000003 in any other state, and nothing changes.
    Result Reset();
    // Empties the scope list, then as Reset.
    Result ClearScopes();

    TokenCore* GetCore() const;
};

} // namespace kolvane
