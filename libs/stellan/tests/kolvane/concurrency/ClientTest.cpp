#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeindex>
#include <vector>

#include "BackendFixture.h"
#include "kolvane/Client.h"
#include "kolvane/ClientCore.h"
#include "kolvane/TokenCore.h"
#include "kolvane/TokenManager.h"
#include "kolvane/api/Feeds.h"
#include "support/EchoOperation.h"
#include "support/TrustedCaScope.h"
#include "webmoor/TextEncoding.h"

using namespace kolvane;
using kolvanetest::EchoHostOperation;
using kolvanetest::EchoTokenOperation;
using kolvanetest::FakeAnswer;
using kolvanetest::kClientId;

namespace {

// A client handle that shows its core, for the tests that look inside.
class ClientProbe : public Client
{
public:
    ClientCore* Core() const { return Resolve(); }
    // Takes an id without a reference, as a stale copy would hold it.
    void Hold(std::uint32_t id) { AdoptId(id); }
};

// The fake backend answering the configuration, the locator (the backend
// itself for every service), the authentication service and the test
// operation; the client's web library trusts the backend's certificates.
class Clients : public kolvanetest::BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        m_backend.AnswerConfiguration(kClientId,
                                      FakeAnswer{200, "application/json", R"({"vardis":")" + m_backend.Url() + "\"}"});
        m_backend.AnswerLocate(FakeAnswer{200, "text/plain", m_backend.Address()});
        m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t/1"})"});
        m_backend.AnswerEcho(FakeAnswer{200, "application/json", R"({"echo":1})"});
    }

    void TearDown() override
    {
        BackendFixture::TearDown();
    }

    // Created and initialised with the client id "1:2".
    void Start(Client& client)
    {
        ASSERT_EQ(kSuccess, client.Create());
        ASSERT_EQ(kSuccess, client.Initialize({"1:2", "dev-1", {}}));
    }
    void LogIn(Client& client)
    {
        Session session = client.GetSession();
        ASSERT_EQ(kSuccess, session.Login("abc", "pw", "x"));
        ASSERT_TRUE(Pump([&] { client.Update(); }, [&] { return !session.IsLoggingIn(); }));
        ASSERT_TRUE(session.IsLoggedIn());
    }

    // Launches the test operation on the service: the token form for the
    // services with a scope.
    template <typename S, typename Api = api::Service>
    static Result LaunchEcho(S& service)
    {
        typename S::Core* core = service.GetServiceCore();
        if (!core)
            return kErrorInvalidHandle;
        if constexpr (S::GetScope() != nullptr) {
            kolvanetest::EchoOperation<RequestHostToken, Api>* request = nullptr;
            const Result made = core->NewRequest(request);
            return made == kSuccess ? request->Launch() : made;
        } else {
            EchoHostOperation* request = nullptr;
            const Result made = core->NewRequest(request);
            return made == kSuccess ? request->Launch() : made;
        }
    }
    bool Settle(Client& client, const Service& service)
    {
        return Pump([&] { client.Update(); }, [&] { return !service.IsRequestRunning(); });
    }

    // The index of the first recorded request at or after `from` whose target
    // starts with the prefix and whose body holds the text; -1 when none.
    int Find(const std::vector<kolvanetest::RecordedRequest>& all, std::size_t from, const std::string& prefix,
             const std::string& body = std::string()) const
    {
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].target.rfind(prefix, 0) == 0 && all[i].body.find(body) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
    static std::string ScopeField(const std::string& scope)
    {
        std::string encoded;
        webmoor::EncodeRfc3986(scope, encoded);
        return "scope=" + encoded;
    }
    // The web library trusts the backend's test CA while the fixture lives.
    webmoortest::TrustedCaScope m_trust{m_backend.CaPath()};
};

std::vector<std::type_index> g_updates;

void RecordUpdate(const ManagerBase& manager)
{
    g_updates.emplace_back(typeid(manager));
}

} // namespace

