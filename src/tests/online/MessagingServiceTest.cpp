// The messaging service against the messaging routes of the loopback
// backend: invitations to online friends (inbox) and offline ones (alerts
// with a play or buy payload), the send waiting for a team room or a match,
// one send per answer, failures and unaddressable recipients, the inbox poll
// on its countdown and a send replacing it, and received invitations
// reaching the menus, with bodies that are no JSON or of other types.

#include "online/MessagingService.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "contentkit/LanguageWriter.h"
#include "online/FriendManager.h"
#include "online/MessagingOwner.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/FakeRoomLobby.h"
#include "support/LanguagePacks.h"
#include "support/LogFilterScope.h"
#include "support/MenuStage.h"
#include "support/ServiceClient.h"

namespace {

constexpr const char* kInboxPath = "/messages/inbox/me";
constexpr const char* kToBobInbox = "/messages/inbox/orbnet:bob";
constexpr const char* kToBobAlert = "/messages/gcm/orbnet:bob";

// The invitation texts at their ids (pack 2 and pack 4 of the file).
std::string LanguageFile()
{
    const auto bytes = contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("P0", 1, {}), gametest::SparseLanguagePack("P1", 1, {}),
         gametest::SparseLanguagePack("P2", 1221,
                                      {{0x49D, "Play"},
                                       {0x4B9, "%s invites you"},
                                       {0x4C0, "Invitation sent"},
                                       {0x4C1, "Invitation failed"},
                                       {0x4C4, "Ignore"}}),
         gametest::SparseLanguagePack("P3", 1, {}),
         gametest::SparseLanguagePack("P4", 0x249, {{0x248, "Buy the game to play with %s"}})});
    return std::string(bytes.begin(), bytes.end());
}

// The session around the service: the login, the lobby's room and the
// application's friend lists (those the menus' invitation prompt reads).
class TestMessagingOwner : public MessagingOwner
{
public:
    const std::string& GetCredential() const override { return credential; }
    kolvane::Room GetLobbyRoom() const override { return room; }
    FriendManager& GetFriendManager() override { return Application::s_instance->m_onlineServices.GetFriendManager(); }

    std::string credential = "orbnet:ann";
    kolvane::Room room;
};

kolvanetest::ScriptedAnswer Status(int status, int delayMs = 0)
{
    kolvanetest::ScriptedAnswer answer = kolvanetest::JsonAnswer("{}", delayMs);
    answer.status = status;
    return answer;
}

