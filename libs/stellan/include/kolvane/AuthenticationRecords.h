#pragma once

#include <string>

#include "kolvane/Optional.h"
#include "kolvane/Result.h"
#include "webmoor/Json.h"

namespace kolvane {
namespace authentication {

// The further data of a token refresh, each sent only when set.
struct RefreshOptions
{
    Optional<std::string> scope;
    Optional<std::string> clientId;
};

// The token answer of an "authorize" call.
struct TokenResponse
{
    std::string access_token;
    std::string token_type;
    std::string refresh_token;
};

// "access_token", "token_type" and "refresh_token", in this order, each a
// required text. 0x80000003 for a value that is null or not an object (record
// unchanged); 0x80000002 for the first member that is missing or not a text,
// the members before it already written. Other members are ignored.
Result ReadTokenResponse(TokenResponse& response, const webmoor::Json::Value& value);

} // namespace authentication
} // namespace kolvane
