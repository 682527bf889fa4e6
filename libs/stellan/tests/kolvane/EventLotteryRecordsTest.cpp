#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "kolvane/EventRecords.h"
#include "kolvane/LotteryRecords.h"
#include "support/ParsedJson.h"
#include "webmoor/Json.h"

using namespace kolvane;
using kolvanetest::Parse;

namespace {

const char kOwner[] = R"({"credential":"t:o","name":"Olga","online":true})";
const char kGroup[] =
    R"({"id":"g1","name":"Cup","membership":"open","member_count":2,"owner":{"credential":"t:o","name":"Olga","online":false}})";

// An event object of every fixed member, the tail (members after them)
// included.
std::string EventText(const std::string& tail)
{
    return std::string(R"({"id":"e1","name":"Cup","category":"c","start_date":"s","end_date":"e","owner":)") +
           kOwner + R"(,"status":"started","attendees":)" + kGroup + tail + "}";
}

social::TournamentInfo MarkedTournament()
{
    social::TournamentInfo tournament;
    tournament.type = "old";
    tournament.awards.resize(2);
    return tournament;
}

} // namespace

TEST(EventRecords, EventsReadTheirMembersThenEveryOtherAsAnAttribute)
{
    social::Event event;
    event.attributes.Add("level", webmoor::CustomArgument("stale"));
    ASSERT_EQ(kSuccess,
              social::ReadEvent(Parse(EventText(R"(,"description":null,"level":3,"big":4294967295,"ok":true,)"
                                                R"("tag":"x","map":{"k":[1]},"gone":null,)"
                                                R"("tournament":{"type":"award_by_rank","awards":[]}})")),
                                event));
    EXPECT_EQ("e1", event.id);
    EXPECT_EQ("e", event.endDate);
    EXPECT_FALSE(event.description.isSet);
    EXPECT_EQ("started", event.status.value);
    EXPECT_EQ("Olga", event.owner.name);
    EXPECT_EQ("g1", event.attendees.id);
    ASSERT_TRUE(event.tournament.isSet);
    EXPECT_EQ("award_by_rank", event.tournament.value.type);
    EXPECT_FALSE(event.tournament.value.leaderboard.isSet);
    EXPECT_TRUE(event.tournament.value.awards.empty());
    // A value read again replaces the one held; a null member adds nothing.
    struct Attribute
    {
        const char* name;
        const char* text;
        std::uint32_t kind;
    };
    const Attribute expected[] = {
        {"big", "4294967295", webmoor::CustomArgument::kUInt}, {"level", "3", webmoor::CustomArgument::kInt},
        // The library's compact writer ends its text with a line feed.
        {"map", "{\"k\":[1]}\n", webmoor::CustomArgument::kJson}, {"ok", "true", webmoor::CustomArgument::kBool},
        {"tag", "x", webmoor::CustomArgument::kString},
    };
    ASSERT_EQ(std::size(expected), event.attributes.Size());
    for (const Attribute& a : expected) {
        SCOPED_TRACE(a.name);
        ASSERT_TRUE(event.attributes.Contains(a.name));
        EXPECT_EQ(a.text, event.attributes[a.name].GetText());
        EXPECT_EQ(a.kind, event.attributes[a.name].GetType());
    }

    // A null tournament leaves the one held alone.
    social::Event kept;
    kept.tournament.Set(MarkedTournament());
    ASSERT_EQ(kSuccess, social::ReadEvent(Parse(EventText(R"(,"tournament":null)")), kept));
    EXPECT_EQ("old", kept.tournament.value.type);
}

