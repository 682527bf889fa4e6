// The lottery service's request builders.
#include "kolvane/api/Lottery.h"

namespace kolvane {
namespace api {

Result Lottery::Begin(webmoor::UrlRequest& request, const std::string& address, const std::string& accessToken,
                      bool post, const std::string& raffleName, const char* tail)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path = "raffles/";
    Result result = AddPathSegment(path, "raffleName", raffleName);
    if (result != kSuccess)
        return result;
    path += tail;
    result = post ? CreatePostRequest(request) : CreateRequest(request);
    if (result == kSuccess)
        result = SetHttpsUrl(request, address, path, 0);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    return result;
}

Result Lottery::SendBare(const std::string& address, const std::string& accessToken, bool post,
                         const std::string& raffleName, const char* tail)
{
    webmoor::UrlRequest request;
    const Result result = Begin(request, address, accessToken, post, raffleName, tail);
    return result != kSuccess ? result : Send(request);
}

Result Lottery::CreateRaffle(const std::string& address, const std::string& accessToken,
                             const std::string& raffleName, const std::string& nextDraw,
                             std::uint32_t drawFrequency, const std::string& ticketRules, const std::string& prizes)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, raffleName, "");
    if (result == kSuccess)
        result = AddParameter(request, "next_draw", nextDraw);
    if (result == kSuccess)
        result = AddParameter(request, "draw_frequency", drawFrequency);
    if (result == kSuccess)
        result = AddParameter(request, "ticket_rules", ticketRules);
    if (result == kSuccess)
        result = AddParameter(request, "prizes", prizes);
    return result != kSuccess ? result : Send(request);
}

Result Lottery::DeleteRaffle(const std::string& address, const std::string& accessToken,
                             const std::string& raffleName)
{
    return SendBare(address, accessToken, true, raffleName, "/delete");
}

Result Lottery::GetRaffleInfo(const std::string& address, const std::string& accessToken,
                              const std::string& raffleName)
{
    return SendBare(address, accessToken, false, raffleName, "");
}

Result Lottery::GrantTicket(const std::string& address, const std::string& accessToken,
                            const std::string& raffleName, const Optional<std::string>& rule)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, raffleName, "/tickets/me");
    if (result == kSuccess)
        result = AddOptionalParameter(request, "rule", rule);
    return result != kSuccess ? result : Send(request);
}

Result Lottery::GrantTicket(const std::string& address, const std::string& accessToken,
                            const std::string& raffleName)
{
    return SendBare(address, accessToken, true, raffleName, "/tickets/me");
}

Result Lottery::ViewTickets(const std::string& address, const std::string& accessToken,
                            const std::string& raffleName)
{
    return SendBare(address, accessToken, false, raffleName, "/tickets/me");
}

Result Lottery::CheckWinners(const std::string& address, const std::string& accessToken,
                             const std::string& raffleName)
{
    return SendBare(address, accessToken, false, raffleName, "/winners");
}

Result Lottery::CheckUserWon(const std::string& address, const std::string& accessToken,
                             const std::string& raffleName)
{
    return SendBare(address, accessToken, false, raffleName, "/winners/me");
}

} // namespace api
} // namespace kolvane
