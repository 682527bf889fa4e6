#include "orrel/Quelm.h"

#include "SecretText.h"

namespace orrel {

namespace {

// The "Range" value of a download, or "" when both ends are open: "bytes=-"
// is no valid range, and a server may refuse it (416) where it means the
// whole asset.
std::string RangeHeader(int from, int to)
{
    if (from < 0 && to < 0)
        return std::string();
    std::string range = "bytes=";
    if (from >= 0)
        range += std::to_string(from);
    range += '-';
    if (to >= from && to >= 0)
        range += std::to_string(to);
    return range;
}

void AppendCount(std::string& parameters, const char* key, std::uint32_t value)
{
    if (value != 0)
        BaseServiceManager::AppendEncodedParameter(parameters, key, std::to_string(value));
}

OpCodes MetadataCode(const std::string& field)
{
    if (field == "hash")
        return QUELM_GET_ASSET_HASH;
    if (field == "size")
        return QUELM_GET_ASSET_SIZE;
    return ORREL_NO_OPERATION;
}

} // namespace

Quelm::Quelm(const std::string& serviceUrl, const std::string& clientId) : BaseServiceManager(clientId)
{
    SetServiceUrl(serviceUrl);
}

bool Quelm::NamesOnePart(const std::string& part)
{
    return !part.empty() && part != "." && part != "..";
}

ServiceRequest* Quelm::NewAssetRequest(OpCodes code, bool post, const char* prefix, const std::string* name,
                                       const std::string& suffix, const std::string& parameters)
{
    if (name && !NamesOnePart(*name))
        return nullptr;
    std::string path;
    AppendEncodedParameter(path, prefix, GetClientId());
    if (name)
        AppendEncodedParameter(path, "/", *name);
    path += suffix;
    return NewRequest(code, post, path, parameters);
}

int Quelm::GetAsset(const std::string& name, void** data, int* size, int from, int to)
{
    ServiceRequest* request = NewAssetRequest(QUELM_GET_ASSET, false, "/assets/", &name, "", "");
    if (!request)
        return kBadArgument;
    const std::string range = RangeHeader(from, to);
    if (!range.empty())
        request->requestHeaders["Range"] = range;
    return SendAndWaitForData(request, data, size);
}

int Quelm::UploadAsset(const std::string& accessToken, const std::string& name, const std::string& data,
                       bool override, bool onlyThisClient)
{
    if (data.size() > kMaxUploadBytes)
        return kBadArgument;
    std::string parameters;
    AppendEncodedParameter(parameters, "access_token=", accessToken);
    AppendEncodedParameter(parameters, "&data=", data);
    if (override)
        parameters += "&override=true";
    if (onlyThisClient)
        parameters += "&only_this_client=true";
    ServiceRequest* request = NewAssetRequest(QUELM_UPLOAD_ASSET, true, "/assets/", &name, "", parameters);
    WipeText(parameters);
    return request ? SendAndWait(request) : kBadArgument;
}

int Quelm::GetAssetMetadata(const std::string& name, const std::string& field, void** data, int* size)
{
    if (!NamesOnePart(field))
        return kBadArgument;
    std::string suffix;
    AppendEncodedParameter(suffix, "/metadata/", field);
    ServiceRequest* request = NewAssetRequest(MetadataCode(field), false, "/assets/", &name, suffix, "");
    return request ? SendAndWaitForData(request, data, size) : kBadArgument;
}

int Quelm::CreateCoupons(const std::string& accessToken, const std::string& data, std::uint32_t length,
                         std::uint32_t number, std::uint32_t uses, std::string& answer)
{
    std::string parameters;
    AppendEncodedParameter(parameters, "access_token=", accessToken);
    AppendEncodedParameter(parameters, "&data=", data);
    AppendCount(parameters, "&num=", number);
    AppendCount(parameters, "&length=", length);
    AppendCount(parameters, "&uses=", uses);
    ServiceRequest* request = NewAssetRequest(QUELM_CREATE_COUPONS, true, "/coupons/", nullptr, "", parameters);
    WipeText(parameters);
    return SendAndWaitForString(request, answer);
}

int Quelm::RedeemCoupon(const std::string& code, void** data, int* size)
{
    ServiceRequest* request = NewAssetRequest(QUELM_REDEEM_COUPON, false, "/coupons/", &code, "", "");
    return request ? SendAndWaitForData(request, data, size) : kBadArgument;
}

int Quelm::GetAssetUrl(const std::string& name, std::string& answer)
{
    ServiceRequest* request = NewAssetRequest(QUELM_GET_ASSET_URL, false, "/assets/", &name, "/url", "");
    return request ? SendAndWaitForString(request, answer) : kBadArgument;
}

} // namespace orrel
