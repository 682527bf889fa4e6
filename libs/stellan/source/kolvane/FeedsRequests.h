#pragma once

#include <string>

#include "kolvane/FeedsRecords.h"
#include "kolvane/Optional.h"
#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/api/Feeds.h"

namespace kolvane {
namespace feeds {

// The requests of the feeds and alert services, built with the located host
// and the service's token from copies of the call's arguments.
class GameNews : public RequestApi<RequestHostToken, api::Feeds>
{
public:
    Result SendRequest() override { return m_api.GameNews(GetHostAddress(), GetAccessToken(), options); }

    GameNewsOptions options;
};

class GamePromos : public RequestApi<RequestHostToken, api::Feeds>
{
public:
    Result SendRequest() override
    {
        return m_api.GamePromos(GetHostAddress(), GetAccessToken(), clientId, credential, endpoint, options);
    }

    std::string clientId;
    std::string credential;
    std::string endpoint;
    GamePromosOptions options;
};

} // namespace feeds

namespace alert {

class GetAlerts : public RequestApi<RequestHostToken, api::Alert>
{
public:
    Result SendRequest() override { return m_api.GetAlerts(GetHostAddress(), GetAccessToken(), lastEventId); }

    // A set limit becomes the stream connection's; unset keeps the library's.
    void SetProgressLimit(const Optional<std::uint32_t>& limit)
    {
        m_connectionOptions.hasStallLimit = limit.isSet;
        m_connectionOptions.stallLimit = limit.value;
    }

    Optional<std::string> lastEventId;
};

} // namespace alert
} // namespace kolvane
