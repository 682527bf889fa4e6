// The friend manager against the social and leaderboard services of the
// loopback backend: the device language, the queue and the refresh chain,
// the friends-list answer with its records, names, ranks and order, failed
// tries, adding and answering, lookups, the import of another account's
// friends with its account link, cancel and failures, refused starts, and
// the statistics of other players.

#include "online/FriendManager.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "menus/AnswerValues.h"
#include "online/FriendOwner.h"
#include "online/LeaderboardManager.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/MultiplayerProfileManager.h"
#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/MenuStage.h"
#include "support/ProgressionTables.h"
#include "support/ScriptedProfileStorage.h"
#include "support/ServiceClient.h"

namespace {

// Listing the friends, listing the friends who own the game and adding a friend share this one
// path. A script for it has to tell them apart by method and parameter, which is what FriendsRoute
// does.
constexpr const char* kFriendsPath = "/accounts/me/connections/friend";
constexpr const char* kRequestsPath = "/accounts/me/requests";
constexpr const char* kImportPath = "/accounts/me/connections/friend/import";
constexpr const char* kLeaderboardPath = "/leaderboards/desc/AKW_XP/me/friends";

// The session around the manager: the login it reports, the account links
// it was asked for (as the portal would get them), the friends' leaderboard
// and the online profiles of other players over a scripted storage.
class TestFriendOwner : public FriendOwner
{
public:
    // The kind of this login, the part before the colon, decides what an import does. Importing
    // "google:123" against "orbnet:ann" asks for a link, while "orbnet:x" and "plain" do not.
    void GetCredentials(std::string& credential, std::string& password) const override
    {
        credential = login;
        password = loginPassword;
    }
    // Records the call and reports success. The session's own login comes first and the imported
    // account second, and the import test compares the four strings in that order.
    bool LinkAccount(const char* credential1, const char* password1, const char* credential2,
                     const char* password2) override
    {
        links.push_back({credential1, password1, credential2, password2});
        return true;
    }
    // A refresh waits until this manager is idle, so it has to be initialised and updated for the
    // chain to go on. The fixture does both; FriendQueue leaves it uninitialised on purpose.
    LeaderboardManager& GetLeaderboardManager() override { return leaderboards; }
    MultiplayerProfileManager& GetMultiplayerProfileManager() override { return profiles; }

