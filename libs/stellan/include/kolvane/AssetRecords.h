#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Optional.h"

namespace kolvane {
namespace asset {

// An unset client id is the client's own.
struct GetAssetOptions
{
    Optional<std::string> client_id;
    // Sent as "If-Match".
    Optional<std::string> if_match;
};

struct GetAssetUrlOptions
{
    Optional<std::string> client_id;
    Optional<std::string> if_match;
};

// The client id is required; a set flag is sent as "true", whatever its value.
struct AssetUploadOptions
{
    Optional<std::string> client_id;
    Optional<bool> override;
    Optional<bool> only_this_client;
};

struct CouponCreateOptions
{
    Optional<std::string> client_id;
    Optional<std::uint32_t> length;
    Optional<std::uint32_t> uses;
};

} // namespace asset
} // namespace kolvane
