// One frame of the online client at rest: Client::Update with 100 idle service
// objects (each with its own obtained token) on the 12 located hosts the client
// keeps, beside the same number of direct virtual Update calls on bare service
// cores. The bare updates take none of the managers' locks and walks, the
// hosts, the session's tokens or the handle table, so the figure is a
// self-check (both times, no ratio): the difference is what the client's
// frame costs over the least any per-object update could cost.
//
// The backend is the tests' fake on loopback; nothing leaves the machine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kolvane/BackendEndpoints.h"
#include "kolvane/Client.h"
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "RegisterCase.h"
#include "support/FakeBackend.h"
#include "webmoor/Thread.h"

namespace {

using kolvanetest::FakeAnswer;

constexpr int kServices = 100;
// The session's authentication host and one host per service manager.
constexpr int kHosts = 12;

// The fake backend, a client logged in to it and the services the frame
// updates. Made once, by the first case that needs it, and torn down by main.
class LoggedInClient
{
public:
    // An empty text when everything is in place; else what is missing.
    std::string SetUp()
    {
        kolvane::BackendEndpoints::Set(m_backend.Endpoints());
        setenv("ARKWARDEN_CA_BUNDLE", m_backend.CaPath().c_str(), 1);
        const std::string clientId = "1%3A2";
        m_backend.AnswerConfiguration(clientId,
                                      FakeAnswer{200, "application/json", R"({"vardis":")" + m_backend.Url() + "\"}"});
        m_backend.AnswerLocate(FakeAnswer{200, "text/plain", m_backend.Address()});
        m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t/1"})"});

        if (m_client.Create() != kolvane::kSuccess || m_client.Initialize({"1:2", "dev-1", {}}) != kolvane::kSuccess)
            return "the client could not be initialised";
        kolvane::Session session = m_client.GetSession();
        if (session.Login("abc", "pw", "x") != kolvane::kSuccess)
            return "the login could not start";
        if (!Pump([&] { return !session.IsLoggingIn(); }) || !session.IsLoggedIn())
            return "the login did not finish";

        // The services without a token are asked for once, so that their
        // hosts are located too, and released again.
        kolvane::Asset asset = m_client.GetAsset();
        kolvane::Authentication authentication = m_client.GetAuthentication();
        std::vector<kolvane::Host> hosts = {Host(asset), Host(authentication)};
        // The services with a token, in turn until there are 100.
        const std::vector<std::function<kolvane::Service()>> kinds = {
            [this] { return m_client.GetAlert(); },       [this] { return m_client.GetFeeds(); },
            [this] { return m_client.GetLeaderboard(); }, [this] { return m_client.GetLottery(); },
            [this] { return m_client.GetMessaging(); },   [this] { return m_client.GetSocial(); },
            [this] { return m_client.GetStorage(); },     [this] { return m_client.GetIdentity(); },
            [this] { return m_client.GetStats(); },
        };
        std::vector<kolvane::Token> tokens;
        for (int i = 0; i < kServices; ++i) {
            m_services.push_back(kinds[i % kinds.size()]());
            kolvane::ServiceCore* core = m_services.back().GetCore();
            if (!core || !m_services.back().IsInitialized())
                return "a service had no host or token";
            if (i < static_cast<int>(kinds.size()))
                hosts.push_back(core->GetInfo().host);
            tokens.push_back(core->GetInfo().token);
        }
        for (kolvane::Host& host : hosts)
            host.Locate();
        for (kolvane::Token& token : tokens)
            token.Authorize();
        const auto settled = [&] {
            for (const kolvane::Host& host : hosts)
                if (!host.IsLocated())
                    return false;
            for (const kolvane::Token& token : tokens)
                if (!token.IsAuthorized())
                    return false;
            return true;
        };
        if (!Pump(settled))
            return "the hosts were not located or the tokens not obtained";
        // Each host asks the locator once; the session's own token had the
        // authentication host located at login.
        if (m_backend.Count("/locate") != static_cast<std::size_t>(kHosts))
            return "the locator was not asked once for each of the 12 hosts";
        asset.Release();
        authentication.Release();
        // The released services go with this frame; the next ones are idle.
        m_client.Update();
        return m_client.GetLastError() == kolvane::kSuccess ? std::string() : "the client holds a failure";
    }

    void TearDown()
    {
        for (kolvane::Service& service : m_services)
            service.Release();
        m_services.clear();
        m_client.Terminate();
        m_client.Release();
        unsetenv("ARKWARDEN_CA_BUNDLE");
        kolvane::BackendEndpoints::Set(kolvane::BackendEndpoints::Built());
    }

    kolvane::Client& GetClient() { return m_client; }

