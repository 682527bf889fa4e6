// Answers of the social service's events and of the lottery service through
// their record readers: the input is parsed as JSON and read as an event, a
// tournament, an award, a gift and every lottery record, at the top level and
// element by element when it is an array. No exception may escape; a read
// that fails leaves the members it never reached as they were; an award whose
// rank interval holds fewer than two bounds keeps the missing ones at 0.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/EventRecords.h"
#include "kolvane/LotteryRecords.h"
#include "JsonRecordsInput.h"
#include "webmoor/Json.h"

namespace {

using kolvane::kSuccess;
using kolvane::Result;

const char kMark[] = "\x01mark";
const std::uint32_t kMarkNumber = 0xdeadu;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// A tournament and its leaderboard change only whole: an unset one that is
// still unset was not written.
void ReadEventOnce(const webmoor::Json::Value& value)
{
    kolvane::social::Event event;
    event.tournament.value.type = kMark;
    event.attributes.Add(kMark, webmoor::CustomArgument(kMark));
    const Result read = kolvane::social::ReadEvent(value, event);
    Check(event.tournament.isSet || event.tournament.value.type == kMark);
    Check(read == kSuccess || (event.attributes.Size() == 1 && event.attributes.Contains(kMark)));
}

void ReadTournamentOnce(const webmoor::Json::Value& value)
{
    kolvane::social::TournamentInfo tournament;
    tournament.leaderboard.value.name = kMark;
    kolvane::social::ReadTournamentInfo(value, tournament);
    Check(tournament.leaderboard.isSet || tournament.leaderboard.value.name == kMark);
}

void ReadAwardOnce(const webmoor::Json::Value& value)
{
    kolvane::social::Award award;
    if (kolvane::social::ReadAward(value, award) != kSuccess)
        return;
    static const char kKey[] = "rank_interval";
    const webmoor::Json::Value* interval = value.find(kKey, kKey + sizeof kKey - 1);
    const webmoor::Json::ArrayIndex bounds = interval && interval->isArray() ? interval->size() : 0;
    Check(bounds >= 1 || award.startRank == 0);
    Check(bounds >= 2 || award.endRank == 0);
}

void ReadSocialGiftOnce(const webmoor::Json::Value& value)
{
    kolvane::social::Gift gift;
    gift.value = kMark;
    if (kolvane::social::ReadGift(value, gift) != kSuccess)
        Check(gift.value == kMark);
}

void ReadLotteryOnce(const webmoor::Json::Value& value)
{
    kolvane::lottery::Gift gift;
    gift.value.value = -7;
    if (kolvane::lottery::ReadGift(value, gift) != kSuccess)
        Check(!gift.value.isSet && gift.value.value == -7);

    kolvane::lottery::TicketLimit limit;
    limit.limit = kMark;
    if (kolvane::lottery::ReadTicketLimit(value, limit) != kSuccess)
        Check(limit.limit == kMark);

    kolvane::lottery::Ticket ticket;
    ticket.rule.name = kMark;
    ticket.drawsRemaining = kMarkNumber;
    if (kolvane::lottery::ReadTicket(value, ticket) != kSuccess)
        Check(ticket.drawsRemaining == kMarkNumber);

    kolvane::lottery::PrizeBundle bundle;
    kolvane::lottery::ReadPrizeBundle(value, bundle);
    kolvane::lottery::Winner winner;
    kolvane::lottery::ReadWinner(value, winner);
    kolvane::lottery::TicketRule rule;
    kolvane::lottery::ReadTicketRule(value, rule);
    kolvane::lottery::Raffle raffle;
    kolvane::lottery::ReadRaffle(value, raffle);
}

void ReadAll(const webmoor::Json::Value& value)
{
    ReadEventOnce(value);
    ReadTournamentOnce(value);
    ReadAwardOnce(value);
    ReadSocialGiftOnce(value);
    ReadLotteryOnce(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return ReadJsonRecordsInput(data, size, ReadAll);
}