    std::string login = "orbnet:ann";
    std::string loginPassword = "annpw";
    std::vector<std::array<std::string, 4>> links;
    LeaderboardManager leaderboards;
    // Declared before the profiles, so it is built before them and destroyed after them.
    gametest::FakeOnlineProfileHost host;
    MultiplayerProfileManager profiles{webmoor::Webmoor()};
};

// The friends route: the list of all friends, or of those who own the game
// (asked with "game"), and adding a friend (a POST).
webmoortest::Route FriendsRoute(const std::string& all, const std::string& withGame, int addStatus = 200)
{
    webmoortest::Route route;
    route.headerLines = {"Content-Type: application/json"};
    // The given status applies to a POST alone. The lists keep answering 200, so a test can let
    // adding a friend fail and still run a whole refresh over the same route.
    route.makeStatus = [addStatus](const webmoortest::RecordedRequest& request) {
        return request.method == "POST" ? addStatus : 200;
    };
    // Both bodies are captured by value because the route is called long after the arguments of
    // this function are gone. A POST is checked first and gets an empty object, whatever lists
    // were passed.
    route.makeBody = [all, withGame](const webmoortest::RecordedRequest& request) {
        if (request.method == "POST")
            return std::string("{}");
        return kolvanetest::WireRecord::From(request).Find("game") ? withGame : all;
    };
    return route;
}

// A friends' leaderboard page of these entries.
std::string Board(const std::string& entries)
{
    // The total stays at 4 whatever entries are passed, so it says nothing about the length of the
    // data. The default board of the fixture has no entries at all.
    return R"({"id":"AKW_XP","created":"2026-01-01","total_entries":4,"data":[)" + entries + "]}";
}

// The default body is four bytes long, which is the length the failed friends-list test looks for
// in the log: "oops (4 bytes)".
kolvanetest::ScriptedAnswer Status(int status, const std::string& body = "oops")
{
    kolvanetest::ScriptedAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

// Tests script the backend first and reach the manager through Friends(), which creates it on
// demand. Frame() then moves the friend manager, the leaderboard and the profiles on together, and
// the results are read from the recorded wire and from the answers on the stage.
class FriendManagerTest : public kolvanetest::ServiceClient
{
protected:
    // The base class comes first because it provides the client and the backend used below. The
    // scripts give each step of a refresh an empty but valid answer, so a test replaces just the
    // path it is about.
    void SetUp() override
    {
        ServiceClient::SetUp();
        ASSERT_TRUE(m_stage.IsReady());
        m_owner.leaderboards.Initialize(m_client);
        m_backend.Script(kLeaderboardPath, kolvanetest::JsonAnswer(Board("")));
        m_backend.Script(kRequestsPath, kolvanetest::JsonAnswer("[]"));
        m_backend.Script(kFriendsPath, FriendsRoute("[]", "[]"));
        m_backend.Script("/devices/mydevice", kolvanetest::JsonAnswer("{}"));
    }
    void TearDown() override
    {
        // The friend manager goes first, since it works on the owner and its managers. The
        // profiles and the leaderboard are then shut down while the client of the base class still
        // exists.
        m_friends.reset();
        m_owner.profiles.UnloadAll();
        m_owner.leaderboards.Uninitialize();
        ServiceClient::TearDown();
    }

    FriendManager& Friends()
    {
        // Creation is put off to the first call because Init sends the device language right away.
        // A test that needs a certain language or script has to set it before it calls Friends()
        // for the first time.
        if (!m_friends) {
            m_friends = std::make_unique<FriendManager>(m_owner);
            m_friends->Init(m_client);
        }
        return *m_friends;
    }
    // One frame of 16 milliseconds. The friend manager runs before the leaderboard, so a state the
    // leaderboard reaches in its update is noticed by the friend manager in the next frame.
    void Frame()
    {
        Friends().Update(16);
        m_owner.leaderboards.Update();
        m_owner.profiles.Update(16);
    }
    // Frames until the manager is idle with nothing queued.
    bool RunUntilIdle()
    {
        // Being idle is not enough: between two queued requests the manager is idle too, and so it
        // is right after AddRequest. The wait ends when the queue is empty as well.
        return Pump([this] {
            Frame();
            return Friends().GetState() == FriendManager::kIdle && Friends().GetQueuedRequests() == 0;
        });
    }
    // The social requests sent, as "METHOD path" with the listed parameter
    // in brackets when it was sent.
    std::vector<std::string> Social(const char* parameter = "") const
    {
        std::vector<std::string> sent;
        for (const kolvanetest::WireRecord& record : m_backend.Wire()) {
            // The query is cut off so that the lines can be compared as plain paths. Without a '?'
            // the search gives npos and the whole target is kept.
            const std::string path = record.target.substr(0, record.target.find('?'));
            // Starts-with tests: rfind from position 0 can match at the start only. This leaves
            // out the device and token requests, so counts of social requests don't depend on
            // them.
            if (path.rfind("/accounts/", 0) != 0 && path.rfind("/leaderboards/", 0) != 0)
                continue;
            std::string line = record.method + " " + path;
            if (const kolvanetest::WireParameter* found = record.Find(parameter))
                line += " [" + found->value + "]";
            sent.push_back(line);
        }
        return sent;
    }
    // The types in the order the answers arrived, so a comparison checks order and number at once.
    std::vector<std::string> AnswerTypes() const
    {
        std::vector<std::string> types;
        for (const gametest::StageAnswers::Answer& answer : m_stage.Answers())
            types.push_back(answer.type);
        return types;
    }
    std::vector<std::string> Names(const gametest::StageAnswers::Answer& answer) const
    {
        std::vector<std::string> names;
        for (const webmoor::Json::Value& person : answer.data)
            names.push_back(person["name"].asString());
        return names;
    }

    gametest::LogFilterScope m_filters{true, 0};
    gametest::ProgressionTables m_tables;
    // The stage is set up for the three answer types these tests compare. An answer the manager
    // gives under one of these names shows up in m_stage.Answers().
    gametest::MenuStage m_stage{{"FRIENDS_LIST_READY", "ON_RECEIVE_NUM_FRIENDS_IMPORTED", "STRANGER_STATS_READY"}};
    TestFriendOwner m_owner;
    std::unique_ptr<FriendManager> m_friends;
};

// Needs no fixture: the readers and the comparisons work on parsed JSON and plain records, without
// a manager, a client or a backend.
TEST(FriendRecords, PeopleAreReadLenientlyAndCutAtACharacterWithinTheirBounds)
{
    // A missing or wrongly typed field falls back to its default instead of failing the record. A
    // number as name and null as credential read as empty text, while the string "yes" counts as
    // online. Names are held to 13 bytes, so the 20 letters end at M.
    const struct
    {
        const char* json;
        const char* name;
        bool online;
        const char* credential;
    } people[] = {
        {R"({"name":"ann","online":true,"credential":"orbnet:ann"})", "ann", true, "orbnet:ann"},
        {R"({})", "", false, ""},
        {R"({"name":7,"online":"yes","credential":null})", "", true, ""},
        {R"({"name":"ABCDEFGHIJKLMNOPQRST"})", "ABCDEFGHIJKLM", false, ""},
        // Seven two-byte characters: the seventh would end past byte 13.
        {"{\"name\":\"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\"}",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false, ""},
        {R"([1])", "", false, ""},
    };
    for (const auto& c : people) {
        const FriendInfo person = FriendManager::ReadFriend(webmoor::ParseJson(c.json));
        EXPECT_EQ(c.name, person.name) << c.json;
        EXPECT_EQ(c.online, person.online) << c.json;
        EXPECT_EQ(c.credential, person.credential) << c.json;
        // A friends answer carries neither of these, so they keep their defaults here. The real
        // values come from the leaderboard entry with the same credential.
        EXPECT_EQ(-1, person.avatar) << c.json;
        EXPECT_EQ(0, person.rankIcon) << c.json;
    }

    // Request ids have their own, longer bound: 300 characters go in and 255 are kept.
    const FriendRequest cut =
        FriendManager::ReadFriendRequest(webmoor::ParseJson(R"({"id":")" + std::string(300, 'i') + R"("})"));
    EXPECT_EQ(std::string(255, 'i'), cut.id);
    EXPECT_EQ("", cut.requester.name) << "no requester reads as one with the defaults";
    // Wrong types inside a request are treated like missing ones: the numeric id reads as empty
    // and the array as a requester without a credential.
    const FriendRequest odd = FriendManager::ReadFriendRequest(webmoor::ParseJson(R"({"id":5,"requester":[1]})"));
    EXPECT_EQ("", odd.id);
    EXPECT_EQ("", odd.requester.credential);

    // Equal names ignoring case: by credential ignoring case, then by bytes.
    FriendInfo a;
    // The two names differ in case only, so the credentials decide, also without case: "orbnet:a"
    // comes before "orbnet:B". Compared by bytes it would be the other way round, as 'B' is 0x42
    // and 'a' is 0x61.
    a.name = "Bob";
    a.credential = "orbnet:B";
    FriendInfo b = a;
    b.name = "bob";
    b.credential = "orbnet:a";
    EXPECT_TRUE(CompareFriendRequests(b, a));
    EXPECT_FALSE(CompareFriendRequests(a, b));
    b.credential = "orbnet:b";
    EXPECT_TRUE(CompareFriendRequests(a, b)) << "'B' before 'b' byte by byte";
    EXPECT_FALSE(CompareFriendRequests(b, a));
    // Standard sorting needs a comparison that is false for an element against itself; with one
    // that is true its behaviour is undefined.
    EXPECT_FALSE(CompareFriendRequests(a, a)) << "a strict order";
    // By name and credential a would still come first, as the checks above show. Going online
    // moves b ahead, so the online state is weighed before either of them.
    b.online = true;
    EXPECT_TRUE(CompareFriends(b, a)) << "online first";
}

TEST(FriendQueue, ARefreshWaitsForTheLeaderboardWithoutATimeLimitAndQueuedRequestsWait)
{
    // The leaderboard never started: it is never idle.
    TestFriendOwner owner;
    FriendManager friends(owner);
    gametest::ConsoleCapture console;
    friends.Init(kolvane::Client());
    // Hands over a friends answer directly, without a request on the wire. This brings the manager
    // to the step after it, where it waits for the leaderboard.
    friends.CompleteFriends(webmoor::ParseJson(R"([{"name":"a","credential":"orbnet:a"}])"));
    // Queued while the refresh is under way, so it may start only once the manager is idle again,
    // which never happens here.
    friends.AddRequest(FriendManager::kAddFriend, "orbnet:z", nullptr, false);
    // A hundred frames of 16 milliseconds are 1600 milliseconds of game time, in which neither the
    // wait nor the queued request may give up.
    for (int i = 0; i < 100; ++i)
        friends.Update(16);
    console.Take();
    EXPECT_EQ(FriendManager::kWaitingLeaderboard, friends.GetState());
    EXPECT_EQ(1u, friends.GetQueuedRequests());
    // The friends are already in the list while the chain is still waiting; they don't depend on
    // the leaderboard step.
    EXPECT_EQ(1u, friends.GetFriends().size());
}

TEST_F(FriendManagerTest, InitSendsOnlyTheLanguageAndTheQueueRunsTheRefreshChainInOrder)
{
    StringTable strings;
    // Has to happen before the first Friends() call below, because that call runs Init, which
    // sends the language loaded at that moment.
    strings.LoadLanguage(StringTable::LANG_FR);
    EXPECT_EQ(FriendManager::kIdle, Friends().GetState());
    ASSERT_TRUE(Pump([this] { return m_backend.Count("/devices/mydevice") == 1; }));
    for (const kolvanetest::WireRecord& record : m_backend.Wire()) {
        if (record.target != "/devices/mydevice")
            continue;
        // The access token is left out of the comparison. What remains must be exactly the
        // language, so a further device field in the request would fail the test.
        std::vector<std::pair<std::string, std::string>> sent;
        for (const auto& pair : record.Pairs())
            if (pair.first != "access_token")
                sent.push_back(pair);
        EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"language", "fr"}}), sent);
    }

    // Inactive: requests wait.
    FriendManager inactive(m_owner);
    // This manager never had Init called. The request is accepted into the queue, but Update
    // doesn't take it out.
    inactive.AddRequest(FriendManager::kRefresh, nullptr, nullptr, false);
    inactive.Update(16);
    EXPECT_EQ(FriendManager::kInactive, inactive.GetState());
    EXPECT_EQ(1u, inactive.GetQueuedRequests());

    // Types 1 and 5 leave without a call, type 0 at once.
    Friends().AddRequest(FriendManager::kNothing, "a", nullptr, false);
    Friends().AddRequest(5, nullptr, nullptr, true);
    Friends().AddRequest(FriendManager::kRefresh, nullptr, nullptr, false);
    // One request leaves the queue per frame. The two that make no call use up these two frames,
    // the third frame takes the refresh and marks it as due, and the frame after that sends for
    // the friends.
    Frame();
    Frame();
    EXPECT_TRUE(Social().empty());
    Frame();
    EXPECT_EQ(FriendManager::kRefreshDue, Friends().GetState());
    EXPECT_EQ(0u, Friends().GetQueuedRequests());

    // A second refresh asked for during the first runs after it.
    Frame();
    EXPECT_EQ(FriendManager::kRetrievingFriends, Friends().GetState());
    // Asked for while the first refresh is waiting for its friends answer. It is neither merged
    // with the running one nor dropped, so two full chains and two answers are expected.
    Friends().AddRequest(FriendManager::kRefresh, nullptr, nullptr, false);
    ASSERT_TRUE(RunUntilIdle());
    // The order of one refresh: all friends, their leaderboard, the open requests, and last the
    // friends who own the game. The last call uses the path of the first and differs by its "game"
    // parameter.
    const std::vector<std::string> chain = {
        "GET /accounts/me/connections/friend", "GET /leaderboards/desc/AKW_XP/me/friends",
        "GET /accounts/me/requests [connection_approval]", "GET /accounts/me/connections/friend [mygame]"};
    // Social() shows one parameter at a time, so the same requests are listed twice, once by
    // request type and once by game. The loop takes over the lines where the game parameter was
    // sent, which gives one list with both kinds of brackets.
    std::vector<std::string> sent = Social("request_type");
    const std::vector<std::string> withGame = Social("game");
    for (std::size_t i = 0; i < sent.size() && i < withGame.size(); ++i)
        if (withGame[i].find('[') != std::string::npos)
            sent[i] = withGame[i];
    // The second chain has to follow the first as a whole. If the steps of the two were mixed,
    // this comparison would fail.
    std::vector<std::string> twice = chain;
    twice.insert(twice.end(), chain.begin(), chain.end());
    EXPECT_EQ(twice, sent);
    EXPECT_EQ((std::vector<std::string>{"FRIENDS_LIST_READY", "FRIENDS_LIST_READY"}), AnswerTypes());
}