TEST_F(Clients, RunABackendCallFromLoginToAnswerAndReauthoriseAfterA401)
{
    Client client;
    Start(client);
    LogIn(client);
    Leaderboard board = client.GetLeaderboard();
    ASSERT_TRUE(board.IsInitialized());
    ASSERT_EQ(kSuccess, LaunchEcho(board));
    EXPECT_TRUE(board.IsRequestRunning());
    ASSERT_TRUE(Settle(client, board));
    ASSERT_TRUE(board.IsResponseReady());
    std::uint32_t status = 0;
    EXPECT_EQ(kSuccess, board.GetResponseCode(status));
    EXPECT_EQ(200u, status);
    std::string body;
    EXPECT_EQ(kSuccess, board.GetResponse(body));
    EXPECT_EQ(R"({"echo":1})", body);
    EXPECT_EQ(kSuccess, board.GetLastError());

    const auto all = m_backend.All();
    const int config = Find(all, 0, "/config/1%3A2");
    const int locateAuth = Find(all, 0, "/locate?service=auth");
    const int authorize = Find(all, 0, "/authorize", ScopeField("auth"));
    const int locateBoard = Find(all, 0, "/locate?service=leaderboard");
    const int authorizeBoard = Find(all, 0, "/authorize", ScopeField("leaderboard social"));
    const int echo = Find(all, 0, "/echo?access_token=");
    ASSERT_GE(config, 0);
    EXPECT_LT(config, locateAuth);
    EXPECT_LT(locateAuth, authorize);
    EXPECT_LT(authorize, locateBoard);
    EXPECT_LT(locateBoard, authorizeBoard);
    EXPECT_LT(authorizeBoard, echo);
    EXPECT_NE(std::string::npos, all[echo].target.find("access_token=t%2F1"));

    // A 401 is delivered and resets the token; the next call obtains a new one.
    auto* request = dynamic_cast<EchoTokenOperation*>(board.GetCore()->GetRequest());
    ASSERT_NE(nullptr, request);
    m_backend.AnswerEcho(FakeAnswer{401, "application/json", "{}"});
    ASSERT_EQ(kSuccess, request->Launch());
    ASSERT_TRUE(Settle(client, board));
    EXPECT_EQ(kSuccess, board.GetResponseCode(status));
    EXPECT_EQ(401u, status);
    const std::size_t boardTokens = m_backend.Requests("/authorize").size();
    m_backend.AnswerEcho(FakeAnswer{200, "application/json", R"({"echo":3})"});
    ASSERT_EQ(kSuccess, request->Launch());
    ASSERT_TRUE(Settle(client, board));
    body.clear();
    EXPECT_EQ(kSuccess, board.GetResponse(body));
    EXPECT_EQ(R"({"echo":3})", body);
    EXPECT_EQ(boardTokens + 1, m_backend.Requests("/authorize").size());
}

TEST_F(Clients, LocateEachServiceByItsNameAndAuthoriseItsScope)
{
    Client client;
    Start(client);
    LogIn(client);
    const std::size_t before = m_backend.All().size();

    Alert alert = client.GetAlert();
    Asset asset = client.GetAsset();
    Feeds feeds = client.GetFeeds();
    Leaderboard board = client.GetLeaderboard();
    Lottery lottery = client.GetLottery();
    Messaging messaging = client.GetMessaging();
    Social social = client.GetSocial();
    Storage storage = client.GetStorage();
    Authentication authentication = client.GetAuthentication();
    Identity identity = client.GetIdentity();
    Stats stats = client.GetStats();
    // The alert's call object listens to an event stream; the listening call
    // is not waited for, but it is located and authorised all the same.
    EXPECT_EQ(kSuccess, (LaunchEcho<Alert, api::Alert>(alert)));
    const std::vector<Service*> calls = {&asset,   &feeds,  &board,          &lottery,  &messaging,
                                         &social,  &storage, &authentication, &identity, &stats};
    EXPECT_EQ(kSuccess, LaunchEcho(asset));
    EXPECT_EQ(kSuccess, LaunchEcho(feeds));
    EXPECT_EQ(kSuccess, LaunchEcho(board));
    EXPECT_EQ(kSuccess, LaunchEcho(lottery));
    EXPECT_EQ(kSuccess, LaunchEcho(messaging));
    EXPECT_EQ(kSuccess, LaunchEcho(social));
    EXPECT_EQ(kSuccess, LaunchEcho(storage));
    EXPECT_EQ(kSuccess, LaunchEcho(authentication));
    EXPECT_EQ(kSuccess, LaunchEcho(identity));
    EXPECT_EQ(kSuccess, LaunchEcho(stats));
    ASSERT_TRUE(Pump([&] { client.Update(); },
                     [&] {
                         for (const Service* service : calls)
                             if (service->IsRequestRunning())
                                 return false;
                         return true;
                     }));
    for (const Service* service : calls)
        EXPECT_TRUE(service->IsResponseReady());
    EXPECT_TRUE(alert.IsServerSideEventListener());
    EXPECT_FALSE(asset.IsServerSideEventListener());

    const auto all = m_backend.All();
    for (const char* name : {"alert", "asset", "feeds", "leaderboard", "lottery", "message", "social", "storage",
                             "auth", "stats"})
        EXPECT_GE(Find(all, before, std::string("/locate?service=") + name + "&"), 0) << name;
    for (const char* scope : {"alert", "feeds promos", "leaderboard social", "lottery lottery_admin lottery_ticket",
                              "message", "social social_group social_event social_trophies", "storage", "auth",
                              "stats"})
        EXPECT_GE(Find(all, before, "/authorize", ScopeField(scope) + "&"), 0) << scope;
    // Authentication and Identity each have their own manager and host.
    std::size_t authLocates = 0;
    for (std::size_t i = before; i < all.size(); ++i)
        authLocates += all[i].target.rfind("/locate?service=auth&", 0) == 0;
    EXPECT_EQ(2u, authLocates);
    // No token for the services that need none.
    EXPECT_FALSE(asset.IsInitialized());
    EXPECT_FALSE(authentication.IsInitialized());
    EXPECT_FALSE(asset.GetCore()->GetInfo().token.IsValid());
    EXPECT_TRUE(identity.IsInitialized());
}

