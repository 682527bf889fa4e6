// Readers of the lottery service's records.
#include "kolvane/LotteryRecords.h"

namespace kolvane {
namespace lottery {

Result ReadGift(const webmoor::Json::Value& object, Gift& out)
{
    Result result = ReadStringMember(object, {"type", &out.type});
    if (result != kSuccess)
        return result;
    if (out.type == "out_of_game") {
        result = ReadOptionalStringMember(object, {"name", &out.name});
        if (result == kSuccess)
            result = ReadOptionalIntMember(object, {"value", &out.value});
    } else if (out.type == "in_game") {
        result = ReadOptionalStringMember(object, {"gifts", &out.gifts});
    }
    return result;
}

Result ReadPrizeBundle(const webmoor::Json::Value& object, PrizeBundle& out)
{
    Result result = ReadUIntMember(object, {"num_winners", &out.numWinners});
    if (result == kSuccess)
        result = ReadRecordListMember(object, MemberBinding<std::vector<Gift>>{"prize_bundle", &out.prizeBundle},
                                      ReadGift);
    return result;
}

Result ReadWinner(const webmoor::Json::Value& object, Winner& out)
{
    Result result = ReadStringMember(object, {"draw_time", &out.drawTime});
    if (result == kSuccess)
        result = ReadStringMember(object, {"winner", &out.winner});
    if (result == kSuccess)
        result = ReadRecordListMember(object, MemberBinding<std::vector<Gift>>{"prize_bundle", &out.prizeBundle},
                                      ReadGift);
    return result;
}

Result ReadTicketLimit(const webmoor::Json::Value& object, TicketLimit& out)
{
    Result result = ReadStringMember(object, {"type", &out.type});
    if (result == kSuccess && out.type == "time")
        result = ReadStringMember(object, {"period", &out.period});
    if (result == kSuccess && (out.type == "time" || out.type == "total"))
        result = ReadStringMember(object, {"limit", &out.limit});
    return result;
}

Result ReadTicketRule(const webmoor::Json::Value& object, TicketRule& out)
{
    Result result = ReadStringMember(object, {"name", &out.name});
    if (result == kSuccess)
        result = ReadUIntMember(object, {"num_draws", &out.numDraws});
    if (result == kSuccess)
        result = ReadRecordListMember(object, MemberBinding<std::vector<TicketLimit>>{"limits", &out.limits},
                                      ReadTicketLimit);
    return result;
}

Result ReadRaffle(const webmoor::Json::Value& object, Raffle& out)
{
    Result result = ReadStringMember(object, {"name", &out.name});
    if (result == kSuccess)
        result = ReadStringMember(object, {"next_draw", &out.nextDraw});
    if (result == kSuccess)
        result = ReadUIntMember(object, {"draw_frequency", &out.drawFrequency});
    if (result == kSuccess)
        result = ReadRecordListMember(
            object, MemberBinding<std::vector<TicketRule>>{"ticket_rules", &out.ticketRules}, ReadTicketRule);
    if (result == kSuccess)
        result = ReadRecordListMember(object, MemberBinding<std::vector<PrizeBundle>>{"prizes", &out.prizes},
                                      ReadPrizeBundle);
    return result;
}

Result ReadTicket(const webmoor::Json::Value& object, Ticket& out)
{
    Result result = ReadRecordMember(object, MemberBinding<TicketRule>{"rule", &out.rule}, ReadTicketRule);
    if (result == kSuccess)
        result = ReadStringMember(object, {"received", &out.received});
    if (result == kSuccess)
        result = ReadUIntMember(object, {"draws_remaining", &out.drawsRemaining});
    return result;
}

} // namespace lottery
} // namespace kolvane