TEST_F(FriendManagerTest, TheFriendsListAnswerHoldsRequestsThenOnlineThenOfflineFriendsWithTheirRanksAndIcons)
{
    // The number of ranks goes into the icons. Alice's veteran rank 2 gives 50 + 2 = 52, whereas
    // bob's veteran rank 0 leaves him with the icon of his rank, 17.
    m_tables.SetRanks(std::vector<Structs::MPRank>(50), {});
    // Seven elements, of which five are people. The list of friends with the game names bob twice,
    // and GetFriendsWithGame keeps both entries.
    m_backend.Script(kFriendsPath,
                     FriendsRoute(R"([{"name":"bob","online":false,"credential":"orbnet:bob"},
                                      {"name":"Alice","online":true,"credential":"orbnet:alice"},
                                      {"name":"","credential":"google:"},
                                      {"name":"ABCDEFGHIJKLMNOPQRST","credential":"orbnet:long"},
                                      {"name":"dave","credential":"orbnet:dave"}, 7, "not a person"])",
                                  R"([{"credential":"orbnet:bob"},{"credential":"orbnet:bob"}])"));
    m_backend.Script(kRequestsPath, kolvanetest::JsonAnswer(
                                        R"([{"id":"r1","requester":{"name":"carol","credential":"orbnet:carol"}}])"));
    // Board entries are matched to friends by credential, and their ranks and avatars come as
    // strings. dave has an empty display name and a rank that isn't a number, and "orbnet:nobody"
    // belongs to no friend.
    m_backend.Script(kLeaderboardPath, kolvanetest::JsonAnswer(Board(R"(
        {"index":0,"rank":1,"score":9,"credential":"orbnet:alice","display_name":"Alice","Rank":"40","VeteranRank":"2","Avatar":"3"},
        {"index":1,"rank":2,"score":8,"credential":"orbnet:bob","display_name":"bob","Rank":"17","VeteranRank":"0","Avatar":"-1"},
        {"index":2,"rank":3,"score":7,"credential":"orbnet:dave","display_name":"","Rank":"x"},
        {"index":3,"rank":4,"score":6,"credential":"orbnet:nobody","display_name":"Nobody","Rank":"9"})")));
    Friends().AddRequest(FriendManager::kRefresh, nullptr, nullptr, false);
    ASSERT_TRUE(RunUntilIdle());

    ASSERT_EQ(1u, m_stage.Answers().size());
    const gametest::StageAnswers::Answer& answer = m_stage.Answers()[0];
    EXPECT_EQ("FRIENDS_LIST_READY", answer.type);
    EXPECT_TRUE(answer.success.asBool());
    // Names ignoring case; the test account is named, the long name cut,
    // the empty display name empties dave's.
    EXPECT_EQ((std::vector<std::string>{"carol", "Alice", "", "ABCDEFGHIJKLM", "bob", "USER NAME"}), Names(answer));
    // One request and five friends. The number and the plain string in the friends answer are
    // dropped, and the board entry without a friend adds nobody.
    ASSERT_EQ(6u, answer.data.size());
    // In a request's row the id is that of the request, which is what answering it needs, and
    // isFriend is false. In a friend's row the id is the credential. carol has no board entry, and
    // her ranks read 0 and her icon is empty.
    const webmoor::Json::Value& carol = answer.data[0];
    EXPECT_EQ("r1", carol["id"].asString());
    EXPECT_FALSE(carol["isFriend"].asBool());
    EXPECT_FALSE(carol["isOnline"].asBool());
    EXPECT_EQ(0.0, carol["rank"].asDouble());
    EXPECT_EQ(0.0, carol["rankIcon"].asDouble());
    EXPECT_EQ("", carol["icon"].asString());
    const webmoor::Json::Value& alice = answer.data[1];
    EXPECT_EQ("orbnet:alice", alice["id"].asString());
    EXPECT_TRUE(alice["isFriend"].asBool());
    EXPECT_TRUE(alice["isOnline"].asBool());
    EXPECT_EQ(40.0, alice["rank"].asDouble());
    EXPECT_EQ(52.0, alice["rankIcon"].asDouble()) << "50 ranks and veteran rank 2";
    // The avatar number is built into the picture's name: 3 becomes "signature_3_tga". bob's
    // avatar of -1 gives an empty name.
    EXPECT_EQ("signature_3_tga", alice["icon"].asString());
    const webmoor::Json::Value& bob = answer.data[4];
    EXPECT_EQ(17.0, bob["rank"].asDouble());
    EXPECT_EQ(17.0, bob["rankIcon"].asDouble());
    EXPECT_EQ("", bob["icon"].asString());
    EXPECT_EQ(0.0, answer.data[2]["rank"].asDouble()) << "a rank that is not a number";

    // The friends who own the game, and the lookups.
    EXPECT_EQ((std::vector<std::string>{"orbnet:bob", "orbnet:bob"}), Friends().GetFriendsWithGame());
    // This lookup ignores case, unlike HasGameInstalled below, which needs the credential exactly
    // as the service wrote it.
    const FriendInfo* found = Friends().FindFriend("ORBNET:Bob");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("bob", found->name);
    // Set because bob's credential is in the answer about the friends who own the game; the first
    // friends answer says nothing about it.
    EXPECT_TRUE(found->hasGame);
    EXPECT_EQ(nullptr, Friends().FindFriend("orbnet:nobody"));
    EXPECT_TRUE(Friends().HasGameInstalled("orbnet:bob"));
    EXPECT_FALSE(Friends().HasGameInstalled("ORBNET:bob"));
    EXPECT_EQ(1, Friends().GetNumOnlineFriends());
    // The friends list and the list of game owners are separate. After a reset HasGameInstalled
    // can therefore still be true for somebody who is no longer in GetFriends().
    Friends().Reset();
    EXPECT_EQ(FriendManager::kInactive, Friends().GetState());
    EXPECT_TRUE(Friends().GetFriends().empty());
    EXPECT_TRUE(Friends().HasGameInstalled("orbnet:bob")) << "the last friends-with-game answer stays";
}

TEST_F(FriendManagerTest, TwoFailedTriesOfTheFriendsListLeaveTheListsAsTheyWereWithoutAnAnswer)
{
    // A first refresh that succeeds puts bob into the list, so the failure further down has
    // something it could wrongly clear.
    m_backend.Script(kFriendsPath, FriendsRoute(R"([{"name":"bob","credential":"orbnet:bob"}])", "[]"));
    Friends().AddRequest(FriendManager::kRefresh, nullptr, nullptr, false);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(1u, Friends().GetFriends().size());
    m_stage.Clear();

    // Each request to the path now fails, the retry included.
    m_backend.Script(kFriendsPath, Status(500));
    const std::size_t before = Social().size();
    Friends().AddRequest(FriendManager::kRefresh, nullptr, nullptr, false);
    gametest::ConsoleCapture console;
    // Waits for the error state itself rather than for idle, because it is short: the single frame
    // after this loop already brings the manager back to idle.
    ASSERT_TRUE(Pump([this] {
        Frame();
        return Friends().GetState() == FriendManager::kError;
    }));
    Frame();
    const std::string out = console.Take();
    EXPECT_EQ(FriendManager::kIdle, Friends().GetState());
    EXPECT_NE(std::string::npos, out.find("Retrieving friends request failed [500] : oops (4 bytes)")) << out;
    EXPECT_NE(std::string::npos, out.find("An error occurred in Friend Manager")) << out;
    // The failure ends the chain at its first step. Any request for the leaderboard, the open
    // requests or the game owners would push the number above two.
    EXPECT_EQ(before + 2, Social().size()) << "one try and one retry";
    ASSERT_EQ(1u, Friends().GetFriends().size());
    EXPECT_EQ("bob", Friends().GetFriends()[0].name);
    EXPECT_TRUE(m_stage.Answers().empty());
}

TEST_F(FriendManagerTest, AddingAFriendEndsWhateverTheStatusAndAnsweringARequestRefreshesTheLists)
{
    // The 404 is for the POST. The lists on the same path still answer 200, which the refreshes in
    // the second half of this test rely on.
    m_backend.Script(kFriendsPath, FriendsRoute("[]", "[]", 404));
    gametest::ConsoleCapture console;
    Friends().AddRequest(FriendManager::kAddFriend, "orbnet:zoe", nullptr, false);
    ASSERT_TRUE(RunUntilIdle());
    const std::string out = console.Take();
    EXPECT_NE(std::string::npos, out.find("Retrieving friend requests request failed [404]")) << out;
    // The POST is the one social request sent: adding a friend is not tried again after an error
    // status and starts no refresh.
    EXPECT_EQ((std::vector<std::string>{"POST /accounts/me/connections/friend [orbnet:zoe]"}),
              Social("target_credential"));
    EXPECT_TRUE(m_stage.Answers().empty());

    // The flag passed with the request chooses the last part of the path. The id "r 7" contains a
    // space to show that ids are escaped: it appears as r%207.
    for (const bool accept : {true, false}) {
        const char* path = accept ? "/accounts/me/requests/r%207/accept" : "/accounts/me/requests/r%207/reject";
        m_backend.Script(path, kolvanetest::JsonAnswer("{}"));
        const std::size_t before = Social().size();
        Friends().AddRequest(FriendManager::kAnswerRequest, "r 7", nullptr, accept);
        // Stops as soon as the answer has made a refresh due. This shows that the refresh comes
        // from answering the request, since no other request was queued.
        ASSERT_TRUE(Pump([&] {
            Frame();
            return Friends().GetState() == FriendManager::kRefreshDue;
        })) << accept;
        ASSERT_TRUE(RunUntilIdle());
        const std::vector<std::string> sent = Social();
        // One POST and the four requests of a refresh make five.
        ASSERT_EQ(before + 5, sent.size()) << accept;
        EXPECT_EQ(std::string("POST ") + path, sent[before]);
        EXPECT_EQ("GET /accounts/me/connections/friend", sent[before + 1]) << "the full refresh follows";
    }
}

TEST_F(FriendManagerTest, AnImportLinksAnotherKindOfAccountOnceAndAnswersTheCountThenTheList)
{
    // Contains '&' and '=', which separate parameters in a form. If the secret were sent without
    // escaping, it would not come back whole in the check at the end.
    const std::string secret = "s3cr&t=pw";
    struct Case
    {
        const char* credential;
        int failuresFirst;
        std::size_t links;
    };
    // The second case fails once before it succeeds and still expects a single link, so a retry
    // must not ask for the link again. "orbnet:x" is of the login's own kind and "plain" names no
    // kind; neither is linked.
    const Case cases[] = {{"google:123", 0, 1}, {"google:123", 1, 1}, {"orbnet:x", 0, 0}, {"plain", 0, 0}};
    gametest::ConsoleCapture console;
    for (const Case& c : cases) {
        // The route stays scripted after this turn of the loop, so it shares ownership of its
        // counter.
        auto failures = std::make_shared<std::atomic<int>>(c.failuresFirst);
        webmoortest::Route route;
        route.headerLines = {"Content-Type: application/json"};
        // Counts down before comparing. With one failure wanted, the first call reaches 0 and
        // gives 500, the second reaches -1 and gives 200. With none wanted, the first call already
        // reaches -1.
        route.makeStatus = [failures](const webmoortest::RecordedRequest&) { return --*failures >= 0 ? 500 : 200; };
        // The number of imported friends is the length of this array, so numFriends is expected to
        // be 3.
        route.makeBody = [](const webmoortest::RecordedRequest&) { return std::string("[1,2,3]"); };
        m_backend.Script(kImportPath, route);
        m_owner.links.clear();
        m_stage.Clear();
        // The backend counts over the whole test, so each case is measured from its own starting
        // point.
        const std::size_t before = m_backend.Count(kImportPath);

        Friends().AddRequest(FriendManager::kImport, c.credential, secret.c_str(), false);
        ASSERT_TRUE(RunUntilIdle()) << c.credential;
        EXPECT_EQ(before + 1 + c.failuresFirst, m_backend.Count(kImportPath)) << c.credential;
        ASSERT_EQ(c.links, m_owner.links.size()) << c.credential;
        if (c.links == 1) {
            // The session's login and password come first, then the imported account with its
            // secret.
            EXPECT_EQ((std::array<std::string, 4>{"orbnet:ann", "annpw", c.credential, secret}), m_owner.links[0]);
        }
        // The count has to arrive before the list. Answers()[0] below is read as the count because
        // of this order.
        EXPECT_EQ((std::vector<std::string>{"ON_RECEIVE_NUM_FRIENDS_IMPORTED", "FRIENDS_LIST_READY"}), AnswerTypes())
            << c.credential;
        ASSERT_FALSE(m_stage.Answers().empty());
        EXPECT_EQ(3.0, m_stage.Answers()[0].data["numFriends"].asDouble());
        EXPECT_TRUE(m_stage.Answers()[0].success.asBool());
    }
    // The import of the last case is still the last request on the wire, so the list answer after
    // the count was given without a new refresh chain.
    const kolvanetest::WireRecord sent = m_backend.Wire().back();
    ASSERT_NE(nullptr, sent.Find("secret"));
    EXPECT_EQ(secret, sent.Find("secret")->value);
    // The capture was opened before the first case, so the log of the failed try is covered too.
    // Searching for the first four characters also finds a secret that was shortened or escaped,
    // as those characters stay the same.
    EXPECT_EQ(std::string::npos, console.Take().find("s3cr")) << "the secret is never logged";
}

TEST_F(FriendManagerTest, AnImportFailsOnceAfterTwoTriesAndACancelledOneEndsSilently)
{
    StringTable strings;
    // The failure message is looked up in the string table, so a language is loaded before the
    // answer and the expected text are compared.
    strings.LoadLanguage(StringTable::LANG_EN);
    m_backend.Script(kImportPath, Status(500));
    Friends().AddRequest(FriendManager::kImport, "orbnet:x", "pw", false);
    ASSERT_TRUE(RunUntilIdle());
    // One try and one retry, yet the menus get one answer for both, and no friends list follows
    // it.
    EXPECT_EQ(2u, m_backend.Count(kImportPath));
    ASSERT_EQ(1u, m_stage.Answers().size());
    const gametest::StageAnswers::Answer& failure = m_stage.Answers()[0];
    EXPECT_EQ("ON_RECEIVE_NUM_FRIENDS_IMPORTED", failure.type);
    // A failed import carries false in place of the object with the number of friends, so a reader
    // has to check success before looking for numFriends.
    EXPECT_FALSE(failure.data.asBool());
    EXPECT_FALSE(failure.success.asBool());
    EXPECT_EQ(-1.0, failure.errorID.asDouble());
    EXPECT_EQ(menuanswer::Localised(FriendManager::kImportFailedString), failure.errorMSG.asString());

    // Cancelled while the answer is on its way: dropped, idle, the flag
    // cleared for the next import.
    m_stage.Clear();
    // The second argument holds the answer back, which leaves time to see the import running and
    // to cancel it.
    kolvanetest::ScriptedAnswer slow = kolvanetest::JsonAnswer("[1]", 300);
    m_backend.Script(kImportPath, slow);
    Friends().AddRequest(FriendManager::kImport, "orbnet:x", "pw", false);
    // The flag has to be set while the request is out, so the test first waits for the importing
    // state.
    ASSERT_TRUE(Pump([this] {
        Frame();
        return Friends().GetState() == FriendManager::kImporting;
    }));
    Friends().SetCancelImport(true);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(Friends().IsCancelImport());
    EXPECT_TRUE(m_stage.Answers().empty());
    // The same import once more with the same slow answer. It would be dropped as well if the flag
    // had stayed set.
    Friends().AddRequest(FriendManager::kImport, "orbnet:x", "pw", false);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"ON_RECEIVE_NUM_FRIENDS_IMPORTED", "FRIENDS_LIST_READY"}), AnswerTypes());
}