TEST_F(Clients, MakeANewServiceForEveryCallAndPurgeReleasedOnes)
{
    Client client;
    // Before Initialize: no service at all.
    ASSERT_EQ(kSuccess, client.Create());
    EXPECT_EQ(0u, client.GetStats().GetId());
    ASSERT_EQ(kSuccess, client.Initialize({"1:2", "dev-1", {}}));

    // Before login: a service with no usable token.
    Stats early = client.GetStats();
    ASSERT_TRUE(early.IsValid());
    EXPECT_FALSE(early.IsInitialized());
    EXPECT_TRUE(early.GetCore()->GetInfo().host.IsInitialized());
    // Never launched.
    std::uint32_t status = 7;
    EXPECT_EQ(kErrorInvalidState, early.GetResponseCode(status));
    EXPECT_EQ(7u, status);
    EXPECT_EQ(kSuccess, early.GetLastError());
    webmoor::ServerSideEvent event;
    EXPECT_EQ(kErrorInvalidState, early.PopServerSideEvent(event));
    EXPECT_FALSE(early.IsRequestRunning());
    EXPECT_FALSE(early.IsResponseReady());
    // A token operation on it is refused before launch and stays current.
    EchoTokenOperation* refused = nullptr;
    EXPECT_EQ(kErrorInvalidArgument, early.GetServiceCore()->NewRequest(refused));
    EXPECT_EQ(refused, early.GetCore()->GetRequest());
    EXPECT_FALSE(early.IsRequestRunning());

    LogIn(client);
    Stats first = client.GetStats();
    Stats second = client.GetStats();
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    EXPECT_NE(first.GetId(), second.GetId());
    EXPECT_EQ(first.GetCore()->GetInfo().host.GetId(), second.GetCore()->GetInfo().host.GetId());
    EXPECT_NE(first.GetCore()->GetInfo().token.GetId(), second.GetCore()->GetInfo().token.GetId());

    // Released while its request runs: the core and its token go in the next
    // updates, and the answer never arrives anywhere.
    m_backend.AnswerEcho(FakeAnswer{200, "application/json", "{}", 400});
    ASSERT_EQ(kSuccess, LaunchEcho(first));
    ASSERT_TRUE(Pump([&] { client.Update(); }, [&] { return m_backend.Count("/echo") == 1; }));
    EXPECT_TRUE(first.IsRequestRunning());
    const std::uint32_t serviceId = first.GetId();
    const std::uint32_t tokenId = first.GetCore()->GetInfo().token.GetId();
    EXPECT_EQ(kSuccess, first.Release());
    EXPECT_EQ(0u, first.GetId());
    EXPECT_EQ(kErrorInvalidHandle, first.Release());
    client.Update();
    client.Update();
    EXPECT_FALSE(Stats(serviceId).IsValid());
    EXPECT_FALSE(Token(tokenId).IsValid());
    EXPECT_TRUE(second.IsValid());
    webmoor::SleepMs(500);
    client.Update();
    EXPECT_EQ(kSuccess, client.GetLastError());
}

