#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

Result Stats::OnlineUserCount(const std::string& address, const std::string& accessToken)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    webmoor::UrlRequest request;
    Result result = CreateRequest(request);
    if (result == kSuccess)
        result = SetHttpsUrl(request, address, "stats/mygame/online_user_count", 0);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    return result != kSuccess ? result : Send(request);
}

} // namespace api
} // namespace kolvane
