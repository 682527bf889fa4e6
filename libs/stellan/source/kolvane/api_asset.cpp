// The asset service's request builders.
#include "kolvane/api/Asset.h"

#include "webmoor/Json.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/UrlRequest.h"

namespace kolvane {
namespace api {

Result Asset::ConvertBody(const std::string& text, std::string& out) const
{
    webmoor::Json::Value pieces(webmoor::Json::arrayValue);
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        pieces.append(webmoor::Json::Value(text.substr(start, comma == std::string::npos ? comma : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    out += webmoor::WriteStyledJson(pieces);
    return kSuccess;
}

Result Asset::BeginAsset(webmoor::UrlRequest& request, const std::string& address, bool post, const char* prefix,
                         const Optional<std::string>& clientId, const std::string* name, const char* suffix)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    if (!clientId.isSet)
        return RefuseMissing("client_id");
    // The client keeps its id percent-encoded: read back once, so that the
    // segment encoding leaves every byte encoded exactly once.
    std::string client;
    webmoor::DecodeRfc3986(clientId.value, client);
    if (!name)
        return BeginCall(request, address, post, {prefix, {"client_id", client}});
    return BeginCall(request, address, post, {prefix, {"client_id", client}, "/", {"name", *name}, suffix});
}

Result Asset::GetNamed(const std::string& address, const char* prefix, const std::string& name,
                       const Optional<std::string>& clientId, const char* suffix,
                       const Optional<std::string>* ifMatch)
{
    webmoor::UrlRequest request;
    Result result = BeginAsset(request, address, false, prefix, clientId, &name, suffix);
    if (result == kSuccess && ifMatch)
        result = AddValidatedHeader(request, "If-Match", *ifMatch);
    return Finish(request, result);
}

Result Asset::GetAsset(const std::string& address, const std::string& name, const asset::GetAssetOptions& options)
{
    return GetNamed(address, "assets/", name, options.client_id, "", &options.if_match);
}

Result Asset::GetAssetUrl(const std::string& address, const std::string& name,
                          const asset::GetAssetUrlOptions& options)
{
    return GetNamed(address, "assets/", name, options.client_id, "/url", &options.if_match);
}

Result Asset::GetAssetMetadata(const std::string& address, const std::string& name,
                               const Optional<std::string>& clientId)
{
    return GetNamed(address, "assets/", name, clientId, "/metadata", nullptr);
}

Result Asset::GetAssetHash(const std::string& address, const std::string& name,
                           const Optional<std::string>& clientId)
{
    return GetNamed(address, "assets/", name, clientId, "/hash", nullptr);
}

Result Asset::RedeemCoupon(const std::string& address, const std::string& code,
                           const Optional<std::string>& clientId)
{
    return GetNamed(address, "coupons/", code, clientId, "", nullptr);
}

Result Asset::UploadAsset(const std::string& address, const std::string& name, const std::string& accessToken,
                          const std::string& data, const asset::AssetUploadOptions& options)
{
    webmoor::UrlRequest request;
    Result result = BeginAsset(request, address, true, "assets/", options.client_id, &name, "");
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "data", data);
    if (result == kSuccess && options.override.isSet)
        result = AddParameter(request, "override", true);
    if (result == kSuccess && options.only_this_client.isSet)
        result = AddParameter(request, "only_this_client", true);
    return Finish(request, result);
}

Result Asset::CreateCoupons(const std::string& address, const std::string& data, const std::string& accessToken,
                            std::uint32_t count, const asset::CouponCreateOptions& options)
{
    webmoor::UrlRequest request;
    Result result = BeginAsset(request, address, true, "coupons/", options.client_id, nullptr, nullptr);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "data", data);
    if (result == kSuccess)
        result = AddParameter(request, "num", count);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "length", options.length);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "uses", options.uses);
    return Finish(request, result);
}

} // namespace api
} // namespace kolvane
