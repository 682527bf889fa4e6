/*
 * Drives a Client and its lobbies through login, host location, lobby messages, room searches and
 * the game connection, with a loopback lobby server and a fake HTTP backend at the other end. The
 * fixture logs the client in before a test body starts; the test then creates a lobby, registers
 * the answers it needs and starts an operation. Nothing moves between those calls by itself:
 * progress comes from m_client.Update(), mostly through Run. Server messages and backend requests
 * accumulate over a test, so message indices run on across reconnects and request counts are
 * compared with an earlier count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "BackendFixture.h"
#include "kolvane/Client.h"
#include "kolvane/ControllerCore.h"
#include "kolvane/LobbyCore.h"
#include "kolvane/RoomSearch.h"
#include "kolvane/RoomCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/UserCore.h"
#include "support/LoopbackLobbyServer.h"
#include "support/RoomJsonBuilder.h"
#include "support/TrustedCaScope.h"

using namespace kolvane;
using kolvanetest::FakeAnswer;
using kolvanetest::kClientId;
using kolvanetest::LoopbackLobbyServer;
using kolvanetest::RoomJsonBuilder;

namespace {

// A logged-in client whose locator names the loopback lobby server for
// "lobby" and the fake backend for every other service.
class LobbyLinks : public kolvanetest::BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        m_server.SetNonce("n");
        // The backend's answers are put in place before the client is created, because
        // initializing and logging in below already depend on them.
        m_backend.AnswerConfiguration(kClientId,
                                      FakeAnswer{200, "application/json", R"({"vardis":")" + m_backend.Url() + "\"}"});
        const std::string lobbyAddress = "127.0.0.1:" + std::to_string(m_server.Port());
        const std::string backendAddress = m_backend.Address();
        // The addresses are captured by value: the callback is kept by the backend and runs after
        // SetUp's locals are gone.
        m_backend.AnswerLocateBy([lobbyAddress, backendAddress](const std::string& service) {
            return service == "lobby" ? lobbyAddress : backendAddress;
        });
        m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t/1"})"});
        // The result depends on the nonce alone, so LoginIsRight can check it without knowing the
        // token. With the nonce "n" set above, a login must carry "ENC(n)".
        m_backend.AnswerEncryptToken([](const std::string&, const std::string& nonce) { return "ENC(" + nonce + ")"; });
        ASSERT_EQ(kSuccess, m_client.Create());
        ASSERT_EQ(kSuccess, m_client.Initialize({"1:2", "dev-1", {}}));
        Session session = m_client.GetSession();
        ASSERT_EQ(kSuccess, session.Login("abc", "pw", "x"));
        // Login only starts the exchange. The wait ends on success and on failure alike, so
        // IsLoggedIn has to be checked separately afterwards.
        ASSERT_TRUE(Pump([&] { m_client.Update(); }, [&] { return !session.IsLoggingIn(); }));
        ASSERT_TRUE(session.IsLoggedIn());
    }

    void TearDown() override
    {
        // The client goes first, while the backend it talks to is still up.
        m_client.Terminate();
        BackendFixture::TearDown();
    }

    // Updates the client until done() holds and returns false if it never does. Callers often add
    // HasError() to the condition so that a failure ends the wait early; the checks after the wait
    // then tell the two outcomes apart.
    bool Run(const std::function<bool()>& done)
    {
        return Pump([&] { m_client.Update(); }, done);
    }

    // Static, so that its address can be handed to the server in the member initializer below.
    static bool LoginIsRight(const std::string& accessToken, const std::string& nonce)
    {
        return accessToken == "ENC(" + nonce + ")";
    }

    // The web library trusts the backend's test CA while the fixture lives.
    webmoortest::TrustedCaScope m_trust{m_backend.CaPath()};
    // Declared before m_client: members are destroyed in reverse order, so the client is gone
    // before the server and the CA scope.
    LoopbackLobbyServer m_server{&LoginIsRight};
    Client m_client;
};

// The server sees five messages here: login (0), create room (1), the refused join (2), then after
// reopening a second login (3) and create room (4).
TEST_F(LobbyLinks, LocatesLogsInWithTheSettingsAndARefusedJoinFailsTheLink)
{
    Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
    ASSERT_TRUE(lobby.IsValid());
    LobbyCore* core = lobby.GetCore();
    std::string host;
    core->GetHost(host);
    EXPECT_TRUE(host.empty()) << "idle while the lobby host is locating";
    // Knowing the address and having it set on the link are awaited together, since the host and
    // port are read from the link next.
    ASSERT_TRUE(Run([&] { return lobby.IsLobbyAddressKnown() && core->GetHost(host) == kSuccess && !host.empty(); }));
    std::int32_t port = 0;
    core->GetPort(port);
    EXPECT_EQ("127.0.0.1", host);
    EXPECT_EQ(m_server.Port(), port);
    // Looks for the service in the body and the target together, so it matches wherever the
    // parameter travels. The rfind with position 0 is a prefix test.
    const auto asked = [&](const char* service) {
        for (const kolvanetest::RecordedRequest& request : m_backend.All())
            if (request.target.rfind("/locate", 0) == 0 &&
                (request.body + request.target).find(service) != std::string::npos)
                return true;
        return false;
    };
    // Locating the lobby says nothing about the other two services, whose requests may still be on
    // their way, hence a wait and not a plain check.
    EXPECT_TRUE(Run([&] { return asked("service=lobby") && asked("service=auth") && asked("service=matchmaker"); }));

    UserSettings settings;
    settings.name.Set("Pat");
    settings.attributes.Add("level", webmoor::CustomArgument(std::string("3")));
    ASSERT_EQ(kSuccess, lobby.SetUserSettings(settings));
    // The owner is the local user's own credential: "x:abc" is the third argument of the fixture's
    // Login, a colon and the first argument.
    m_server.Reply("create room", {RoomJsonBuilder("r1")
                                       .Server("127.0.0.1", m_server.Port())
                                       .Owner("x:abc")
                                       .Set("action", "create room")
                                       .Set("success", true)
                                       .Text()});
    RoomCreateSettings create;
    create.capacity.Set(8);
    ASSERT_EQ(kSuccess, lobby.CreateRoom(create));
    ASSERT_TRUE(Run([&] { return m_server.Messages().size() >= 2 || lobby.GetLastError() != kSuccess; }));
    ASSERT_EQ(2u, m_server.Messages().size());
    // Name and attributes sit at the top level of the login, beside the token. The keys come out
    // in alphabetical order, so the expected text does not follow the order in which the settings
    // were made.
    EXPECT_EQ("{\"access_token\":\"ENC(n)\",\"action\":\"login\",\"level\":\"3\","
              "\"name\":\"Pat\"}\n",
              m_server.Messages()[0]);
    EXPECT_EQ("{\"action\":\"create room\",\"capacity\":8}\n", m_server.Messages()[1]);
    // Two messages at the server only prove that the request was sent. The queue empties when the
    // reply is handled, so the user and room data are read after this wait.
    ASSERT_TRUE(Run([&] { return core->GetRequestCount() == 0 || core->HasError(); }));
    const UserData& user = core->GetLocalUser()->GetLiveData();
    EXPECT_EQ("Pat", user.name);
    EXPECT_EQ(kClientId, user.client_id);
    EXPECT_EQ("x:abc", user.credential);
    EXPECT_TRUE(core->GetCurrentRoom()->HasLiveId());

    // A full room: the refusal fails the link, the join is dropped, and the
    // link stays failed until it is reopened.
    m_server.Reply("join room", {R"({"action":"join room","success":false,"code":"room_full"})"});
    // The room names the server the link is already connected to, so the join goes out on the same
    // connection without another login.
    RoomCore* other = core->GetRoomManager().CreateRoom(core);
    other->UpdateFromJson(RoomJsonBuilder("r2").Server("127.0.0.1", m_server.Port()).Value());
    ASSERT_EQ(kSuccess, core->JoinRoom(other, Optional<std::string>()));
    ASSERT_TRUE(Run([&] { return core->HasError(); }));
    // The "room_full" code surfaces as kErrorAlreadyExists. The refused request also leaves the
    // queue, unlike a request whose lobby address was refused, which stays queued.
    EXPECT_EQ(kErrorAlreadyExists, lobby.GetLastError());
    EXPECT_EQ(0u, core->GetRequestCount());
    for (int i = 0; i < 5; ++i)
        m_client.Update();
    EXPECT_EQ(TCPBase::kFailed, core->GetState());

    // The failure forgot the settings: the next login carries none.
    core->Open();
    ASSERT_EQ(kSuccess, lobby.CreateRoom(RoomCreateSettings()));
    // Five is the three messages so far plus the new login and create room. The login at index 3
    // is the one that must lack "level" and "name".
    ASSERT_TRUE(Run([&] { return m_server.Messages().size() >= 5 || core->HasError(); }));
    EXPECT_EQ("{\"access_token\":\"ENC(n)\",\"action\":\"login\"}\n", m_server.Messages()[3]);
    lobby.Disconnect();
}

TEST_F(LobbyLinks, DisconnectWhenIdleClosesAfterEachAnsweredMessage)
{
    Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
    LobbyCore* core = lobby.GetCore();
    ASSERT_NE(nullptr, core);
    ASSERT_TRUE(Run([&] { return lobby.IsLobbyAddressKnown(); }));
    ASSERT_EQ(kSuccess, lobby.SetDisconnectWhenIdle(true));
    m_server.Reply("create room", {R"({"action":"create room","success":true,"id":"r1"})"});
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(kSuccess, lobby.CreateRoom(RoomCreateSettings()));
        // Round 1 must run on the first connection and round 2 on the second; a link left open
        // after round 1 would keep the count at 1 and the wait would fail.
        ASSERT_TRUE(Run([&] { return m_server.Connections() == round && core->GetRequestCount() == 0; }));
        // The queue empties when the reply is handled, which need not be the moment the link
        // closes, so the idle state is awaited on its own.
        ASSERT_TRUE(Run([&] { return core->GetState() == TCPBase::kIdle || core->HasError(); }));
        EXPECT_FALSE(core->HasError());
    }
    EXPECT_EQ(4u, m_server.Messages().size()) << "a login and the message on each connection";
}

// A located lobby address that is no host and port fails the lobby with its
// request still queued, whichever check refuses it: the lobby's own (no port)
// or the locator's. Reopened, the lobby asks the locator again.
TEST_F(LobbyLinks, ALocatedLobbyAddressThatIsNotAHostAndPortFailsTheLobbyUntilReopened)
{
    const std::string backendAddress = m_backend.Address();
    // Shared with the backend's thread, which may outlive this test's body.
    const auto answer = std::make_shared<std::string>();
    // Only the lobby's own locates are counted: each new lobby also locates
    // its authentication and matchmaking hosts, and those answers may still be
    // on their way when the lobby has already failed.
    const auto lobbyLocates = std::make_shared<std::atomic<std::size_t>>(0);
    m_backend.AnswerLocateBy([answer, lobbyLocates, backendAddress](const std::string& service) {
        // The other services keep a working address, so the failure can only come from the lobby's
        // own.
        if (service != "lobby")
            return backendAddress;
        // Atomic because the callback counts on the backend's thread while the test reads the
        // value.
        ++*lobbyLocates;
        return *answer;
    });
    // In order: no port, port 0, a port above 65535, a path inside the host, and digits followed
    // by letters, which a lenient number parser would read as 12.
    for (const char* refused : {"lobby.test", "127.0.0.1:0", "127.0.0.1:99999", "evil.test/x:1", "127.0.0.1:12ab"}) {
        SCOPED_TRACE(refused);
        *answer = refused;
        // A new lobby per case starts with its own locate and without the previous case's error.
        Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
        ASSERT_TRUE(lobby.IsValid());
        // Queued before the address is known, so the count of 1 below shows that the failure did
        // not drop it.
        ASSERT_EQ(kSuccess, lobby.CreateRoom(RoomCreateSettings()));
        ASSERT_TRUE(Run([&] { return lobby.GetCore()->HasError(); }));
        EXPECT_EQ(kErrorOperationFailed, lobby.GetLastError());
        EXPECT_EQ(1u, lobby.GetCore()->GetRequestCount());
        std::string host;
        lobby.GetCore()->GetHost(host);
        // The refused address never reached the link, not even its host part.
        EXPECT_TRUE(host.empty());
    }
    EXPECT_EQ(0, m_server.Connections());

    // The last refused answer fails this lobby too; reopened once the locator
    // names the server, the lobby locates once more and its request goes out.
    Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
    ASSERT_EQ(kSuccess, lobby.CreateRoom(RoomCreateSettings()));
    ASSERT_TRUE(Run([&] { return lobby.GetCore()->HasError(); }));
    // Taken after the failure, so this lobby's first locate is already included and exactly one
    // more is expected.
    const std::size_t locates = *lobbyLocates;
    *answer = "127.0.0.1:" + std::to_string(m_server.Port());
    m_server.Reply("create room", {R"({"action":"create room","success":true,"id":"r1"})"});
    // This is the call that reopens the failed lobby; nothing else between the failure and the
    // next wait does. The settings are empty because only the reopening matters here.
    ASSERT_EQ(kSuccess, lobby.ApplyUserSettings(UserSettings()));
    ASSERT_TRUE(Run([&] { return lobby.GetCore()->GetRequestCount() == 0 || lobby.GetCore()->HasError(); }));
    EXPECT_FALSE(lobby.GetCore()->HasError()) << std::hex << lobby.GetLastError();
    EXPECT_EQ(locates + 1, lobbyLocates->load());
    // One connection in the whole test: the refused addresses led to none.
    EXPECT_EQ(1, m_server.Connections());
}

// A search asked for before the matchmaker's host is known waits for it, then
// goes out once.
TEST_F(LobbyLinks, ASearchBeforeTheMatchmakerIsLocatedSendsOnceItIs)
{
    Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
    ASSERT_TRUE(lobby.IsValid());
    const std::string path = "/rooms/" + kClientId;
    m_backend.Answer(path, FakeAnswer{200, "application/json", "[]"});
    // No update has run since the lobby was created, so the matchmaker's host cannot be known yet.
    ASSERT_EQ(kSuccess, lobby.ListRooms(Optional<RoomFilter>()));
    const MatchmakerCore* matchmaker = lobby.GetCore()->GetMatchmaker();
    ASSERT_NE(nullptr, matchmaker);
    // The waiting search already counts as running, although the backend has received nothing.
    EXPECT_TRUE(matchmaker->IsRequestRunning());
    EXPECT_EQ(0u, m_backend.Count(path));
    bool done = false;
    ASSERT_TRUE(Run([&] { return lobby.IsFindRoomDone(done) == kSuccess && done; }));
    EXPECT_EQ(1u, m_backend.Count(path));
    lobby.Disconnect();
}

// The matchmaker's room search against the fake backend: the query's bytes,
// the answer's status and the listing read back through the lobby handle.
TEST_F(LobbyLinks, RoomSearchesSendTheirFilterEncodedAndReportTheAnswer)
{
    Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
    ASSERT_TRUE(lobby.IsValid());
    ASSERT_TRUE(Run([&] { return lobby.IsLobbyAddressKnown(); }));
    const std::string path = "/rooms/" + kClientId;
    m_backend.Answer(path, FakeAnswer{200, "application/json",
                                      "[" + RoomJsonBuilder("r2").Server("127.0.0.1", 7002).Owner("o").Text() + "," +
                                          RoomJsonBuilder("r3").Server("127.0.0.1", 7003).Owner("o").Text() + "]"});
    // Waits for the search to end and passes its result out. The loop tests done and not the
    // result, because a refused search also ends, with an error as its answer.
    const auto finish = [&](Result& answer) {
        bool done = false;
        const bool ended = Run([&] {
            answer = lobby.IsFindRoomDone(done);
            return done;
        });
        return ended;
    };

    RoomFilter named;
    named.name.Set({"a b", "c&d"});
    named.attributes.Add("mode", webmoor::CustomArgument(std::string("x=y")));
    RoomFilter team;
    team.team.Set(true);
    RoomFilter solo;
    solo.team.Set(false);
    solo.available_slots.Set(3);
    struct Case
    {
        const char* name;
        Optional<RoomFilter> filter;
        std::string query;
    };
    // List items are encoded one by one and joined with a plain comma: "a b" and "c&d" give
    // a%20b,c%26d. Attributes follow IsReady. A search with team set to true leaves IsReady out,
    // while team=false keeps it.
    const Case cases[] = {
        {"lists and attributes are encoded", named, "name=a%20b,c%26d&IsReady=true&mode=x%3Dy"},
        {"a team search", team, "team=true"},
        {"not a team search", solo, "available_slots=3&team=false&IsReady=true"},
        {"no filter", Optional<RoomFilter>(), "IsReady=true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = m_backend.Count(path);
        ASSERT_EQ(kSuccess, lobby.ListRooms(c.filter));
        // Starts as a failure, so the success checked below must have come from the search.
        Result answer = kErrorFailed;
        ASSERT_TRUE(finish(answer));
        EXPECT_EQ(kSuccess, answer);
        const std::vector<kolvanetest::RecordedRequest> sent = m_backend.Requests(path);
        ASSERT_EQ(before + 1, sent.size());
        // The comparison covers everything after the '?'. Without one, npos + 1 wraps to 0 and the
        // whole target is compared, which fails the check.
        const std::string& target = sent.back().target;
        // The search carries no token, whatever token the client holds.
        EXPECT_EQ(c.query, target.substr(target.find('?') + 1));
    }

    // The listing, each room refreshed for the game.
    const std::vector<Room> rooms = lobby.GetRooms();
    ASSERT_EQ(2u, rooms.size());
    std::string id;
    EXPECT_EQ(kSuccess, rooms[1].GetRoomId(id));
    EXPECT_EQ("r3", id);
    // Starts as true, so the false expected below must have been written by the call.
    bool changed = true;
    EXPECT_EQ(kSuccess, lobby.HaveRoomsChanged(changed));
    EXPECT_FALSE(changed) << "GetRooms published them";

    // A set but empty list sends nothing; the search ends with the refusal.
    RoomFilter empty;
    empty.member.Set({});
    const std::size_t before = m_backend.Count(path);
    // The returned value is not checked here; the refusal is read through finish, as a game
    // polling the search would see it.
    lobby.ListRooms(Optional<RoomFilter>(empty));
    Result answer = kSuccess;
    ASSERT_TRUE(finish(answer));
    EXPECT_EQ(kErrorInvalidArgument, answer);
    EXPECT_EQ(before, m_backend.Count(path));

    // A status outside 2xx.
    m_backend.Answer(path, FakeAnswer{404, "application/json", "{}"});
    // Starting the search succeeds, since the request does go out. The 404 shows only once the
    // search is done, as kErrorInvalidRequest, and the two rooms listed earlier are gone by then.
    ASSERT_EQ(kSuccess, lobby.ListRooms(Optional<RoomFilter>()));
    ASSERT_TRUE(finish(answer));
    EXPECT_EQ(kErrorInvalidRequest, answer);
    EXPECT_TRUE(lobby.GetRooms().empty()) << "no rooms in a refusal";
    lobby.Disconnect();
}

// One FindRoom call leads through the search, the login, the join and a room query, without
// further calls from the test.
TEST_F(LobbyLinks, AQuickMatchJoinsTheChosenResultOnItsServer)
{
    Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
    LobbyCore* core = lobby.GetCore();
    ASSERT_NE(nullptr, core);
    ASSERT_TRUE(Run([&] { return lobby.IsLobbyAddressKnown(); }));
    const std::int32_t port = m_server.Port();
    // Both rooms name the loopback server, so whichever is chosen, the join can be observed there.
    m_backend.Answer("/rooms/" + kClientId,
                     FakeAnswer{200, "application/json",
                                "[" + RoomJsonBuilder("r2").Server("127.0.0.1", port).Owner("o").Text() + "," +
                                    RoomJsonBuilder("r3").Server("127.0.0.1", port).Owner("o").Text() + "]"});
    // This reply has no room data. The lobby follows it with "get room info", and the answer to
    // that brings the room r3.
    m_server.Reply("join room", {R"({"action":"join room","success":true})"});
    m_server.Reply("get room info", {RoomJsonBuilder("r3").Server("127.0.0.1", port).Owner("o").Reply("get room info")});
    // Makes the choice predictable: with two results the picker returns index 1, which is r3. It
    // has to be set before the search starts.
    core->SetRoomPicker([](std::size_t count) { return count - 1; });
    RoomSearchPlan plan;
    plan.settings.reservation_code.Set("seat-7");
    ASSERT_EQ(kSuccess, lobby.FindRoom(plan));
    ASSERT_TRUE(Run([&] { return core->GetCurrentRoom()->HasLiveId() || core->HasError(); }));
    EXPECT_FALSE(core->HasError());
    const std::vector<std::string> messages = m_server.Messages();
    ASSERT_GE(messages.size(), 3u);
    // Index 0 is the login. The reservation code set in the plan travels with the join, not with
    // the search.
    EXPECT_EQ("{\"action\":\"join room\",\"reservation_code\":\"seat-7\",\"room_id\":\"r3\"}\n", messages[1]);
    EXPECT_EQ("{\"action\":\"get room info\",\"room_id\":\"r3\"}\n", messages[2]);
    std::string id;
    core->GetCurrentRoom()->GetLiveRoomId(id);
    EXPECT_EQ("r3", id);
    bool done = false;
    EXPECT_EQ(kSuccess, lobby.IsFindRoomDone(done));
    EXPECT_TRUE(done);
    lobby.Disconnect();
}

TEST_F(LobbyLinks, TheLobbyLinkClosesOnceTheGameIsConnectedAndTheRoomReady)
{
    Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
    LobbyCore* core = lobby.GetCore();
    ASSERT_NE(nullptr, core);
    ASSERT_TRUE(Run([&] { return lobby.IsLobbyAddressKnown(); }));
    RoomJsonBuilder room("r1");
    room.Server("127.0.0.1", m_server.Port()).Owner("x:abc").Set("IsReady", "true");
    // Extends a copy of the builder, so the action and success fields added here do not end up in
    // the room used for the next reply.
    m_server.Reply("create room", {RoomJsonBuilder(room).Set("action", "create room").Set("success", true).Text()});
    m_server.Reply("get room info", {room.Reply("get room info")});
    // The controller address is the same loopback server, so "connect game" arrives there too, on
    // the controller's own connection. The port is appended outside the quotes and is therefore a
    // JSON number.
    m_server.Reply("launch game", {R"({"action":"launch game","success":true,"controller_host":"127.0.0.1",)"
                                   R"("controller_port":)" +
                                   std::to_string(m_server.Port()) + "}"});
    m_server.Reply("connect game", {R"({"success":true,"action":"connect game","slot":"1"})"});
    ASSERT_EQ(kSuccess, lobby.CreateRoom(RoomCreateSettings()));
    ASSERT_TRUE(Run([&] { return core->GetCurrentRoom()->HasLiveId() || core->HasError(); }));
    // The game connection names the room the game has seen.
    ASSERT_EQ(kSuccess, lobby.GetRoom().Refresh());
    // Must follow the refresh: ConnectGame returns kErrorNotAvailable for a room that has no
    // snapshot yet.
    ASSERT_EQ(kSuccess, lobby.LaunchGame());
    ASSERT_TRUE(Run([&] { return core->GetControllerCore()->IsReady() || core->HasError(); }));
    EXPECT_EQ(kSuccess, lobby.GetLastError());
    // Idle without an error marks a deliberate close; a link that had failed would stay in kFailed
    // instead.
    ASSERT_TRUE(Run([&] { return core->GetState() == TCPBase::kIdle || core->HasError(); }));
    EXPECT_FALSE(core->HasError());
    EXPECT_TRUE(core->GetControllerCore()->IsReady()) << "the game connection stays";
    lobby.Disconnect();
}

} // namespace
