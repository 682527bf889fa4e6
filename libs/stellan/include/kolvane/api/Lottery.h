#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Optional.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The lottery service: raffles, their tickets and winners, all under
// "raffles/" + the raffle's name as one encoded segment. Every builder takes
// the located host[:port] and the percent-encoded access token, which goes
// first and as it is; it answers 0x80000003 unless the connection is valid
// and idle, 0x80000002 for a raffle name that names no resource ("", "." or
// "..") or a set rule that is empty (nothing is sent either way), else the
// first failing step's code or the send's. The rule and prize texts are the
// service's and are passed on unread.
class Lottery : public Service
{
public:
    // POST: "next_draw", "draw_frequency", "ticket_rules", "prizes" (all sent
    // also when empty).
    Result CreateRaffle(const std::string& address, const std::string& accessToken, const std::string& raffleName,
                        const std::string& nextDraw, std::uint32_t drawFrequency, const std::string& ticketRules,
                        const std::string& prizes);
    // POST "/delete".
    Result DeleteRaffle(const std::string& address, const std::string& accessToken, const std::string& raffleName);
    // GET.
    Result GetRaffleInfo(const std::string& address, const std::string& accessToken, const std::string& raffleName);
    // POST "/tickets/me": "rule" when set.
    Result GrantTicket(const std::string& address, const std::string& accessToken, const std::string& raffleName,
                       const Optional<std::string>& rule);
    Result GrantTicket(const std::string& address, const std::string& accessToken, const std::string& raffleName);
    // GET "/tickets/me".
    Result ViewTickets(const std::string& address, const std::string& accessToken, const std::string& raffleName);
    // GET "/winners".
    Result CheckWinners(const std::string& address, const std::string& accessToken, const std::string& raffleName);
    // GET "/winners/me".
    Result CheckUserWon(const std::string& address, const std::string& accessToken, const std::string& raffleName);

private:
    // The state check, the path (a refused name ends it before any request
    // exists), the GET or POST request on the host and the access token.
    Result Begin(webmoor::UrlRequest& request, const std::string& address, const std::string& accessToken,
                 bool post, const std::string& raffleName, const char* tail);
    // A call of the raffle's path with the access token alone.
    Result SendBare(const std::string& address, const std::string& accessToken, bool post,
                    const std::string& raffleName, const char* tail);
};

} // namespace api
} // namespace kolvane
