/*
 * Drives the lobby's room searches from start to follow-up without a network. FindRoom,
 * FindRoomForTeam, ListRooms or an announcement from the team's owner starts a search, which stays
 * pending until ApplySearchAnswer supplies the text of an answer. The outcome is then read from
 * the room list or from the requests queued on the link, through Sent and Target. Replies to those
 * requests are fed back with Dispatch, which can queue the next one. The queue is not emptied
 * between steps, so the indexes keep counting up within a test.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "kolvane/RoomCore.h"
#include "kolvane/RoomSearch.h"
#include "kolvane/UserCore.h"
#include "support/RoomJsonBuilder.h"
#include "webmoor/Json.h"

using namespace kolvane;
using kolvanetest::RoomJsonBuilder;

namespace {

class LobbySearch : public kolvanetest::LobbyFixture
{
protected:
    static RoomFilter Named(const std::string& name)
    {
        RoomFilter filter;
        filter.name.Set({name});
        return filter;
    }
    // An answer listing rooms r<n> on lobby<n>:700<n>.
    static std::string Answer(std::initializer_list<int> rooms)
    {
        Json::Value answer(Json::arrayValue);
        // The number ties id, server, port and owner together, so a request shows which result was
        // chosen: 3 gives r3 on lobby3:7003, owned by o3.
        for (int n : rooms) {
            const std::string id = std::to_string(n);
            answer.append(RoomJsonBuilder("r" + id).Server("lobby" + id, 7000 + n).Owner("o" + id).Value());
        }
        return webmoor::WriteJson(answer);
    }
    // The current room r1 on lobby1:7001 as a team room, published, with the
    // local player as "local".
    void TeamRoom(const std::string& local, const std::string& owner, std::initializer_list<const char*> members)
    {
        // A failed ASSERT in here leaves only this helper; the calling test runs on with a
        // half-prepared room.
        LogIn();
        ASSERT_EQ(kSuccess, lobby.GetLocalUser()->UpdateFromJson(webmoor::ParseJson(
                                "{\"credential\":\"" + local + "\"}")));
        RoomJsonBuilder builder("r1");
        builder.Server("lobby1", 7001).Owner(owner).Set("is_team_room", "true");
        // The order matters: the first member takes the highest slot, so reservation codes come
        // out reversed. Adding x:abc and then x:bob gives x:bob, x:abc.
        for (const char* member : members)
            builder.Member(member);
        ASSERT_EQ(kSuccess, room->UpdateFromJson(builder.Value()));
        bool changed = false;
        // Publishes the members just read. Which slots count for the team depends on the published
        // state, not on the latest description alone.
        room->CommitChanges(changed);
        ASSERT_TRUE(room->IsTeamRoom());
    }
    std::string Codes(bool includeLocal) const
    {
        Json::Value codes(Json::arrayValue);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(kSuccess, lobby.BuildTeamReservationCodes(codes, includeLocal));
        return webmoor::WriteJson(codes);
    }
};

TEST_F(LobbySearch, FiltersAreTriedFromTheLastBeforeARoomIsCreated)
{
    LogIn();
    RoomSearchPlan plan;
    plan.settings.createIfNotFound = true;
    plan.settings.name.Set("mine");
    plan.settings.capacity.Set(4);
    // An empty array here must not show up in the create request, whose expected text below has no
    // reservation_codes.
    plan.settings.reservation_codes = Json::Value(Json::arrayValue);
    plan.filters.Set({Named("A"), Named("B"), Named("C")});
    ASSERT_EQ(kSuccess, lobby.FindRoom(plan));
    std::string tried;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(lobby.IsSearchPending());
        EXPECT_EQ(RoomSettings::kJoinRandom, lobby.GetRunningSearch().settings.searchMode);
        tried += lobby.GetRunningSearch().filter.value.name.value.at(0);
        // Searches do not pass through the link's queue, so it stays empty until the last filter
        // has found nothing.
        EXPECT_EQ(0u, lobby.GetRequestCount());
        // The second answer, for filter B, is not JSON. It counts as a search without rooms: the
        // call succeeds and A is tried next.
        ASSERT_EQ(kSuccess, lobby.ApplySearchAnswer(i == 1 ? "not json" : "[]"));
    }
    EXPECT_EQ("CBA", tried);
    EXPECT_FALSE(lobby.IsSearchPending());
    ASSERT_EQ(1u, lobby.GetRequestCount());
    EXPECT_EQ("{\"action\":\"create room\",\"capacity\":4,\"name\":\"mine\"}\n", Sent(0));
    // No target is set on a create request, since there is no room yet whose server it could name.
    EXPECT_EQ("-", Target(0));

    // A set but empty list searches once, with a new filter; without
    // createIfNotFound nothing follows.
    RoomSearchPlan empty;
    empty.filters.Set({});
    ASSERT_EQ(kSuccess, lobby.FindRoom(empty));
    ASSERT_TRUE(lobby.IsSearchPending());
    EXPECT_TRUE(lobby.GetRunningSearch().filter.isSet);
    EXPECT_FALSE(lobby.GetRunningSearch().filter.value.name.isSet);
    ASSERT_EQ(kSuccess, lobby.ApplySearchAnswer("[]"));
    EXPECT_FALSE(lobby.IsSearchPending());
    EXPECT_EQ(1u, lobby.GetRequestCount());
}

TEST_F(LobbySearch, OneSearchAtATimeAndAFailedSearchEndsSilently)
{
    LogIn();
    RoomSearchPlan plan;
    plan.settings.createIfNotFound = true;
    plan.filters.Set({Named("A"), Named("B")});
    ASSERT_EQ(kSuccess, lobby.FindRoom(plan));
    ASSERT_TRUE(lobby.IsSearchPending());
    RoomSearchPlan other;
    other.filters.Set({Named("X")});
    EXPECT_EQ(kErrorInvalidState, lobby.FindRoom(other));
    EXPECT_EQ(kErrorInvalidState, lobby.ListRooms(Optional<RoomFilter>()));
    // The refused calls must leave the running search as it was. B, the last filter, has been
    // taken off the stored plan, so only A remains there.
    EXPECT_EQ("B", lobby.GetRunningSearch().filter.value.name.value.at(0));
    EXPECT_EQ(1u, lobby.GetStoredPlan().filters.value.size());

    // The request never answered: no next filter, no room created, no list.
    EXPECT_EQ(kErrorOperationFailed, lobby.ProcessSearchResult());
    // A was still waiting and createIfNotFound was set, yet neither is used: a failure ends the
    // whole plan, unlike an answer without rooms.
    EXPECT_FALSE(lobby.IsSearchPending());
    EXPECT_EQ(0u, lobby.GetRequestCount());
    EXPECT_TRUE(lobby.GetRoomList().empty());
    EXPECT_FALSE(lobby.HasError()) << "the lobby's link is not failed by a search";

    // A failed search leaves the lobby free, so the same plan can be started again and then
    // cancelled.
    ASSERT_EQ(kSuccess, lobby.FindRoom(plan));
    ASSERT_TRUE(lobby.IsSearchPending());
    EXPECT_EQ(kSuccess, lobby.CancelFindRoom());
    EXPECT_FALSE(lobby.IsSearchPending());
}

TEST_F(LobbySearch, ARandomResultIsJoinedWithTheReservationCode)
{
    LogIn();
    EnterRoom1(true);
    std::size_t askedFor = 0;
    // The picker answers 7 although only three rooms are offered. The lobby has to bring this into
    // range: 7 modulo 3 is 1, and index 1 of r2, r3, r4 is r3.
    lobby.SetRoomPicker([&](std::size_t count) {
        askedFor = count;
        return std::size_t{7};
    });
    RoomSearchPlan plan;
    plan.settings.reservation_code.Set("code9");
    ASSERT_EQ(kSuccess, lobby.FindRoom(plan));
    ASSERT_EQ(kSuccess, lobby.ApplySearchAnswer(Answer({2, 3, 4})));
    EXPECT_EQ(3u, askedFor);
    ASSERT_EQ(1u, lobby.GetRequestCount());
    EXPECT_EQ("{\"action\":\"join room\",\"reservation_code\":\"code9\",\"room_id\":\"r3\"}\n", Sent(0));
    // The join goes to the server of the room found, not to lobby1, where the current room lives.
    EXPECT_EQ("lobby3:7003", Target(0));
    EXPECT_EQ("r3", lobby.GetTargetRoomId());
}

TEST_F(LobbySearch, AListingIsKeptAndPublishedWhenAsked)
{
    LogIn();
    // Starts as true so that the first check proves HaveRoomsChanged wrote false.
    bool changed = true;
    ASSERT_EQ(kSuccess, lobby.ListRooms(Optional<RoomFilter>()));
    ASSERT_TRUE(lobby.IsSearchPending());
    EXPECT_EQ(kSuccess, lobby.HaveRoomsChanged(changed));
    EXPECT_FALSE(changed) << "nothing is published while a search runs";
    ASSERT_EQ(kSuccess, lobby.ApplySearchAnswer(Answer({2, 3})));
    ASSERT_EQ(2u, lobby.GetRoomList().size());
    // Valid only as long as its listing is kept: once a later answer replaces the list, Update
    // deletes these cores.
    RoomCore* first = lobby.GetRoomList()[0];
    std::string id;
    first->GetLiveRoomId(id);
    EXPECT_EQ("r2", id);
    EXPECT_EQ(kSuccess, lobby.HaveRoomsChanged(changed));
    EXPECT_TRUE(changed);
    // Asking clears the flag, so a second call without a new answer reports no change.
    EXPECT_EQ(kSuccess, lobby.HaveRoomsChanged(changed));
    EXPECT_FALSE(changed);

    // An answer beyond the bound keeps its first rooms only.
    ASSERT_EQ(kSuccess, lobby.ListRooms(Optional<RoomFilter>()));
    std::string large = "[";
    for (int n = 0; n < 5000; ++n)
        large += (n ? "," : "") + RoomJsonBuilder("big" + std::to_string(n)).Text();
    large += "]";
    ASSERT_EQ(kSuccess, lobby.ApplySearchAnswer(large));
    // Of big0 to big4999 the first 1024 are kept, which makes big1023 the last.
    ASSERT_EQ(webmoor::kMaxSearchRooms, lobby.GetRoomList().size());
    lobby.GetRoomList().back()->GetLiveRoomId(id);
    EXPECT_EQ("big1023", id);
    lobby.SetState(TCPBase::kIdle);
    lobby.Update();
    // The 1 is the current room, which belongs to no listing.
    EXPECT_EQ(1u + webmoor::kMaxSearchRooms, lobby.GetRoomManager().GetCoreCount())
        << "the replaced listing is gone, the current one kept";
}

TEST_F(LobbySearch, ResultsThatAreNotKeptAreDeletedByTheNextUpdate)
{
    lobby.SetState(TCPBase::kIdle);
    // Counted before the first search, so that the rounds below can be held against it: 100
    // answers of three rooms would leave 300 extra cores if Update did not delete them.
    const std::size_t rooms = lobby.GetRoomManager().GetCoreCount();
    const std::size_t users = lobby.GetUserManager().GetCoreCount();
    Json::Value unreachable(Json::arrayValue);
    for (int n = 0; n < 3; ++n)
        unreachable.append(RoomJsonBuilder("u" + std::to_string(n)).Server("evil.test/x", 80).Owner("o").Value());
    const std::string answer = webmoor::WriteJson(unreachable);
    for (int i = 0; i < 100; ++i) {
        // The link is idle here, so this also shows that a search can start without being logged
        // in.
        ASSERT_EQ(kSuccess, lobby.FindRoom(RoomSearchPlan()));
        ASSERT_TRUE(lobby.IsSearchPending());
        // Every result names an address that is refused, so none is joined.
        EXPECT_EQ(kErrorInvalidArgument, lobby.ApplySearchAnswer(answer));
        lobby.Update();
    }
    EXPECT_EQ(rooms, lobby.GetRoomManager().GetCoreCount());
    EXPECT_EQ(users, lobby.GetUserManager().GetCoreCount());
    EXPECT_EQ(0u, lobby.GetRequestCount());
}

TEST_F(LobbySearch, TheOwnerReservesSeatsAndTellsTheTeamToFollow)
{
    TeamRoom("x:abc", "x:abc", {"x:abc", "x:bob", "x:cat"});
    // Newcomers take the highest free slot: x:cat, x:bob, x:abc. x:bob's slot
    // empties in the latest description; it stays counted until published.
    ASSERT_EQ(kSuccess, room->UpdateFromJson(RoomJsonBuilder("r1")
                                                 .Server("lobby1", 7001)
                                                 .Owner("x:abc")
                                                 .Set("is_team_room", "true")
                                                 .Member("x:abc")
                                                 .Member("x:cat")
                                                 .Value()));

    RoomSearchPlan plan;
    plan.filters.Set({Named("A")});
    ASSERT_EQ(kSuccess, lobby.FindRoomForTeam(plan));
    ASSERT_TRUE(lobby.IsSearchPending());
    EXPECT_EQ(RoomSettings::kMoveTeam, lobby.GetRunningSearch().settings.searchMode);
    // The plan's filter did not ask for free slots; the lobby fills in the team's size. All three
    // published slots count, x:bob's emptied one included.
    EXPECT_EQ(3, lobby.GetRunningSearch().filter.value.available_slots.value);
    ASSERT_EQ(kSuccess, lobby.ApplySearchAnswer(Answer({2})));
    ASSERT_EQ(1u, lobby.GetRequestCount());
    // The slot x:bob left still gets a seat but has no credential to give, hence the empty code
    // between the other two.
    EXPECT_EQ("{\"action\":\"reserve\",\"reservation_codes\":[\"x:cat\",\"\",\"x:abc\"],\"room_id\":\"r2\"}\n",
              Sent(0));
    EXPECT_EQ("lobby2:7002", Target(0));

    // The seats are in another room: the members are told where to go.
    ASSERT_EQ(kSuccess, Dispatch(R"({"action":"reserve","success":true})"));
    // This goes to the team room r1, which the members are still in, and names r2 as the place to
    // follow to.
    EXPECT_EQ("{\"JoinRoomAsTeam\":\"r2\",\"action\":\"update room\",\"room_id\":\"r1\"}\n", Sent(1));
    EXPECT_EQ("lobby1:7001", Target(1));

    // Once published, the emptied slot no longer counts; a member behind it
    // still does.
    bool changed = false;
    room->CommitChanges(changed);
    EXPECT_EQ("[\"x:cat\",\"x:abc\"]\n", Codes(true));
    // Without the local player, x:abc, only x:cat is left.
    EXPECT_EQ("[\"x:cat\"]\n", Codes(false));

    // Seats reserved in its own room: the owner only refreshes it.
    ASSERT_EQ(kSuccess, lobby.JoinRoomAsTeam(room, Optional<std::string>()));
    EXPECT_EQ("lobby1:7001", Target(2));
    ASSERT_EQ(kSuccess, Dispatch(R"({"action":"reserve","success":true})"));
    EXPECT_EQ("{\"action\":\"get room info\",\"room_id\":\"r1\"}\n", Sent(3));
}

TEST_F(LobbySearch, AnOwnerWithoutResultsCreatesTheTargetAndMovesTheTeamThere)
{
    TeamRoom("x:abc", "x:abc", {"x:abc", "x:bob"});
    RoomSearchPlan plan;
    plan.settings.createIfNotFound = true;
    plan.settings.capacity.Set(8);
    ASSERT_EQ(kSuccess, lobby.FindRoomForTeam(plan));
    ASSERT_EQ(kSuccess, lobby.ApplySearchAnswer("[]"));
    ASSERT_EQ(1u, lobby.GetRequestCount());
    // The create request leaves out the owner's own code; x:abc appears only in the reserve
    // request that follows the reply.
    EXPECT_EQ("{\"action\":\"create room\",\"capacity\":8,\"reservation_codes\":[\"x:bob\"]}\n", Sent(0));

    // The created room receives the team; the team room stays current.
    const std::size_t rooms = lobby.GetRoomManager().GetCoreCount();
    ASSERT_EQ(kSuccess, Dispatch(RoomJsonBuilder("r5")
                                     .Server("lobby5", 7005)
                                     .Owner("x:abc")
                                     .Set("action", "create room")
                                     .Set("success", true)
                                     .Text()));
    // The reply makes a new core for r5 and does not overwrite the current room, as the team must
    // still be told through r1.
    EXPECT_EQ(rooms + 1, lobby.GetRoomManager().GetCoreCount());
    EXPECT_EQ(room, lobby.GetCurrentRoom());
    std::string id;
    room->GetLiveRoomId(id);
    EXPECT_EQ("r1", id);
    EXPECT_EQ("{\"action\":\"reserve\",\"reservation_codes\":[\"x:bob\",\"x:abc\"],\"room_id\":\"r5\"}\n", Sent(1));
    EXPECT_EQ("lobby5:7005", Target(1));
    EXPECT_EQ("r5", lobby.GetTargetRoomId());

    // Only the owner of a team room moves it.
    lobby.GetLocalUser()->UpdateFromJson(webmoor::ParseJson(R"({"credential":"x:bob"})"));
    // The local player is now x:bob while the room still belongs to x:abc.
    EXPECT_EQ(kErrorInvalidState, lobby.FindRoomForTeam(plan));
    room->SetTeamRoom(false);
    // x:bob is still not the owner, yet the code differs: whether the room is a team room is
    // checked before who owns it.
    EXPECT_EQ(kErrorNotAvailable, lobby.FindRoomForTeam(plan));
    EXPECT_FALSE(lobby.IsSearchPending());
}

TEST_F(LobbySearch, AMemberFollowsTheAnnouncedRoomWithItsOwnCredential)
{
    TeamRoom("x:bob", "x:abc", {"x:abc", "x:bob"});
    // Describes the team room with a call to follow. The name differs each time, so the live name
    // tells whether that description was applied.
    const auto announce = [](const std::string& id, const std::string& target, const std::string& name) {
        return RoomJsonBuilder(id)
            .Server("lobby1", 7001)
            .Owner("x:abc")
            .Member("x:abc")
            .Member("x:bob")
            .Set("is_team_room", "true")
            .Set("name", name)
            .Set("JoinRoomAsTeam", target)
            .Reply("get room info");
    };
    ASSERT_EQ(kSuccess, Dispatch(announce("r1", "r2", "moving")));
    ASSERT_TRUE(lobby.IsSearchPending());
    const RoomSearch& search = lobby.GetRunningSearch();
    EXPECT_EQ(std::vector<std::string>{"r2"}, search.filter.value.id.value);
    // The owner reserved the seats under the members' credentials, so the member's own credential
    // is the code that claims its seat.
    EXPECT_EQ("x:bob", search.settings.reservation_code.value);
    EXPECT_FALSE(search.settings.createIfNotFound);
    EXPECT_NE("moving", room->GetLiveData().name) << "the announcement is not applied";

    // While the search runs an announcement is a plain room update.
    ASSERT_EQ(kSuccess, Dispatch(announce("r1", "r3", "still")));
    EXPECT_EQ("still", room->GetLiveData().name);
    // The call to r3 neither replaces the running search nor changes its filter.
    EXPECT_EQ(std::vector<std::string>{"r2"}, lobby.GetRunningSearch().filter.value.id.value);

    ASSERT_EQ(kSuccess, lobby.ApplySearchAnswer(Answer({2})));
    ASSERT_EQ(1u, lobby.GetRequestCount());
    EXPECT_EQ("{\"action\":\"join room\",\"reservation_code\":\"x:bob\",\"room_id\":\"r2\"}\n", Sent(0));
    EXPECT_EQ("lobby2:7002", Target(0));

    // The room it is already moving to is not searched for again.
    ASSERT_EQ(kSuccess, Dispatch(announce("r2", "r2", "arrived")));
    EXPECT_FALSE(lobby.IsSearchPending());
    // Here the announced target equals the room being joined, so the message is taken as a plain
    // update, and the same room core takes the new name.
    EXPECT_EQ("arrived", room->GetLiveData().name);
}

} // namespace
