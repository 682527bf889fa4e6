#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Optional.h"

// The option records of the storage service's profile, matcher and data
// calls. Every member is unset in a new record; an unset member leaves its
// path part at the default, or its parameter or header out.
namespace kolvane {
namespace storage {

struct GetProfileOptions
{
    // The account whose profile is read; unset: the signed-in account ("me").
    Optional<std::string> credential;
    // Unset: "myprofile".
    Optional<std::string> profile;
    // A key or dotted key path inside the profile: the answer is then that
    // part alone.
    Optional<std::string> selector;
    Optional<std::string> includeFields;
    // The entity tag for the "If-Match" header.
    Optional<std::string> ifMatch;
};

struct SetProfileOptions
{
    Optional<std::string> credential;
    Optional<std::string> profile;
    Optional<std::string> selector;
    // 0 "set", 1 and 2 "add", any other value "append".
    Optional<std::uint32_t> operation;
    Optional<std::string> ifMatch;
};

struct GetMatchesOptions
{
    Optional<std::uint32_t> limit;
    Optional<std::string> includeFields;
};

struct GetDataOptions
{
    Optional<std::string> credential;
    Optional<std::string> ifMatch;
};

struct PutDataOptions
{
    Optional<std::string> credential;
    // 1 "public", 2 "public_write", any other value "private".
    Optional<std::uint32_t> visibility;
    Optional<std::string> ifMatch;
};

} // namespace storage
} // namespace kolvane
