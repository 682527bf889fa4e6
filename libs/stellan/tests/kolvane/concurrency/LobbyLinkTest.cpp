#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BackendFixture.h"
#include "kolvane/Client.h"
#include "kolvane/LobbyCore.h"
#include "kolvane/RoomCore.h"
#include "kolvane/UserCore.h"
#include "support/LoopbackLobbyServer.h"
#include "support/RoomJsonBuilder.h"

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
        setenv("ARKWARDEN_CA_BUNDLE", m_backend.CaPath().c_str(), 1);
        m_server.SetNonce("n");
        m_backend.AnswerConfiguration(kClientId,
                                      FakeAnswer{200, "application/json", R"({"vardis":")" + m_backend.Url() + "\"}"});
        const std::string lobbyAddress = "127.0.0.1:" + std::to_string(m_server.Port());
        const std::string backendAddress = m_backend.Address();
        m_backend.AnswerLocateBy([lobbyAddress, backendAddress](const std::string& service) {
            return service == "lobby" ? lobbyAddress : backendAddress;
        });
        m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t/1"})"});
        m_backend.AnswerEncryptToken([](const std::string&, const std::string& nonce) { return "ENC(" + nonce + ")"; });
        ASSERT_EQ(kSuccess, m_client.Create());
        ASSERT_EQ(kSuccess, m_client.Initialize({"1:2", "dev-1", {}}));
        Session session = m_client.GetSession();
        ASSERT_EQ(kSuccess, session.Login("abc", "pw", "x"));
        ASSERT_TRUE(Pump([&] { m_client.Update(); }, [&] { return !session.IsLoggingIn(); }));
        ASSERT_TRUE(session.IsLoggedIn());
    }

    void TearDown() override
    {
        m_client.Terminate();
        unsetenv("ARKWARDEN_CA_BUNDLE");
        BackendFixture::TearDown();
    }

    bool Run(const std::function<bool()>& done)
    {
        return Pump([&] { m_client.Update(); }, done);
    }

    static bool LoginIsRight(const std::string& accessToken, const std::string& nonce)
    {
        return accessToken == "ENC(" + nonce + ")";
    }

    LoopbackLobbyServer m_server{&LoginIsRight};
    Client m_client;
};

TEST_F(LobbyLinks, LocatesLogsInWithTheSettingsAndARefusedJoinFailsTheLink)
{
    Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
    ASSERT_TRUE(lobby.IsValid());
    LobbyCore* core = lobby.GetCore();
    std::string host;
    core->GetHost(host);
    EXPECT_TRUE(host.empty()) << "idle while the lobby host is locating";
    ASSERT_TRUE(Run([&] { return lobby.IsLobbyAddressKnown() && core->GetHost(host) == kSuccess && !host.empty(); }));
    std::int32_t port = 0;
    core->GetPort(port);
    EXPECT_EQ("127.0.0.1", host);
    EXPECT_EQ(m_server.Port(), port);
    const auto asked = [&](const char* service) {
        for (const kolvanetest::RecordedRequest& request : m_backend.All())
            if (request.target.rfind("/locate", 0) == 0 &&
                (request.body + request.target).find(service) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(Run([&] { return asked("service=lobby") && asked("service=auth") && asked("service=matchmaker"); }));

    UserSettings settings;
    settings.name.Set("Pat");
    settings.attributes.Add("level", webmoor::CustomArgument(std::string("3")));
    ASSERT_EQ(kSuccess, lobby.SetUserSettings(settings));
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
    EXPECT_EQ("{\"access_token\":\"ENC(n)\",\"action\":\"login\",\"level\":\"3\","
              "\"name\":\"Pat\"}\n",
              m_server.Messages()[0]);
    EXPECT_EQ("{\"action\":\"create room\",\"capacity\":8}\n", m_server.Messages()[1]);
    ASSERT_TRUE(Run([&] { return core->GetRequestCount() == 0 || core->HasError(); }));
    const UserData& user = core->GetLocalUser()->GetLiveData();
    EXPECT_EQ("Pat", user.name);
    EXPECT_EQ(kClientId, user.client_id);
    EXPECT_EQ("x:abc", user.credential);
    EXPECT_TRUE(core->GetCurrentRoom()->HasLiveId());

    // A full room: the refusal fails the link, the join is dropped, and the
    // link stays failed until it is reopened.
    m_server.Reply("join room", {R"({"action":"join room","success":false,"code":"room_full"})"});
    RoomCore* other = core->GetRoomManager().CreateRoom(core);
    other->UpdateFromJson(RoomJsonBuilder("r2").Server("127.0.0.1", m_server.Port()).Value());
    ASSERT_EQ(kSuccess, core->JoinRoom(other, Optional<std::string>()));
    ASSERT_TRUE(Run([&] { return core->HasError(); }));
    EXPECT_EQ(kErrorAlreadyExists, lobby.GetLastError());
    EXPECT_EQ(0u, core->GetRequestCount());
    for (int i = 0; i < 5; ++i)
        m_client.Update();
    EXPECT_EQ(TCPBase::kFailed, core->GetState());

    // The failure forgot the settings: the next login carries none.
    core->Open();
    ASSERT_EQ(kSuccess, lobby.CreateRoom(RoomCreateSettings()));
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
        ASSERT_TRUE(Run([&] { return m_server.Connections() == round && core->GetRequestCount() == 0; }));
        ASSERT_TRUE(Run([&] { return core->GetState() == TCPBase::kIdle || core->HasError(); }));
        EXPECT_FALSE(core->HasError());
    }
    EXPECT_EQ(4u, m_server.Messages().size()) << "a login and the message on each connection";
}

TEST_F(LobbyLinks, ALocatedLobbyAddressThatIsNotAHostAndPortIsNeverUsed)
{
    const std::string backendAddress = m_backend.Address();
    // Shared with the backend's thread, which may outlive this test's body.
    const auto answer = std::make_shared<std::string>("lobby.test");
    m_backend.AnswerLocateBy([answer, backendAddress](const std::string& service) {
        return service == "lobby" ? *answer : backendAddress;
    });
    // A host without a port passes the locator's check; the lobby refuses it.
    Lobby lobby = m_client.CreateLobby(LobbySettings{"Pat", {}});
    LobbyCore* core = lobby.GetCore();
    ASSERT_NE(nullptr, core);
    ASSERT_TRUE(Run([&] { return core->HasError(); }));
    EXPECT_EQ(kErrorOperationFailed, lobby.GetLastError());
    // One with a path is refused by the locator already: the lobby never learns an address.
    *answer = "evil.test/x:80";
    Lobby refused = m_client.CreateLobby(LobbySettings{"Pat", {}});
    ASSERT_TRUE(refused.IsValid());
    const std::size_t locates = m_backend.Count("/locate");
    ASSERT_TRUE(Run([&] { return m_backend.Count("/locate") >= locates + 1; }));
    for (int i = 0; i < 20; ++i)
        m_client.Update();
    EXPECT_FALSE(refused.IsLobbyAddressKnown());
    std::string host;
    refused.GetCore()->GetHost(host);
    EXPECT_TRUE(host.empty());
    EXPECT_EQ(0, m_server.Connections());
}

} // namespace