TEST(EventRecords, AFailingEventMemberStopsTheReadAndKeepsWhatFollows)
{
    struct Case
    {
        const char* name;
        std::string json;
        Result expected;
    };
    const std::string noAttendees = std::string(R"({"id":"e1","name":"Cup","category":"c","start_date":"s",)") +
                                    R"("end_date":"e","owner":)" + kOwner + "}";
    const Case cases[] = {
        {"no attendees", noAttendees, kErrorInvalidArgument},
        {"null attendees", EventText("").replace(EventText("").find(R"("attendees":)") + 12, std::string(kGroup).size(),
                                                 "null"),
         kErrorInvalidState},
        {"a tournament that is no object", EventText(R"(,"tournament":5)"), kErrorInvalidState},
        {"an award without gifts", EventText(R"(,"tournament":{"type":"t","awards":[{"rank_interval":[1,2]}]})"),
         kErrorInvalidArgument},
        {"a status of another type", EventText("").replace(EventText("").find(R"("started")"), 9, "1"),
         kErrorInvalidArgument},
        {"no object", "[]", kErrorInvalidState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        social::Event event;
        event.attendees.id = "kept";
        event.tournament.Set(MarkedTournament());
        event.attributes.Add("x", webmoor::CustomArgument("kept"));
        EXPECT_EQ(c.expected, social::ReadEvent(Parse(c.json), event));
        EXPECT_EQ("old", event.tournament.value.type);
        EXPECT_EQ(2u, event.tournament.value.awards.size());
        EXPECT_EQ("kept", event.attributes["x"].GetText());
        EXPECT_EQ(1u, event.attributes.Size());
    }
    // The members before the failure keep their new values.
    social::Event partial;
    partial.attendees.id = "kept";
    EXPECT_EQ(kErrorInvalidArgument, social::ReadEvent(Parse(noAttendees), partial));
    EXPECT_EQ("Olga", partial.owner.name);
    EXPECT_EQ("kept", partial.attendees.id);
}

TEST(EventRecords, TournamentsAwardsAndGifts)
{
    social::TournamentInfo tournament;
    EXPECT_EQ(kErrorInvalidArgument,
              social::ReadTournamentInfo(Parse(R"({"type":"t","leaderboard":{"name":"lb","order":"desc"}})"),
                                         tournament));
    EXPECT_EQ("t", tournament.type);
    ASSERT_TRUE(tournament.leaderboard.isSet);
    EXPECT_EQ("desc", tournament.leaderboard.value.order);

    // A leaderboard that does not read whole leaves the one held.
    EXPECT_EQ(kErrorInvalidArgument,
              social::ReadTournamentInfo(Parse(R"({"type":"t","leaderboard":{"name":"x"},"awards":[]})"), tournament));
    EXPECT_EQ("lb", tournament.leaderboard.value.name);

    social::TournamentInfo read;
    ASSERT_EQ(kSuccess, social::ReadTournamentInfo(
                            Parse(R"({"type":"award_by_rank","awards":[)"
                                  R"({"gifts":[{"name":"gold","value":"1"}],"rank_interval":[1,3]},)"
                                  R"({"gifts":{"b":{"name":"b","value":"2"},"a":{"name":"a","value":"3"}},"rank_interval":[7]},)"
                                  R"({"gifts":"none","rank_interval":null}]})"),
                            read));
    EXPECT_FALSE(read.leaderboard.isSet);
    ASSERT_EQ(3u, read.awards.size());
    EXPECT_EQ("gold", read.awards[0].gifts[0].name);
    EXPECT_EQ(1u, read.awards[0].startRank);
    EXPECT_EQ(3u, read.awards[0].endRank);
    // An object's member values are the elements; a short interval leaves the
    // missing bounds at 0.
    ASSERT_EQ(2u, read.awards[1].gifts.size());
    EXPECT_EQ("a", read.awards[1].gifts[0].name);
    EXPECT_EQ(7u, read.awards[1].startRank);
    EXPECT_EQ(0u, read.awards[1].endRank);
    EXPECT_TRUE(read.awards[2].gifts.empty());
    EXPECT_EQ(0u, read.awards[2].startRank);

    struct Case
    {
        const char* json;
        Result expected;
        std::uint32_t start;
        std::uint32_t end;
        std::size_t gifts;
    };
    const Case awards[] = {
        {R"({"gifts":[],"rank_interval":[1,2,3]})", kErrorInvalidArgument, 9, 9, 0},
        {R"({"gifts":[],"rank_interval":[-1,5]})", kSuccess, 4294967295u, 5, 0},
        {R"({"gifts":[],"rank_interval":[4,null]})", kErrorInvalidState, 4, 9, 0},
        {R"({"gifts":[],"rank_interval":["1"]})", kErrorInvalidArgument, 9, 9, 0},
        {R"({"gifts":[],"rank_interval":{"a":1}})", kErrorInvalidArgument, 9, 9, 0},
        {R"({"gifts":[]})", kErrorInvalidArgument, 9, 9, 0},
        {R"({"gifts":[{"name":"a","value":"1"},null,{"name":"b","value":"2"}],"rank_interval":[1,2]})",
         kErrorInvalidState, 9, 9, 1},
        {R"({"gifts":[{"name":"a","value":"1"},{"name":"b","value":2}]})", kErrorInvalidArgument, 9, 9, 1},
        {R"({"gifts":null,"rank_interval":[]})", kSuccess, 9, 9, 0},
    };
    for (const Case& c : awards) {
        SCOPED_TRACE(c.json);
        social::Award award;
        award.startRank = 9;
        award.endRank = 9;
        EXPECT_EQ(c.expected, social::ReadAward(Parse(c.json), award));
        EXPECT_EQ(c.start, award.startRank);
        EXPECT_EQ(c.end, award.endRank);
        EXPECT_EQ(c.gifts, award.gifts.size());
    }

    // An award that fails inside a list is not appended; those before it stay.
    social::TournamentInfo failing;
    EXPECT_EQ(kErrorInvalidState,
              social::ReadTournamentInfo(Parse(R"({"type":"t","awards":[{"gifts":[],"rank_interval":[1,1]},)"
                                               R"({"gifts":[null],"rank_interval":[2,2]}]})"),
                                         failing));
    ASSERT_EQ(1u, failing.awards.size());
    EXPECT_EQ(1u, failing.awards[0].startRank);
    EXPECT_EQ(kErrorInvalidState,
              social::ReadTournamentInfo(Parse(R"({"type":"t","awards":[null]})"), failing));
    EXPECT_TRUE(failing.awards.empty());
}

TEST(LotteryRecords, GiftsAndLimitsReadWhatTheirTypeCarries)
{
    struct GiftCase
    {
        const char* json;
        Result expected;
        bool name;
        bool gifts;
        bool value;
    };
    const GiftCase gifts[] = {
        {R"({"type":"in_game","name":"n"})", kSuccess, false, false, false},
        {R"({"type":"in_game","gifts":"g","name":"n","value":1})", kSuccess, false, true, false},
        {R"({"type":"out_of_game","name":"n","value":-5,"gifts":"g"})", kSuccess, true, false, true},
        {R"({"type":"out_of_game"})", kSuccess, false, false, false},
        {R"({"type":"Out_Of_Game","name":"n","value":1})", kSuccess, false, false, false},
        {R"({"type":"out_of_game","name":"n","value":"1"})", kErrorInvalidArgument, true, false, false},
        {R"({"type":"in_game","gifts":3})", kErrorInvalidArgument, false, false, false},
        {R"({"type":null})", kErrorInvalidState, false, false, false},
        {"null", kErrorInvalidState, false, false, false},
    };
    for (const GiftCase& c : gifts) {
        SCOPED_TRACE(c.json);
        lottery::Gift gift;
        EXPECT_EQ(c.expected, lottery::ReadGift(Parse(c.json), gift));
        EXPECT_EQ(c.name, gift.name.isSet);
        EXPECT_EQ(c.gifts, gift.gifts.isSet);
        EXPECT_EQ(c.value, gift.value.isSet);
    }
    lottery::Gift outOfGame;
    ASSERT_EQ(kSuccess, lottery::ReadGift(Parse(R"({"type":"out_of_game","name":"cap","value":-5})"), outOfGame));
    EXPECT_EQ("cap", outOfGame.name.value);
    EXPECT_EQ(-5, outOfGame.value.value);

    struct LimitCase
    {
        const char* json;
        Result expected;
        const char* type;
        const char* period;
        const char* limit;
    };
    const LimitCase limits[] = {
        {R"({"type":"time","period":"day","limit":"3"})", kSuccess, "time", "day", "3"},
        {R"({"type":"time","limit":"3"})", kErrorInvalidArgument, "time", "", ""},
        {R"({"type":"total","period":"day","limit":"5"})", kSuccess, "total", "", "5"},
        {R"({"type":"total","limit":5})", kErrorInvalidArgument, "total", "", ""},
        {R"({"type":"other","limit":5})", kSuccess, "other", "", ""},
    };
    for (const LimitCase& c : limits) {
        SCOPED_TRACE(c.json);
        lottery::TicketLimit limit;
        EXPECT_EQ(c.expected, lottery::ReadTicketLimit(Parse(c.json), limit));
        EXPECT_EQ(c.type, limit.type);
        EXPECT_EQ(c.period, limit.period);
        EXPECT_EQ(c.limit, limit.limit);
    }
}

TEST(LotteryRecords, RafflesTicketsAndWinners)
{
    const std::string rule = R"({"name":"daily","num_draws":2,"limits":[{"type":"total","limit":"1"}]})";
    lottery::Raffle raffle;
    ASSERT_EQ(kSuccess, lottery::ReadRaffle(Parse(R"({"name":"R","next_draw":"n","draw_frequency":7,"ticket_rules":[)" +
                                                  rule + R"(],"prizes":[{"num_winners":3,"prize_bundle":[)"
                                                         R"({"type":"in_game","gifts":"g"}]}]})"),
                                            raffle));
    EXPECT_EQ(7u, raffle.drawFrequency);
    ASSERT_EQ(1u, raffle.ticketRules.size());
    EXPECT_EQ(2u, raffle.ticketRules[0].numDraws);
    EXPECT_EQ("1", raffle.ticketRules[0].limits[0].limit);
    ASSERT_EQ(1u, raffle.prizes.size());
    EXPECT_EQ(3u, raffle.prizes[0].numWinners);
    EXPECT_EQ("g", raffle.prizes[0].prizeBundle[0].gifts.value);

    lottery::Raffle empty;
    ASSERT_EQ(kSuccess, lottery::ReadRaffle(Parse(R"({"name":"R","next_draw":"n","draw_frequency":0,)"
                                                  R"("ticket_rules":null,"prizes":[]})"),
                                            empty));
    EXPECT_TRUE(empty.ticketRules.empty());
    EXPECT_TRUE(empty.prizes.empty());

    // The second rule fails: the first stays, the prizes are not read.
    lottery::Raffle failing;
    failing.prizes.resize(1);
    EXPECT_EQ(kErrorInvalidArgument,
              lottery::ReadRaffle(Parse(R"({"name":"R","next_draw":"n","draw_frequency":1,"ticket_rules":[)" + rule +
                                        R"(,{"name":"x","limits":[]}],"prizes":[]})"),
                                  failing));
    ASSERT_EQ(1u, failing.ticketRules.size());
    EXPECT_EQ("daily", failing.ticketRules[0].name);
    EXPECT_EQ(1u, failing.prizes.size());
    EXPECT_EQ(kErrorInvalidArgument,
              lottery::ReadRaffle(Parse(R"({"name":"R","next_draw":"n","draw_frequency":"1"})"), failing));

    lottery::Ticket ticket;
    ASSERT_EQ(kSuccess,
              lottery::ReadTicket(Parse(R"({"rule":)" + rule + R"(,"received":"r","draws_remaining":-1})"), ticket));
    EXPECT_EQ("daily", ticket.rule.name);
    EXPECT_EQ(4294967295u, ticket.drawsRemaining);
    lottery::Ticket nullRule;
    nullRule.rule.name = "kept";
    EXPECT_EQ(kErrorInvalidState,
              lottery::ReadTicket(Parse(R"({"rule":null,"received":"r","draws_remaining":1})"), nullRule));
    EXPECT_EQ(kErrorInvalidArgument,
              lottery::ReadTicket(Parse(R"({"rule":{"name":"x"},"received":"r","draws_remaining":1})"), nullRule));
    EXPECT_EQ("kept", nullRule.rule.name);

    lottery::Winner winner;
    ASSERT_EQ(kSuccess, lottery::ReadWinner(Parse(R"({"draw_time":"d","winner":"t:w","prize_bundle":[)"
                                                  R"({"type":"out_of_game","name":"cap","value":1}]})"),
                                            winner));
    EXPECT_EQ("t:w", winner.winner);
    ASSERT_EQ(1u, winner.prizeBundle.size());
    EXPECT_EQ(kErrorInvalidState,
              lottery::ReadWinner(Parse(R"({"draw_time":"d","winner":"w","prize_bundle":[null]})"), winner));
    EXPECT_TRUE(winner.prizeBundle.empty());
    EXPECT_EQ(kErrorInvalidArgument, lottery::ReadWinner(Parse(R"({"draw_time":"d","winner":"w"})"), winner));
}
