#pragma once

#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace stats {

// The number of players online in the game; the caller reads the body.
class OnlineUserCount : public RequestApi<RequestHostToken, api::Stats>
{
public:
    Result SendRequest() override { return m_api.OnlineUserCount(GetHostAddress(), GetAccessToken()); }
};

} // namespace stats
} // namespace kolvane