TEST_F(FriendManagerTest, ARequestWhoseStartIsAlwaysRefusedIsDroppedAfterThreeTries)
{
    // A client that never came up: every start is refused.
    gametest::ConsoleCapture console;
    FriendManager refused(m_owner);
    // Init itself already fails to send the language and logs that, but the manager still becomes
    // active and works through its queue.
    refused.Init(kolvane::Client());
    refused.AddRequest(FriendManager::kAddFriend, "orbnet:zoe", nullptr, false);
    refused.AddRequest(FriendManager::kImport, "orbnet:x", "pw", false);
    // The limit of 20 frames keeps the test from hanging if a request were never dropped; the
    // check of the queue below would then fail.
    for (int i = 0; i < 20 && refused.GetQueuedRequests() > 0; ++i)
        refused.Update(16);
    const std::string out = console.Take();
    EXPECT_EQ(0u, refused.GetQueuedRequests());
    EXPECT_NE(std::string::npos, out.find("Error in SetDeviceInfo")) << out;
    EXPECT_NE(std::string::npos, out.find("Failed to start importing friends")) << out;
    // Two requests were given up but one answer arrived: adding a friend ends without telling the
    // menus, an import reports its failure.
    EXPECT_EQ((std::vector<std::string>{"ON_RECEIVE_NUM_FRIENDS_IMPORTED"}), AnswerTypes())
        << "the import's failure answer, once";
    EXPECT_TRUE(m_owner.links.empty()) << "same kind as the login";
}

