/*
 * Drives a lobby without a network by feeding it backend replies as JSON through Dispatch and then
 * reading what it queued: Sent(i) gives the text of request i and Target(i) the server it is meant
 * for. Most tests log in and enter room r1 first, because replies other than the login are refused
 * before that and room requests take their room_id and server from the current room. State carries
 * over from step to step within a test, so the order of dispatches, updates and clock changes is
 * part of what is checked. The last test needs none of this and checks an empty Lobby handle
 * instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LobbyFixture.h"
#include "kolvane/ControllerCore.h"
#include "kolvane/Lobby.h"
#include "kolvane/RoomCore.h"
#include "kolvane/RoomSearch.h"
#include "kolvane/UserCore.h"
#include "support/RoomJsonBuilder.h"
#include "webmoor/Json.h"

using namespace kolvane;
using kolvanetest::LobbyFixture;
using kolvanetest::RoomJsonBuilder;
using kolvanetest::s_now;

namespace {

TEST_F(LobbyFixture, LoginCarriesTheSettingsOnceAndTheReplyFillsTheLocalUser)
{
    // The settings are handed over before the login message is built, since that message is where
    // they travel. Of the two attributes, level gets through and access_token is dropped without
    // an error, so the login still succeeds with its own empty token.
    UserSettings settings;
    settings.name.Set("Pat");
    settings.attributes.Add("level", webmoor::CustomArgument(std::string("3")));
    // A player-entered attribute cannot replace a fixed member of the login.
    settings.attributes.Add("access_token", webmoor::CustomArgument(std::string("forged")));
    lobby.SetUserSettings(settings);
    Json::Value login;
    ASSERT_EQ(kSuccess, lobby.BuildLoginMessage(login));
    // Json::Value keeps object members sorted by name, so the expected text is alphabetical
    // whatever order the members were set in, and WriteJson ends it with a newline. The other
    // expected strings in these tests depend on both.
    EXPECT_EQ("{\"access_token\":\"\",\"action\":\"login\",\"level\":\"3\","
              "\"name\":\"Pat\"}\n",
              webmoor::WriteJson(login));

    // The reply holds no user data at all, so the name, client id and credential checked below
    // must come from what the lobby already had.
    ASSERT_EQ(kSuccess, Dispatch(R"({"action":"login","success":true})"));
    const UserData& user = lobby.GetLocalUser()->GetLiveData();
    EXPECT_EQ("Pat", user.name);
    EXPECT_EQ("cid", user.client_id);
    EXPECT_EQ("x:abc", user.credential);

    // A failure closes the link, and every close forgets the settings.
    lobby.SetLastError(kErrorOperationFailed);
    // Open starts a new link after the failure. The login built for it has neither name nor level,
    // which shows that settings serve one link and must be set again for the next.
    lobby.Open();
    Json::Value again;
    lobby.BuildLoginMessage(again);
    EXPECT_EQ("{\"access_token\":\"\",\"action\":\"login\"}\n", webmoor::WriteJson(again));
    // The credential that the first login filled in is gone too, so code must not keep using the
    // local user's credential across a failed link.
    EXPECT_TRUE(lobby.GetLocalUser()->GetLiveData().credential.empty());
}

// Runs a table of actions, each giving the exact text and target expected, and then checks that
// refused actions leave the queue as it was.
TEST_F(LobbyFixture, ActionsSendTheirMembersToTheRoomsServer)
{
    LogIn();
    EnterRoom1();
    UserCore* user = lobby.GetLocalUser();
    // Requests about a user name that user by credential, so one is needed before "leave room" and
    // "update user" can be built with it.
    user->UpdateFromJson(webmoor::ParseJson(R"({"credential":"x:abc"})"));
    // An empty code list and a filled one take different paths: the empty one leaves
    // reservation_codes out of the message, the filled one is written as an array. The settings
    // hold a pointer to the list, so both lists are declared here, where they outlive the calls.
    Json::Value noCodes(Json::arrayValue);
    Json::Value codes(Json::arrayValue);
    codes.append("x:bob");
    struct Case
    {
        const char* name;
        std::function<Result()> act;
        std::string bytes;
        std::string target;
    };
    // The lambdas capture the locals above by reference and run later, in the loop.
    const Case cases[] = {
        {"update room, IsReady false",
         [&] {
             RoomUpdateSettings s;
             // Setting false is not the same as leaving the member unset: false is sent as the
             // string "false", while the next case sends no IsReady at all and so leaves that
             // member out of the update.
             s.IsReady.Set(false);
             return lobby.UpdateRoom(s);
         },
         R"({"IsReady":"false","action":"update room","room_id":"r1"})", "lobby1:7001"},
        {"update room, IsReady unset", [&] { return lobby.UpdateRoom(RoomUpdateSettings()); },
         R"({"action":"update room","room_id":"r1"})", "lobby1:7001"},
        {"create room",
         [&] {
             RoomCreateSettings s;
             // Capacity goes out as the number 8, whereas the timeout in the team room case goes
             // out as the string "30". The wire types differ by member, so changing one to match
             // the other breaks the expected text.
             s.capacity.Set(8);
             s.reservationCodes = &noCodes;
             return lobby.CreateRoom(s);
         },
         R"({"action":"create room","capacity":8})", "-"},
        {"create team room",
         [&] {
             // A room being created has no room_id yet, and the expected target is "-" even though
             // r1 is the current room, so creation must not be sent to lobby1:7001.
             RoomCreateSettings s;
             s.timeout.Set(30);
             s.reservationCodes = &codes;
             return lobby.CreateTeamRoom(s);
         },
         R"({"action":"create team room","is_team_room":"true","reservation_codes":["x:bob"],"timeout":"30"})", "-"},
        {"leave room with a user", [&] { return lobby.RemoveUserFromRoom(user); },
         R"({"action":"leave room","credential":"x:abc","room_id":"r1"})", "lobby1:7001"},
        {"update user",
         [&] {
             // Custom attributes are written beside the fixed members and not in an object of
             // their own, which is why a clash of names has to be refused further down.
             webmoor::CustomAttributeList a;
             a.Add("team", webmoor::CustomArgument(std::string("red")));
             return lobby.UpdateUser(user, a);
         },
         R"({"action":"update user","credential":"x:abc","room_id":"r1","team":"red"})", "lobby1:7001"},
        {"reserve", [&] { return lobby.ReserveInCurrentRoom(codes); },
         R"({"action":"reserve","reservation_codes":["x:bob"],"room_id":"r1"})", "lobby1:7001"},
        {"get game controller", [&] { return lobby.RequestGameController(); },
         R"({"action":"get game controller","room_id":"r1"})", "lobby1:7001"},
    };
    // Each action must queue exactly one request, so the case number is also the request's
    // position in the queue. ASSERT stops at the first refused action, because a missing request
    // would shift every later comparison.
    std::size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kSuccess, c.act());
        EXPECT_EQ(c.bytes + "\n", Sent(index));
        EXPECT_EQ(c.target, Target(index));
        ++index;
    }

    // The room has a live id but no snapshot yet: nowhere to send a removal.
    EXPECT_EQ(kErrorNotAvailable, lobby.RemoveReservation(codes));
    // An attribute may not replace a fixed member; nothing is queued.
    webmoor::CustomAttributeList forged;
    // The same list serves both calls below, since room_id is a fixed member of "update room" and
    // of "update user" alike. Unlike the login, which drops a clashing attribute, these actions
    // refuse the whole call.
    forged.Add("room_id", webmoor::CustomArgument(std::string("other")));
    RoomUpdateSettings s;
    s.attributes = forged;
    EXPECT_EQ(kErrorInvalidArgument, lobby.UpdateRoom(s));
    EXPECT_EQ(kErrorInvalidArgument, lobby.UpdateUser(user, forged));
    // After the eight cases index is 8, so a count of 8 shows that the three refused calls added
    // nothing.
    EXPECT_EQ(index, lobby.GetRequestCount());
}

// Follows a move from r1 on lobby1 to r2 on lobby2: the join request, its reply, the description
// of the new room and finally leaving it. During the move the current room and the target are
// different rooms, and the checks keep them apart.
TEST_F(LobbyFixture, JoiningARoomOnAnotherServerAndTheReplies)
{
    LogIn();
    EnterRoom1(true);
    LobbyCore& l = lobby;
    RoomCore* other = l.GetRoomManager().CreateRoom(&l);
    ASSERT_NE(nullptr, other);
    // The join takes its server from this description, so the room must be given one before
    // JoinRoom is called.
    other->UpdateFromJson(RoomJsonBuilder("r2").Server("lobby2", 7002).Value());
    ASSERT_EQ(kSuccess, l.JoinRoom(other, Optional<std::string>(std::string("code1"))));
    EXPECT_EQ("{\"action\":\"join "
              "room\",\"reservation_code\":\"code1\",\"room_id\":\"r2\"}\n",
              Sent(0));
    EXPECT_EQ("lobby2:7002", Target(0));
    // While joining, "get room info" asks for the target but goes to the current
    // room's server.
    ASSERT_EQ(kSuccess, l.RequestRoomInfo());
    EXPECT_EQ("{\"action\":\"get room info\",\"room_id\":\"r2\"}\n", Sent(1));
    EXPECT_EQ("lobby1:7001", Target(1));

    // The "join room" reply resets the current room and asks the target server
    // for it.
    ASSERT_EQ(kSuccess, Dispatch(R"({"action":"join room","success":true})"));
    // The current room is left without a live id until the target's description arrives, so code
    // running between the two replies must cope with a room that has no id.
    EXPECT_FALSE(room->HasLiveId());
    EXPECT_EQ("{\"action\":\"get room info\",\"room_id\":\"r2\"}\n", Sent(2));
    // The same request text went to lobby1:7001 while the join was pending and now goes to
    // lobby2:7002, because the accepted join has moved the lobby to the target's server.
    EXPECT_EQ("lobby2:7002", Target(2));
    // A description of another room is ignored; the target's fills the current
    // room.
    ASSERT_EQ(kSuccess, Dispatch(RoomJsonBuilder("r9").Server("lobby9", 7009).Reply("get room info")));
    EXPECT_FALSE(room->HasLiveId());
    ASSERT_EQ(kSuccess, Dispatch(RoomJsonBuilder("r2").Server("lobby2", 7002).Owner("o").Reply("get room info")));
    std::string id;
    room->GetLiveRoomId(id);
    EXPECT_EQ("r2", id);
    // The reply to "leave room" empties the current room at once; no further description is
    // needed.
    ASSERT_EQ(kSuccess, Dispatch(R"({"action":"leave room","success":true})"));
    EXPECT_FALSE(room->HasLiveId());

    // Addresses named by the backend are checked before the link goes there.
    RoomCore* evil = l.GetRoomManager().CreateRoom(&l);
    // The host contains a slash, so it is no plain host name. The refusal is checked at JoinRoom,
    // where the address would be put to use.
    evil->UpdateFromJson(RoomJsonBuilder("r3").Server("evil.test/x", 80).Value());
    EXPECT_EQ(kErrorInvalidArgument, l.JoinRoom(evil, Optional<std::string>()));
}

// Checks how a refusal's code becomes a Result: room_full and room_not_found have their own
// values, while an unknown code, a missing code, an unknown action and text that is not a JSON
// object all end as kErrorOperationFailed.
TEST_F(LobbyFixture, RefusalsAndUnknownMessagesFailTheLinkWithTheirCode)
{
    struct Case
    {
        const char* message;
        Result code;
    };
    const Case cases[] = {
        {R"({"action":"join room","success":false,"code":"room_full"})", kErrorAlreadyExists},
        {R"({"action":"join room","success":false,"code":"room_not_found"})", kErrorNotFound},
        {R"({"action":"join room","success":false,"code":"busy"})", kErrorOperationFailed},
        {R"({"action":"join room","success":false})", kErrorOperationFailed},
        {R"({"action":"dance","success":true})", kErrorOperationFailed},
        {R"(not json)", kErrorOperationFailed},
        {R"([1,2])", kErrorOperationFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The previous case left the link failed, and a failed lobby takes no messages, so each
        // case needs a fresh link and login.
        lobby.Open();
        LogIn();
        // Dispatch reports success although the message fails the link: the outcome is found in
        // the last error and the state, not in the return value.
        EXPECT_EQ(kSuccess, Dispatch(c.message));
        EXPECT_TRUE(lobby.HasError());
        EXPECT_EQ(c.code, lobby.GetLastError());
        EXPECT_EQ(TCPBase::kFailed, lobby.GetState());
    }
    // Before the login only the login is accepted.
    lobby.Open();
    EXPECT_EQ(kSuccess, Dispatch(R"({"action":"leave room","success":true})"));
    EXPECT_EQ(kErrorOperationFailed, lobby.GetLastError());
    // A failed lobby takes no message and queues no action.
    EXPECT_EQ(kErrorInvalidState, Dispatch(R"({"action":"login","success":true})"));
    EXPECT_EQ(kErrorInvalidState, lobby.CreateRoom(RoomCreateSettings()));
}

// These replies carry no room data, so the lobby has to ask for the room again to see the effect
// of the change.
TEST_F(LobbyFixture, RepliesThatAskForTheRoomAgain)
{
    LogIn();
    EnterRoom1();
    // "reserve" outside a team move, and the changes of room, user and
    // reservations.
    for (const char* action : {"reserve", "update room", "update user", "remove reservation"}) {
        SCOPED_TRACE(action);
        // The queue is not emptied between rounds, so the new request is found by position: with 2
        // requests before, the reply must make it 3 and the new one is Sent(2).
        const std::size_t before = lobby.GetRequestCount();
        ASSERT_EQ(kSuccess, Dispatch(std::string(R"({"success":true,"action":")") + action + "\"}"));
        ASSERT_EQ(before + 1, lobby.GetRequestCount());
        EXPECT_EQ("{\"action\":\"get room info\",\"room_id\":\"r1\"}\n", Sent(before));
    }
}

// Moves the test clock s_now by hand and counts the requests that Update queues, so no real time
// has to pass.
TEST_F(LobbyFixture, TheRoomIsRefreshedOncePerSecondUnlessAMoveIsUnderWay)
{
    // Watching the owner refreshes the room without a logged-in link, which
    // this lobby without a network cannot have through its updates.
    lobby.SetOwnerWatch(1);
    lobby.Update(); // no address: the room has no live id and the host is empty
    EnterRoom1(true);
    lobby.Update(); // the room's live id makes the address known
    LogIn();
    // The description marks the room as updated at the current s_now, which is why the update just
    // below finds nothing due.
    ASSERT_EQ(kSuccess, Dispatch(RoomJsonBuilder("r1").Server("lobby1", 7001).Reply("get room info")));
    lobby.SetState(TCPBase::kIdle);
    lobby.Update();
    EXPECT_EQ(0u, lobby.GetRequestCount()) << "updated this second";
    // Two seconds exceed the one-second interval, so a refresh is due. The first Update queues it
    // and the second, at the same clock value, must not add another.
    s_now += 2;
    lobby.Update();
    lobby.Update();
    ASSERT_FALSE(lobby.HasError());
    EXPECT_EQ(1u, lobby.GetRequestCount());
    EXPECT_EQ("{\"action\":\"get room info\",\"room_id\":\"r1\"}\n", Sent(0));

    // A join under way names another room: no refresh.
    RoomCore* other = lobby.GetRoomManager().CreateRoom(&lobby);
    other->UpdateFromJson(RoomJsonBuilder("r2").Server("lobby2", 7002).Value());
    lobby.JoinRoom(other, Optional<std::string>());
    lobby.Open();
    // The count is taken after the join has queued its own request, so that one is not mistaken
    // for a refresh. Five seconds would be ample for a refresh if no join were pending.
    const std::size_t queued = lobby.GetRequestCount();
    s_now += 5;
    lobby.Update();
    ASSERT_FALSE(lobby.HasError());
    EXPECT_EQ(queued, lobby.GetRequestCount());
}

// The first description names x:abc and sets the owner to compare with, which is not a change in
// itself; the second names x:bob and is.
TEST_F(LobbyFixture, OwnerWatchSeesTheOwnerChange)
{
    LogIn();
    EnterRoom1(true);
    lobby.SetOwnerWatch(1);
    ASSERT_EQ(kSuccess, Dispatch(RoomJsonBuilder("r1").Server("lobby1", 7001).Owner("x:abc").Reply("get room info")));
    EXPECT_FALSE(lobby.HasOwnerChanged());
    ASSERT_EQ(kSuccess, Dispatch(RoomJsonBuilder("r1").Server("lobby1", 7001).Owner("x:bob").Reply("get room info")));
    EXPECT_TRUE(lobby.HasOwnerChanged());
}

TEST_F(LobbyFixture, GameControllerAddressesAreChecked)
{
    LogIn();
    EnterRoom1(true);
    // Here the bad address comes back as Dispatch's own result, unlike the refusals above, which
    // return success and only set the last error.
    EXPECT_NE(
        kSuccess,
        Dispatch(
            R"({"action":"get game controller","success":true,"controller_host":"evil.test/x","controller_port":9000})"));
    std::string host;
    lobby.GetControllerCore()->GetHost(host);
    EXPECT_NE("evil.test/x", host);
    // "launch game" fills in the controller's address just as "get game controller" would. The
    // port arrives as the string "9000" here and was a number above, and it must be read as the
    // number 9000.
    EXPECT_EQ(
        kSuccess,
        Dispatch(R"({"action":"launch game","success":true,"controller_host":"game1","controller_port":"9000"})"));
    std::int32_t port = 0;
    lobby.GetControllerCore()->GetHost(host);
    lobby.GetControllerCore()->GetPort(port);
    EXPECT_EQ("game1", host);
    EXPECT_EQ(9000, port);
}

TEST_F(LobbyFixture, DisconnectWhenIdleAsksToClose)
{
    // Nothing is queued in this test, so the flag alone turns the answer from false to true.
    EXPECT_FALSE(lobby.ShouldClose());
    lobby.SetDisconnectWhenIdle(true);
    EXPECT_TRUE(lobby.ShouldClose());
}

TEST_F(LobbyFixture, ReconnectAndUserSettingsReopenTheLink)
{
    LogIn();
    EnterRoom1(true);
    // One queued request makes the difference visible: applying settings must leave the count at
    // 1, reconnecting must bring it to 0.
    ASSERT_EQ(kSuccess, lobby.RequestRoomInfo());
    // Builds the login the next link would send, which shows the settings currently held without
    // dispatching anything.
    const auto login = [&] {
        Json::Value message;
        lobby.BuildLoginMessage(message);
        return webmoor::WriteJson(message);
    };

    // Applying settings keeps the queue, reopens the link and the next login
    // carries them; the controller link is closed as well.
    lobby.GetControllerCore()->SetState(TCPBase::kLoggedIn);
    UserSettings applied;
    applied.name.Set("Sam");
    ASSERT_EQ(kSuccess, lobby.ApplyUserSettings(applied));
    EXPECT_FALSE(lobby.IsLoggedIn());
    EXPECT_FALSE(lobby.GetControllerCore()->IsLoggedIn());
    EXPECT_EQ(1u, lobby.GetRequestCount());
    EXPECT_TRUE(room->HasLiveId());
    EXPECT_EQ("{\"access_token\":\"\",\"action\":\"login\",\"name\":\"Sam\"}\n", login());

    // Resetting puts back the name and attributes the lobby was made with.
    ASSERT_EQ(kSuccess, lobby.ResetUserSettings());
    // Reset replaces the applied settings rather than adding to them: Sam gives way to Pat and
    // level 1 comes back.
    EXPECT_EQ("{\"access_token\":\"\",\"action\":\"login\",\"level\":\"1\",\"name\":\"Pat\"}\n", login());

    // Reconnecting drops the queue, the current room and the settings.
    LogIn();
    ASSERT_EQ(kSuccess, lobby.Reconnect());
    EXPECT_FALSE(lobby.IsLoggedIn());
    EXPECT_FALSE(lobby.HasError());
    EXPECT_EQ(0u, lobby.GetRequestCount());
    EXPECT_FALSE(room->HasLiveId());
    // Reconnect does not fall back to the name and attributes the lobby was made with, as
    // ResetUserSettings does; a caller who wants them must set them again.
    EXPECT_EQ("{\"access_token\":\"\",\"action\":\"login\"}\n", login());
}

TEST(LobbyHandle, AnEmptyHandleAnswersInvalidHandleAndWritesNothing)
{
    Lobby lobby;
    // Shared by the operations that answer through a bool. It starts as true so that one writing
    // false before refusing would be noticed at the end.
    bool out = true;
    const Room room;
    const User user;
    const Json::Value codes(Json::arrayValue);
    const std::function<Result()> operations[] = {
        [&] { return lobby.IsLoggedIn(out); },
        [&] { return lobby.StartOwnerWatch(); },
        [&] { return lobby.StopOwnerWatch(); },
        [&] { return lobby.IsWatchingOwner(out); },
        [&] { return lobby.HasOwnerChanged(out); },
        [&] { return lobby.SetDisconnectWhenIdle(true); },
        [&] { return lobby.Disconnect(); },
        [&] { return lobby.SetUserSettings(UserSettings()); },
        [&] { return lobby.ApplyUserSettings(UserSettings()); },
        [&] { return lobby.ResetUserSettings(); },
        [&] { return lobby.RequestRoomInfo(); },
        [&] { return lobby.EnterRoom(RoomAddress{"r1", "lobby1", 7001}); },
        [&] { return lobby.JoinRoom(room); },
        [&] { return lobby.JoinRoom(room, "code"); },
        [&] { return lobby.LeaveRoom(); },
        [&] { return lobby.RemoveUserFromRoom(user); },
        [&] { return lobby.RequestGameController(); },
        [&] { return lobby.LaunchGame(); },
        [&] { return lobby.UpdateUser(user, webmoor::CustomAttributeList()); },
        [&] { return lobby.UpdateRoom(RoomUpdateSettings()); },
        [&] { return lobby.CreateRoom(RoomCreateSettings()); },
        [&] { return lobby.CreateTeamRoom(RoomCreateSettings()); },
        [&] { return lobby.Reserve(codes); },
        [&] { return lobby.RemoveReservation(codes); },
        [&] { return lobby.ListRooms(Optional<RoomFilter>()); },
        [&] { return lobby.FindRoom(RoomSearchPlan()); },
        [&] { return lobby.FindRoomForTeam(RoomSearchPlan()); },
        [&] { return lobby.CancelFindRoom(); },
        [&] { return lobby.IsFindRoomDone(out); },
        [&] { return lobby.HaveRoomsChanged(out); },
        [&] { return lobby.JoinRoomAsTeam(room); },
        [&] { return lobby.JoinRoomAsTeam(room, "code"); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        // The trace shows the position in the list, counted from 0, since the operations have no
        // names of their own.
        SCOPED_TRACE(i);
        EXPECT_EQ(kErrorInvalidHandle, operations[i]());
    }
    EXPECT_TRUE(out);
    // These calls return a value and no Result, so an empty handle has to answer with false, an
    // empty handle, an empty list or null.
    EXPECT_FALSE(lobby.IsLobbyAddressKnown());
    EXPECT_FALSE(lobby.GetRoom().IsValid());
    EXPECT_FALSE(lobby.GetController().IsValid());
    EXPECT_FALSE(lobby.GetLocalUser().IsValid());
    EXPECT_TRUE(lobby.GetRooms().empty());
    EXPECT_EQ(nullptr, lobby.GetCore());
}

} // namespace
