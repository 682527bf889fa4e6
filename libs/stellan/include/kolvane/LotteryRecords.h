#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kolvane/MemberReaders.h"
#include "kolvane/Optional.h"
#include "kolvane/Result.h"
#include "webmoor/Json.h"

// The records of the lottery service's answers: raffles, their ticket rules
// and prizes, tickets and winners. The readers follow the member readers'
// rules (MemberReaders.h), read members in their record's order and stop at
// the first failure with its code, the members before it keeping their new
// values. Type texts are compared exactly.
namespace kolvane {
namespace lottery {

// "out_of_game" gifts carry a name and a value, "in_game" ones a gifts text.
struct Gift
{
    std::string type;
    Optional<std::string> name;
    Optional<std::string> gifts;
    Optional<std::int32_t> value;
};

struct PrizeBundle
{
    std::uint32_t numWinners = 0;
    std::vector<Gift> prizeBundle;
};

struct Winner
{
    std::string drawTime;
    std::string winner;
    std::vector<Gift> prizeBundle;
};

// "time" limits carry a period and a limit, "total" ones a limit; both texts
// as the service sends them.
struct TicketLimit
{
    std::string type;
    std::string period;
    std::string limit;
};

struct TicketRule
{
    std::string name;
    std::uint32_t numDraws = 0;
    std::vector<TicketLimit> limits;
};

struct Raffle
{
    std::string name;
    std::string nextDraw;
    std::uint32_t drawFrequency = 0;
    std::vector<TicketRule> ticketRules;
    std::vector<PrizeBundle> prizes;
};

struct Ticket
{
    TicketRule rule;
    std::string received;
    std::uint32_t drawsRemaining = 0;
};

// "type", then for "out_of_game" "name" and "value" (optional), for "in_game"
// "gifts" (optional).
Result ReadGift(const webmoor::Json::Value& object, Gift& out);
// "num_winners", "prize_bundle" (a list of gifts).
Result ReadPrizeBundle(const webmoor::Json::Value& object, PrizeBundle& out);
// "draw_time", "winner", "prize_bundle".
Result ReadWinner(const webmoor::Json::Value& object, Winner& out);
// "type", then for "time" "period" and "limit", for "total" "limit".
Result ReadTicketLimit(const webmoor::Json::Value& object, TicketLimit& out);
// "name", "num_draws", "limits" (a list).
Result ReadTicketRule(const webmoor::Json::Value& object, TicketRule& out);
// "name", "next_draw", "draw_frequency", "ticket_rules", "prizes" (lists).
Result ReadRaffle(const webmoor::Json::Value& object, Raffle& out);
// "rule" (a ticket rule, replaced only when it reads whole), "received",
// "draws_remaining".
Result ReadTicket(const webmoor::Json::Value& object, Ticket& out);

} // namespace lottery
} // namespace kolvane
