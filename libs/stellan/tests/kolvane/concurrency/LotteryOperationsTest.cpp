/*
 * Checks how lottery calls become HTTP requests, first through the service handle and then through
 * the call object beneath it. The fixture gets a service from the client and makes one call to
 * obtain the token, so SetUp has to succeed before the table of rows can expect that token in a
 * request. A row pairs a call with the method, path and parameters it must send, or states that
 * the call is refused. The second test leaves the service out and hands the token and the address
 * to the builder itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kolvane/Services.h"
#include "kolvane/api/Lottery.h"
#include "support/BuilderHarness.h"
#include "support/ServiceOperations.h"
#include "support/WireCase.h"

using namespace kolvane;
using kolvanetest::BuilderHarness;
using kolvanetest::JsonAnswer;
using kolvanetest::Refused;
using kolvanetest::Sent;
using kolvanetest::WireCase;
using kolvanetest::WireRecord;

namespace {

class LotteryOperations : public kolvanetest::ServiceOperations<Lottery>
{
protected:
    void SetUp() override
    {
        ServiceOperations::SetUp();
        m_service = m_client.GetLottery();
        ASSERT_TRUE(m_service.IsInitialized());
        // The first call also brings the lottery's token.
        m_backend.Script("/raffles/weekly", JsonAnswer("{}"));
        // The token is read from a real request, so the script for this path has to be in place
        // before the call.
        m_token = SentToken(m_service, [this] { return m_service.GetRaffleInfo("weekly"); });
        ASSERT_FALSE(m_token.empty());
    }
};

} // namespace

TEST_F(LotteryOperations, RafflesAndTickets)
{
    // Empty texts and a frequency of 0 are still sent as parameters when a raffle is created. A
    // ticket rule differs: an unset Optional leaves the parameter out, while a set but empty one
    // is refused.
    Run({
        Sent("a raffle of empty texts", [this] { return m_service.CreateRaffle("R", "", 0, "", ""); }, "POST",
             "/raffles/R", With({{"next_draw", ""}, {"draw_frequency", "0"}, {"ticket_rules", ""}, {"prizes", ""}})),
        Sent("a raffle", [this] { return m_service.CreateRaffle("big one", "2027-01-01", 7, "[r]", "p&q"); }, "POST",
             "/raffles/big%20one",
             With({{"next_draw", "2027-01-01"}, {"draw_frequency", "7"}, {"ticket_rules", "[r]"}, {"prizes", "p&q"}})),
        Sent("a raffle deleted", [this] { return m_service.DeleteRaffle("R"); }, "POST", "/raffles/R/delete",
             With({})),
        Sent("a raffle shown", [this] { return m_service.GetRaffleInfo("R"); }, "GET", "/raffles/R", With({})),
        Sent("a ticket", [this] { return m_service.GrantTicket("R"); }, "POST", "/raffles/R/tickets/me", With({})),
        Sent("a ticket of no rule", [this] { return m_service.GrantTicket("R", Optional<std::string>()); }, "POST",
             "/raffles/R/tickets/me", With({})),
        Sent("a ticket of a rule", [this] { return m_service.GrantTicket("R", Optional<std::string>("daily")); },
             "POST", "/raffles/R/tickets/me", With({{"rule", "daily"}})),
        Refused("an empty rule", [this] { return m_service.GrantTicket("R", Optional<std::string>("")); }),
        Sent("tickets", [this] { return m_service.ViewTickets("R"); }, "GET", "/raffles/R/tickets/me", With({})),
        Sent("winners", [this] { return m_service.CheckWinners("R"); }, "GET", "/raffles/R/winners", With({})),
        Sent("won", [this] { return m_service.CheckUserWon("R"); }, "GET", "/raffles/R/winners/me", With({})),
        Refused("no raffle", [this] { return m_service.GetRaffleInfo(""); }),
        // Would delete the raffles' parent once the dot segment is removed.
        Refused("the parent of a raffle", [this] { return m_service.DeleteRaffle(".."); }),
    });
    // A default-constructed handle refers to no service, so both calls return kErrorInvalidHandle.
    Lottery empty;
    EXPECT_EQ(kErrorInvalidHandle, empty.GrantTicket("R"));
    EXPECT_EQ(kErrorInvalidHandle, empty.CreateRaffle("R", "", 0, "", ""));
}

// The call object alone: the state check, the ticket builder no request uses
// and the bytes of an encoded name.
TEST(LotteryBuilders, ShortFormAndEncodedBytes)
{
    kolvanetest::ServiceBackend backend;
    // Built with false, the harness still reports ready, but the builder answers
    // kErrorInvalidState.
    BuilderHarness<api::Lottery> idle(backend, false);
    ASSERT_TRUE(idle.IsReady());
    EXPECT_EQ(kErrorInvalidState, idle.GetApi().GrantTicket(idle.Address(), "t", "R"));

    BuilderHarness<api::Lottery> harness(backend);
    ASSERT_TRUE(harness.IsReady());
    api::Lottery& api = harness.GetApi();
    WireRecord sent;
    // The name is encoded here: "a/b c" becomes the one segment a%2Fb%20c. The token is passed
    // already encoded and must not be encoded again, or its % would turn into %25.
    ASSERT_EQ(kSuccess, harness.Run([&] { return api.GrantTicket(harness.Address(), "t%2Fk", "a/b c"); }, sent));
    EXPECT_EQ("POST", sent.method);
    EXPECT_EQ("/raffles/a%2Fb%20c/tickets/me", sent.target);
    // The form without a rule adds nothing beyond the token, hence a single parameter.
    ASSERT_EQ(1u, sent.parameters.size());
    EXPECT_EQ("t%2Fk", sent.parameters[0].rawValue);
    // The count taken before the refused name "." shows that the refusal happens without a
    // request.
    const std::size_t before = backend.Wire().size();
    EXPECT_EQ(kErrorInvalidArgument, api.CheckWinners(harness.Address(), "t", "."));
    EXPECT_EQ(before, backend.Wire().size());
}
