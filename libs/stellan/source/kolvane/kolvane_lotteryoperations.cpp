// The lottery service's operations: each starts its request with copies of
// the call's arguments.
#include "kolvane/LotteryRequests.h"
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"

namespace kolvane {
namespace {

// The operations that name the raffle alone.
template <typename Operation>
Result RunOnRaffle(const Lottery& lottery, const std::string& raffleName)
{
    return RunOperation<Operation>(lottery, [&](Operation& request) { request.raffleName = raffleName; });
}

} // namespace

Result Lottery::CreateRaffle(const std::string& raffleName, const std::string& nextDraw, std::uint32_t drawFrequency,
                             const std::string& ticketRules, const std::string& prizes)
{
    return RunOperation<lottery::CreateRaffle>(*this, [&](lottery::CreateRaffle& request) {
        request.raffleName = raffleName;
        request.nextDraw = nextDraw;
        request.drawFrequency = drawFrequency;
        request.ticketRules = ticketRules;
        request.prizes = prizes;
    });
}

Result Lottery::DeleteRaffle(const std::string& raffleName)
{
    return RunOnRaffle<lottery::DeleteRaffle>(*this, raffleName);
}

Result Lottery::GetRaffleInfo(const std::string& raffleName)
{
    return RunOnRaffle<lottery::GetRaffleInfo>(*this, raffleName);
}

Result Lottery::GrantTicket(const std::string& raffleName) { return GrantTicket(raffleName, {}); }

Result Lottery::GrantTicket(const std::string& raffleName, const Optional<std::string>& rule)
{
    return RunOperation<lottery::GrantTicket>(*this, [&](lottery::GrantTicket& request) {
        request.raffleName = raffleName;
        request.rule = rule;
    });
}

Result Lottery::ViewTickets(const std::string& raffleName)
{
    return RunOnRaffle<lottery::ViewTickets>(*this, raffleName);
}

Result Lottery::CheckWinners(const std::string& raffleName)
{
    return RunOnRaffle<lottery::CheckWinners>(*this, raffleName);
}

Result Lottery::CheckUserWon(const std::string& raffleName)
{
    return RunOnRaffle<lottery::CheckUserWon>(*this, raffleName);
}

} // namespace kolvane
