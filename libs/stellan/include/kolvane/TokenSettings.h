#pragma once

#include <string>

#include "kolvane/Optional.h"

namespace kolvane {

// What a token is asked for: the settings of kolvane::Session::CreateToken.
struct TokenSettings
{
    // Scope words separated by white space, for example "leaderboard social".
    std::string scope;
    // Sent as "for_username" and "for_credential_type"; both set (and not
    // empty) or neither.
    Optional<std::string> forUsername;
    Optional<std::string> forCredentialType;
};

} // namespace kolvane
