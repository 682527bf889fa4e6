#include "kolvane/api/Discovery.h"

#include "kolvane/HostAddress.h"
#include "webmoor/Json.h"

namespace kolvane {
namespace api {

Result Discovery::Locate(const std::string& locator, bool secure, const std::string& serviceName,
                         const Optional<std::string>& clientId, const Optional<std::string>& credential)
{
    if (!m_connection.IsValid() || m_connection.IsRunning())
        return kErrorInvalidState;
    webmoor::UrlRequest request;
    Result result = CreateRequest(request);
    if (result == kSuccess)
        result = secure ? SetHttpsUrl(request, locator, "locate", 0) : SetHttpUrl(request, locator, "locate", 0);
    if (result == kSuccess)
        result = AddEncodedData(request, "service", serviceName);
    if (result == kSuccess && clientId.isSet)
        result = AddData(request, "client_id", EncodeOnce(clientId.value).c_str());
    if (result == kSuccess && credential.isSet)
        result = AddEncodedData(request, "credential", credential.value);
    return result != kSuccess ? result : Send(request);
}

Result Discovery::ReadAddress(const std::string& body, const std::string& mediaType, std::string& address) const
{
    std::string text;
    if (ConvertResponse(mediaType, body, text) != kSuccess)
        return kErrorLocatorAnswer;
    webmoor::Json::Value parsed;
    if (webmoor::ParseJson(text, parsed) != webmoor::kSuccess || !parsed.isArray() || parsed.empty())
        return kErrorLocatorAnswer;
    const std::string first = webmoor::JsonText(webmoor::GetJsonElement(parsed, 0));
    if (!IsValidHostAddress(first))
        return kErrorLocatorAnswer;
    address = first;
    return kSuccess;
}

} // namespace api
} // namespace kolvane
