// The feeds and alert services' request builders.
#include "kolvane/api/Feeds.h"

#include <utility>

#include "webmoor/UrlRequest.h"

namespace kolvane {
namespace api {

// "feeds", then each set segment; a segment set after one that is not names
// no feed and is refused.
Result Feeds::ComposeNewsPath(const feeds::GameNewsOptions& options, std::string& path)
{
    path = "feeds";
    const std::pair<const char*, const Optional<std::uint32_t>*> segments[] = {
        {"segment1", &options.segment1}, {"segment2", &options.segment2}, {"segment3", &options.segment3}};
    bool open = true;
    for (const auto& [key, segment] : segments) {
        if (!segment->isSet) {
            open = false;
            continue;
        }
        const std::string text = std::to_string(segment->value);
        if (!open)
            return RefuseValue(key, text);
        path += "/" + text;
    }
    return kSuccess;
}

Result Feeds::ConvertBody(const std::string& text, std::string& out) const
{
    out += text;
    return kSuccess;
}

Result Feeds::GameNews(const std::string& address, const std::string& accessToken,
                       const feeds::GameNewsOptions& options)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    const Result composed = ComposeNewsPath(options, path);
    if (composed != kSuccess)
        return composed;
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false, {path.c_str()});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "offset", options.offset);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", options.limit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "lang", options.lang);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "qpi", options.qpi);
    return Finish(request, result);
}

Result Feeds::GameNews(const std::string& address, const std::string& accessToken)
{
    return SendBare(address, accessToken, false, {"feeds"});
}

Result Feeds::GamePromos(const std::string& address, const std::string& accessToken, const std::string& clientId,
                         const std::string& credential, const std::string& endpoint,
                         const feeds::GamePromosOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false, {"promos"});
    if (result == kSuccess)
        result = AddParameter(request, "client_id", clientId);
    if (result == kSuccess)
        result = AddParameter(request, "credential", credential);
    if (result == kSuccess)
        result = AddParameter(request, "endpoint", endpoint);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "lang", options.lang);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", options.limit);
    return Finish(request, result);
}

Result Feeds::GamePromos(const std::string& address, const std::string& accessToken, const std::string& clientId,
                         const std::string& credential, const std::string& endpoint)
{
    return GamePromos(address, accessToken, clientId, credential, endpoint, feeds::GamePromosOptions());
}

Alert::Alert()
{
    m_options.hasListener = true;
    m_options.listener = true;
}

Result Alert::GetAlerts(const std::string& address, const std::string& accessToken,
                        const Optional<std::string>& lastEventId)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false, {"alerts/me"});
    if (result == kSuccess)
        result = AddParameter(request, "content_type", "event-stream");
    if (result == kSuccess)
        result = AddParameter(request, "push_method", "streaming");
    if (result == kSuccess)
        result = AddHeader(request, "Cache-Control", "no-cache");
    if (result == kSuccess)
        result = AddValidatedHeader(request, "Last-Event-ID", lastEventId);
    return Finish(request, result);
}

} // namespace api
} // namespace kolvane