class MessagingServiceTest : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        ServiceClient::SetUp();
        ASSERT_TRUE(m_stage.IsReady());
        ASSERT_TRUE(m_strings.LoadLanguage(StringTable::LANG_EN));
        m_settings.SetPlayerName("Ann");
        FriendManager& friends = Application::s_instance->m_onlineServices.GetFriendManager();
        friends.CompleteFriends(webmoor::ParseJson(
            R"([{"name":"Bob","credential":"orbnet:bob"},{"name":"Cy","credential":"orbnet:cy"}])"));
        friends.CompleteFriendsWithGame(webmoor::ParseJson(R"([{"credential":"orbnet:bob"}])"));
        EnterRoom("r1", true);
        m_backend.Script(kInboxPath, kolvanetest::JsonAnswer("[]"));
        m_backend.Script(kToBobInbox, Status(200));
        m_backend.Script(kToBobAlert, Status(200));
    }
    void TearDown() override
    {
        Gameplay::s_instance = nullptr;
        m_owner.room = kolvane::Room();
        ServiceClient::TearDown();
    }

    // Initialised, and the device's registration over: the countdown runs.
    void Start()
    {
        m_messaging.Init(m_client);
        ASSERT_TRUE(Pump([&] {
            m_messaging.Update(1);
            return m_messaging.GetPollCountdown() < MessagingService::kPollMs;
        }));
    }
    // The lobby's room from now on.
    void EnterRoom(const char* id, bool team)
    {
        kolvane::RoomCore* core = m_lobby.rooms.CreateRoom(&m_lobby);
        ASSERT_NE(nullptr, core);
        ASSERT_EQ(kolvane::kSuccess,
                  core->UpdateFromJson(webmoor::ParseJson(std::string(R"({"room_id":")") + id +
                                                          R"(","is_team_room":")" + (team ? "true" : "false") +
                                                          R"(","owner":{"credential":"orbnet:ann"}})")));
        m_owner.room = m_lobby.rooms.GetRoom(core);
    }
    // Frames until the service is idle with nothing queued (false after ten
    // seconds).
    bool Drain(std::int32_t dt = 16)
    {
        return Pump([&] {
            m_messaging.Update(dt);
            return m_messaging.GetState() == MessagingService::kIdle && m_messaging.GetQueuedMessages() == 0;
        });
    }
    // The requests of the messaging routes, as "METHOD path".
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> sent;
        for (const kolvanetest::WireRecord& record : m_backend.Wire()) {
            const std::string path = record.target.substr(0, record.target.find('?'));
            if (path.rfind("/messages/", 0) == 0)
                sent.push_back(record.method + " " + path);
        }
        return sent;
    }
    // The last request to that path.
    kolvanetest::WireRecord Last(const std::string& path) const
    {
        kolvanetest::WireRecord last;
        for (const kolvanetest::WireRecord& record : m_backend.Wire())
            if (record.target.substr(0, record.target.find('?')) == path)
                last = record;
        return last;
    }
    // "ON_FRIEND_INVITE id friendName" or "ON_ERROR errorMSG", in order.
    std::vector<std::string> Told() const
    {
        std::vector<std::string> told;
        for (const gametest::StageAnswers::Answer& answer : m_stage.Answers()) {
            if (answer.type == "ON_ERROR")
                told.push_back("ON_ERROR " + answer.errorMSG.asString());
            else
                told.push_back(answer.type + " " + answer.data["id"].asString() + " " +
                               answer.data["friendName"].asString());
        }
        return told;
    }
    // What the actions log in the multiplayer category.
    std::string Logged(const std::function<void()>& action)
    {
        gametest::LogFilterScope only(false, 0);
        AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
        gametest::ConsoleCapture console;
        action();
        return console.Take();
    }
    static std::string Message(const std::string& from, const std::string& body)
    {
        webmoor::Json::Value message(webmoor::Json::objectValue);
        message["id"] = "m";
        if (!from.empty())
            message["from"] = from;
        message["body"] = body;
        return webmoor::WriteJson(message);
    }

    gametest::MenuStage m_stage{{"ON_FRIEND_INVITE", "ON_ERROR"}, {{"text_en_lang", LanguageFile()}}, true};
    StringTable m_strings;
    GameSettings m_settings;
    kolvanetest::FakeRoomLobby m_lobby;
    TestMessagingOwner m_owner;
    MessagingService m_messaging{m_owner};
};

} // namespace

TEST_F(MessagingServiceTest, AnOnlineFriendIsInvitedInTheInboxAndAnOfflineOneByAnAlert)
{
    Start();
    m_messaging.SendFriendInvite("orbnet:bob", true);
    EXPECT_TRUE(Sent().empty()) << "queued only";
    ASSERT_TRUE(Drain());
    const kolvanetest::WireRecord inbox = Last(kToBobInbox);
    EXPECT_EQ("POST", inbox.method);
    ASSERT_NE(nullptr, inbox.Find("from"));
    EXPECT_EQ("orbnet:ann", inbox.Find("from")->value);
    ASSERT_NE(nullptr, inbox.Find("body"));
    EXPECT_EQ("{\"MessageType\":\"FRIEND_INVITE\",\"RoomID\":\"r1\",\"displayName\":\"Ann\"}\n",
              inbox.Find("body")->value);

    // Offline: the alert, with the payload and the player's name as the
    // reply address, of which the messaging client sends a reply's type,
    // body (the alert) and address.
    m_messaging.SendFriendInvite("orbnet:bob", false);
    ASSERT_TRUE(Drain());
    const std::vector<std::pair<std::string, std::string>> alert = Last(kToBobAlert).Pairs();
    ASSERT_FALSE(alert.empty());
    EXPECT_EQ("access_token", alert[0].first);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"type", "play"}, {"body", "Ann invites you"}, {"reply_to", "Ann"}}),
              (std::vector<std::pair<std::string, std::string>>(alert.begin() + 1, alert.end())));
    EXPECT_EQ((std::vector<std::string>{"POST /messages/inbox/orbnet:bob", "POST /messages/gcm/orbnet:bob"}), Sent());
    EXPECT_EQ((std::vector<std::string>{"ON_ERROR Invitation sent", "ON_ERROR Invitation sent"}), Told());
}