TEST_F(FriendManagerTest, StrangerStatisticsWaitForTheProfileToLoad)
{
    // No profile: the failure at once.
    Friends().RequestStrangerStats("");
    // The answer is there without any Update in between, so a caller has to be ready for it during
    // RequestStrangerStats itself.
    ASSERT_EQ(1u, m_stage.Answers().size());
    EXPECT_EQ("STRANGER_STATS_READY", m_stage.Answers()[0].type);
    EXPECT_FALSE(m_stage.Answers()[0].success.asBool());
    EXPECT_EQ(-1.0, m_stage.Answers()[0].errorID.asDouble());
    EXPECT_EQ("", m_stage.Answers()[0].errorMSG.asString());

    for (const bool valid : {true, false}) {
        m_stage.Clear();
        const std::string who = valid ? "orbnet:zed" : "orbnet:yan";
        // Stored before the request, so that the scripted server has something to return when the
        // profile starts loading.
        m_owner.host.server.Put(who, "_AKWProfile", {200, "{}", 0});
        Friends().RequestStrangerStats(who.c_str());
        EXPECT_TRUE(Friends().IsStrangerStatsPending());
        // The request has made the profile manager create an entry for this player. The pointer is
        // kept so the test can decide the outcome itself.
        PlayerProfileOnline* profile = m_owner.profiles.FindProfile(who.c_str());
        ASSERT_NE(nullptr, profile);
        Friends().Update(16);
        EXPECT_TRUE(m_stage.Answers().empty()) << "still loading";
        // Updates the profiles alone and not through Frame(). Otherwise the friend manager could
        // answer as soon as the profile is loaded, before its validity is set below.
        ASSERT_TRUE(Pump([&] {
            m_owner.profiles.Update(16);
            return profile->IsLoaded();
        }));
        if (valid) {
            profile->ValidateProfile();
        } else {
            // Invalid and loaded at once: the state is set after the invalidation so that the wait
            // is over. The answer must then come with success false instead of staying pending.
            profile->InvalidateProfile();
            profile->SetState(PlayerProfileOnline::PS_LOADED);
        }
        Friends().Update(16);
        ASSERT_EQ(1u, m_stage.Answers().size()) << valid;
        EXPECT_EQ("STRANGER_STATS_READY", m_stage.Answers()[0].type);
        EXPECT_EQ(valid, webmoor::JsonTruth(m_stage.Answers()[0].success));
        EXPECT_FALSE(Friends().IsStrangerStatsPending());
        // With nothing pending any more, a further update must not repeat the answer.
        Friends().Update(16);
        EXPECT_EQ(1u, m_stage.Answers().size()) << "answered once";
    }
}

} // namespace
