/*
 * Turns each raffle or ticket operation into an object whose public fields are the arguments. The
 * caller fills the fields, then SendRequest passes them to the matching method of the call object
 * and returns its result. Nothing here checks the fields, so one left unset is passed as its
 * default, such as an empty raffle name. They are read only when SendRequest runs, so values must
 * be in place by then.
 */
#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Optional.h"
#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/api/Lottery.h"

namespace kolvane {
namespace lottery {

// The lottery service's requests, one per operation, built by the lottery
// call object with the located host and the lottery token; each holds copies
// of its call's arguments.
class CreateRaffle : public RequestApi<RequestHostToken, api::Lottery>
{
public:
    Result SendRequest() override
    {
        // ticketRules and prizes are neighbouring strings, so swapping them would still compile.
        return m_api.CreateRaffle(GetHostAddress(), GetAccessToken(), raffleName, nextDraw, drawFrequency,
                                  ticketRules, prizes);
    }

    std::string raffleName;
    std::string nextDraw;
    std::uint32_t drawFrequency = 0;
    std::string ticketRules;
    std::string prizes;
};

class DeleteRaffle : public RequestApi<RequestHostToken, api::Lottery>
{
public:
    Result SendRequest() override { return m_api.DeleteRaffle(GetHostAddress(), GetAccessToken(), raffleName); }

    std::string raffleName;
};

class GetRaffleInfo : public RequestApi<RequestHostToken, api::Lottery>
{
public:
    Result SendRequest() override { return m_api.GetRaffleInfo(GetHostAddress(), GetAccessToken(), raffleName); }

    std::string raffleName;
};

class GrantTicket : public RequestApi<RequestHostToken, api::Lottery>
{
public:
    Result SendRequest() override { return m_api.GrantTicket(GetHostAddress(), GetAccessToken(), raffleName, rule); }

    std::string raffleName;
    // Optional keeps "no rule given" distinct from an empty rule.
    Optional<std::string> rule;
};

class ViewTickets : public RequestApi<RequestHostToken, api::Lottery>
{
public:
    Result SendRequest() override { return m_api.ViewTickets(GetHostAddress(), GetAccessToken(), raffleName); }

    std::string raffleName;
};

class CheckWinners : public RequestApi<RequestHostToken, api::Lottery>
{
public:
    Result SendRequest() override { return m_api.CheckWinners(GetHostAddress(), GetAccessToken(), raffleName); }

    std::string raffleName;
};

class CheckUserWon : public RequestApi<RequestHostToken, api::Lottery>
{
public:
    // No user is passed: the call object gets just the host, the token and the raffle name.
    Result SendRequest() override { return m_api.CheckUserWon(GetHostAddress(), GetAccessToken(), raffleName); }

    std::string raffleName;
};

} // namespace lottery
} // namespace kolvane