TEST_F(MessagingServiceTest, AnOfflineInvitationInvitesToPlayOrToBuyTheGame)
{
    const std::int32_t qpi = Application::s_qpi;
    Application::s_qpi = 4242;
    MessagingService::Context context;
    context.playerName = "Ann";
    context.roomId = "r1";
    context.friends = &m_owner.GetFriendManager();
    const struct
    {
        const char* recipient;
        const char* payload;
    } cases[] = {
        // Bob has the game and is in the friend list.
        {"orbnet:bob",
         R"({"aps":{"alert":"Ann invites you"},"button_ignore":"Ignore","button_play":"Play","fromQPI":4242,)"
         R"("roomID":"r1","type":"play","username":"Bob"})"},
        {"orbnet:cy", R"({"aps":{"alert":"Buy the game to play with Cy"},"type":"buy_invite"})"},
        {"orbnet:nobody", R"({"aps":{"alert":"Buy the game to play with "},"type":"buy_invite"})"},
        // Having the game is an exact match of the credential, the friend
        // list's name one ignoring case.
        {"ORBNET:BOB", R"({"aps":{"alert":"Buy the game to play with Bob"},"type":"buy_invite"})"},
    };
    webmoor::Json::Value body(webmoor::Json::objectValue);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipient);
        MessagingService::MessageFriendInvite invite(c.recipient, false);
        body = webmoor::Json::Value(webmoor::Json::objectValue);
        invite.Serialize(body, context);
        EXPECT_EQ("{\"MessageType\":\"FRIEND_INVITE\"}\n", webmoor::WriteJson(body));
        EXPECT_EQ(std::string(c.payload) + "\n", invite.GetPayload());
    }

    // Online, the payload is not touched.
    MessagingService::MessageFriendInvite online("orbnet:bob", true);
    online.Serialize(body, context);
    EXPECT_EQ("", online.GetPayload());
    Application::s_qpi = qpi;
}

TEST_F(MessagingServiceTest, ASendWaitsForATeamRoomOrAMatchAndOneGoesOutPerAnswer)
{
    Start();
    EnterRoom("r2", false);
    m_messaging.SendFriendInvite("orbnet:bob", true);
    m_messaging.SendFriendInvite("orbnet:bob", false);
    for (int i = 0; i < 20; ++i) {
        m_client.Update();
        m_messaging.Update(16);
    }
    EXPECT_EQ(MessagingService::kIdle, m_messaging.GetState());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(2u, m_messaging.GetQueuedMessages()) << "the queue keeps its order";

    // A match under way: the first goes out, the second only after its
    // answer was handled (the queue as each send starts).
    Gameplay gameplay;
    Gameplay::s_instance = &gameplay;
    std::vector<std::size_t> queuedAtSend;
    ASSERT_TRUE(Pump([&] {
        const std::int32_t before = m_messaging.GetState();
        m_messaging.Update(16);
        if (before != MessagingService::kSending && m_messaging.GetState() == MessagingService::kSending)
            queuedAtSend.push_back(m_messaging.GetQueuedMessages());
        return m_messaging.GetState() == MessagingService::kIdle && m_messaging.GetQueuedMessages() == 0;
    }));
    EXPECT_EQ((std::vector<std::size_t>{2, 1}), queuedAtSend);
    EXPECT_EQ((std::vector<std::string>{"POST /messages/inbox/orbnet:bob", "POST /messages/gcm/orbnet:bob"}), Sent());
    EXPECT_EQ("{\"MessageType\":\"FRIEND_INVITE\",\"RoomID\":\"r2\",\"displayName\":\"Ann\"}\n",
              Last(kToBobInbox).Find("body")->value);
}

