#pragma once

#include <string>

#include "kolvane/FeedsRecords.h"
#include "kolvane/Optional.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The feeds service: the game's news and promotions. Every builder is a GET on
// the located host (host[:port], https) with the percent-encoded access token
// first, as it is; it answers 0x80000003 unless the connection is valid and
// idle, 0x80000002 for a set option that is empty (nothing is sent), else the
// first failing step's code or the send's.
class Feeds : public Service
{
public:
    // Answers that are neither JSON nor Atom are passed on as they came.
    Result ConvertBody(const std::string& text, std::string& out) const override;

    // "feeds", then the set path segments ("feeds/7/3"; a segment set without
    // the one before it is refused); "offset", "limit", "lang", "qpi".
    Result GameNews(const std::string& address, const std::string& accessToken,
                    const feeds::GameNewsOptions& options);
    Result GameNews(const std::string& address, const std::string& accessToken);
    // "promos": "client_id", "credential", "endpoint" (sent also when empty),
    // then "lang" and "limit".
    Result GamePromos(const std::string& address, const std::string& accessToken, const std::string& clientId,
                      const std::string& credential, const std::string& endpoint,
                      const feeds::GamePromosOptions& options);
    Result GamePromos(const std::string& address, const std::string& accessToken, const std::string& clientId,
                      const std::string& credential, const std::string& endpoint);

private:
    static Result ComposeNewsPath(const feeds::GameNewsOptions& options, std::string& path);
};

// The alert service's connection listens to a server-sent event stream.
class Alert : public Service
{
public:
    Alert();

    // GET "alerts/me" as an event stream: "content_type" "event-stream",
    // "push_method" "streaming", the header "Cache-Control: no-cache" and
    // "Last-Event-ID" when set (a set empty id is refused).
    Result GetAlerts(const std::string& address, const std::string& accessToken,
                     const Optional<std::string>& lastEventId);
};

} // namespace api
} // namespace kolvane
