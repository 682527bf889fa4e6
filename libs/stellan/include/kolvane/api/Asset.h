#pragma once

#include <cstdint>
#include <string>

#include "kolvane/AssetRecords.h"
#include "kolvane/Optional.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The asset service: a client's named assets and its coupons, under the
// client id. The builders take the located host (host[:port], https); the
// client id comes as the client keeps it (percent-encoded) and goes into the
// path as one segment, encoded once. They answer 0x80000003 unless the
// connection is valid and idle; 0x80000002 for an unset client id ("Missing
// required parameter. Key: client_id"), a path part that names nothing ("",
// "." or "..") or a set empty "If-Match" (nothing is sent either way); else
// the first failing step's code or the send's. The reads carry no token.
class Asset : public Service
{
public:
    // Answers lists as comma-separated text: a JSON array of the pieces.
    Result ConvertBody(const std::string& text, std::string& out) const override;

    // GET "assets/" client "/" name; "If-Match" when set.
    Result GetAsset(const std::string& address, const std::string& name, const asset::GetAssetOptions& options);
    // As GetAsset, the path ending "/url".
    Result GetAssetUrl(const std::string& address, const std::string& name,
                       const asset::GetAssetUrlOptions& options);
    // The path ending "/metadata" and "/hash"; never "If-Match".
    Result GetAssetMetadata(const std::string& address, const std::string& name,
                            const Optional<std::string>& clientId);
    Result GetAssetHash(const std::string& address, const std::string& name, const Optional<std::string>& clientId);
    // GET "coupons/" client "/" code.
    Result RedeemCoupon(const std::string& address, const std::string& code, const Optional<std::string>& clientId);
    // POST "assets/" client "/" name: "access_token", "data", "override" and
    // "only_this_client" ("true" when set).
    Result UploadAsset(const std::string& address, const std::string& name, const std::string& accessToken,
                       const std::string& data, const asset::AssetUploadOptions& options);
    // POST "coupons/" client: "access_token", "data", "num", "length", "uses".
    Result CreateCoupons(const std::string& address, const std::string& data, const std::string& accessToken,
                         std::uint32_t count, const asset::CouponCreateOptions& options);

private:
    // The state check, the required client id and the request on the path
    // "assets/" or "coupons/" (prefix), client, then "/" name and suffix when
    // name is given.
    Result BeginAsset(webmoor::UrlRequest& request, const std::string& address, bool post, const char* prefix,
                      const Optional<std::string>& clientId, const std::string* name, const char* suffix);
    Result GetNamed(const std::string& address, const char* prefix, const std::string& name,
                    const Optional<std::string>& clientId, const char* suffix, const Optional<std::string>* ifMatch);
};

} // namespace api
} // namespace kolvane