TEST_F(MessagingServiceTest, FailedSendsAreReportedAndDroppedAndTheNextOneFollows)
{
    Start();
    m_backend.Script(kToBobInbox, Status(404));
    m_messaging.SendFriendInvite("orbnet:bob", true);
    // No colon: nobody to address, dropped as failed at once.
    m_messaging.SendFriendInvite("bob", true);
    m_messaging.SendFriendInvite("orbnet:bob", false);
    bool drained = false;
    const std::string out = Logged([&] { drained = Drain(); });
    ASSERT_TRUE(drained);
    EXPECT_EQ((std::vector<std::string>{"POST /messages/inbox/orbnet:bob", "POST /messages/gcm/orbnet:bob"}), Sent());
    EXPECT_EQ((std::vector<std::string>{"ON_ERROR Invitation failed", "ON_ERROR Invitation failed",
                                        "ON_ERROR Invitation sent"}),
              Told());
    EXPECT_NE(std::string::npos, out.find("Friend Invitation failed")) << out;
    EXPECT_NE(std::string::npos, out.find("SendMessageToUser from: orbnet:ann, to bob")) << out;
    EXPECT_NE(std::string::npos, out.find("Friend Invitation succeded")) << out;

    // A send the service refuses to start (an empty reply address) fails
    // too, never reading an earlier answer as its own.
    m_stage.Clear();
    m_settings.SetPlayerName("");
    m_messaging.SendFriendInvite("orbnet:bob", false);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(2u, Sent().size());
    EXPECT_EQ((std::vector<std::string>{"ON_ERROR Invitation failed"}), Told());
}

TEST_F(MessagingServiceTest, TheInboxIsPolledAfterAMinuteWithoutARunningRequestAndASendTakesADuePollsPlace)
{
    // Before Init nothing happens.
    MessagingService fresh(m_owner);
    fresh.SendFriendInvite("orbnet:bob", true);
    fresh.Update(120000);
    EXPECT_EQ(MessagingService::kIdle, fresh.GetState());

    // While the device's registration runs the countdown stands; then the
    // updates count it down.
    m_messaging.Init(m_client);
    m_messaging.Update(MessagingService::kPollMs);
    EXPECT_EQ(MessagingService::kIdle, m_messaging.GetState());
    EXPECT_EQ(MessagingService::kPollMs, m_messaging.GetPollCountdown());
    ASSERT_TRUE(Pump([&] {
        m_messaging.Update(1);
        return m_messaging.GetPollCountdown() < MessagingService::kPollMs;
    }));
    m_messaging.Update(m_messaging.GetPollCountdown() - 1);
    EXPECT_EQ(MessagingService::kIdle, m_messaging.GetState());
    EXPECT_EQ(0u, m_backend.Count(kInboxPath));
    m_messaging.Update(1);
    ASSERT_EQ(MessagingService::kRetrieving, m_messaging.GetState());
    EXPECT_EQ(MessagingService::kPollMs, m_messaging.GetPollCountdown());
    ASSERT_TRUE(Drain(0));
    const kolvanetest::WireRecord poll = Last(kInboxPath);
    EXPECT_EQ("GET", poll.method);
    ASSERT_NE(nullptr, poll.Find("delete"));
    EXPECT_EQ("true", poll.Find("delete")->value);

    // The countdown stands while a request runs.
    m_backend.Script(kInboxPath, kolvanetest::JsonAnswer("[]", 400));
    m_messaging.Update(MessagingService::kPollMs);
    ASSERT_EQ(MessagingService::kRetrieving, m_messaging.GetState());
    m_messaging.Update(50000);
    m_messaging.Update(50000);
    ASSERT_TRUE(Drain(0));
    EXPECT_EQ(MessagingService::kPollMs, m_messaging.GetPollCountdown());
    EXPECT_EQ(2u, m_backend.Count(kInboxPath));

    // Due in the step where an invitation waits: the send takes the poll's
    // place (the inbox is not asked, so nothing is deleted unread), and the
    // poll waits for the next countdown.
    m_backend.Script(kInboxPath, kolvanetest::JsonAnswer(
                                     "[" + Message("orbnet:bob", R"({"MessageType":"FRIEND_INVITE","RoomID":"r7"})") +
                                     "]"));
    m_messaging.SendFriendInvite("orbnet:bob", true);
    m_messaging.Update(MessagingService::kPollMs);
    EXPECT_EQ(MessagingService::kSending, m_messaging.GetState());
    EXPECT_EQ(MessagingService::kPollMs, m_messaging.GetPollCountdown());
    ASSERT_TRUE(Drain(0));
    EXPECT_EQ((std::vector<std::string>{"GET /messages/inbox/me", "GET /messages/inbox/me",
                                        "POST /messages/inbox/orbnet:bob"}),
              Sent());
    EXPECT_EQ((std::vector<std::string>{"ON_ERROR Invitation sent"}), Told());
    m_messaging.Update(MessagingService::kPollMs - 1);
    EXPECT_EQ(MessagingService::kIdle, m_messaging.GetState());
    m_messaging.Update(1);
    ASSERT_TRUE(Drain(0));
    EXPECT_EQ((std::vector<std::string>{"ON_ERROR Invitation sent", "ON_FRIEND_INVITE r7 Bob"}), Told());
}

