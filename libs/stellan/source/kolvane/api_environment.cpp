#include "kolvane/api/Environment.h"

#include "kolvane/HostAddress.h"
#include "webmoor/Json.h"

namespace kolvane {
namespace api {

Result Environment::RequestConfiguration(const std::string& endpoint, const std::string& path)
{
    if (!m_connection.IsValid() || m_connection.IsRunning())
        return kErrorInvalidState;
    webmoor::UrlRequest request;
    Result result = CreateRequest(request);
    if (result != kSuccess)
        return result;
    std::string host = endpoint;
    if (StripScheme(host) == AddressScheme::kHttp)
        result = SetHttpUrl(request, host, path, 0);
    else
        result = SetHttpsUrl(request, host, path, 0);
    return result != kSuccess ? result : Send(request);
}

Result Environment::ReadConfiguration(const std::string& body, const std::string& mediaType,
                                      std::map<std::string, std::string>& entries) const
{
    // A text body is the configuration's JSON text as it is; the array form
    // that GetResponse gives it would only have to be taken apart again.
    std::string text;
    if (mediaType == "text/plain")
        text = body;
    else if (ConvertResponse(mediaType, body, text) != kSuccess)
        return kErrorPortalAnswer;
    webmoor::Json::Value parsed;
    if (webmoor::ParseJson(text, parsed) != webmoor::kSuccess)
        return kErrorPortalAnswer;
    if (!parsed.isObject())
        return kSuccess;
    for (webmoor::JsonIterator it = webmoor::JsonBegin(parsed); it != webmoor::JsonEnd(parsed); ++it)
        entries[webmoor::JsonIteratorName(it)] = webmoor::JsonText(webmoor::JsonIteratorValue(it));
    return kSuccess;
}

} // namespace api
} // namespace kolvane