private:
    static kolvane::Host Host(const kolvane::Service& service)
    {
        const kolvane::ServiceCore* core = service.GetCore();
        return core ? core->GetInfo().host : kolvane::Host();
    }

    // Runs client frames until done answers true; false after twenty seconds.
    bool Pump(const std::function<bool()>& done)
    {
        for (int i = 0; i < 4000; ++i) {
            m_client.Update();
            if (done())
                return true;
            webmoor::SleepMs(5);
        }
        return false;
    }

    kolvanetest::FakeBackend m_backend;
    kolvane::Client m_client;
    std::vector<kolvane::Service> m_services;
};

std::unique_ptr<LoggedInClient> g_client;
std::string g_setUpFailure;

LoggedInClient* SharedClient()
{
    if (!g_client && g_setUpFailure.empty()) {
        g_client = std::make_unique<LoggedInClient>();
        g_setUpFailure = g_client->SetUp();
        if (!g_setUpFailure.empty()) {
            g_client->TearDown();
            g_client.reset();
        }
    }
    return g_client.get();
}

void BM_ClientUpdateIdleServices(benchmark::State& state)
{
    state.SetLabel("check=BM_BareServiceCoreUpdates");
    LoggedInClient* shared = SharedClient();
    if (!shared) {
        state.SkipWithError(g_setUpFailure.c_str());
        return;
    }
    kolvane::Client& client = shared->GetClient();
    for (auto _ : state)
        benchmark::DoNotOptimize(client.Update());
    if (client.GetLastError() != kolvane::kSuccess)
        state.SkipWithError("the client met a failure while it was timed");
}
BENCHMARK(BM_ClientUpdateIdleServices);

void BM_BareServiceCoreUpdates(benchmark::State& state)
{
    // The same kinds in the same turn as the client's services, reached only
    // through the base class so that every call stays virtual.
    std::vector<std::unique_ptr<kolvane::ServiceCore>> cores;
    for (int i = 0; i < kServices; ++i) {
        switch (i % 9) {
        case 0: cores.push_back(std::make_unique<kolvane::AlertCore>()); break;
        case 1: cores.push_back(std::make_unique<kolvane::FeedsCore>()); break;
        case 2: cores.push_back(std::make_unique<kolvane::LeaderboardCore>()); break;
        case 3: cores.push_back(std::make_unique<kolvane::LotteryCore>()); break;
        case 4: cores.push_back(std::make_unique<kolvane::MessagingCore>()); break;
        case 5: cores.push_back(std::make_unique<kolvane::SocialCore>()); break;
        case 6: cores.push_back(std::make_unique<kolvane::StorageCore>()); break;
        case 7: cores.push_back(std::make_unique<kolvane::IdentityCore>()); break;
        default: cores.push_back(std::make_unique<kolvane::StatsCore>()); break;
        }
    }
    std::vector<kolvane::base::ManagedHandled*> bases;
    for (const auto& core : cores)
        bases.push_back(core.get());
    benchmark::DoNotOptimize(bases.data());
    for (auto _ : state) {
        for (kolvane::base::ManagedHandled* core : bases)
            benchmark::DoNotOptimize(core->Update());
    }
}
BENCHMARK(BM_BareServiceCoreUpdates);

} // namespace

int main(int argc, char** argv)
{
    const int status = benchsupport::RunBenchmarks(argc, argv);
    // The client and its library go before the backend they talk to.
    if (g_client) {
        g_client->TearDown();
        g_client.reset();
    }
    return status;
}