TEST_F(MessagingServiceTest, ReceivedInvitationsReachTheMenusAndOtherBodiesAreSkipped)
{
    Start();
    const std::string longBody = "<" + std::string(400, 'x');
    const std::string answer =
        "[" + Message("orbnet:bob", R"({"MessageType":"FRIEND_INVITE","RoomID":"r7","displayName":"Bobby"})") + "," +
        Message("google:9", R"({"MessageType":"FRIEND_INVITE","displayName":""})") + "," +
        Message("orbnet:cy", R"({"MessageType":"FRIEND_INVITEx","RoomID":"r8"})") + "," +
        Message("orbnet:cy", longBody) + "," + Message("orbnet:cy", R"({"MessageType":7})") + "," +
        Message("", R"({"MessageType":"FRIEND_INVITE","RoomID":"r9"})") + ",5,{\"body\":[1]}," +
        Message("orbnet:bob", R"({"MessageType":"FRIEND_INVITE","RoomID":"r10"})") + "]";
    m_backend.Script(kInboxPath, kolvanetest::JsonAnswer(answer));
    bool drained = false;
    const std::string out = Logged([&] {
        m_messaging.Update(MessagingService::kPollMs);
        drained = Drain(0);
    });
    ASSERT_TRUE(drained);
    EXPECT_EQ((std::vector<std::string>{
                  "ON_FRIEND_INVITE r7 Bobby",
                  // The sender named by its credential, and the invitation
                  // without a room by the sender and the player's login.
                  "ON_FRIEND_INVITE google:9|: google:9",
                  "ON_FRIEND_INVITE r9 ",
                  // The name from the friend list.
                  "ON_FRIEND_INVITE r10 Bob",
              }),
              Told());
    EXPECT_NE(std::string::npos, out.find("unable to parse message body : " + longBody.substr(0, 256) + "... (401 bytes)"))
        << out;
    EXPECT_EQ(std::string::npos, out.find(longBody.substr(0, 257))) << "bounded";
    EXPECT_NE(std::string::npos, out.find("Received Friend Invitation ")) << out;

    // An answer that is no array, or an empty one: nothing, idle.
    for (const char* text : {"[]", "{\"a\":1}", "not json", ""}) {
        m_stage.Clear();
        m_messaging.ProcessMessages(text);
        EXPECT_EQ(MessagingService::kIdle, m_messaging.GetState()) << text;
        EXPECT_TRUE(Told().empty()) << text;
    }
}