TEST_F(Clients, BelongToTheirLastHandle)
{
    Client first;
    ASSERT_EQ(kSuccess, first.Create());
    EXPECT_EQ(kErrorInvalidState, first.Create());
    EXPECT_FALSE(first.GetSession().IsValid());
    // Nothing runs before Initialize.
    EXPECT_EQ(kSuccess, first.Update());
    EXPECT_EQ(kSuccess, first.GetLastError());
    EXPECT_EQ(0u, m_backend.Total());

    const std::uint32_t id = first.GetId();
    auto second = std::make_unique<Client>(first);
    Client assigned;
    assigned = *second;
    EXPECT_EQ(id, assigned.GetId());
    EXPECT_EQ(kSuccess, assigned.Release());
    EXPECT_EQ(0u, assigned.GetId());
    {
        Client gone(first);
    }
    // Two handles left: dropping one keeps the core.
    first.Release();
    ASSERT_EQ(kSuccess, second->Initialize({"1:2", "dev-1", {}}));
    EXPECT_TRUE(second->IsInitialized());
    EXPECT_TRUE(second->GetSession().IsValid());
    second.reset();

    // The core is gone with the last handle: a third handle holding the old
    // id reaches nothing.
    ClientProbe third;
    third.Hold(id);
    EXPECT_EQ(nullptr, third.Core());
    EXPECT_EQ(kErrorInvalidHandle, third.GetLastError());
    EXPECT_EQ(kErrorInvalidHandle, third.Initialize({"1:2", "dev-1", {}}));
    EXPECT_EQ(kErrorInvalidHandle, third.Update());
    EXPECT_EQ(kErrorInvalidHandle, third.Terminate());
    EXPECT_FALSE(third.IsInitialized());
    EXPECT_FALSE(third.GetStats().IsValid());
    EXPECT_FALSE(third.GetSession().IsValid());
    EXPECT_EQ(kErrorInvalidHandle, third.Release());
    EXPECT_EQ(0u, third.GetId());
}

TEST_F(Clients, ReportAFailureHeldByTheCoreWhileUpdateSucceeds)
{
    ClientProbe client;
    Start(client);
    ClientCore* core = client.Core();
    ASSERT_NE(nullptr, core);
    EXPECT_EQ("1%3A2", core->GetClientId());
    EXPECT_EQ("dev-1", core->GetDeviceId());
    client.Update();
    EXPECT_EQ(kSuccess, client.GetLastError());

    core->SetLastError(kErrorNotAvailable);
    const std::size_t requests = m_backend.Total();
    EXPECT_EQ(kSuccess, client.Update());
    EXPECT_EQ(kErrorNotAvailable, client.GetLastError());
    EXPECT_EQ(requests, m_backend.Total());
    EXPECT_EQ(kSuccess, client.Terminate());
    EXPECT_EQ(kSuccess, client.GetLastError());
    EXPECT_EQ(kSuccess, client.Terminate());
    EXPECT_FALSE(client.IsInitialized());
    EXPECT_FALSE(client.GetSession().IsValid());
    // Initialised again after Terminate.
    ASSERT_EQ(kSuccess, client.Initialize({"1:2", "dev-1", {}}));
    EXPECT_TRUE(client.IsInitialized());
    EXPECT_EQ(kErrorInvalidState, client.Initialize({"1:2", "dev-1", {}}));
}

TEST_F(Clients, RecoverFromMissingIdentificationAtOnce)
{
    // A refused Initialize leaves nothing behind: the corrected one succeeds
    // without a Terminate between them.
    struct Case
    {
        const char* clientId;
        const char* deviceId;
    };
    for (const Case& bad : {Case{"", "dev-1"}, Case{"1:2", ""}}) {
        ClientProbe client;
        ASSERT_EQ(kSuccess, client.Create());
        EXPECT_EQ(kErrorMissingValue, client.Initialize({bad.clientId, bad.deviceId, {}}));
        EXPECT_FALSE(client.IsInitialized());
        EXPECT_EQ("", client.Core()->GetClientId());
        EXPECT_EQ(kSuccess, client.Initialize({"1:2", "dev-1", {}}));
        EXPECT_TRUE(client.IsInitialized());
        EXPECT_EQ("1%3A2", client.Core()->GetClientId());
    }
}

TEST_F(Clients, UpdateHostsThenSessionThenLobbiesThenServicesInTableOrder)
{
    Client client;
    Start(client);
    LogIn(client);
    g_updates.clear();
    ManagerBase::SetUpdateObserver(&RecordUpdate);
    client.Update();
    ManagerBase::SetUpdateObserver(nullptr);
    const std::vector<std::type_index> expected = {
        typeid(HostManager),
        typeid(TokenManager),
        typeid(LobbyManager),
        typeid(ServiceManager<Alert>),
        typeid(ServiceManager<Asset>),
        typeid(ServiceManager<Feeds>),
        typeid(ServiceManager<Leaderboard>),
        typeid(ServiceManager<Lottery>),
        typeid(ServiceManager<Messaging>),
        typeid(ServiceManager<Social>),
        typeid(ServiceManager<Storage>),
        typeid(ServiceManager<Authentication>),
        typeid(ServiceManager<Identity>),
        typeid(ServiceManager<Stats>),
    };
    EXPECT_EQ(expected, g_updates);
}
