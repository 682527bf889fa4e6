// Transfers on loopback against the test server: the library's connections
// beside plain libcurl doing the same requests, keep-alive both ways.

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <string>
#include <vector>

#include "CurlEasyPeer.h"
#include "support/LoopbackHttpServer.h"
#include "webmoor/UrlResponse.h"
#include "webmoor/Webmoor.h"

namespace {

using webmoortest::LoopbackHttpServer;
using webmoortest::Route;

constexpr int kRequests = 2000;

LoopbackHttpServer& Server()
{
    static LoopbackHttpServer* server = [] {
        auto* s = new LoopbackHttpServer();
        Route small;
        small.body = std::string(1024, 's');
        s->SetRoute("/small", small);
        Route big;
        big.body = std::string(64u * 1024u * 1024u, 'b');
        s->SetRoute("/big", big);
        return s;
    }();
    return *server;
}

webmoor::Webmoor Library(std::uint32_t periodMs)
{
    webmoor::Webmoor library;
    webmoor::Webmoor::CreationSettings settings;
    settings.updatePeriodMs = periodMs;
    library.Initialize(settings);
    return library;
}

// Polls until the transfer ends, every pollMs: 0 for short requests, where a
// sleep would dominate; a caller of a long transfer sleeps between looks rather
// than taking a processor from the transfer it waits for.
void WaitDone(const webmoor::UrlConnection& connection, std::uint32_t pollMs = 0)
{
    while (connection.IsRunning())
        webmoor::SleepMs(pollMs);
}

void SequentialGets(benchmark::State& state, std::uint32_t periodMs, int requests)
{
    webmoor::Webmoor library = Library(periodMs);
    webmoor::UrlConnection connection = library.CreateUrlConnection();
    webmoor::UrlRequest request = library.CreateUrlRequest();
    request.SetUrl(Server().Url("/small"));
    for (auto _ : state)
        for (int i = 0; i < requests; ++i) {
            connection.StartRequest(request);
            WaitDone(connection);
        }
}

void BM_UrlConnectionSequentialGets(benchmark::State& state)
{
    state.SetLabel("peer=BM_CurlEasySequentialGets");
    SequentialGets(state, 1, kRequests);
}
BENCHMARK(BM_UrlConnectionSequentialGets)->Iterations(1)->Unit(benchmark::kMillisecond);

// With the default update period every transfer waits for the next dispatch.
void BM_UrlConnectionSequentialGets20DefaultPeriod(benchmark::State& state)
{
    SequentialGets(state, 100, 20);
}
BENCHMARK(BM_UrlConnectionSequentialGets20DefaultPeriod)->Iterations(1)->Unit(benchmark::kMillisecond);

using benchpeer::Collect;

void BM_CurlEasySequentialGets(benchmark::State& state)
{
    benchpeer::CurlEasyGets(state, Server().Url("/small"), kRequests);
}
BENCHMARK(BM_CurlEasySequentialGets)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UrlConnection32Connections(benchmark::State& state)
{
    state.SetLabel("peer=BM_CurlMulti32Handles");
    webmoor::Webmoor library = Library(1);
    std::vector<webmoor::UrlConnection> connections;
    std::vector<webmoor::UrlRequest> requests;
    for (int i = 0; i < 32; ++i) {
        connections.push_back(library.CreateUrlConnection());
        requests.push_back(library.CreateUrlRequest());
        requests.back().SetUrl(Server().Url("/small"));
    }
    for (auto _ : state) {
        int started = 0, finished = 0;
        std::vector<bool> busy(32, false);
        while (finished < kRequests) {
            for (int i = 0; i < 32; ++i) {
                if (busy[i] && !connections[i].IsRunning()) {
                    busy[i] = false;
                    ++finished;
                }
                if (!busy[i] && started < kRequests) {
                    connections[i].StartRequest(requests[i]);
                    busy[i] = true;
                    ++started;
                }
            }
            webmoor::SleepMs(0);
        }
    }
}
BENCHMARK(BM_UrlConnection32Connections)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CurlMulti32Handles(benchmark::State& state)
{
    const std::string url = Server().Url("/small");
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> handles(32);
    std::vector<std::string> bodies(32);
    for (int i = 0; i < 32; ++i) {
        handles[i] = curl_easy_init();
        curl_easy_setopt(handles[i], CURLOPT_URL, url.c_str());
        curl_easy_setopt(handles[i], CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(handles[i], CURLOPT_WRITEDATA, &bodies[i]);
        curl_easy_setopt(handles[i], CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    }
    for (auto _ : state) {
        int started = 0, finished = 0, running = 0;
        for (int i = 0; i < 32; ++i, ++started)
            curl_multi_add_handle(multi, handles[i]);
        while (finished < kRequests) {
            curl_multi_perform(multi, &running);
            curl_multi_poll(multi, nullptr, 0, 10, nullptr);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                ++finished;
                CURL* easy = message->easy_handle;
                curl_multi_remove_handle(multi, easy);
                if (started < kRequests) {
                    curl_multi_add_handle(multi, easy);
                    ++started;
                }
            }
        }
    }
    for (CURL* easy : handles)
        curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
}
BENCHMARK(BM_CurlMulti32Handles)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UrlConnection64MiBBody(benchmark::State& state)
{
    state.SetLabel("peer=BM_CurlEasy64MiBBody");
    webmoor::Webmoor library = Library(1);
    webmoor::UrlConnection::CreationSettings settings;
    settings.maxBodyBytes = 65u * 1024u * 1024u;
    webmoor::UrlConnection connection = library.CreateUrlConnection(settings);
    webmoor::UrlRequest request = library.CreateUrlRequest();
    request.SetUrl(Server().Url("/big"));
    for (auto _ : state) {
        connection.StartRequest(request);
        WaitDone(connection, 1);
        benchmark::DoNotOptimize(connection.GetBytesReceived());
    }
}
BENCHMARK(BM_UrlConnection64MiBBody)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CurlEasy64MiBBody(benchmark::State& state)
{
    CURL* easy = curl_easy_init();
    std::string body;
    const std::string url = Server().Url("/big");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        curl_easy_perform(easy);
        benchmark::DoNotOptimize(body.size());
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_CurlEasy64MiBBody)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
